// The window manager's records, window creation, the window list and
// activation, showing, moving, sizing and titles (update regions live in
// window_updates.cpp). Emulated windows are MDI children of the main frame,
// made from the run-time class given to InitWindows, which must derive from
// CWinQDMDIChildBase so that the window opens the record's port as it is
// created.
#include <cstring>

#include "core/xcore.h"
#include "intl/xintl.h"
#include "port_window.h"
#include "toolbox_state.h"
#include "window_list.h"
#include "xqd.h"

namespace {

// Pairs window records with MDI child windows and turns calls on a record into Win32 and MDI
// operations. NewWindow prepares a record, attaches it to a frame object and creates the child;
// afterwards WindowOf leads from record to window, and RecordOfWindow leads back through a window
// property. The window list is not stored: queries walk the MDI client's children in their current
// z-order. The record's visible flag is separate from the real window's state, so showing and
// hiding have to update both.
struct WindowManagerState {
  const char* documentClassName = nullptr;
  CRuntimeClass* windowClass = nullptr;
  HWND mdiStatus = nullptr;
  HWND mdiActiveHint = nullptr;  // accepted by SetHMDIActive, never used
};

WindowManagerState& Manager() {
  static WindowManagerState state;
  return state;
}

// An invisible window is made off-screen first and placed afterwards.
constexpr int kOffScreen = -30000;
// The system menu entry after which the separator and Close follow.
constexpr UINT kCloseSeparatorPosition = 5;

// The run-time class test guards the cast: a main window of another kind gives null, just as no
// main window does.
CMDIFrameWnd* MainFrame() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr && main->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(main)
                                                                        : nullptr;
}

HWND WindowOf(WindowPtr window) { return window != nullptr ? window->port.window : nullptr; }

