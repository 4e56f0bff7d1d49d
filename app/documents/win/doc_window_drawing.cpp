// Focus, port stack, scaling, paint, activation and content of document
// windows over the toolbox's ports.
#include "doc_window_drawing.h"

#include <cstring>
#include <memory>
#include <string>

#include "browse_window.h"
#include "container_movie_commands.h"
#include "preview_window.h"
#include "status_area.h"
#include "colors_patterns.h"
#include "deferred_window_updates.h"
#include "doc_window_ops.h"
#include "drawing_geometry.h"
#include "event_log.h"
#include "spelling_wiring.h"
#include "intl/xintl.h"
#include "main_frame_face.h"
#include "layout_mode.h"
#include "page_background.h"
#include "port_scaling.h"
#include "port_window.h"
#include "ruler_drawing.h"
#include "shell_state.h"
#include "subsystem_seams.h"
#include "xqd.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kNoticeList = 1004, kNoticeItem = 12;
constexpr uint32_t kViewNoLayout = 0x4000;

// The document whose port was last made current through SetCurrentDocRecord; CurrentScale takes
// its zoom and mode from here. It is a borrowed pointer, so ForgetDocRecord has to clear it before
// the record goes away.
shell::DocRecord* gCurrentDoc = nullptr;
int16_t gResolution = 96;
int16_t gRulerThickness = 18;
int gPaintBusy = 0;                // raised while a window paints

::XNRect ToToolbox(const shell::XNRect& r) { return ::XNRect{r.top, r.left, r.bottom, r.right}; }

// The port stack's only view of the toolbox and the documents. It holds no state of its own, so
// the single `gPorts` serves for the life of the program.
class ToolboxPorts : public shell::PortHost {
 public:
  void* CurrentPort() override { return XQD::GetCurrentPort(); }
  void SetPort(void* port) override { XQD::SetPort(port); }
  shell::DocRecord* CurrentDocument() override { return gCurrentDoc; }
  // A port is recognized by address: it is the one embedded in the document's window record. A
  // document without a window therefore owns no port.
  bool IsPortOfDocument(const shell::DocRecord* doc, void* port) override {
    WindowPtr window = WindowOfDoc(doc);
    return window != nullptr && port == &window->port;
  }
  void FocusDocWindow(shell::DocRecord* doc, uint8_t mode) override { app::FocusDocWindow(doc, mode); }
};

ToolboxPorts gPorts;
std::unique_ptr<shell::PortStack> gPortStack;

// A record counts as live only while its slot is taken and it has a window. Focus,
// current-document and invalidation calls test this and do nothing otherwise.
bool Live(const shell::DocRecord* doc) {
  return doc != nullptr && doc->fileSlot != shell::kFreeSlotMark && doc->window != nullptr;
}

// Depends on the current document: ScaleToScreen and ScaleFromScreen give different results after
// another document is focused. With none current, the zoom is 100 and the mode 0. Use ScaleOfDoc
// for the zoom of a particular document.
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

std::string DocName(const shell::DocRecord* doc) {
  return std::string(reinterpret_cast<const char*>(doc->fileSpec + 1), doc->fileSpec[0]);
}

