// A program that opens nested native dialogs, progress bars and a list for
// the display test (native_dialogs_test.sh), which drives it with xdotool.
// It writes one line per event on standard output: the items that polls
// report, the state of the main window and the dialogs, and the screen
// rectangles the test clicks and measures.
// usage: native_dialogs_driver --own-desktop <stop file>
#include <windows.h>
#include <commctrl.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include "native_dialogs.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "param_texts.h"
#include "xapp.h"

namespace {

// Plays a fixed sequence of dialogs and reports each step as a line of text, flushed at once so
// that a reader on a pipe sees it without delay. The main function sets up the library and main
// window, then runs the outer dialog, which opens the inner one on request, and then the progress
// dialog, which also hosts the list. Each stage prints its rectangles before its "ready" line and
// then polls for input. The stop file ends these waits, so the program can finish without further
// clicks.
void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string gStopFile;
// The existence of the file is the signal; its content is not read.
bool StopRequested() { return ::GetFileAttributesA(gStopFile.c_str()) != INVALID_FILE_ATTRIBUTES; }

void SayItemRect(const char* name, HWND dialog, int item) {
  RECT r;
  ::GetWindowRect(::GetDlgItem(dialog, item), &r);
  Say("%s %ld %ld %ld %ld", name, r.left, r.top, r.right, r.bottom);
}

void SayCloseBox(const char* name, HWND dialog) {
  RECT r;
  ::GetWindowRect(dialog, &r);
  // Half a caption below the top frame, so the scan line runs through the middle of the title bar.
  int y = r.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
  // Scans from the right edge, so the first hit is the right end of the close box; 4 pixels
  // further left gives a point to click inside it.
  for (int x = r.right - 1; x > r.left; --x)
    if (::SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
      Say("%s %d %d", name, x - 4, y);
      return;
    }
  Say("%s none", name);
}

// Polls until the queue is empty; answers what the last poll left in the item.
int16_t DrainQueue(HWND dialog) {
  int16_t item = 0;
  // The limit keeps a dialog that goes on producing messages from holding the program here
  // forever.
  for (int rounds = 0; rounds < 1000; ++rounds) {
    bool hit = PollNativeDialog(dialog, &item);
    // Stops only when the poll reports nothing and no input of any type is queued, since one poll
    // may leave messages behind.
    if (!hit && ::GetQueueStatus(QS_ALLINPUT) == 0) break;
  }
  return item;
}

// Runs polls until an item other than 0 is hit (0 only says the dialog painted).
int16_t NextHit(HWND dialog) {
  int16_t item = 0;
  while (!StopRequested()) {
    // Waits only after a poll without a hit, and for at most 50 ms, so the stop file is noticed
    // even when no input arrives.
    if (PollNativeDialog(dialog, &item)) {
      if (item != 0) return item;
    } else {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
  }
  // Only a stop request gives -1, which RunOuter uses to leave its loop.
  return -1;
}

// Builds a Pascal string in the caller's buffer, which must outlive the use of the result. The
// length is one byte, so the text must be at most 255 characters and the buffer one byte longer
// than the text.
unsigned char* P(const char* text, unsigned char* buffer) {
  buffer[0] = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(buffer + 1, text, buffer[0]);
  return buffer;
}

void RunInner(HWND outer) {
  // The slots only: the outer dialog keeps the texts it was shown with.
  unsigned char text[256];
  SetDialogParamTexts(P("Inner text", text), nullptr, nullptr, nullptr);
  HWND inner = OpenNativeDialog(31002, 0);
  ShowNativeDialog(inner);
  // Printed with the inner dialog open and again after it closes, so the two lines show whether
  // the outer window was disabled and enabled again.
  Say("outer-enabled %d", ::IsWindowEnabled(outer) ? 1 : 0);
  Say("depth %d", GetModalDepth());
  SayCloseBox("inner-close", inner);
  SayItemRect("inner-text", inner, 10);
  Say("ready inner");
  int16_t item = NextHit(inner);
  Say("hit inner %d", item);
  // Takes the handle by address; the next line reports whether it was set to null.
  CloseNativeDialog(&inner);
  Say("inner-closed %d", inner == nullptr ? 1 : 0);
  HWND focus = ::GetFocus();
  // Gives the item number if the focus is on a direct child of the outer dialog, else -1.
  Say("focus %d", focus && ::GetParent(focus) == outer ? ::GetDlgCtrlID(focus) : -1);
  const unsigned char* current = GetDialogParamText(0);
  // The text has no terminating NUL, so its length byte sets the precision.
  Say("text0 %.*s", current[0], reinterpret_cast<const char*>(current + 1));
  Say("outer-enabled %d", ::IsWindowEnabled(outer) ? 1 : 0);
  Say("depth %d", GetModalDepth());
}

void RunOuter(HWND mainWindow) {
  unsigned char name[256], count[256];
  // Two buffers are needed because both texts must exist at the same time during the call. The
  // texts are set before the dialog opens, so they are there for its markers.
  SetNativeDialogParamTexts(P("Orders.TQ5", name), P("12", count), nullptr, nullptr);
  HWND outer = OpenNativeDialog(31001, 0);
  Say("opened %d", outer ? 1 : 0);
  if (!outer) return;
  Say("cancel-item %d", GetNativeDialogCancelItem(outer));
  ShowNativeDialog(outer);
  Say("main-enabled %d", ::IsWindowEnabled(mainWindow) ? 1 : 0);
  // Reports the item left by the last poll once the first painting has settled.
  Say("empty %d", DrainQueue(outer));
  char title[256];
  ::GetWindowTextA(outer, title, sizeof title);
  Say("title %s", title);
  unsigned char keep[256];
  GetNativeDialogItemText(5, keep);
  Say("keep-text %.*s", keep[0], reinterpret_cast<const char*>(keep + 1));
  SayItemRect("outer-text", outer, 10);
  SayItemRect("inner-button", outer, 3);
  SayItemRect("keep-box", outer, 5);
  SayCloseBox("outer-close", outer);
  Say("ready outer");
  // Item 1 ends the loop only while check box 5 is checked; otherwise "waiting" is printed and
  // polling goes on. Item 3 runs the whole inner dialog before the next outer poll.
  for (;;) {
    int16_t item = NextHit(outer);
    Say("hit outer %d", item);
    if (item == 3) RunInner(outer);
    if (item == 5) Say("check %d", static_cast<int>(::SendDlgItemMessageA(outer, 5, BM_GETCHECK, 0, 0)));
    if (item == -1 || (item == 1 && ::SendDlgItemMessageA(outer, 5, BM_GETCHECK, 0, 0) == BST_CHECKED)) break;
    Say("waiting");
  }
  CloseNativeDialog(&outer);
  Say("main-enabled %d", ::IsWindowEnabled(mainWindow) ? 1 : 0);
  Say("depth %d", GetModalDepth());
}

// The list of item 30: check boxes, handles, a dimmed row, a locked row and
// a separator. Its state is written whenever it changes.
void RunList(HWND dialog) {
  LMRect rect{};
  LMList list = LMNewList(dialog, &rect, 30, 0, 0, 0, 4, false);
  if (!list) {
    Say("list none");
    return;
  }
  (*list)->flags |= kLMStoredRows | kLMCheckBoxes | kLMHandles | kLMDimmable | kLMLockedHandles | kLMSeparators |
                    kLMPopUpValueList;
  const char* rows[] = {"Apple", "Cherry", "Cabbage", "Date", "-", "Dill", "Egg", "Fig"};
  // The count must match the rows array and the loops over it below.
  LMAddRows(list, -1, 8);
  for (int32_t r = 0; r < 8; ++r) {
    unsigned char text[256];
    LMSetCell(list, r, P(rows[r], text));
  }
  LMSetCellFlag(list, 3, kLMCodeCheckState, 1);
  LMSetCellFlag(list, 5, kLMCodeLocked, 1);
  LMSetCellFlag(list, 6, kLMCodeDimmed, 1);
  AddDialogListItem(30, list);
  HWND window = LMGetListWindow(list);
  ::InvalidateRect(window, nullptr, TRUE);
  ::UpdateWindow(window);
  ::SetFocus(window);
  // Converts milliseconds to ticks of a sixtieth of a second: 500 ms becomes 30.
  LMSetDoubleClickTicks(::GetDoubleClickTime() * 60 / 1000);
  Say("visible-rows %d", (*list)->visibleRows);
  for (int32_t r = 0; r < 8; ++r) {
    // Rows are placed by arithmetic from the top of the content: with a row height of 16, row 2
    // starts 32 pixels down. Rows below the visible part get a rectangle too.
    POINT corner{(*list)->contentRect.left, static_cast<LONG>((*list)->contentRect.top + r * (*list)->rowHeight)};
    ::ClientToScreen(window, &corner);
    Say("list-row-%d %ld %ld %ld %ld", r, corner.x, corner.y, corner.x + (*list)->contentRect.right -
        (*list)->contentRect.left, corner.y + (*list)->rowHeight);
  }
  COLORREF gray = ::GetSysColor(COLOR_GRAYTEXT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  Say("graytext %d %d %d", GetRValue(gray), GetGValue(gray), GetBValue(gray));
  Say("shadow %d %d %d", GetRValue(shadow), GetGValue(shadow), GetBValue(shadow));
  DrainQueue(dialog);
  std::string last;
  bool ready = false;
  while (!StopRequested()) {
    int16_t item = 0;
    if (!PollNativeDialog(dialog, &item)) {
      // Said once, at the first poll that finds nothing, so input begins only after the list has
      // settled.
      if (!ready) {
        Say("ready list");
        ready = true;
      }
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    // The whole state is rebuilt on each round and compared with the last line printed. A moved
    // row, a changed check box or a new selection thus gives one line, and idle rounds give none.
    std::string state = "list";
    for (int32_t r = 0; r < (*list)->rowCount; ++r) {
      unsigned char text[256];
      LMGetCell(list, r, text);
      state += (r ? "," : " ") + std::string(reinterpret_cast<char*>(text + 1), text[0]);
    }
    state += " checks ";
    // One digit per row, in the current row order, so the digits line up with the names before
    // them.
    for (int32_t r = 0; r < (*list)->rowCount; ++r) state += static_cast<char>('0' + LMGetCellFlag(list, r, kLMCodeCheckState));
    int32_t selected;
    LMGetSelection(list, &selected);
    state += " selection " + std::to_string(selected);
    if (state != last) Say("%s", (last = state).c_str());
  }
}

void RunProgress() {
  HWND dialog = OpenNativeDialog(31003, 0);
  AddDialogProgressBar(dialog, 20, 0, 100000);
  // By the arithmetic in progress_bounds.cpp the shift is 2, which puts 60000 at position 15000 in
  // a range of 0 to 25000.
  SetDialogProgressRange(dialog, 20, 60000, 0, 100000);
  // Equal bounds make this the bar with the moving hatch.
  AddDialogProgressBar(dialog, 21, 5, 5);
  ShowNativeDialog(dialog);
  HWND bar = nullptr;
  // Finds the progress control by its class name among the dialog's children; if there were
  // several, the last would be used.
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char className[64];
    ::GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "msctls_progress32") == 0) bar = child;
  }
  Say("position %d", bar ? static_cast<int>(::SendMessageA(bar, PBM_GETPOS, 0, 0)) : -1);
  // Zeroed so that the line below prints 0 0 when no bar was found.
  PBRANGE range{};
  if (bar) ::SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  Say("range %d %d", range.iLow, range.iHigh);
  RECT r;
  if (bar) {
    ::GetWindowRect(bar, &r);
    Say("bar %ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
  }
  // The item's rectangle is read as lying 8000 pixels to the right; shifting it back gives the
  // visible place, and its two corners are then mapped to the screen.
  GetNativeDialogItemRect(dialog, 21, &r);
  ::OffsetRect(&r, -8000, 0);
  ::MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&r), 2);
  Say("hatch %ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
  DrainQueue(dialog);
  Say("painted 1");
  SayItemRect("repaint-button", dialog, 1);
  Say("ready progress");
  // Waits here so the first picture can be measured before the full repaint that leads to "painted
  // 2".
  int16_t item = NextHit(dialog);
  Say("hit progress %d", item);
  ::InvalidateRect(dialog, nullptr, TRUE);
  ::UpdateWindow(dialog);
  DrainQueue(dialog);
  Say("painted 2");
  // Runs inside the still open dialog and, once the list exists, returns only on a stop request.
  RunList(dialog);
  CloseNativeDialog(&dialog);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--own-desktop") == 0) {
      // Must come before any window is created, because SetThreadDesktop fails for a thread that
      // already has windows.
      HDESK desktop = ::CreateDesktopA("NativeDialogs", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
      if (!desktop || !::SetThreadDesktop(desktop)) return 4;
    } else {
      // Any other argument is taken as the stop file, the last one winning.
      gStopFile = argv[i];
    }
  }
  if (!XFrameworkLibraryAttach(::GetModuleHandleA(nullptr)) || !XLoadResourceLibrary()) {
    std::fprintf(stderr, "the resource library QVRSRC.DLL is missing beside the program\n");
    return 3;
  }
  WNDCLASSA mainClass{};
  mainClass.lpfnWndProc = MainProc;
  mainClass.hInstance = ::GetModuleHandleA(nullptr);
  // Windows expects a system color given as a class brush to be raised by one.
  mainClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  mainClass.lpszClassName = "NativeDialogsMain";
  ::RegisterClassA(&mainClass);
  HWND mainWindow = ::CreateWindowA("NativeDialogsMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700,
                                    nullptr, nullptr, mainClass.hInstance, nullptr);
  // Set before the manager starts and before any dialog opens; the "main-enabled" lines report on
  // this window.
  NativeDialogHostSeams().mainWindow = mainWindow;
  if (!InitNativeDialogs()) return 5;
  Say("main-enabled %d", ::IsWindowEnabled(mainWindow) ? 1 : 0);
  int16_t item = 0;
  // Calls with a null dialog must come back without waiting for input, or the run would stop here.
  ModalNativeDialog(nullptr, &item);
  Say("null-modal %d", item);
  Say("null-poll %d", PollNativeDialog(nullptr, &item) ? 1 : 0);
  RunOuter(mainWindow);
  RunProgress();
  // The manager is shut down while the main window it was given still exists.
  DisposeNativeDialogs();
  ::DestroyWindow(mainWindow);
  Say("done");
  return 0;
}
