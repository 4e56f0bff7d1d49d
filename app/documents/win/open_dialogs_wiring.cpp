// The check and progress windows of an open (open_dialogs_wiring.h).
#include "open_dialogs_wiring.h"

#include "documents_wiring.h"
#include "event_log.h"
#include "native_dialogs.h"
#include "open_document.h"

namespace tabulo::app {
namespace {

// Shows and closes the check and progress windows of a file's open. SetTexts has to come before
// OpenCheck or OpenProgress, because Open passes the stored texts on as parameters just before it
// creates a window. A handle that is not null marks a window as up, and a second request for it
// does nothing. The destructor also runs CloseAll, so the wait for the progress window can happen
// there.
constexpr int16_t kAlertTextsList = 1049, kReadOnlyNoteItem = 9;
constexpr uint16_t kCheckDialogFlags = 42, kProgressDialogFlags = 2 | kDialogRefreshTexts;
constexpr int16_t kMessageItem = 3;

// `out` needs room for 256 bytes: the length and up to 255 characters; longer text is cut.
void ToPascal(const std::string& text, unsigned char* out) {
  size_t length = text.size() > 255 ? 255 : text.size();
  out[0] = uint8_t(length);
  for (size_t i = 0; i < length; ++i) out[i + 1] = uint8_t(text[i]);
}

// Lets the windows paint and the program's timers run while the open waits.
void PassMessages() {
  MSG message;
  // The limit of 100 messages lets CloseAll check its time again even when messages keep arriving.
  for (int rounds = 0; rounds < 100 && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++rounds) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

}  // namespace

void OpenDialogs::SetTexts(const std::string& name, const std::string& version, bool readOnly,
                           const std::string& host) {
  texts_[0] = name;
  texts_[1] = version;
  texts_[2] = readOnly ? ListItem(kAlertTextsList, kReadOnlyNoteItem) : std::string();
  texts_[3] = host;
}

HWND OpenDialogs::Open(int16_t dialogId, uint16_t flags) {
  unsigned char p[4][256] = {};
  for (int i = 0; i < 4; ++i) ToPascal(texts_[i], p[i]);
  SetNativeDialogParamTexts(p[0], p[1], p[2], p[3]);
  HWND dialog = OpenNativeDialogShown(dialogId, flags);
  if (dialog == nullptr) return nullptr;
  ShowNativeDialog(dialog);
  ::UpdateWindow(dialog);
  if (EventLogEnabled()) {
    // The message as the window draws it, its markers replaced.
    unsigned char text[256] = {};
    text[0] = uint8_t(::GetDlgItemTextA(dialog, kMessageItem, reinterpret_cast<char*>(text + 1), 255));
    SubstituteParamTexts(dialog, text);
    LogEvent("open-dialog %d %.*s", int(dialogId), int(text[0]), reinterpret_cast<const char*>(text + 1));
  }
  return dialog;
}

void OpenDialogs::OpenCheck() {
  if (check_ == nullptr) check_ = Open(documents::kCheckOpenDialog, kCheckDialogFlags);
}

void OpenDialogs::OpenProgress(int16_t dialogId) {
  if (progress_ != nullptr) return;
  progress_ = Open(dialogId, kProgressDialogFlags);
  progressShownAt_ = ::GetTickCount64();
}

void OpenDialogs::CloseAll() {
  if (progress_ != nullptr) {
    // Ticks are sixtieths of a second: 30 ticks give 30 * 1000 / 60 = 500 ms. Multiplying first
    // keeps the integer division from losing the fraction early.
    const uint64_t least = documents::kLeastProgressTicks * 1000 / 60;
    while (::GetTickCount64() - progressShownAt_ < least) {
      PassMessages();
      ::Sleep(10);
    }
    CloseNativeDialog(&progress_);
    progress_ = nullptr;
  }
  if (check_ != nullptr) {
    CloseNativeDialog(&check_);
    check_ = nullptr;
  }
}

}  // namespace tabulo::app
