// A layout window's scrolling by its origin: while a drag is held past the
// area inside its rulers (layout_mode_window.h), and by its scroll bars,
// which follow the origin (layout_mode.h). There is one drag at a time, so
// one timer serves every window; the steps' sizes are drag_scroll.h's, the
// bars' ranges layout_scroll_bars.h's.
#include <windows.h>

#include <cstdio>
#include <string>

#include "browse_scroll_bar.h"
#include "browse_window.h"
#include "doc_window_drawing.h"
#include "drag_scroll.h"
#include "event_log.h"
#include "graphic_rulers.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_scroll_bars.h"
#include "xevt.h"

namespace tabulo::app::layout_mode {
namespace {

constexpr uint32_t kTextRulerShown = 0x00800000;

browse::AutoScrollTimer& DragTimer() {
  static browse::AutoScrollTimer timer = browse::MakeAutoScrollTimer();
  return timer;
}

// The visible content less the ruler bands, in the content's coordinates.
shell::XNRect AreaInsideRulers(const shell::DocRecord* doc) {
  shell::XNRect r = GetDocContentRect(doc);
  const uint8_t mask = layout::RulerMaskOf(doc->mode, doc->docFlags, 0);
  const int16_t t = RulerThickness();
  if (mask & layout::kTextRulerBit) r.top = int16_t(r.top + t + 6);
  else if (mask & layout::kTopRulerBit) r.top = int16_t(r.top + t);
  if (mask & layout::kSideRulerBit) r.left = int16_t(r.left + t);
  return r;
}

// The window shows no part-label column and no page margins in layout mode.
shell::XNPoint ExtentOf(const shell::DocRecord* doc) { return layout::LayoutScrollExtent(ScaleOfDoc(doc), 0, 0); }

layout::LayoutScrollBars BarsOf(const shell::DocRecord* doc) {
  return layout::LayoutScrollBarRanges(ExtentOf(doc), AreaInsideRulers(doc), doc->scrollOrigin);
}

// The layout drawn again at once at the new origin, the bars following.
void MoveLayoutOrigin(shell::DocRecord* doc, shell::XNPoint origin) {
  doc->scrollOrigin = origin;
  HWND window = static_cast<HWND>(doc->window);
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
  // Drawn, the port is the content's again at the new origin.
  doc->focusKind = kFocusNone;
  FocusDocWindow(doc, kFocusContent);
  UpdateLayoutScrollBars(doc);
}

}  // namespace

void UpdateLayoutScrollBars(shell::DocRecord* doc) {
  if (doc == nullptr || doc->mode != shell::kLayoutMode) return;
  const layout::LayoutScrollBars bars = BarsOf(doc);
  browse::SetWindowScrollBars(doc, bars);
  static std::string last;
  char line[160];
  std::snprintf(line, sizeof line, "layout scroll bars across %d of %d page %d down %d of %d page %d",
                int(bars.across.value), int(bars.across.maximum), int(bars.across.page), int(bars.down.value),
                int(bars.down.maximum), int(bars.down.page));
  if (last != line) LogEvent("%s", line);
  last = line;
}

shell::XNPoint DueLayoutDragScroll(shell::DocRecord* doc) {
  XNPoint mouse{};
  XEvt::GetMouse(&mouse);
  const shell::ScreenScale scale = ScaleOfDoc(doc);
  layout::DragScrollView view;
  view.inside = AreaInsideRulers(doc);
  view.origin = doc->scrollOrigin;
  view.extent = ExtentOf(doc);
  const shell::XNPoint step = layout::LayoutDragScrollStep(view, mouse.h, mouse.v, scale);
  if (!DragTimer().Step(XEvt::TickCount(), step.h, step.v)) return shell::XNPoint{0, 0};
  return step;
}

void ScrollLayoutDuringDrag(shell::DocRecord* doc, shell::XNPoint step) {
  MoveLayoutOrigin(doc, shell::XNPoint{int16_t(doc->scrollOrigin.v + step.v), int16_t(doc->scrollOrigin.h + step.h)});
  LogEvent("layout auto-scrolled by %d %d now %d %d", step.h, step.v, doc->scrollOrigin.h, doc->scrollOrigin.v);
}

void EndLayoutDragScroll() { DragTimer().Stop(); }

}  // namespace tabulo::app::layout_mode

namespace tabulo::app {

bool LayoutScrollBarMessage(shell::DocRecord* doc, bool horizontal, int code) {
  if (doc == nullptr || doc->mode != shell::kLayoutMode || doc->window == nullptr) return false;
  const layout::LayoutScrollBars bars = layout_mode::BarsOf(doc);
  const layout::ScrollBarRange& bar = horizontal ? bars.across : bars.down;
  int32_t target = bar.value;
  if (code == SB_THUMBPOSITION) {
    int32_t released = 0;
    if (!browse::WindowScrollThumb(doc, horizontal, &released)) return false;
    target = layout::LayoutScrollThumbTarget(bar, released);
  } else if (const int part = layout::ScrollPartOfMessageCode(code)) {
    target = layout::LayoutScrollPartTarget(bar, part);
  } else {
    return code == SB_THUMBTRACK || code == SB_ENDSCROLL;  // the release or the end does the work
  }
  shell::XNPoint origin = doc->scrollOrigin;
  (horizontal ? origin.h : origin.v) = int16_t(target);
  if (origin.h != doc->scrollOrigin.h || origin.v != doc->scrollOrigin.v) layout_mode::MoveLayoutOrigin(doc, origin);
  LogEvent("layout scrolled %s code %d to %d origin %d %d", horizontal ? "h" : "v", code, int(target),
           doc->scrollOrigin.h, doc->scrollOrigin.v);
  return true;
}

}  // namespace tabulo::app
