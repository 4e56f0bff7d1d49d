// The window's vertical scroll bar over the record display's scrolling.
#include "browse_scroll_bar.h"

#include <windows.h>

#include <algorithm>

#include "big_scroll_value.h"
#include "browse_window.h"
#include "event_log.h"
#include "status_area.h"
#include "xsysenv.h"

namespace tabulo::browse {
namespace {

// The vertical bar's value over the record display's 32-bit range, kept in
// the document's views once the bar was first set.
struct DownBarValue {
  // Holds the position and maximum in the display's own units together with the divisor that
  // scales them to the native bar.
  BigScrollValue value;
};

// Creates the value on first use, so call it only where the bar is about to be set. Readers use
// FoundDownBarValue, which leaves the views as they are.
BigScrollValue& DownBarValueOf(const shell::DocRecord* doc) { return doc->views.Get<DownBarValue>().value; }

// Null means the bar was never set, and then there is no scale by which a thumb position could be
// converted.
const BigScrollValue* FoundDownBarValue(const shell::DocRecord* doc) {
  const DownBarValue* found = doc->views.Find<DownBarValue>();
  return found != nullptr ? &found->value : nullptr;
}

// The window's controls: the vertical bar down the right edge, the
// horizontal bar in the bottom bar's row right of its buttons, and the grow
// box in the corner between them.
struct WindowControls {
  // Each handle stays null until PlaceWindowScrollControls makes that control. The document's
  // views own this record, and ForgetBrowseScrollBar destroys the windows before dropping it.
  HWND across = nullptr, down = nullptr, grow = nullptr;
};

// Null both before any control was placed and while the horizontal bar alone is missing, which
// happens as long as the window has only been in modes without one.
HWND AcrossBar(const shell::DocRecord* doc) {
  const WindowControls* found = doc->views.Find<WindowControls>();
  return found == nullptr ? nullptr : found->across;
}

// A lookup that creates nothing, so asking for the bar of a window without controls is harmless
// and gives null.
HWND DownBar(const shell::DocRecord* doc) {
  const WindowControls* found = doc->views.Find<WindowControls>();
  return found == nullptr ? nullptr : found->down;
}

// The document must not be null; the callers in this file check it first.
bool ShowsRecords(const shell::DocRecord* doc) {
  return doc->mode == shell::kBrowseMode || doc->mode == shell::kFindMode;
}

// Layout mode scrolls across its layout too, preview across its sheet.
bool HasAcrossBar(const shell::DocRecord* doc) {
  // Decides both whether the bar is created and whether an existing one is shown, so a mode added
  // here gets the bar at the next placing.
  return ShowsRecords(doc) || doc->mode == shell::kLayoutMode || doc->mode == shell::kPreviewMode;
}

// Child window identifiers of the two bars within the parent. The grow box is made with 0.
constexpr int kHorizontalBarId = 1;
constexpr int kVerticalBarId = 2;
constexpr char kGrowBoxClass[] = "QVPRO3GROW";

// The system's own scroll bar procedure, saved by GrowBoxClassReady before the class is
// registered. GrowBoxProc passes on to it everything but painting, so it must be set before the
// first box exists.
WNDPROC gScrollBarProc = nullptr;

// The grow box is a size box of the system's scroll bar class that paints
// itself: the size grip with the newer shell's look while the frame is not
// maximised, the button face otherwise.
LRESULT CALLBACK GrowBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  // Painting is the one message handled here. Sizing, hit testing and the rest stay with the
  // system procedure, which is what makes the box work as a size box.
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(box, &paint);
    RECT whole{};
    ::GetClientRect(box, &whole);
    // The box is a child, so the maximised state is read from its top-level frame and not from its
    // direct parent.
    HWND frame = ::GetAncestor(box, GA_ROOT);
    if (XGetSysEnv().HasWin4() && !::IsZoomed(frame))
      ::DrawFrameControl(dc, &whole, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    else
      ::FillRect(dc, &whole, ::GetSysColorBrush(COLOR_BTNFACE));
    ::EndPaint(box, &paint);
    return 0;
  }
  return ::CallWindowProcA(gScrollBarProc, box, message, wParam, lParam);
}

// Registers the class once per instance. When it is already known the saved procedure is still in
// place, so the early return needs no further set-up.
bool GrowBoxClassReady(HINSTANCE instance) {
  WNDCLASSA known{};
  if (::GetClassInfoA(instance, kGrowBoxClass, &known)) return true;
  // Starting from a copy of the system class keeps its extra window bytes and styles, which the
  // original procedure relies on. Only what must differ is then replaced.
  WNDCLASSA scrollBar{};
  if (!::GetClassInfoA(nullptr, "SCROLLBAR", &scrollBar)) return false;
  gScrollBarProc = scrollBar.lpfnWndProc;
  scrollBar.lpfnWndProc = GrowBoxProc;
  scrollBar.hInstance = instance;
  scrollBar.hCursor = ::LoadCursorA(nullptr, IDC_SIZENWSE);
  scrollBar.lpszClassName = kGrowBoxClass;
  // The copied global flag is removed so that the class belongs to this instance alone.
  scrollBar.style &= ~UINT(CS_GLOBALCLASS);
  return ::RegisterClassA(&scrollBar) != 0;
}

// The control starts hidden and with no size. PlaceWindowScrollControls first moves it into place
// and then shows it, so it never appears in the corner at 0, 0.
HWND MakeControl(HWND parent, const char* className, DWORD style, int id) {
  auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  return ::CreateWindowExA(0, className, "", WS_CHILD | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), instance, nullptr);
}