// Draws into whatever port is current, so the document has to be focused first. The port's font,
// size and face are put back at the end.
void DrawEmptyNotice() {
  XNRect local{};
  XQD::GetPortRect(XQD::GetCurrentPort(), &local);
  XQD::PenNormal();
  XQD::FillRect(&local, toolbox::kGrayPatternCode);
  unsigned char text[256] = {};
  XGetIndString(text, kNoticeList, kNoticeItem);
  int16_t saveFont = XQD::GetTextFont(), saveSize = XQD::GetTextSize(), saveFace = XQD::GetTextFace();
  XQD::TextFont(0);
  XQD::TextSize(12);
  XQD::TextFace(int16_t(1));  // bold
  // The lines and the text are placed from the measured width, so font, size and face must be set
  // before this call; measuring earlier would size the band for other letters.
  shell::EmptyNoticeGeometry g = shell::EmptyNoticePlaces(XQD::StringWidth(text));
  // The band between the lines is cleared, so the text reads on the pattern.
  ::XNRect band{int16_t(g.topLine + 1), g.lineLeft, g.bottomLine, g.lineRight};
  XQD::EraseRect(&band);
  XQD::MoveTo(g.lineLeft, g.topLine);
  // Ends at the last column inside the band, whose right edge is exclusive: with `lineRight` 200,
  // both stop at column 199.
  XQD::LineTo(int16_t(g.lineRight - 1), g.topLine);
  XQD::MoveTo(g.lineLeft, g.bottomLine);
  XQD::LineTo(int16_t(g.lineRight - 1), g.bottomLine);
  XQD::MoveTo(g.textLeft, g.baseline);
  XQD::DrawString(text);
  XQD::TextFont(saveFont);
  XQD::TextSize(saveSize);
  XQD::TextFace(saveFace);
}

}  // namespace

// Has to run before PortStack() is used, since that dereferences the pointer made here. The
// resolution is read first because the ruler thickness is derived from it.
void InitDocWindowDrawing() {
  HDC screen = ::GetDC(nullptr);
  gResolution = int16_t(::GetDeviceCaps(screen, LOGPIXELSY));
  ::ReleaseDC(nullptr, screen);
  gRulerThickness = shell::RulerThicknessFor(gResolution);
  gPortStack = std::make_unique<shell::PortStack>(gPorts);
  gCurrentDoc = nullptr;
  InitDeferredUpdates();
  InitRulerMetrics();
  LogEvent("metrics resolution %d ruler %d", gResolution, gRulerThickness);
}

// Once the stack is gone PortStack() has nothing to return, so windows must have stopped painting
// and changing focus by now.
void FreeDocWindowDrawing() {
  gPortStack.reset();
  FreeDeferredUpdates();
  FreeRulerMetrics();
  gCurrentDoc = nullptr;
}

shell::PortStack& PortStack() { return *gPortStack; }
shell::DocRecord* CurrentDocRecord() { return gCurrentDoc; }
int16_t ScreenResolution() { return gResolution; }
int16_t RulerThickness() { return gRulerThickness; }
int16_t ScaleToScreen(int n) { return shell::ScaleToScreen(CurrentScale(), n); }
int16_t ScaleFromScreen(int n) { return shell::ScaleFromScreen(CurrentScale(), n); }

shell::ScreenScale ScaleOfDoc(const shell::DocRecord* doc) {
  shell::ScreenScale scale;
  scale.resolution = gResolution;
  scale.zoom = doc->zoom;
  return scale;
}

// The result is in scrolled document coordinates, not window coordinates: the scroll origin gives
// the place, the window's content rectangle only the width and height. With `clip` set it also
// changes the clip of the current port, so the document should already be focused.
shell::XNRect GetDocContentRect(const shell::DocRecord* doc, bool clip) {
  const shell::XNRect& c = doc->contentRect;
  // The drawing origin stays at 0, 0: windows show no part-label column.
  const shell::XNRect visible = shell::GetDocContentRect(doc->scrollOrigin, shell::XNPoint{0, 0},
                                                         int16_t(c.right - c.left), int16_t(c.bottom - c.top));
  if (clip) {
    const ::XNRect rect{visible.top, visible.left, visible.bottom, visible.right};
    XQD::ClipRect(&rect);
  }
  return visible;
}

WindowPtr WindowOfDoc(const shell::DocRecord* doc) {
  return doc != nullptr && doc->window != nullptr ? XMLWindow::GetWindowPtr(static_cast<HWND>(doc->window)) : nullptr;
}

// The kind is checked before the record is looked up, so palettes and dialogs give null. The paint
// and activation functions rely on that null to ignore such windows.
shell::DocRecord* DocOfWindow(WindowPtr window) {
  if (window == nullptr || XMLWindow::GetWindowKind(window) != kDocumentWindowKind) return nullptr;
  return DocRecordOfWindow(window->port.window);
}

