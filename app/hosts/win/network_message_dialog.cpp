// The network message dialogs (network_message_dialog.h) over the store of
// network_messages.h: a timer of 10 ticks steps the countdown; the dialog's
// own interval ends it with OK when the countdown runs out.
#include "network_message_dialog.h"

#include <afxwin.h>

#include <string>
#include <vector>

#include "doc_record.h"
#include "event_log.h"
#include "hosted_files_wiring.h"
#include "native_dialogs.h"
#include "network_message_flow.h"
#include "qv_dialog.h"
#include "resource_texts.h"
#include "shell_state.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

namespace net = ::tabulo::app::hosts;

constexpr int kTextItem = 100, kSecondsItem = 101, kFileListItem = 103, kSenderItem = 104;
constexpr UINT_PTR kStepTimer = 2558;
constexpr UINT kStepMilliseconds = 167;  // 10 ticks
constexpr int16_t kCloseRequestTexts = 2558;
constexpr int kDefaultCountdownSeconds = 30;

uint32_t Ticks() { return uint32_t(::GetTickCount64() * 60 / 1000); }

std::string ItemText(HWND dialog, int item) {
  char text[512] = {};
  ::GetDlgItemTextA(dialog, item, text, sizeof text);
  return text;
}

// The first "^n" of a template's text takes `value`, which is shown as it is.
std::string WithParameter(std::string text, const char* marker, const std::string& value) {
  const size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// The sender's name, cut with an ellipsis to what the sender's line has
// room for beside its own text.
std::string FittedSender(HWND control, const std::string& line, const std::string& sender) {
  RECT bounds{};
  ::GetClientRect(control, &bounds);
  HDC dc = ::GetDC(control);
  HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0)));
  auto width = [&](const std::string& text) {
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    return size.cx;
  };
  const long room = bounds.right - width(WithParameter(line, "^0", ""));
  std::string fitted = sender;
  while (!fitted.empty() && width(fitted) > room) {
    fitted.pop_back();
    if (width(fitted + "\x85") <= room) {
      fitted += "\x85";
      break;
    }
  }
  ::SelectObject(dc, previous);
  ::ReleaseDC(control, dc);
  return fitted;
}

class CNetworkMessageDlg : public CTimedDialog {
 public:
  CNetworkMessageDlg(int16_t dialogTemplate, net::NetworkMessageStore& store, uint32_t countdownTicks)
      : CTimedDialog(UINT(dialogTemplate), int32_t(countdownTicks), 0, net::kMessageDialogOk, nullptr, nullptr, 1),
        m_template(dialogTemplate),
        m_store(store) {
    for (int16_t text = 0; text <= 4; ++text) m_templates.push_back(text == 0 ? "" : ListItem(kCloseRequestTexts, text));
  }

  BOOL OnInitDialog() override {
    const BOOL answer = CTimedDialog::OnInitDialog();
    m_secondsLine = ItemText(m_hWnd, kSecondsItem);
    m_senderLine = ItemText(m_hWnd, kSenderItem);
    if (m_template != net::kCloseRequestDialog) ::ShowWindow(::GetDlgItem(m_hWnd, kFileListItem), SW_HIDE);
    ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
    LogEvent("network-message-dialog %d", int(m_template));
    Step();
    ::SetTimer(m_hWnd, kStepTimer, kStepMilliseconds, nullptr);
    return answer;
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_TIMER && wParam == kStepTimer) {
      Step();
      *pResult = 0;
      return TRUE;
    }
    if (message == WM_DESTROY) ::KillTimer(m_hWnd, kStepTimer);
    return CTimedDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