// Moves a control to its place when it is elsewhere; whether it moved.
bool MoveControl(HWND control, HWND parent, const StatusRect& place) {
  // The window rectangle comes in screen coordinates while the place is in the parent's client
  // coordinates, so it is mapped before comparing. Both corners are converted as two points.
  RECT now{};
  ::GetWindowRect(control, &now);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
  // An unmoved control is left alone, which saves the repaint that MoveWindow would cause on each
  // placing.
  if (now.left == place.left && now.top == place.top && now.right == place.right && now.bottom == place.bottom)
    return false;
  ::MoveWindow(control, place.left, place.top, place.Width(), place.Height(), TRUE);
  return true;
}

void UpdateHorizontalBar(shell::DocRecord* doc) {
  HWND across = AcrossBar(doc);
  int32_t position = 0, maximum = 0, page = 0;
  // Leaves the bar as it was when there is none or the display has no horizontal scroll to report.
  if (across == nullptr || !BrowseHorizontalScroll(doc, &position, &maximum, &page)) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  // A scroll bar reaches nMax - nPage + 1, so the page is added on top of the maximum: maximum 50
  // and page 10 give nMax 59 and a last position of 50. The page is at least 1, because with page
  // 0 nMax would be 49 and position 50 out of reach.
  info.nPage = UINT(std::max(page, int32_t(1)));
  info.nMax = int(maximum + int32_t(info.nPage) - 1);
  info.nPos = int(position);
  SCROLLINFO old{};
  old.cbSize = sizeof old;
  // The position is left out on purpose: only a changed range or page is logged, so ordinary
  // scrolling doesn't fill the log.
  old.fMask = SIF_RANGE | SIF_PAGE;
  ::GetScrollInfo(across, SB_CTL, &old);
  ::SetScrollInfo(across, SB_CTL, &info, TRUE);
  if (old.nMax != info.nMax || old.nPage != info.nPage)
    app::LogEvent("browse across range %d page %d", int(maximum), int(page));
  // Without a range the bar takes no clicks.
  ::EnableScrollBar(across, SB_CTL, maximum > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

}  // namespace

void UpdateBrowseScrollBar(shell::DocRecord* doc) {
  int32_t position = 0, maximum = 0, page = 0;
  // All values are fetched before anything is changed. When the display has no vertical scroll to
  // report, the horizontal bar isn't refreshed either.
  if (doc == nullptr || doc->window == nullptr || !BrowseVerticalScroll(doc, &position, &maximum, &page)) return;
  HWND down = DownBar(doc);
  if (down == nullptr) return;
  BigScrollValue& bar = DownBarValueOf(doc);
  // The old native values are kept for the comparison at the end, which logs only when something
  // the bar shows has changed.
  int32_t oldNative = bar.NativeValue(), oldMaximum = bar.NativeMaximum();
  int16_t oldDivisor = bar.divisor;
  // The maximum and value are set before the divisor is read below, because setting them can
  // change it and the page has to be in the same native units as the range.
  bar.SetMaximum(maximum);
  bar.SetValue(position);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  // The page is scaled like the range: with divisor 4 a page of 500 becomes 125, while a page of 3
  // would become 0 and is raised to 1.
  info.nPage = UINT(std::max(page / bar.divisor, 1));
  // The bar reaches nMax - nPage + 1: the native maximum.
  info.nMax = int(bar.NativeMaximum() + int32_t(info.nPage) - 1);
  info.nPos = int(bar.NativeValue());
  // The bar is always shown (disabled without a range), so that the window's
  // content keeps its width whatever the record.
  ::SetScrollInfo(down, SB_CTL, &info, TRUE);
  UpdateHorizontalBar(doc);
  if (oldNative != bar.NativeValue() || oldMaximum != bar.NativeMaximum() || oldDivisor != bar.divisor)
    app::LogEvent("browse scroll bar %d of %d page %d", int(position), int(maximum), int(page));
}

bool BrowseThumbMoved(shell::DocRecord* doc, bool horizontal) {
  if (doc == nullptr || doc->window == nullptr) return false;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // The track position is the thumb's place while it is being dragged, in full 32 bits, where the
  // scroll message itself carries only 16. The range is fetched for nMin, which the conversion
  // below needs.
  info.fMask = SIF_TRACKPOS | SIF_RANGE;
  if (horizontal) {
    HWND across = AcrossBar(doc);
    if (across == nullptr || !::GetScrollInfo(across, SB_CTL, &info)) return false;
    // The horizontal bar isn't scaled, so its thumb position is already the display's position.
    return BrowseScrollAcrossTo(doc, info.nTrackPos);
  }
  const BigScrollValue* bar = FoundDownBarValue(doc);
  HWND down = DownBar(doc);
  if (bar == nullptr || down == nullptr) return false;
  if (!::GetScrollInfo(down, SB_CTL, &info)) return false;
  // The vertical thumb is in native units and is scaled back with the stored value, so this must
  // be the value that the bar was last set from.
  return BrowseScrollTo(doc, bar->FromNative(info.nTrackPos, info.nMin));
}

// Creates missing controls, moves them and returns the left edge of the leftmost control of the
// bottom row: the horizontal bar where the mode has one, otherwise the grow box. It can be called
// again at any time, as existing controls are reused.
int PlaceWindowScrollControls(shell::DocRecord* doc) {
  if (doc == nullptr || doc->window == nullptr) return 0;
  HWND parent = static_cast<HWND>(doc->window);
  WindowControls& controls = doc->views.Get<WindowControls>();
  bool made = false;
  if (controls.down == nullptr) {
    controls.down = MakeControl(parent, "SCROLLBAR", SBS_VERT, kVerticalBarId);
    made = controls.down != nullptr;
  }
  if (controls.grow == nullptr &&
      GrowBoxClassReady(reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(parent, GWLP_HINSTANCE))))
    // The grip style as well: a size box without it sizes nothing on some
    // systems, with it the system sizes the window from the box everywhere.
    controls.grow = MakeControl(parent, kGrowBoxClass, SBS_SIZEBOX | SBS_SIZEGRIP, 0);
  // Made only when a mode first needs it. Later it is hidden and shown with the mode, not
  // destroyed.
  if (controls.across == nullptr && HasAcrossBar(doc))
    controls.across = MakeControl(parent, "SCROLLBAR", SBS_HORZ, kHorizontalBarId);
  RECT client{};
  ::GetClientRect(parent, &client);
  WindowControlPlaces places =
      PlaceWindowControls(StatusAreaGeometry(doc), client.right, client.bottom, HorizontalBarPlace(doc).left);
  bool moved = false;
  if (controls.down != nullptr) moved |= MoveControl(controls.down, parent, places.vertical);
  if (controls.grow != nullptr) moved |= MoveControl(controls.grow, parent, places.grow);
  // A new bar has no range yet. It is filled once here, after it has its place, while later
  // updates come from the scrolling itself.
  if (made) UpdateBrowseScrollBar(doc);
  if (moved)
    app::LogEvent("window controls vertical %d %d %d %d grow %d %d %d %d", places.vertical.top,
                  places.vertical.left, places.vertical.bottom, places.vertical.right, places.grow.top,
                  places.grow.left, places.grow.bottom, places.grow.right);
  // Shown without activation, so placing the controls doesn't take the focus from the window being
  // worked in.
  for (HWND control : {controls.down, controls.grow})
    if (control != nullptr && !::IsWindowVisible(control)) ::ShowWindow(control, SW_SHOWNA);
  if (controls.across != nullptr && !HasAcrossBar(doc)) ::ShowWindow(controls.across, SW_HIDE);
  if (controls.across == nullptr || !HasAcrossBar(doc)) return places.grow.left;
  bool placed = MoveControl(controls.across, parent, places.horizontal);
  if (placed) {
    // A moved bar usually means another width of the window and so another page, hence the
    // refresh.
    UpdateHorizontalBar(doc);
    app::LogEvent("browse across bar at %d %d %d %d", places.horizontal.top, places.horizontal.left,
                  places.horizontal.bottom, places.horizontal.right);
  }
  if (!::IsWindowVisible(controls.across)) ::ShowWindow(controls.across, SW_SHOWNA);
  return places.horizontal.left;
}

