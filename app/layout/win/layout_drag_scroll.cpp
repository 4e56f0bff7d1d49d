// A layout window's scrolling while a drag is held past the area inside
// its rulers (layout_mode_window.h). There is one drag at a time, so one
// timer serves every window; the steps' sizes are drag_scroll.h's.
#include <windows.h>

#include "browse_window.h"
#include "doc_window_drawing.h"
#include "drag_scroll.h"
#include "event_log.h"
#include "graphic_rulers.h"
#include "layout_mode_window.h"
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

}  // namespace

shell::XNPoint DueLayoutDragScroll(shell::DocRecord* doc) {
  XNPoint mouse{};
  XEvt::GetMouse(&mouse);
  const shell::ScreenScale scale = ScaleOfDoc(doc);
  layout::DragScrollView view;
  view.inside = AreaInsideRulers(doc);
  view.origin = doc->scrollOrigin;
  // The window shows no part-label column and no page margins in layout mode.
  view.extent = layout::LayoutScrollExtent(scale, 0, 0);
  const shell::XNPoint step = layout::LayoutDragScrollStep(view, mouse.h, mouse.v, scale);
  if (!DragTimer().Step(XEvt::TickCount(), step.h, step.v)) return shell::XNPoint{0, 0};
  return step;
}

void ScrollLayoutDuringDrag(shell::DocRecord* doc, shell::XNPoint step) {
  doc->scrollOrigin.h = int16_t(doc->scrollOrigin.h + step.h);
  doc->scrollOrigin.v = int16_t(doc->scrollOrigin.v + step.v);
  HWND window = static_cast<HWND>(doc->window);
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
  // Drawn, the port is the content's again at the new origin.
  doc->focusKind = kFocusNone;
  FocusDocWindow(doc, kFocusContent);
  LogEvent("layout auto-scrolled by %d %d now %d %d", step.h, step.v, doc->scrollOrigin.h, doc->scrollOrigin.v);
}

void EndLayoutDragScroll() { DragTimer().Stop(); }

}  // namespace tabulo::app::layout_mode