// Fails silently: a record that is not live, or has no toolbox window, leaves port and current
// document as they were. A caller that must know compares `gCurrentDoc` afterwards, as
// FocusDocWindow does.
void SetCurrentDocRecord(shell::DocRecord* doc) {
  if (!Live(doc)) return;
  WindowPtr window = WindowOfDoc(doc);
  if (window == nullptr) return;
  XQD::SetPort(&window->port);
  gCurrentDoc = doc;
}

// Sets the port's origin and clip for a mode and remembers the mode in `focusKind`, so asking for
// the same mode again returns early. Code that changes the clip, the scrolling or the content's
// size must therefore set `focusKind` to kFocusNone, or the old origin and clip stay in force.
void FocusDocWindow(shell::DocRecord* doc, uint8_t mode) {
  if (!Live(doc)) return;
  SetCurrentDocRecord(doc);
  if (gCurrentDoc != doc || doc->focusKind == mode) return;
  doc->focusKind = mode;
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
  // Chosen so that the content's top left corner in the window shows the scroll origin. With the
  // content starting at window column 40 and scrolled to 100, the origin is 60: column 40 then has
  // coordinate 100, which is also the clip's left edge, 40 + 60.
  int16_t h = int16_t(doc->scrollOrigin.h - offset.h), v = int16_t(doc->scrollOrigin.v - offset.v);
  XQD::SetOrigin(h, v);
  ::XNRect clip{int16_t(rect.top + v), int16_t(rect.left + h), int16_t(rect.bottom + v), int16_t(rect.right + h)};
  XQD::ClipRect(&clip);
}

// Drops what this module and its neighbours hold on the record. Call it while `doc->window` is
// still set, since the put-off updates are found by that handle.
void ForgetDocRecord(const shell::DocRecord* doc) {
  browse::ForgetBrowseWindow(doc);
  if (gCurrentDoc == doc) gCurrentDoc = nullptr;
  DropWindowUpdates(static_cast<HWND>(doc->window));
}

void PlaceDocContent(shell::DocRecord* doc) {
  RECT client{};
  ::GetClientRect(static_cast<HWND>(doc->window), &client);
  // The status strip takes the left edge and the bottom bar the bottom.
  int left = 0, bottomInset = 0, rightInset = 0;
  browse::StatusContentEdges(doc, &left, &bottomInset, &rightInset);
  // A client area smaller than its insets gives an empty rectangle, never a reversed one. A client
  // of 800 by 600 with insets of 40 left, 20 bottom and 0 right gives a content from 40 to 800
  // across and 0 to 580 down; a client 15 high gives a bottom of 0.
  int bottom = client.bottom > bottomInset ? client.bottom - bottomInset : 0;
  int right = client.right > left + rightInset ? client.right - rightInset : left;
  doc->contentRect = shell::XNRect{0, int16_t(left), int16_t(bottom), int16_t(right)};
  doc->focusKind = kFocusNone;  // the focus is set up again for the new size
}

void InvalDocRect(shell::DocRecord* doc) {
  shell::XNRect rect{};
  if (!Live(doc) || !shell::MarkContentInvalid(doc, &rect)) return;
  // Invalidating works on the current port, so the document's port is borrowed with its origin at
  // 0, 0; the saver gives the previous port back on return.
  shell::PortSaver saver(PortStack());
  FocusDocWindow(doc, kFocusWindow);
  ::XNRect toolboxRect = ToToolbox(rect);
  XMLWindow::InvalRect(&toolboxRect);
  // What the strip and the bar show follows the content.
  browse::InvalStatusArea(doc);
}