// Sets both bars from values handed in, not from the record display. It makes no controls, so a
// bar that doesn't exist yet is passed over.
void SetWindowScrollBars(shell::DocRecord* doc, const layout::LayoutScrollBars& bars) {
  if (doc == nullptr || doc->window == nullptr) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  if (HWND across = AcrossBar(doc)) {
    info.nPage = UINT(std::max(bars.across.page, int32_t(1)));
    info.nMax = int(bars.across.maximum + int32_t(info.nPage) - 1);
    info.nPos = int(bars.across.value);
    ::SetScrollInfo(across, SB_CTL, &info, TRUE);
    ::EnableScrollBar(across, SB_CTL, bars.across.maximum > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  }
  HWND down = DownBar(doc);
  if (down == nullptr) return;
  // The value is stored in the same place as the record display's, so WindowScrollThumb converts
  // with the right divisor afterwards. The maximum again goes in before the page is divided.
  BigScrollValue& bar = DownBarValueOf(doc);
  bar.SetMaximum(bars.down.maximum);
  bar.SetValue(bars.down.value);
  info.nPage = UINT(std::max(bars.down.page / bar.divisor, 1));
  info.nMax = int(bar.NativeMaximum() + int32_t(info.nPage) - 1);
  info.nPos = int(bar.NativeValue());
  ::SetScrollInfo(down, SB_CTL, &info, TRUE);
  ::EnableScrollBar(down, SB_CTL, bars.down.maximum > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

// Reads where the thumb is without scrolling, unlike BrowseThumbMoved. `position` is written only
// when the result is true.
bool WindowScrollThumb(shell::DocRecord* doc, bool horizontal, int32_t* position) {
  if (doc == nullptr || doc->window == nullptr) return false;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS | SIF_RANGE;
  HWND control = horizontal ? AcrossBar(doc) : DownBar(doc);
  if (control == nullptr || !::GetScrollInfo(control, SB_CTL, &info)) return false;
  if (horizontal) {
    *position = info.nTrackPos;
    return true;
  }
  const BigScrollValue* bar = FoundDownBarValue(doc);
  if (bar == nullptr) return false;
  *position = bar->FromNative(info.nTrackPos, info.nMin);
  return true;
}

// Removes the stored value and the controls; a later placing starts afresh and makes new ones.
void ForgetBrowseScrollBar(const shell::DocRecord* doc) {
  if (doc == nullptr) return;
  doc->views.Drop<DownBarValue>();
  const WindowControls* found = doc->views.Find<WindowControls>();
  if (found == nullptr) return;
  // The controls are children and go with their parent window, so a handle may already be dead;
  // the IsWindow test keeps it from being destroyed twice. `found` points into the views, so the
  // record is dropped only after the loop.
  for (HWND control : {found->across, found->down, found->grow})
    if (control != nullptr && ::IsWindow(control)) ::DestroyWindow(control);
  doc->views.Drop<WindowControls>();
}

}  // namespace tabulo::browse
