// Focus, port stack, scaling and the window searches of document windows
// over the toolbox's ports.
#include "doc_window_drawing.h"

#include <cstring>
#include <memory>
#include <string>

#include "content_geometry.h"
#include "deferred_window_updates.h"
#include "doc_window_ops.h"
#include "drawing_geometry.h"
#include "event_log.h"
#include "intl/xintl.h"
#include "port_scaling.h"
#include "port_window.h"
#include "shell_state.h"
#include "subsystem_seams.h"
#include "xqd.h"

namespace tabulo::app {
namespace {

// The document whose port SetCurrentDocRecord last made current. Setting a port directly through
// XQD does not change it, so the two can differ.
shell::DocRecord* gCurrentDoc = nullptr;
int16_t gResolution = 96;
int16_t gRulerThickness = 18;

// Gives the port stack its view of the toolbox: the current port, the current document and a way
// to focus a document again.
class ToolboxPorts : public shell::PortHost {
 public:
  void* CurrentPort() override { return XQD::GetCurrentPort(); }
  void SetPort(void* port) override { XQD::SetPort(port); }
  shell::DocRecord* CurrentDocument() override { return gCurrentDoc; }
  // A port is part of its window's record, so comparing addresses is enough to tell whose it is.
  bool IsPortOfDocument(const shell::DocRecord* doc, void* port) override {
    WindowPtr window = WindowOfDoc(doc);
    return window != nullptr && port == &window->port;
  }
  // The app:: prefix reaches the namespace's function; without it the call would find this member
  // and recurse without end.
  void FocusDocWindow(shell::DocRecord* doc, uint8_t mode) override { app::FocusDocWindow(doc, mode); }
};

ToolboxPorts gPorts;
std::unique_ptr<shell::PortStack> gPortStack;

// A record counts only while its file slot is in use and it has a window; the focus functions
// ignore the others.
bool Live(const shell::DocRecord* doc) {
  return doc != nullptr && doc->fileSlot != shell::kFreeSlotMark && doc->window != nullptr;
}

// Lengths scale by the current document's zoom, so ScaleToScreen and ScaleFromScreen depend on
// which document was focused last. With no document, zoom 100 and mode 0 stand in.
shell::ScreenScale CurrentScale() {
  shell::ScreenScale scale;
  scale.resolution = gResolution;
  scale.zoom = gCurrentDoc != nullptr ? gCurrentDoc->zoom : 100;
  // The large-screen preference is not kept yet: lengths are 72 to the inch.
  scale.screenResolution = shell::UsesScreenResolution(false, XQD::GetPortKind(),
                                                       gCurrentDoc != nullptr ? gCurrentDoc->mode : 0);
  return scale;
}

// The rectangle and offset of a focus mode: the content is the only area a
// window has until the status area and rulers join it.
void GetModeContentRect(const shell::DocRecord* doc, uint8_t, shell::XNRect* rect, shell::XNPoint* offset) {
  *rect = doc->contentRect;
  *offset = shell::XNPoint{doc->contentRect.top, doc->contentRect.left};
}

}  // namespace

// The resolution is read first because the ruler's thickness is worked out from it. The port stack
// must exist before PortStack() is called.
void InitDocWindowDrawing() {
  HDC screen = ::GetDC(nullptr);
  gResolution = int16_t(::GetDeviceCaps(screen, LOGPIXELSY));
  ::ReleaseDC(nullptr, screen);
  gRulerThickness = shell::RulerThicknessFor(gResolution);
  gPortStack = std::make_unique<shell::PortStack>(gPorts);
  gCurrentDoc = nullptr;
  InitDeferredUpdates();
  LogEvent("metrics resolution %d ruler %d", gResolution, gRulerThickness);
}

void FreeDocWindowDrawing() {
  gPortStack.reset();
  FreeDeferredUpdates();
  gCurrentDoc = nullptr;
}

// Dereferences the pointer without a test, so it may be called only between InitDocWindowDrawing
// and FreeDocWindowDrawing.
shell::PortStack& PortStack() { return *gPortStack; }
shell::DocRecord* CurrentDocRecord() { return gCurrentDoc; }
int16_t ScreenResolution() { return gResolution; }
int16_t RulerThickness() { return gRulerThickness; }
int16_t ScaleToScreen(int n) { return shell::ScaleToScreen(CurrentScale(), n); }
int16_t ScaleFromScreen(int n) { return shell::ScaleFromScreen(CurrentScale(), n); }

// Takes the zoom of the given document, which must not be null, whichever document is current.
// Unlike CurrentScale it leaves screenResolution at its default.
shell::ScreenScale ScaleOfDoc(const shell::DocRecord* doc) {
  shell::ScreenScale scale;
  scale.resolution = gResolution;
  scale.zoom = doc->zoom;
  return scale;
}

// The content area in document coordinates: its size comes from contentRect, its position from the
// scroll origin.
shell::XNRect GetDocContentRect(const shell::DocRecord* doc, bool clip) {
  const shell::XNRect& c = doc->contentRect;
  // The drawing origin stays at 0, 0: windows show no part-label column.
  const shell::XNRect visible = shell::GetDocContentRect(doc->scrollOrigin, shell::XNPoint{0, 0},
                                                         int16_t(c.right - c.left), int16_t(c.bottom - c.top));
  // The clip goes to whichever port is current, so the document should be focused before this is
  // asked for.
  if (clip) {
    const ::XNRect rect{visible.top, visible.left, visible.bottom, visible.right};
    XQD::ClipRect(&rect);
  }
  return visible;
}

WindowPtr WindowOfDoc(const shell::DocRecord* doc) {
  return doc != nullptr && doc->window != nullptr ? XMLWindow::GetWindowPtr(static_cast<HWND>(doc->window)) : nullptr;
}

// Null for a null window or one of another kind, so callers can pass the result of a window search
// directly.
shell::DocRecord* DocOfWindow(WindowPtr window) {
  if (window == nullptr || XMLWindow::GetWindowKind(window) != kDocumentWindowKind) return nullptr;
  return DocRecordOfWindow(window->port.window);
}

// Leaves both the port and the current document untouched when the record is not live or its
// window has no emulated record, so the two change together here.
void SetCurrentDocRecord(shell::DocRecord* doc) {
  if (!Live(doc)) return;
  WindowPtr window = WindowOfDoc(doc);
  if (window == nullptr) return;
  XQD::SetPort(&window->port);
  gCurrentDoc = doc;
}

// Makes the document current, then sets the port's origin and clip for the mode. The mode is
// remembered in focusKind, so repeated calls cost little.
void FocusDocWindow(shell::DocRecord* doc, uint8_t mode) {
  if (!Live(doc)) return;
  SetCurrentDocRecord(doc);
  // The first test catches a refusal by SetCurrentDocRecord. The second means that a changed
  // scroll origin or content rectangle has no effect while the mode stays the same; focusKind has
  // to change first, for instance through kFocusNone.
  if (gCurrentDoc != doc || doc->focusKind == mode) return;
  doc->focusKind = mode;
  // Only the remembered mode is cleared; the origin and clip stay, and the next focus sets them
  // anew.
  if (mode == kFocusNone) return;
  if (mode == kFocusWindow) {
    XQD::SetOrigin(0, 0);
    ::XNRect portRect{};
    XQD::GetPortRect(XQD::GetCurrentPort(), &portRect);
    XQD::ClipRect(&portRect);
    return;
  }
  shell::XNRect rect{};
  shell::XNPoint offset{};
  GetModeContentRect(doc, mode, &rect, &offset);
  // The origin is chosen so that the content's top left corner gets the scroll origin as its
  // coordinates. With a content top of 20 and a vertical scroll of 100, v is 80, and the clip's
  // top becomes 20 + 80 = 100.
  int16_t h = int16_t(doc->scrollOrigin.h - offset.h), v = int16_t(doc->scrollOrigin.v - offset.v);
  XQD::SetOrigin(h, v);
  ::XNRect clip{int16_t(rect.top + v), int16_t(rect.left + h), int16_t(rect.bottom + v), int16_t(rect.right + h)};
  XQD::ClipRect(&clip);
}

// Must run while doc->window still holds the handle, since the deferred update list is searched by
// it.
void ForgetDocRecord(const shell::DocRecord* doc) {
  if (gCurrentDoc == doc) gCurrentDoc = nullptr;
  DropWindowUpdates(static_cast<HWND>(doc->window));
}

// Follows the window list from `from`, itself included, and returns the first match, or null at
// the end of the list.
WindowPtr FindWindowOfKind(WindowPtr from, bool includeHidden, int16_t kind) {
  for (WindowPtr window = from; window != nullptr; window = XMLWindow::GetNextWindowPtr(window))
    if (shell::WindowCountsForKind(XMLWindow::GetWindowKind(window), XMLWindow::GetVisible(window) != 0,
                                   includeHidden, kind))
      return window;
  return nullptr;
}

// The list's hidden windows are passed over by these searches, so starting
// at its head is starting at the front window.
WindowPtr FrontDocWindow() {
  return FindWindowOfKind(XMLWindow::GetWindowList(), false, shell::kDocumentWindowKind);
}
WindowPtr FrontNonFloatingWindow() {
  return FindWindowOfKind(XMLWindow::GetWindowList(), false, shell::kFloatingWindowKind);
}
WindowPtr FrontFocusWindow() {
  return FindWindowOfKind(XMLWindow::FrontWindowFocus(TRUE), false, shell::kFloatingWindowKind);
}
// Unlike the searches above, this one counts hidden windows too.
WindowPtr FirstListedWindow() {
  return FindWindowOfKind(XMLWindow::GetWindowList(), true, shell::kDialogWindowKind);
}

// Builds the emulated record and the Windows window together. The title is a length byte followed
// by its characters, mapped from the Mac character set. The result is null on failure; otherwise
// it is released with DisposeFloatingWindow.
WindowPtr NewFloatingWindow(const XNRect& bounds, const uint8_t* title) {
  WindowPtr record = XMLWindow::NewWindowRecord();
  if (record == nullptr) return nullptr;
  std::memset(record, 0, sizeof *record);
  std::string text(reinterpret_cast<const char*>(title + 1), title[0]);
  if (!text.empty()) XMapText(reinterpret_cast<unsigned char*>(text.data()), int32_t(text.size()), kXMapMacToWin, -1);
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  ::GetVersionExA(&version);
  // Major and minor version are packed into one number to compare: 3.51 gives 0x333, below 0x400,
  // and 4.0 gives 0x400 itself.
  const bool olderSystem = (version.dwMajorVersion << 8 | version.dwMinorVersion) < 0x400;
  // The main window becomes the popup's owner, which keeps the popup above it.
  CWnd* main = AfxGetMainWnd();
  HWND window = ::CreateWindowExA(olderSystem ? WS_EX_LEFT : WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW, "QVPROFLOAT",
                                  text.c_str(), WS_POPUPWINDOW | WS_VISIBLE | WS_DLGFRAME, bounds.left, bounds.top,
                                  bounds.right - bounds.left, bounds.bottom - bounds.top,
                                  main != nullptr ? main->m_hWnd : nullptr, nullptr, ::GetModuleHandleA(nullptr),
                                  nullptr);
  // The record is not yet tied to a window here, so deleting it is the whole clean-up.
  if (window == nullptr) {
    XMLWindow::DeleteWindowRecord(record);
    return nullptr;
  }
  // Position 7 is deleted before 5 because removing the lower one first would shift the other. The
  // deletions by command come last for the same reason.
  if (olderSystem) {
    // Those systems' palettes keep only moving and closing in their menu.
    HMENU menu = ::GetSystemMenu(window, FALSE);
    ::DeleteMenu(menu, 7, MF_BYPOSITION);
    ::DeleteMenu(menu, 5, MF_BYPOSITION);
    for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_TASKLIST})
      ::DeleteMenu(menu, command, MF_BYCOMMAND);
  }
  XMLWindow::SetWindowKind(record, shell::kFloatingWindowKind);
  XMLWindow::SetWRefCon(record, 0);
  XMLWindow::SetVisible(record, 1);
  XQD::SetHWND(record, window);
  XQD::SetDC(record, nullptr);
  XQD::SetPortKind(record, kWindowPortKind);
  // Opening a port makes it current, so the caller's port is saved and put back.
  void* saved = XQD::GetCurrentPort();
  XQD::OpenPort(record);
  XQD::SetPort(saved);
  return record;
}

void DisposeFloatingWindow(WindowPtr window) {
  if (window == nullptr) return;
  // The handle is read before CloseWindow works on the record, and the record is deleted last
  // because both earlier steps start from it.
  HWND handle = window->port.window;
  XMLWindow::CloseWindow(window);
  if (handle != nullptr) ::DestroyWindow(handle);
  XMLWindow::DeleteWindowRecord(window);
}

void ShowAndActivateWindow(WindowPtr window) {
  if (window == nullptr) return;
  XMLWindow::SetVisible(window, 1);
  HWND hwnd = window->port.window;
  ::BringWindowToTop(hwnd);
  ShellState* state = Shell();
  // The parent is asked to activate the window as its MDI child, but only while the program is
  // active; otherwise the window is just brought to the top.
  if (state != nullptr && state->appActive) ::SendMessageA(::GetParent(hwnd), WM_MDIACTIVATE, WPARAM(hwnd), 0);
}

}  // namespace tabulo::app
