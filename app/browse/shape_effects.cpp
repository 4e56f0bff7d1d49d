/*
 * Tests pixel centres against a rectangle, rounded rectangle or oval, and turns one side of a
 * shape's frame into strips one pixel high. FrameHalfRuns goes row by row and keeps the pixels
 * that Inside accepts for the outer shape but not for the one inset by the frame width.
 * RoundRectCorner stands apart and picks a corner diameter by size.
 */
#include "shape_effects.h"

#include <algorithm>

namespace tabulo::browse {
namespace {

// Whether the centre of pixel (h, v) lies inside the shape.
bool Inside(ShapeKind kind, const PixelRect& r, int diameter, int h, int v) {
  if (r.Empty() || h < r.left || h >= r.right || v < r.top || v >= r.bottom) return false;
  const double x = h + 0.5, y = v + 0.5;
  auto inEllipse = [&](double cx, double cy, double a, double b) {
    if (a <= 0 || b <= 0) return false;
    const double dx = (x - cx) / a, dy = (y - cy) / b;
    return dx * dx + dy * dy <= 1.0;
  };
  if (kind == ShapeKind::kOval)
    return inEllipse((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, (r.right - r.left) / 2.0,
                     (r.bottom - r.top) / 2.0);
  if (kind == ShapeKind::kRectangle || diameter <= 0) return true;
  // Capping the diameter at each side keeps opposite corners from overlapping. The point is then
  // pulled to the nearest corner centre: across 0 to 40 with diameter 16, x 3.5 moves to 8 while
  // 20.5 stays, and a coordinate that stays lies outside the corner squares.
  const double a = std::min(diameter, r.right - r.left) / 2.0, b = std::min(diameter, r.bottom - r.top) / 2.0;
  const double cx = x < r.left + a ? r.left + a : x > r.right - a ? r.right - a : x;
  const double cy = y < r.top + b ? r.top + b : y > r.bottom - b ? r.bottom - b : y;
  if (cx == x || cy == y) return true;  // not in a corner's square
  return inEllipse(cx, cy, a, b);
}

}  // namespace

std::vector<PixelRect> FrameHalfRuns(ShapeKind kind, const PixelRect& r, int width, int diameter, bool upperLeft) {
  std::vector<PixelRect> runs;
  if (r.Empty() || width <= 0) return runs;
  // A frame too thick for the shape leaves this empty; Inside then rejects every pixel of it and
  // the whole shape counts as frame.
  const PixelRect inner{r.top + width, r.left + width, r.bottom - width, r.right - width};
  const int innerDiameter = std::max(diameter - 2 * width, 0);
  const double w = r.right - r.left, h = r.bottom - r.top;
  for (int v = r.top; v < r.bottom; ++v) {
    int start = -1;
    // Runs one step past the right edge, where no pixel counts as in, so that a run reaching the
    // edge is closed.
    for (int x = r.left; x <= r.right; ++x) {
      bool in = false;
      if (x < r.right && Inside(kind, r, diameter, x, v) && !Inside(kind, inner, innerDiameter, x, v)) {
        // Above the diagonal from (left, bottom) to (right, top).
        const bool above = (x + 0.5 - r.left) / w + (v + 0.5 - r.top) / h < 1.0;
        in = above == upperLeft;
      }
      if (in && start < 0) start = x;
      if (!in && start >= 0) {
        runs.push_back(PixelRect{v, start, v + 1, x});
        start = -1;
      }
    }
  }
  return runs;
}

int RoundRectCorner(const PixelRect& r, int large, int small) {
  return std::min(r.right - r.left, r.bottom - r.top) < 36 ? small : large;
}

}  // namespace tabulo::browse
