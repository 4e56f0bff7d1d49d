// A layout window's scrolling during a drag (drag_scroll.h).
#include "drag_scroll.h"

#include <algorithm>

namespace tabulo::layout {
namespace {

constexpr int16_t kLayoutSide = 8000;  // points
constexpr int16_t kMarginPoints = 20;

// The distance beyond [low, high) and the margin, toward the point.
int Toward(int at, int low, int high, int margin) {
  if (at < low) return at - low - margin;
  if (at >= high) return at - high + margin;
  return 0;
}

// A step that keeps the origin within 0 .. limit.
int16_t Within(int step, int origin, int limit) {
  return int16_t(std::clamp(origin + step, 0, std::max(limit, 0)) - origin);
}

}  // namespace

shell::XNPoint LayoutScrollExtent(const shell::ScreenScale& scale, int16_t labelColumn, int16_t marginsHeight) {
  const int16_t side = shell::ScaleToScreen(scale, kLayoutSide);
  return shell::XNPoint{int16_t(side + marginsHeight), int16_t(side + labelColumn)};
}

shell::XNPoint LayoutDragScrollStep(const DragScrollView& view, int h, int v, const shell::ScreenScale& scale) {
  const shell::XNRect& r = view.inside;
  if (h >= r.left && h < r.right && v >= r.top && v < r.bottom) return shell::XNPoint{0, 0};
  const int margin = shell::ScaleToScreen(scale, kMarginPoints);
  const int dh = Toward(h, r.left, r.right, margin), dv = Toward(v, r.top, r.bottom, margin);
  return shell::XNPoint{Within(dv, view.origin.v, view.extent.v - (r.bottom - r.top)),
                        Within(dh, view.origin.h, view.extent.h - (r.right - r.left))};
}

}  // namespace tabulo::layout
