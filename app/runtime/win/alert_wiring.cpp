// Alert dialogs through the dialogs' alert runner and progress windows over
// the native dialog manager.
#include "alert_wiring.h"

#include <afxwin.h>

#include <array>
#include <cstring>
#include <memory>

#include "editing/record_editing.h"
#include "event_log.h"
#include "intl/xintl.h"
#include "item_types.h"
#include "native_dialogs.h"
#include "param_alert.h"
#include "param_texts.h"
#include "sharing/guest_locks.h"
#include "shell_state.h"
#include "startup/engine_callbacks.h"
#include "subsystem_seams.h"
#include "xdialog.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

// Null until SetAlertsRecordedOnly sets it, and null means alerts are shown. The function is asked
// again at each Run, so its answer may change from one alert to the next.
bool (*gAlertsRecordedOnly)() = nullptr;

using Pascal = std::array<unsigned char, 256>;

// The first byte holds the length, so the text is cut at 255 bytes. "abc" becomes 3, 'a', 'b', 'c'
// and then zeros; a text of 255 bytes fills the array and has no zero after it.
Pascal ToPascal(const std::string& text) {
  Pascal out{};
  size_t length = std::min<size_t>(text.size(), 255);
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out.data() + 1, text.data(), length);
  return out;
}

class WindowsAlertHost : public shell::AlertHost {
 public:
  // Through the dialogs' alert runner: its modal discipline, parameter
  // texts and kinds, with the request's item text, hidden items and focus,
  // every button answering, and each shown text written to the event log.
  int Run(const shell::AlertRequest& request) override {
    if (gAlertsRecordedOnly != nullptr && gAlertsRecordedOnly()) {
      // A client's call with no one at the screen: written down, answered
      // with the first button.
      LogEvent("alert-recorded %d %s", int(request.templateId), request.params[0].c_str());
      return 1;
    }
    AlertRunner runner;
    Pascal params[4];
    // These arrays must outlive the call of Run below, since the runner is handed bare pointers to
    // them.
    for (int i = 0; i < 4; ++i) params[i] = ToPascal(request.params[size_t(i)]);
    runner.SetParamTexts(params[0].data(), params[1].data(), params[2].data(), params[3].data());
    // Item 0 stands for no wish about the focus, so the first argument is then false.
    runner.SetInitialFocus(request.focusItem != 0, request.focusItem);
    AlertExtras extras;
    extras.textItem = request.textItem;
    extras.itemText = request.itemText;
    extras.hiddenItems.assign(request.hiddenItems.begin(), request.hiddenItems.end());
    extras.everyButtonAnswers = true;
    extras.defaultItem = request.defaultItem;
    extras.cancelItem = request.cancelItem;
    const int templateId = request.templateId;
    // The template id is captured by value, so the callback does not lean on the request.
    extras.shownText = [templateId](const std::string& text) { LogEvent("alert-text %d %s", templateId, text.c_str()); };
    runner.SetExtras(std::move(extras));
    return runner.Run(request.templateId, int16_t(request.kind));
  }
  // The buffer starts zeroed, so a lookup that writes nothing yields an empty string.
  std::string ListItem(int16_t list, int index) override {
    unsigned char text[256] = {};
    XGetIndString(text, list, index);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  void Beep() override { ::MessageBeep(MB_OK); }
  void Quit() override {
    // Ends the program at once: the main window, the engine, the speller
    // and the resource library go, and the process ends with code 1.
    if (CWnd* main = AfxGetMainWnd(); main != nullptr) main->DestroyWindow();
    // DestroyWindow has sent its messages by the time it returns, so the window's handlers run
    // while the engine and both libraries are still loaded. The libraries go after the engine for
    // the same reason of order.
    OSStopSupport();
    if (ShellState* state = Shell(); state != nullptr) {
      if (state->speller != nullptr) ::FreeLibrary(state->speller);
      if (state->resourceLibrary != nullptr) ::FreeLibrary(state->resourceLibrary);
    }
    ::ExitProcess(1);
  }
  void HaltScript() override { app::HaltScript(); }
};

// Progress windows: native dialogs opened hidden with flags 0x1803.
class WindowsProgressHost : public shell::ProgressHost {
 public:
  // Sixtieths of a second: 50 ms gives 50 * 60 / 1000 = 3. The product is taken in 64 bits and
  // only the result is cut to 32, so the count wraps after about 828 days.
  uint32_t Ticks() override { return uint32_t(::GetTickCount64() * 60 / 1000); }
  void PushCursor(int kind) override {
    if (ShellState* s = Shell(); s != nullptr && s->cursors) s->cursors->PushCursor(uint8_t(kind));
  }
  void PopCursor() override {
    if (ShellState* s = Shell(); s != nullptr && s->cursors) s->cursors->PopCursor();
  }
  void SetCursor(int kind) override {
    if (ShellState* s = Shell(); s != nullptr && s->cursors) s->cursors->SetCursorKind(uint8_t(kind), 0);
  }
  bool UserPressedEscape() override {
    // An Escape (or Ctrl+.) waiting in the queue of this thread.
    MSG message;
    // The key is looked at without being removed. Both ways through the body return, so only the
    // first key-down in the queue is judged, and an Escape behind another key is not seen until
    // that key has been taken out.
    while (::PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) {
      bool escape = message.wParam == VK_ESCAPE ||
                    (message.wParam == VK_OEM_PERIOD && ::GetKeyState(VK_CONTROL) < 0);
      // Another key stays queued for whoever reads the input next.
      if (!escape) return false;
      ::PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
      return true;
    }
    return false;
  }
  bool ScriptDisallowsAbort() override { return ScriptRunning() && !ScriptErrors().userAbortAllowed; }
  std::string CurrentParamText(int slot) override {
    const unsigned char* text = GetDialogParamText(slot);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
  }
  // Items 2 to 4 get their roles by type, the first fit winning: an "other" item becomes the bar,
  // a button the cancel button, an empty static text the number. With such items in that order,
  // barItem is 2, cancelItem 3 and numberItem the window of item 4. False means no dialog was
  // made, and r.window is then left untouched.
  bool OpenWindow(shell::ProgressRecord& r) override {
    r.savedPort = nullptr;
    unsigned char lines[4][256] = {};
    // The length byte is copied with the text: a line of 5 characters moves 6 bytes, and the
    // longest, 255, fills the 256 exactly.
    for (int i = 0; i < 4; ++i) std::memcpy(lines[i], r.lines[i], size_t(r.lines[i][0]) + 1);
    SetNativeDialogParamTexts(lines[0], lines[1], lines[2], lines[3]);
    HWND dialog = OpenNativeDialog(r.dialogId, 0x1803);
    if (dialog == nullptr) return false;
    r.window = dialog;
    for (int16_t item = 2; item <= 4; ++item) {
      HWND window = nullptr;
      RECT rect;
      int16_t type = GetNativeDialogItem(dialog, item, &window, &rect);
      bool button = type == kItemButton;
      // A static text that already has words is a label and must not be taken for the number.
      bool text = type == kItemStaticText && ::GetWindowTextLengthA(window) == 0;
      if (r.barItem == 0 && type == kItemOther) {
        AddDialogProgressBar(dialog, item, r.minimum, r.maximum);
        r.barItem = item;
      } else if (r.cancelItem == 0 && button) {
        r.cancelItem = item;
        // Decided once, as the window opens; a later change of the script's setting does not bring
        // the button back.
        if (ScriptDisallowsAbort()) HideNativeDialogItem(dialog, item);
      } else if (r.numberItem == nullptr && text) {
        r.numberItem = window;
      }
    }
    if (r.cancelItem != 0) SetNativeDialogDefaultItem(r.cancelItem, r.cancelItem);
    return true;
  }
  // UpdateWindow has the dialog painted before it returns, without waiting for a message loop that
  // the running operation may not reach for some time.
  void ShowWindow(shell::ProgressRecord& r) override {
    ShowNativeDialog(static_cast<HWND>(r.window));
    ::UpdateWindow(static_cast<HWND>(r.window));
  }
  void CloseWindow(shell::ProgressRecord& r) override {
    // The handle is closed through a local copy, so r.window keeps its old value and must not be
    // used afterwards.
    HWND dialog = static_cast<HWND>(r.window);
    CloseNativeDialog(&dialog);
  }
  void SetBar(shell::ProgressRecord& r, int32_t value) override {
    SetDialogProgressRange(static_cast<HWND>(r.window), r.barItem, value, r.minimum, r.maximum);
    Repaint(r);
  }
  // The operation holds the thread: what changed is painted at once.
  static void Repaint(shell::ProgressRecord& r) {
    ::RedrawWindow(static_cast<HWND>(r.window), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  // A new range also puts the bar back to its start: with 0 to 200 it shows 0.
  void SetBarRange(shell::ProgressRecord& r) override { SetBar(r, r.minimum); }
  void SetNumberText(shell::ProgressRecord& r, const std::string& text) override {
    Pascal number = ToPascal(text);
    SetNativeDialogItemWindowText(static_cast<HWND>(r.numberItem), number.data());
    Repaint(r);
  }
  void SetItemText(shell::ProgressRecord& r, int16_t item, int16_t list, int16_t index) override {
    unsigned char text[256] = {};
    XGetIndString(text, list, index);
    HWND window = nullptr;
    RECT rect;
    GetNativeDialogItem(static_cast<HWND>(r.window), item, &window, &rect);
    // The window stays null when the lookup gives none, and the text is then dropped. Unlike
    // SetNumberText, this does not force a repaint.
    if (window != nullptr) SetNativeDialogItemWindowText(window, text);
  }
  // The parameter texts are set without naming a dialog, so the refresh is what carries them into
  // this window.
  void SetWindowLines(shell::ProgressRecord& r, const std::string lines[4]) override {
    Pascal p[4] = {ToPascal(lines[0]), ToPascal(lines[1]), ToPascal(lines[2]), ToPascal(lines[3])};
    SetNativeDialogParamTexts(p[0].data(), p[1].data(), p[2].data(), p[3].data());
    RefreshNativeDialogTexts(static_cast<HWND>(r.window));
  }
  bool PollWindow(shell::ProgressRecord& r) override {
    HWND dialog = static_cast<HWND>(r.window);
    bool cancel = false;
    int16_t item = 0;
    MSG waiting;
    // Messages are peeked at and left for PollNativeDialog to deal with. The limit of 100 rounds
    // gives control back to the operation even when messages keep coming or one stays in the
    // queue.
    for (int rounds = 0; rounds < 100 && ::PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE); ++rounds) {
      // The cancel button is the alternate default: Return and Escape press it.
      if (r.cancelItem != 0 && waiting.message == WM_KEYDOWN &&
          (waiting.wParam == VK_ESCAPE || waiting.wParam == VK_RETURN)) {
        ::PeekMessageA(&waiting, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
        // The key was removed just above, otherwise the next round would meet it again. The loop
        // goes on, so messages behind it are still handled, and cancel stays set.
        cancel = true;
        continue;
      }
      // Without the test for 0, a window with no cancel button (cancelItem 0) would count an item
      // of 0 as a press of it.
      if (PollNativeDialog(dialog, &item) && item == r.cancelItem && item != 0) cancel = true;
    }
    return cancel;
  }
  // Only messages numbered 0x419 to 0x432 are asked for, so waiting keys and mouse clicks keep
  // their place in the queue.
  void PassTransportMessages() override {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0x419, 0x432, PM_REMOVE)) ::DispatchMessageA(&message);
  }
  void EngineIdle() override {}
  void PollNetwork() override {}
  void CursorTick() override {
    if (ShellState* s = Shell(); s != nullptr && s->cursors) s->cursors->CursorTick();
  }
};

// Members are built in the order they are declared, so the hosts and the script state must stand
// before the two objects constructed from them.
struct AlertState {
  WindowsAlertHost alertHost;
  WindowsProgressHost progressHost;
  shell::ScriptErrorState script;
  shell::ErrorAlerts alerts{alertHost, script};
  shell::Progress progress{progressHost};
};

// Built at the first call, so the accessors below work whatever the order in which other static
// objects are set up.
AlertState& State() {
  // The shared alert object lives for the whole run.
  static AlertState state;
  return state;
}

}  // namespace

