// The countdown dialog (guest_countdown_dialog.h): the guests still in the
// file are listed and counted again every half second while the network
// keeps serving them; "Ask to Close" sends them the request.
#include "guest_countdown_dialog.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "event_log.h"
#include "param_texts.h"
#include "qv_dialog.h"
#include "shell_state.h"

namespace tabulo::app {
namespace {

// Runs a modal dialog that waits for the guests of a shared file to leave it. Run keeps a
// CountdownRun on its stack and passes its address to the dialog procedure, which stores it in
// DWLP_USER. A timer then asks the work object for the guests again, redraws the list when the
// names have changed and ends the dialog when none is left. The button only passes on the request
// to close, so the dialog stays up until the guests are gone or the user cancels.
constexpr int kCountdownTemplate = 1530;
constexpr int kAskButton = 100, kMessageText = 101, kGuestList = 102;
constexpr UINT_PTR kCountTimer = 1;
constexpr UINT kCountMilliseconds = 500;  // 30 ticks

HINSTANCE ResourceLibrary() { return Shell() != nullptr ? Shell()->resourceLibrary : nullptr; }

// Lives as long as the modal loop in Run. `shown` holds the names last drawn; each tick compares
// against it, so an unchanged list is not rebuilt.
struct CountdownRun {
  documents::GuestCountdownWork* work;
  std::string fileName;
  std::vector<std::string> shown;
};

// Text is cut at 255 because the length byte can count no further: 300 characters give 256 bytes,
// the first of them 255.
std::vector<unsigned char> Pascal(const std::string& text) {
  std::vector<unsigned char> counted(1 + (text.size() > 255 ? 255 : text.size()));
  counted[0] = static_cast<unsigned char>(counted.size() - 1);
  std::memcpy(counted.data() + 1, text.data(), counted.size() - 1);
  return counted;
}

// The list and the text with ^0 the number of guests and ^1 the file's name.
void ShowGuests(HWND dialog, CountdownRun& run, const std::vector<std::string>& guests) {
  run.shown = guests;
  ::SendDlgItemMessageA(dialog, kGuestList, LB_RESETCONTENT, 0, 0);
  for (const std::string& guest : guests)
    ::SendDlgItemMessageA(dialog, kGuestList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(guest.c_str()));
  // The template text goes in behind a free first byte, which then takes its length; LoadStringA
  // stores at most 254 characters here, so the length fits.
  char format[256] = {};
  ::LoadStringA(ResourceLibrary(), kCountdownTemplate, format + 1, sizeof format - 1);
  format[0] = char(std::strlen(format + 1));
  DialogParamTexts texts{};
  const std::vector<unsigned char> count = Pascal(std::to_string(guests.size())), name = Pascal(run.fileName);
  std::memcpy(texts.text[0], count.data(), count.size());
  std::memcpy(texts.text[1], name.data(), name.size());
  unsigned char* text = reinterpret_cast<unsigned char*>(format);
  SubstituteMarkers(texts, text);
  ::SetDlgItemTextA(dialog, kMessageText, std::string(format + 1, text[0]).c_str());
  LogEvent("guest-countdown %u %s", unsigned(guests.size()), run.fileName.c_str());
}

INT_PTR CALLBACK CountdownProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  CountdownRun* run = reinterpret_cast<CountdownRun*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      run = reinterpret_cast<CountdownRun*>(lParam);
      ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      ShowGuests(dialog, *run, run->work->Guests());
      ::SetTimer(dialog, kCountTimer, kCountMilliseconds, nullptr);
      ::SetFocus(::GetDlgItem(dialog, kAskButton));
      // FALSE keeps the focus set above; TRUE would let the dialog manager choose the control.
      return FALSE;
    case WM_TIMER: {
      if (wParam != kCountTimer || run == nullptr) return FALSE;
      const std::vector<std::string> guests = run->work->Guests();
      // IDOK comes from here alone: Enter's IDOK command matches neither branch of WM_COMMAND and
      // leaves the dialog open.
      if (guests.empty()) ::EndDialog(dialog, IDOK);
      else if (guests != run->shown) ShowGuests(dialog, *run, guests);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kAskButton) {
        run->work->AskThemToClose();
        ::MessageBeep(MB_OK);
        LogEvent("guests-asked-to-close %s", run->fileName.c_str());
      } else if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    case WM_DESTROY: ::KillTimer(dialog, kCountTimer); return FALSE;
    default: return FALSE;
  }
}

class DialogCountdown : public documents::GuestCountdown {
 public:
  documents::CountdownEnd Run(documents::GuestCountdownWork& work, const std::string& fileName) override {
    CountdownRun run{&work, fileName, {}};
    // The busy cursor gives way to the arrow while the user decides.
    HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
    INT_PTR ended = 0;
    {
      ModalOwnerLock lock;
      ended = ::DialogBoxParamA(ResourceLibrary(), MAKEINTRESOURCEA(kCountdownTemplate), GetModalDialogOwner(),
                                CountdownProc, reinterpret_cast<LPARAM>(&run));
    }
    ::SetCursor(previous);
    LogEvent("guest-countdown-ended %d", int(ended));
    if (ended == IDOK) return documents::CountdownEnd::kNoGuestLeft;
    // A dialog that could not be created returns 0 or -1, which is neither button's code, and ends
    // up as kOther.
    return ended == IDCANCEL ? documents::CountdownEnd::kCancelled : documents::CountdownEnd::kOther;
  }
};

}  // namespace

documents::GuestCountdown& ProgramGuestCountdown() {
  static DialogCountdown countdown;
  return countdown;
}

}  // namespace tabulo::app