// Changes visibility alone; position, size, z-order and activation stay. The record's visible flag
// is left to the caller.
void SetVisibleWithoutActivating(HWND window, bool show) {
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                   (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

}  // namespace

namespace toolbox {

HWND MdiClientWindow() {
  CMDIFrameWnd* frame = MainFrame();
  return frame != nullptr ? frame->m_hWndMDIClient : nullptr;
}

// The property holds a local memory handle, not the record itself; the first pointer in that block
// is the record. An atom of 0 means the property name is not set up yet, so no window can be
// matched.
WindowPtr RecordOfWindow(HWND window) {
  if (window == nullptr || State().portAtom == 0) return nullptr;
  HANDLE block = GetPropA(window, MAKEINTATOM(State().portAtom));
  if (block == nullptr) return nullptr;
  void** slot = static_cast<void**>(LocalLock(block));
  if (slot == nullptr) return nullptr;
  WindowPtr record = static_cast<WindowPtr>(*slot);
  LocalUnlock(block);
  return record;
}

}  // namespace toolbox

using toolbox::MdiClientWindow;
using toolbox::RecordOfWindow;

// ---------------------------------------------------------------------------
// Creation and records.

void XMLWindow::InitWindows(const char* documentClassName, CRuntimeClass* windowClass) {
  Manager().documentClassName = documentClassName;
  // A null class is accepted: NewWindow then falls back to CWinQDMDIChildBase.
  Manager().windowClass = windowClass;
  Manager().mdiStatus = nullptr;
}

WindowPtr XMLWindow::NewWindowRecord() { return static_cast<WindowPtr>(static_cast<void*>(_XNewPtr(sizeof(WindowRecord)))); }

void XMLWindow::DeleteWindowRecord(WindowPtr window) { XDisposePtr(reinterpret_cast<XPtr>(window)); }

void XMLWindow::CloseWindow(WindowPtr window) {
  // A port that is already closed has no regions left; closing it twice
  // would hand freed objects to GDI again.
  if (window == nullptr || window->port.visRgn == nullptr) return;
  XQD::ClosePort(window);
  // The closed port must not remain current, or later drawing through ThePort() would use it.
  // Another window's port is left selected.
  if (toolbox::ThePort() == &window->port) XQD::SetPort(nullptr);
}

// Frees the record itself, so it suits records from NewWindowRecord only. For storage supplied by
// the caller, CloseWindow is the call that leaves the memory alone.
void XMLWindow::DisposeWindow(WindowPtr window) {
  if (window == nullptr) return;
  CloseWindow(window);
  DeleteWindowRecord(window);
}

WindowPtr XMLWindow::GetWindowPtr(HWND window) { return RecordOfWindow(window); }

WindowPtr XMLWindow::NewCWindow(void* storage, const XNRect* bounds, const unsigned char* title, BOOL visible,
                                int16_t procId, WindowPtr behind, BOOL goAway, int32_t refCon, BOOL maximised,
                                BOOL minimised) {
  return NewWindow(storage, bounds, title, visible, procId, behind, goAway, refCon, maximised, minimised);
}

WindowPtr XMLWindow::NewWindow(void* storage, const XNRect* bounds, const unsigned char* title, BOOL visible,
                               int16_t procId, WindowPtr behind, BOOL goAway, int32_t refCon, BOOL maximised,
                               BOOL minimised) {
  // Memory passed in storage stays the caller's, so the failure paths below free the record only
  // when it was allocated here.
  WindowPtr record = storage != nullptr ? static_cast<WindowPtr>(storage) : NewWindowRecord();
  if (record == nullptr) return nullptr;
  // Clears old contents before the port is attached; fields not set later, such as windowKind,
  // therefore start at 0.
  std::memset(record, 0, sizeof *record);

  char windowsTitle[256];
  // The title starts with a length byte, so it has at most 255 characters and fits the 256-byte
  // buffer with its terminator. A null title is treated as empty.
  const size_t titleLength = title != nullptr ? title[0] : 0;
  if (titleLength > 0) std::memcpy(windowsTitle, title + 1, titleLength);
  windowsTitle[titleLength] = '\0';
  XMapText(reinterpret_cast<unsigned char*>(windowsTitle), static_cast<int32_t>(titleLength), kXMapMacToWin, -1);

  RECT creation{bounds->left, bounds->top, bounds->right, bounds->bottom};
  if (!visible) {
    // Keeps the requested size: bounds of 10, 20, 110, 70 become -30000, -30000, -29900, -29950,
    // still 100 by 50.
    creation = RECT{kOffScreen, kOffScreen, kOffScreen + (bounds->right - bounds->left),
                    kOffScreen + (bounds->bottom - bounds->top)};
  }

  CRuntimeClass* windowClass = Manager().windowClass != nullptr ? Manager().windowClass
                                                                 : RUNTIME_CLASS(CWinQDMDIChildBase);
  CObject* object = windowClass->CreateObject();
  // The class comes from the caller, so its type is checked before the cast. Deleting a null
  // object is harmless, which lets both failures share one path.
  if (object == nullptr || !object->IsKindOf(RUNTIME_CLASS(CWinQDMDIChildBase))) {
    delete object;
    if (storage == nullptr) DeleteWindowRecord(record);
    return nullptr;
  }
  CWinQDMDIChildBase* child = static_cast<CWinQDMDIChildBase*>(object);
  // Has to precede Create, because the window opens the record's port during its creation.
  child->GetQDPort().AttachMLWindowPort(record, FALSE);

  HINSTANCE iconModule = AfxFindResourceHandle(MAKEINTRESOURCEA(2), RT_GROUP_ICON);
  // CS_OWNDC gives each window a device context of its own, whose settings persist between uses.
  // CS_DBLCLKS is needed for double-click messages to arrive.
  LPCTSTR className = AfxRegisterWndClass(CS_OWNDC | CS_DBLCLKS, nullptr,
                                          static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)),
                                          LoadIconA(iconModule, MAKEINTRESOURCEA(2)));
  DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
  if (visible) style |= WS_VISIBLE;
  // When both flags are passed, maximised wins.
  if (maximised) style |= WS_MAXIMIZE;
  else if (minimised) style |= WS_MINIMIZE;

  // A failed creation deletes the object (the frame deletes itself).
  if (!child->Create(className, windowsTitle, style, creation, nullptr, nullptr)) {
    if (storage == nullptr) DeleteWindowRecord(record);
    return nullptr;
  }
  HWND window = child->m_hWnd;
  record->refCon = refCon;

  if (visible) {
    // kInFrontOfAllWindows is a marker, not a record, so it is tested before WindowOf could read
    // through it. A null behind puts the window at the bottom.
    if (behind == kInFrontOfAllWindows) SelectWindow(record);
    else SetWindowPos(window, behind != nullptr ? WindowOf(behind) : HWND_BOTTOM, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else {
    // A hidden window goes to the bottom whatever behind says. It is then moved from its
    // off-screen place to the real bounds, with SWP_HIDEWINDOW on both calls so that it does not
    // appear.
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    SetWindowPos(window, nullptr, bounds->left, bounds->top, bounds->right - bounds->left,
                 bounds->bottom - bounds->top, SWP_NOACTIVATE | SWP_NOZORDER | SWP_HIDEWINDOW);
    if (maximised) {
      SendMessageA(MdiClientWindow(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(window), 0);
      // Maximising shows the window; it was asked for hidden.
      SetVisibleWithoutActivating(window, false);
    }
  }
  // The frame shows a window only after its creation message, so the flag
  // is taken from the window as it now stands.
  record->visible = IsWindowVisible(window) ? 1 : 0;
  if (!goAway) {
    // Passing FALSE yields this window's own copy of the menu, so other windows keep their Close
    // entry.
    HMENU systemMenu = GetSystemMenu(window, FALSE);
    RemoveMenu(systemMenu, kCloseSeparatorPosition, MF_BYPOSITION);
    // The same position is right twice: once the separator at 5 is gone, Close moves up from 6 to
    // 5.
    RemoveMenu(systemMenu, kCloseSeparatorPosition, MF_BYPOSITION);
  }
  if (procId == kPlainBoxProcId) {
    const LONG_PTR windowStyle = GetWindowLongPtrA(window, GWL_STYLE);
    // A caption is WS_BORDER together with WS_DLGFRAME, so clearing WS_DLGFRAME removes the title
    // bar and clearing WS_THICKFRAME the sizing border, leaving a thin outline.
    SetWindowLongPtrA(window, GWL_STYLE, windowStyle & ~static_cast<LONG_PTR>(WS_DLGFRAME | WS_THICKFRAME));
    // Windows caches frame measurements; SWP_FRAMECHANGED makes it recompute them for the new
    // style.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  // The new window becomes the current port; a caller that was drawing elsewhere must select its
  // own port again.
  XQD::SetPort(record);
  return record;
}

// ---------------------------------------------------------------------------
// Fields.

int16_t XMLWindow::GetWindowKind(WindowPtr window) { return window->windowKind; }
void XMLWindow::SetWindowKind(WindowPtr window, int16_t kind) { window->windowKind = kind; }
uint8_t XMLWindow::GetVisible(WindowPtr window) { return window->visible; }
// Changes the flag without touching the window. ShowWindow trusts this flag, so setting it to 1 on
// a hidden window makes a later ShowWindow return without effect.
void XMLWindow::SetVisible(WindowPtr window, uint8_t visible) { window->visible = visible; }
// Accepts a null window and answers 0; the neighbouring accessors need a real record.
int32_t XMLWindow::GetWRefCon(WindowPtr window) { return window != nullptr ? window->refCon : 0; }
void XMLWindow::SetWRefCon(WindowPtr window, int32_t refCon) { window->refCon = refCon; }
int16_t XMLWindow::GetPortKind(WindowPtr window) { return window->port.portKind; }
void XMLWindow::ResetClip(WindowPtr window, BOOL value) { window->port.clipNeedsReset = value; }
BOOL XMLWindow::IsMacPaint(WindowPtr window) { return window->port.macPaint; }
void XMLWindow::SetMacPaint(WindowPtr window, BOOL value) { window->port.macPaint = value; }
// Returns the port's own region handle, not a copy, so the caller must not delete it.
HRGN XMLWindow::GetUpdateRgn(WindowPtr window) { return window->port.updateRgn; }
void XMLWindow::SetPalette(WindowPtr window, HPALETTE palette) { window->port.palette = palette; }

// Produces a length byte followed by the text. GetWindowTextA returns at most 255 characters here,
// so the length fits its byte, and the caller's buffer needs up to 256 bytes. With no text the
// result is a single 0 byte.
void XMLWindow::GetWTitle(WindowPtr window, unsigned char* title) {
  char text[256] = "";
  const int length = GetWindowTextA(WindowOf(window), text, sizeof text);
  title[0] = static_cast<unsigned char>(length > 0 ? length : 0);
  std::memcpy(title + 1, text, title[0]);
  XMapText(title + 1, title[0], kXMapWinToMac, -1);
}

// Reverses GetWTitle: a terminator is added after at most 255 characters before the text goes to
// Windows. Unlike in NewWindow, the title must not be null.
void XMLWindow::SetWTitle(WindowPtr window, const unsigned char* title) {
  char text[256];
  std::memcpy(text, title + 1, title[0]);
  text[title[0]] = '\0';
  XMapText(reinterpret_cast<unsigned char*>(text), title[0], kXMapMacToWin, -1);
  SetWindowTextA(WindowOf(window), text);
}

void XMLWindow::GetPortRect(WindowPtr window, XNRect* rect) {
  RECT client{};
  GetClientRect(WindowOf(window), &client);
  // Treats the rectangle as two points and converts both from pixels to the port's logical
  // coordinates. With a window origin of 0, 40 and no scaling, a 300 by 200 client area gives 0,
  // 40, 300, 240.
  DPtoLP(window->port.drawingDC, reinterpret_cast<POINT*>(&client), 2);
  XQD::SetRect(rect, static_cast<int16_t>(client.left), static_cast<int16_t>(client.top),
               static_cast<int16_t>(client.right), static_cast<int16_t>(client.bottom));
}

// ---------------------------------------------------------------------------
// The window list and activation.

static HWND TopChild() {
  HWND client = MdiClientWindow();
  // GetTopWindow with a null handle would return a top-level desktop window, hence the test.
  return client != nullptr ? GetTopWindow(client) : nullptr;
}

// Returning true from the visitor moves on to the next window, so minimised and hidden ones are
// passed over until a usable one is found.
WindowPtr XMLWindow::FrontWindow() {
  WindowPtr found = nullptr;
  toolbox::ForEachListedWindow(TopChild(), [&](HWND window, WindowPtr record) {
    if (IsIconic(window) || !IsWindowVisible(window)) return true;
    found = record;
    return false;
  });
  return found;
}

// Takes the first listed window even if it is hidden or minimised. Together with GetNextWindowPtr
// this walks the whole list.
WindowPtr XMLWindow::GetWindowList() {
  WindowPtr found = nullptr;
  toolbox::ForEachListedWindow(TopChild(), [&](HWND, WindowPtr record) {
    found = record;
    return false;
  });
  return found;
}

// Looks at the first listed window only, and does not test visibility. With a minimised A above a
// normal B, FALSE gives null and TRUE gives A, whereas FrontWindow gives B.
WindowPtr XMLWindow::FrontWindowFocus(BOOL includeMinimised) {
  WindowPtr found = nullptr;
  toolbox::ForEachListedWindow(TopChild(), [&](HWND window, WindowPtr record) {
    if (!includeMinimised && IsIconic(window)) return false;  // the search ends with none
    found = record;
    return false;
  });
  return found;
}

// Begins at the sibling below the given window and takes the first that belongs to the list. The
// last window, or a null one, gives null. The order is read live, so raising or lowering windows
// during a walk can skip or repeat some.
WindowPtr XMLWindow::GetNextWindowPtr(WindowPtr window) {
  HWND handle = WindowOf(window);
  if (handle == nullptr) return nullptr;
  WindowPtr found = nullptr;
  toolbox::ForEachListedWindow(GetWindow(handle, GW_HWNDNEXT), [&](HWND, WindowPtr record) {
    found = record;
    return false;
  });
  return found;
}

// Expects screen coordinates. The answer is in *window, which is null over the MDI client or over
// a window without a record; the return value is 0 in either case.
int16_t XMLWindow::FindWindowA(XNPoint point, WindowPtr* window) {
  const POINT global{point.h, point.v};
  HWND under = WindowFromPoint(global);
  *window = under == nullptr || under == MdiClientWindow() ? nullptr : RecordOfWindow(under);
  return 0;
}

void XMLWindow::SelectWindow(WindowPtr window) {
  // Activation goes through the MDI client so that the previously active child is deactivated as
  // well.
  SendMessageA(MdiClientWindow(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(WindowOf(window)), 0);
}

// A null behind sends the window to the bottom; otherwise behind must be a real record, and the
// window is placed directly below it. Activation does not change.
void XMLWindow::SendBehind(WindowPtr window, WindowPtr behind) {
  SetWindowPos(WindowOf(window), behind != nullptr ? WindowOf(behind) : HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Redraws the title bar as active or inactive without changing which window is active.
void XMLWindow::HiliteWindow(WindowPtr window, BOOL on) { SendMessageA(WindowOf(window), WM_NCACTIVATE, on, 0); }

HWND XMLWindow::GetHMDIActive() {
  CMDIFrameWnd* frame = MainFrame();
  if (frame == nullptr) return nullptr;
  // Asks the MDI client each time, so the result follows activations made by the user as well as
  // by SelectWindow.
  HWND active = reinterpret_cast<HWND>(SendMessageA(frame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
  return active;
}

void XMLWindow::SetHMDIActive(HWND window) { Manager().mdiActiveHint = window; }
HWND XMLWindow::GetHMDIStatus() { return Manager().mdiStatus; }
void XMLWindow::SetHMDIStatus(HWND window) { Manager().mdiStatus = window; }

// ---------------------------------------------------------------------------
// Showing, moving and sizing.

void XMLWindow::ShowWindow(WindowPtr window) {
  // Relies on the record's flag rather than on the window, so the two must agree for this shortcut
  // to hold.
  if (window->visible) return;
  SetVisibleWithoutActivating(WindowOf(window), true);
  window->visible = 1;
}

// SW_HIDE can pass activation to another window, unlike ShowHide with FALSE. The leading :: in the
// call selects the Win32 function; without it the name would mean the member ShowWindow.
void XMLWindow::HideWindow(WindowPtr window) {
  ::ShowWindow(WindowOf(window), SW_HIDE);
  window->visible = 0;
}

void XMLWindow::ShowHide(WindowPtr window, BOOL show) {
  if (show) {
    ShowWindow(window);
    return;
  }
  // A window already marked hidden is not touched again, and hiding this way leaves activation
  // where it is.
  if (window->visible) SetVisibleWithoutActivating(WindowOf(window), false);
  window->visible = 0;
}

void XMLWindow::MoveWindow(WindowPtr window, int16_t h, int16_t v, BOOL front) {
  HWND handle = WindowOf(window);
  // h and v give the corner of the content area, while SetWindowPos wants that of the frame. With
  // a 4-pixel frame and a 19-pixel caption, 100, 100 becomes 96, 77.
  const int x = h - GetSystemMetrics(SM_CXFRAME);
  const int y = v - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYFRAME);
  SetWindowPos(handle, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Skips the activation message when the window is already the active child.
  if (front && GetHMDIActive() != handle) SelectWindow(window);
}

void XMLWindow::SizeWindow(WindowPtr window, int16_t width, int16_t height, BOOL) {
  // Width and height describe the content, so a frame on both sides and one caption are added:
  // with the same metrics as in MoveWindow, 200 by 100 becomes 208 by 127.
  const int cx = width + 2 * GetSystemMetrics(SM_CXFRAME);
  const int cy = height + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
  SetWindowPos(WindowOf(window), nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void XMLWindow::ZoomWindow(WindowPtr window, int16_t, BOOL) {
  // Takes the same route as the Maximize entry of the system menu, so the window's own command
  // handling sees it.
  SendMessageA(WindowOf(window), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

// ---------------------------------------------------------------------------
// The store of numbered records.

static WindowRecord gWindowRoom[XNWindowRoom::kRecordCount];
// The records are static and start zeroed. They are not heap blocks, so they must not be given to
// DisposeWindow or DeleteWindowRecord.
WindowRecord* XNWindowRoom::m_storage = gWindowRoom;

// Valid numbers run from 0 to kRecordCount - 1; others give null, which the two functions below
// rely on as their range check.
WindowPtr XNWindowRoom::GetXNWindowPtr(int16_t number) {
  if (number < 0 || number >= kRecordCount) return nullptr;
  return m_storage + number;
}

// An out-of-range number is ignored without any report.
void XNWindowRoom::SetWindowKind(int16_t number, int16_t kind) {
  if (WindowPtr record = GetXNWindowPtr(number)) record->windowKind = kind;
}

int16_t XNWindowRoom::GetWindowKind(int16_t number) {
  WindowPtr record = GetXNWindowPtr(number);
  // An invalid number answers 0, which looks the same as a record whose kind is 0.
  return record != nullptr ? record->windowKind : 0;
}