 private:
  void Step() {
    const net::MessageDialogUpdate update = net::StepMessageDialog(m_store, m_template, m_templates);
    if (update.endWith != 0) {
      EndDialog(update.endWith);
      return;
    }
    // A message that came in the countdown's last seconds gave it more time.
    if (update.timeoutTicks > m_lastTimeout) SetInterval(int32_t(update.timeoutTicks));
    m_lastTimeout = update.timeoutTicks;
    if (update.textChanged) {
      ::SetDlgItemTextA(m_hWnd, kTextItem, update.text.c_str());
      if (m_template != net::kCloseRequestDialog) {
        const HWND line = ::GetDlgItem(m_hWnd, kSenderItem);
        const std::string shown = WithParameter(m_senderLine, "^0", FittedSender(line, m_senderLine, update.sender));
        ::SetWindowTextA(line, shown.c_str());
      }
      LogEvent("network-message-text %d %s|%s", int(m_template), update.sender.c_str(), update.text.c_str());
    }
    if (update.secondsChanged) {
      ::SetDlgItemTextA(m_hWnd, kSecondsItem, WithParameter(m_secondsLine, "^2", std::to_string(update.seconds)).c_str());
      LogEvent("network-message-seconds %d", update.seconds);
    }
    for (const void* document : update.newRows) {
      const shell::DocRecord* record = DocumentWindowOf(static_cast<const core::DocRecord*>(document));
      const std::string name = record != nullptr ? FileNameOf(*record) : std::string();
      ::SendDlgItemMessageA(m_hWnd, kFileListItem, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      LogEvent("network-message-file %s", name.c_str());
    }
  }

  int16_t m_template;
  net::NetworkMessageStore& m_store;
  std::vector<std::string> m_templates;
  std::string m_secondsLine, m_senderLine;
  uint32_t m_lastTimeout = ~uint32_t(0);
};

// The countdown: the first value of the resource library's 'CNFG' 1, in
// seconds.
int CountdownSeconds() {
  HINSTANCE library = Shell() != nullptr ? Shell()->resourceLibrary : nullptr;
  HRSRC found = library != nullptr ? ::FindResourceA(library, MAKEINTRESOURCEA(1), "CNFG") : nullptr;
  HGLOBAL loaded = found != nullptr ? ::LoadResource(library, found) : nullptr;
  const unsigned char* bytes = loaded != nullptr ? static_cast<const unsigned char*>(::LockResource(loaded)) : nullptr;
  if (bytes == nullptr || ::SizeofResource(library, found) < 2) return kDefaultCountdownSeconds;
  const int seconds = (bytes[0] << 8) | bytes[1];
  return seconds > 0 ? seconds : kDefaultCountdownSeconds;
}

class ProgramMessageDialog : public net::NetworkMessageDialog {
 public:
  int16_t Run(int16_t dialogTemplate, net::NetworkMessageStore& store) override {
    CNetworkMessageDlg dialog(dialogTemplate, store, uint32_t(CountdownSeconds()) * 60);
    const INT_PTR ended = dialog.DoModal();
    LogEvent("network-message-dialog-ended %d %d", int(dialogTemplate), int(ended));
    return int16_t(ended);
  }
};

std::vector<net::OpenGuestDocument> OpenDocuments() {
  std::vector<net::OpenGuestDocument> open;
  shell::WindowTable& table = *Shell()->windowTable;
  for (int i = 0; i < shell::kWindowSlotCount; ++i)
    if (table.WindowKindOf(i) == shell::kDocumentWindowKind) open.push_back(net::GuestDocumentOf(&table.Slot(i).core));
  return open;
}

void MarkWindowForClose(core::DocRecord* document, const char* trace) {
  if (shell::DocRecord* record = DocumentWindowOf(document)) {
    record->deferredWork |= shell::kWorkCloseRequested;
    LogEvent("%s %s", trace, FileNameOf(*record).c_str());
  }
}

// Sent to the focused window before a message dialog takes the focus from
// it, while this copy is the active application and no dialog is up.
constexpr UINT kBeforeNetworkMessages = 1526;

void TellFocusedWindow() {
  if (Shell() == nullptr || !Shell()->appActive || GetModalDepth() != 0) return;
  HWND focused = ::GetFocus();
  if (focused == nullptr) return;
  ::SendMessageA(focused, kBeforeNetworkMessages, 0, 0);
  LogEvent("network-message-focus-told");
}

struct ProgramMessages {
  ProgramMessages() : store({Ticks, [] { ::MessageBeep(MB_OK); }, OpenDocuments}, CountdownSeconds()) {
    wiring.store = &store;
    wiring.dialog = &dialog;
    // The idle pass closes the marked windows after the dialog.
    wiring.markForClose = [](core::DocRecord* document) { MarkWindowForClose(document, "network-message-close-mark"); };
    wiring.beforeDialog = TellFocusedWindow;
    // A document whose host is gone can do nothing more: a running script
    // stops, and the idle pass closes the window once the storage alert was
    // answered.
    wiring.markCutOff = [](core::DocRecord* document) {
      if (ScriptRunning()) HaltScript();
      MarkWindowForClose(document, "cut-off-close-mark");
    };
  }
  net::NetworkMessageStore store;
  ProgramMessageDialog dialog;
  net::NetworkMessageWiring wiring;
};

}  // namespace

void InstallProgramNetworkMessages() {
  static ProgramMessages messages;
  net::InstallNetworkMessages(&messages.wiring);
}

void RemoveProgramNetworkMessages() { net::InstallNetworkMessages(nullptr); }

}  // namespace tabulo::app
