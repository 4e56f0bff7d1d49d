// What the windowed dialog tests share: a script whose steps a thread timer
// runs inside the tests' own modal runs (each step waits until the window
// it needs exists), the texts of windows and items, the search for a
// dialog, its items as a click or typing would work them, typed keys and
// length-prefixed texts.
//
// Typed keys and clicks come from outside the program when
// TABULO_INPUT_REQUESTS names a file (a Windows path): each is appended
// there as a line that app/dialogs/base/tests/xdotool_input.sh turns into
// xdotool's keys and clicks on the display ("key WINDOW NAME...", "click X Y
// TIMES BUTTON"). Without it they are sent from inside with SendInput. The
// steps wait for what the input does either way.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "xresource.h"

namespace dialog_script {

// The steps of a script; each answers true when it is done.
inline std::deque<std::function<bool()>> gSteps;
inline bool gStepping = false;

// A step that waits this many timer rounds for its window fails the test,
// and the script cancels the dialogs of the thread instead of hanging.
constexpr int kStepRounds = 20 * 1000 / 30;
inline int gRoundsWaited = 0;

inline void CancelThreadDialogs() {
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM) -> BOOL {
        char className[16] = {};
        ::GetClassNameA(window, className, sizeof className);
        if (std::string(className) == "#32770") ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
      },
      0);
}

inline void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD) {
  if (gStepping || gSteps.empty()) return;
  gStepping = true;
  if (gSteps.front()()) {
    gSteps.pop_front();
    gRoundsWaited = 0;
  } else if (++gRoundsWaited > kStepRounds) {
    ADD_FAILURE() << "a step found nothing to do; " << gSteps.size() << " steps left";
    gRoundsWaited = 0;
    CancelThreadDialogs();
  }
  gStepping = false;
}

struct Script {
  explicit Script(std::initializer_list<std::function<bool()>> steps) : timer(::SetTimer(nullptr, 0, 30, RunStep)) {
    gSteps.assign(steps.begin(), steps.end());
    gRoundsWaited = 0;
  }
  ~Script() {
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(gSteps.empty()) << gSteps.size() << " steps not run";
    gSteps.clear();
  }
  UINT_PTR timer;
};

inline std::string Text(HWND window) {
  char buffer[512] = {};
  ::GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}
inline std::string ItemText(HWND dialog, int id) {
  char buffer[512] = {};
  ::GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// The visible dialog of this thread whose title starts with the prefix and
// which has the item; null when none is up yet.
inline HWND FindDialog(const std::string& titlePrefix, int item) {
  struct Search {
    std::string prefix;
    int item;
    HWND found;
  } search{titlePrefix, item, nullptr};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        char className[16] = {};
        ::GetClassNameA(window, className, sizeof className);
        if (std::string(className) != "#32770" || !::IsWindowVisible(window)) return TRUE;
        if (Text(window).rfind(s->prefix, 0) != 0 || ::GetDlgItem(window, s->item) == nullptr) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A button's click as its dialog gets it, after the current step.
inline void Post(HWND dialog, int item) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), LPARAM(::GetDlgItem(dialog, item)));
}
// A check box or radio button clicked now.
inline void Toggle(HWND dialog, int item) { ::SendMessageA(::GetDlgItem(dialog, item), BM_CLICK, 0, 0); }
inline void Type(HWND dialog, int item, const char* text) { ::SetDlgItemTextA(dialog, item, text); }
inline bool Enabled(HWND dialog, int item) { return ::IsWindowEnabled(::GetDlgItem(dialog, item)) != FALSE; }
inline bool Shown(HWND dialog, int item) { return ::IsWindowVisible(::GetDlgItem(dialog, item)) != FALSE; }
// The rows of a list box.
inline std::vector<std::string> Rows(HWND dialog, int item) {
  std::vector<std::string> rows;
  int count = int(::SendDlgItemMessageA(dialog, item, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    std::string text(size_t(::SendDlgItemMessageA(dialog, item, LB_GETTEXTLEN, WPARAM(row), 0)) + 1, '\0');
    ::SendDlgItemMessageA(dialog, item, LB_GETTEXT, WPARAM(row), LPARAM(text.data()));
    rows.push_back(text.c_str());
  }
  return rows;
}
// A row of a list box chosen as a click would choose it.
inline void Choose(HWND dialog, int list, int row) {
  ::SendDlgItemMessageA(dialog, list, LB_SETCURSEL, WPARAM(row), 0);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), LPARAM(::GetDlgItem(dialog, list)));
}
inline int SelectedRow(HWND dialog, int list) { return int(::SendDlgItemMessageA(dialog, list, LB_GETCURSEL, 0, 0)); }
// The rows of a combo box, its chosen row's text (empty when none), and a
// row chosen as a click would choose it.
inline std::vector<std::string> ComboRows(HWND dialog, int item) {
  std::vector<std::string> rows;
  int count = int(::SendDlgItemMessageA(dialog, item, CB_GETCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    char text[256] = {};
    ::SendDlgItemMessageA(dialog, item, CB_GETLBTEXT, WPARAM(row), LPARAM(text));
    rows.push_back(text);
  }
  return rows;
}
inline std::string ComboChoice(HWND dialog, int item) {
  int row = int(::SendDlgItemMessageA(dialog, item, CB_GETCURSEL, 0, 0));
  std::vector<std::string> rows = ComboRows(dialog, item);
  return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : std::string();
}
inline void ChooseCombo(HWND dialog, int item, int row) {
  ::SendDlgItemMessageA(dialog, item, CB_SETCURSEL, WPARAM(row), 0);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, CBN_SELCHANGE), LPARAM(::GetDlgItem(dialog, item)));
}