// Decides first and paints after: the document's state and the visible region go to DecidePaint,
// which has the update put off, accepted without drawing, or painted through DrawDocContent.
void UpdateDocWindow(WindowPtr window, bool force) {
  shell::DocRecord* doc = DocOfWindow(window);
  if (doc == nullptr) return;
  // The request is taken off before the decision, so it is gone even when the paint itself is put
  // off.
  if (doc->deferredRedraw & shell::kRedrawCurrentRecord) {
    doc->deferredRedraw &= uint8_t(~shell::kRedrawCurrentRecord);
    LogEvent("redraw-record %s", DocName(doc).c_str());
  }
  shell::PaintState state;
  state.force = force;
  state.scriptRunning = ScriptRunning();
  state.busyCount = gPaintBusy;
  HRGN visible = XMLWindow::GetVisRgn(window);
  RECT box{};
  // A window without a region counts as having an empty one. The region is deleted here, so its
  // box has to be taken before that.
  state.visibleRegionEmpty = visible == nullptr || ::GetRgnBox(visible, &box) == NULLREGION;
  if (visible != nullptr) ::DeleteObject(visible);
  switch (shell::DecidePaint(*doc, state)) {
    case shell::PaintDecision::kQueue:
      SuspendWindowUpdate(window->port.window);
      return;
    // Begin and end with nothing between them accept the update without drawing; kQueue instead
    // keeps it for later.
    case shell::PaintDecision::kAcceptEmpty:
      XMLWindow::BeginUpdate(window);
      XMLWindow::EndUpdate(window);
      return;
    case shell::PaintDecision::kPaint: break;
  }
  // Stays raised until the movie is drawn too, so an update arriving meanwhile reaches DecidePaint
  // with a busy count above 0, and an activation leaves the focus alone. Each path past this point
  // must lower it again.
  ++gPaintBusy;
  {
    shell::PortSaver saver(PortStack());
    // A put-off area joins this paint.
    RestoreWindowUpdates(window->port.window);
    XPaintThroughPort(window->port.window, window, [&] {
      doc->focusKind = kFocusNone;  // the update changed the port's clip
      DrawDocContent(window);
    });
    XMLWindow::SetMacPaint(window, FALSE);
  }
  // The player draws a movie and its bar on the window itself, over the
  // content just painted.
  browse::DrawContainerMovie(doc);
  --gPaintBusy;
}

// The first painter that takes the document ends the chain: preview, browse, the notice for a view
// without layouts, then layout mode. The status area is drawn last in each of these, after the
// content.
void DrawDocContent(WindowPtr window) {
  shell::DocRecord* doc = DocOfWindow(window);
  if (doc == nullptr) return;
  FocusDocWindow(doc, kFocusContent);
  if (doc->contentInvalid) {
    // The erased rectangle is in scrolled coordinates, to match the content focus set above:
    // scrolled down to 100 with a content 580 high, it runs from 100 to 680. Other modes skip the
    // erasing, yet their flag is cleared as well.
    if (doc->mode == shell::kBrowseMode || doc->mode == shell::kFindMode) {
      ::XNRect content{doc->scrollOrigin.v, doc->scrollOrigin.h,
                       int16_t(doc->scrollOrigin.v + doc->contentRect.bottom - doc->contentRect.top),
                       int16_t(doc->scrollOrigin.h + doc->contentRect.right - doc->contentRect.left)};
      XQD::EraseRect(&content);
    }
    doc->contentInvalid = 0;
  }
  // The window exists before the password check; its file shows only once
  // the check has let the open through (the window is drawn again then).
  if (!DocumentAdmitted(doc)) return;
  // The order matters: browse drawing is tried only when the preview has declined the document.
  if (browse::DrawPreviewContent(doc) || browse::DrawBrowseContent(doc)) {
    browse::DrawStatusArea(doc);
    return;
  }
  if (doc->docFlags & kViewNoLayout) {
    if (EventLogEnabled()) {
      POINT origin{doc->contentRect.left, doc->contentRect.top};
      ::ClientToScreen(window->port.window, &origin);
      LogEvent("notice %s at %ld %ld", DocName(doc).c_str(), origin.x, origin.y);
    }
    DrawEmptyNotice();
    browse::DrawStatusArea(doc);
    return;
  }
  // The page background lies under everything else, and the T-squares go over the layout's
  // content. If the background reports false, nothing more is drawn and the document falls through
  // to the log line.
  if (doc->mode == shell::kLayoutMode && DrawPageBackground(doc)) {
    DrawLayoutModeContent(doc);
    if (doc->docFlags & shell::kViewTSquares) DrawTSquares(doc);
    browse::DrawStatusArea(doc);
    return;
  }
  LogEvent("draw-records %s mode %d", DocName(doc).c_str(), doc->mode);
}