shell::ErrorAlerts& Alerts() { return State().alerts; }
shell::ScriptErrorState& ScriptErrors() { return State().script; }
shell::Progress& ProgressWindows() { return State().progress; }
shell::AlertHost& AlertDialogs() { return State().alertHost; }

void SetAlertsRecordedOnly(bool (*recordedOnly)()) { gAlertsRecordedOnly = recordedOnly; }

// The holder's name must be in place before the alert is shown. For other codes lockHolder keeps
// what it had.
void ShowErrorAlert(int16_t code) {
  LogEvent("error-alert %d", int(code));
  // A record in use names the user the last refused record lock named,
  // whichever edit (a field, a choice, a container, a step) was refused.
  if (code == core::kErrRecordInUse) {
    const uint8_t* holder = core::sharing::LockHolderName();
    Alerts().lockHolder.assign(reinterpret_cast<const char*>(holder + 1), holder[0]);
  }
  Alerts().ShowErrorAlert(code);
}

void FatalAlert(int16_t code, const std::string& text) { Alerts().FatalAlert(code, text); }

// The path is probed again after the failed open. GetLastError has to be read straight after the
// probe, before another call can change it. A missing file gives system error 2, which is then
// mapped to a message; a mapping to 0 becomes 600.
void AlertOpenFailure(const std::string& path) {
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  int32_t error = attributes == INVALID_FILE_ATTRIBUTES ? int32_t(::GetLastError()) : 0;
  int16_t code = shell::OSErrorToMessage(error);
  if (code == 0) code = 600;  // the file is there but could not be opened
  ShowErrorAlert(code);
}

}  // namespace tabulo::app