inline std::string Pascal(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }
inline const unsigned char* Bytes(const std::string& counted) { return reinterpret_cast<const unsigned char*>(counted.data()); }

// The default title and alert texts as the resource library holds them,
// with parameters put in by the same rule.
inline std::string DefaultTitle() {
  unsigned char title[256];
  XGetIndString(title, 13002, 2);
  return std::string(reinterpret_cast<char*>(title + 1), title[0]);
}

// Sends each event's down and up halves, one event after the other.
inline void SendPairs(std::vector<INPUT> downs, DWORD upFlags) {
  std::vector<INPUT> inputs;
  for (INPUT down : downs) {
    INPUT up = down;
    if (down.type == INPUT_KEYBOARD) up.ki.dwFlags = upFlags;
    else up.mi.dwFlags = upFlags;
    inputs.push_back(down);
    inputs.push_back(up);
  }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Appends a request for the driver outside; false when there is none.
inline bool RequestInput(const std::string& line) {
  const char* path = std::getenv("TABULO_INPUT_REQUESTS");
  if (path == nullptr || *path == 0) return false;
  FILE* file = std::fopen(path, "ab");
  if (file == nullptr) return false;
  std::fprintf(file, "%s\n", line.c_str());
  std::fclose(file);
  return true;
}

// The X key name of a virtual key (letters and digits are their own).
inline std::string XKeyName(WORD key) {
  switch (key) {
    case VK_DOWN: return "Down";
    case VK_UP: return "Up";
    case VK_LEFT: return "Left";
    case VK_RIGHT: return "Right";
    case VK_RETURN: return "Return";
    case VK_ESCAPE: return "Escape";
    case VK_INSERT: return "Insert";
    case VK_DELETE: return "Delete";
    case VK_TAB: return "Tab";
    case VK_BACK: return "BackSpace";
    case VK_SPACE: return "space";
    default: break;
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
  return "0x" + std::to_string(key);
}

// The X window of the program's active window (0 when not known).
inline unsigned long long ActiveXWindow() {
  HWND active = ::GetForegroundWindow();
  if (active == nullptr) active = ::GetActiveWindow();
  return active ? static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(::GetPropA(active, "__wine_x11_whole_window"))) : 0;
}

inline void PressKeys(const std::vector<WORD>& keys) {
  std::string names;
  for (WORD key : keys) names += " " + XKeyName(key);
  if (RequestInput("key " + std::to_string(ActiveXWindow()) + names)) return;
  std::vector<INPUT> downs;
  for (WORD key : keys) {
    INPUT down = {};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    downs.push_back(down);
  }
  SendPairs(downs, KEYEVENTF_KEYUP);
}

// Clicks the left (or right) button `times` times at a point of the window.
inline void Click(HWND window, POINT point, int times, bool right = false) {
  ::ClientToScreen(window, &point);
  if (RequestInput("click " + std::to_string(point.x) + " " + std::to_string(point.y) + " " + std::to_string(times) +
                   (right ? " 3" : " 1")))
    return;
  ::SetCursorPos(point.x, point.y);
  INPUT down = {};
  down.type = INPUT_MOUSE;
  down.mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  SendPairs(std::vector<INPUT>(static_cast<size_t>(times), down), right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

}  // namespace dialog_script