void ActivateDocWindow(WindowPtr window, bool active) {
  shell::DocRecord* doc = DocOfWindow(window);
  if (doc == nullptr) return;
  LogEvent("activate %s %d", DocName(doc).c_str(), active ? 1 : 0);
  if (active) {
    SetupDocumentSpelling(doc, false);
    PostMenuBarRebuild();
  }
  // During a paint the port and its focus belong to that paint, and changing them would move its
  // origin and clip. The spelling and menu steps above do not depend on the port and have already
  // run.
  if (gPaintBusy > 0) return;
  shell::PortSaver saver(PortStack());
  FocusDocWindow(doc, kFocusContent);
}

// `from` itself is tested first, then the windows after it in list order. A null start or no match
// gives null.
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
WindowPtr FirstListedWindow() {
  return FindWindowOfKind(XMLWindow::GetWindowList(), true, shell::kDialogWindowKind);
}

// Makes the toolbox record first and the Windows window second; null means one of them failed and
// nothing is left behind. The result belongs to the caller, who gives it back through
// DisposeFloatingWindow.
WindowPtr NewFloatingWindow(const XNRect& bounds, const uint8_t* title) {
  WindowPtr record = XMLWindow::NewWindowRecord();
  if (record == nullptr) return nullptr;
  std::memset(record, 0, sizeof *record);
  // The title has a length byte in front. The text is converted from the Mac to the Windows
  // character set in place, in a copy, so the caller's title stays unchanged.
  std::string text(reinterpret_cast<const char*>(title + 1), title[0]);
  if (!text.empty()) XMapText(reinterpret_cast<unsigned char*>(text.data()), int32_t(text.size()), kXMapMacToWin, -1);
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  ::GetVersionExA(&version);
  // Major and minor version are packed into one number for the comparison: 3.51 becomes 0x333 and
  // counts as older, 4.0 becomes 0x400 and does not.
  const bool olderSystem = (version.dwMajorVersion << 8 | version.dwMinorVersion) < 0x400;
  // The main window becomes the palette's owner, which keeps the palette above it and has Windows
  // destroy it along with the owner. Without a main window the palette has no owner.
  CWnd* main = AfxGetMainWnd();
  HWND window = ::CreateWindowExA(olderSystem ? WS_EX_LEFT : WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW, "QVPROFLOAT",
                                  text.c_str(), WS_POPUPWINDOW | WS_VISIBLE | WS_DLGFRAME, bounds.left, bounds.top,
                                  bounds.right - bounds.left, bounds.bottom - bounds.top,
                                  main != nullptr ? main->m_hWnd : nullptr, nullptr, ::GetModuleHandleA(nullptr),
                                  nullptr);
  if (window == nullptr) {
    XMLWindow::DeleteWindowRecord(record);
    return nullptr;
  }
  // The separators have no command to name them, so they go by position, before the loop shifts
  // the remaining items. Position 7 is deleted ahead of 5 for the same reason: the other way
  // round, 7 would already mean the next item.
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
  // The caller's port is kept across OpenPort and set again, so making a palette does not redirect
  // drawing in progress. Window handle and port kind are filled in before the port is opened.
  void* saved = XQD::GetCurrentPort();
  XQD::OpenPort(record);
  XQD::SetPort(saved);
  return record;
}

void DisposeFloatingWindow(WindowPtr window) {
  if (window == nullptr) return;
  // The handle is read before CloseWindow and the record deleted last, since both steps in between
  // still need what it held.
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
  // A document window's parent is the MDI client, which is where Windows expects this message,
  // with the child's handle in wParam. While the application is inactive the window is only
  // raised, not activated.
  if (state != nullptr && state->appActive) ::SendMessageA(::GetParent(hwnd), WM_MDIACTIVATE, WPARAM(hwnd), 0);
}

}  // namespace tabulo::app
