// Layout-mode point and rectangle arithmetic (layout_geometry.h).
#include "layout_geometry.h"

#include <algorithm>
#include <cstdlib>

#include "geometry.h"

namespace tabulo::layout {
namespace {

// Callers add and subtract in 32 bits and narrow here, so 40000 becomes 32767 instead of wrapping
// to a negative coordinate.
int16_t Saturate(int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

// The offset rounded to the nearest multiple of step, halves away from zero.
int32_t SnapOffset(int32_t offset, int32_t step) {
  // Division truncates toward zero and the rest keeps the offset's sign, so the extra step goes
  // the offset's way: -13 by 8 gives -1 rest -5, then -2, so -16.
  int32_t multiples = offset / step;
  const int32_t rest = offset % step;
  if (2 * std::abs(rest) >= step) multiples += offset < 0 ? -1 : 1;
  return multiples * step;
}

// The constraint on one axis: the coordinate that follows the larger move.
int16_t ConstrainedCoordinate(int16_t anchor, int16_t point, int larger, ConstrainShape shape) {
  if (shape == ConstrainShape::kAxisOnly) return anchor;
  // For a line with a larger move of 10, a distance of 4 stays level (8 < 10), while 5 goes to the
  // full diagonal.
  const int distance = std::abs(point - anchor);
  // A line stays level until it leans at least half as much as it runs.
  if (shape == ConstrainShape::kLine && 2 * distance < larger) return anchor;
  // A point level with the anchor counts as the positive side, so a square dragged straight along
  // one axis still opens down or to the right.
  return Saturate(point >= anchor ? anchor + larger : anchor - larger);
}

XNRect Toolbox(const LayoutRect& r) { return XNRect{r.top, r.left, r.bottom, r.right}; }

}  // namespace

// The grid starts at `origin`, not at 0. Returning early for steps below 2 also keeps a zero step
// out of SnapOffset's division.
LayoutPoint SnapPointToGrid(LayoutPoint origin, int16_t step, LayoutPoint point) {
  if (step < 2) return point;
  return LayoutPoint{Saturate(origin.v + SnapOffset(point.v - origin.v, step)),
                     Saturate(origin.h + SnapOffset(point.h - origin.h, step))};
}

// Both limits are inclusive. A negative bottom is raised to 0 because std::clamp needs its upper
// bound not below its lower one.
LayoutPoint ClampPointToLayout(LayoutPoint point, int16_t layoutBottom) {
  return LayoutPoint{std::clamp<int16_t>(point.v, 0, std::max<int16_t>(layoutBottom, 0)),
                     std::clamp<int16_t>(point.h, 0, kLayoutLimit)};
}

// The axis with the smaller move is adjusted and the other kept. On a tie the horizontal one is
// adjusted, which changes the point only for kAxisOnly, leaving a vertical move.
LayoutPoint ConstrainPoint(LayoutPoint anchor, LayoutPoint point, ConstrainShape shape) {
  const int dv = std::abs(point.v - anchor.v), dh = std::abs(point.h - anchor.h);
  if (dv < dh) point.v = ConstrainedCoordinate(anchor.v, point.v, dh, shape);
  else point.h = ConstrainedCoordinate(anchor.h, point.h, dv, shape);
  return point;
}

// Returns the shift that brings the leading edge, the centre or the trailing edge onto the guide,
// or 0 when none is near. With guide 100, edges 82 and 122 would be centred from 80, so the shift
// is -2.
int16_t TSquareSnapShift(int16_t guide, int16_t leading, int16_t trailing) {
  constexpr int kReach = 6;
  const int centred = guide - (trailing - leading) / 2;
  // Beyond the reach, centring gets the largest distance so that it loses both comparisons below;
  // otherwise it must be strictly closer than the nearer edge.
  const int centring = std::abs(centred - leading) > kReach ? INT32_MAX : std::abs(centred - leading);
  const int fromLeading = std::abs(leading - guide), fromTrailing = std::abs(trailing - guide);
  if (fromLeading < fromTrailing) {
    if (centring < fromLeading) return Saturate(centred - leading);
    if (fromLeading < kReach) return Saturate(guide - leading);
    return 0;
  }
  if (centring < fromTrailing) return Saturate(centred - leading);
  // The trailing edge is exclusive, so the last covered unit lands on the guide: trailing 98 with
  // guide 100 shifts by 3, to 101.
  if (fromTrailing < kReach) return Saturate(guide + 1 - trailing);
  return 0;
}

void ClampMoveIntoLayout(const LayoutRect& bounds, int16_t layoutBottom, int16_t* dh, int16_t* dv) {
  // Back from the far edge first, then from the near one: a rectangle larger
  // than the layout keeps its top-left inside.
  auto axis = [](int lead, int trail, int move, int limit) {
    // With edges 0 and 200 and a limit of 120, a move of 0 first becomes -80, then the next line
    // brings it back to 0.
    if (trail + move > limit) move = limit - trail;
    if (lead + move < 0) move = -lead;
    return Saturate(move);
  };
  *dh = axis(bounds.left, bounds.right, *dh, kLayoutLimit);
  *dv = axis(bounds.top, bounds.bottom, *dv, std::max<int16_t>(layoutBottom, 0));
}

// Only the bottom and right edges move, so the top-left corner stays where it was.
void ApplyMinimumSize(LayoutRect* rect, int16_t minimumHeight, int16_t minimumWidth) {
  if (rect->bottom - rect->top < minimumHeight) rect->bottom = Saturate(rect->top + minimumHeight);
  if (rect->right - rect->left < minimumWidth) rect->right = Saturate(rect->left + minimumWidth);
}

// The sign of the pen width is ignored: 1 and -1 both give 7. Widening before std::abs keeps
// -32768 in range.
int16_t PortalMinimumSide(int16_t penWidth) { return Saturate(2 * std::abs(int32_t(penWidth)) + 5); }

// False only for a negative layout bottom. A true answer can still mean tooLarge, with `placed`
// not computed, so test that flag first.
bool FitRectIntoLayout(const LayoutRect& rect, LayoutPoint point, FitPlacement placement, int16_t layoutBottom,
                       FitResult* result) {
  *result = FitResult{};
  if (layoutBottom < 0) return false;
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width > kLayoutLimit || height > kLayoutLimit) {
    result->tooLarge = true;
    return true;
  }
  int32_t extra = std::max<int32_t>(0, height - layoutBottom);
  int32_t top = rect.top, left = rect.left;
  if (placement == FitPlacement::kCentredOn) {
    top = point.v - height / 2;
    left = point.h - width / 2;
  } else if (placement == FitPlacement::kAt) {
    top = point.v;
    left = point.h;
  } else {
    // Here the rectangle keeps its own position, so the layout grows to reach its bottom: bottom
    // 300 in a layout of 234 gives 66, even if its height alone would fit.
    extra = std::max<int32_t>(extra, rect.bottom - layoutBottom);
  }
  // Growth stops at kLayoutLimit; the height check above ensures that the rectangle still fits
  // into what results.
  extra = std::max<int32_t>(0, std::min<int32_t>(extra, kLayoutLimit - layoutBottom));
  result->growth = int16_t(extra);
  const int32_t bottomLimit = layoutBottom + extra;
  // Into the layout: first past the top and left, then back from the right and bottom.
  top = std::max<int32_t>(top, 0);
  left = std::max<int32_t>(left, 0);
  // Width and height fit their limits by now, so pulling back cannot make left or top negative.
  // Height 50 placed at 200 in a layout of 234 ends at 184.
  left -= std::max<int32_t>(0, left + width - kLayoutLimit);
  top -= std::max<int32_t>(0, top + height - bottomLimit);
  result->placed = LayoutRect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
  return true;
}

LayoutRect MapRectBetween(const LayoutRect& rect, const LayoutRect& from, const LayoutRect& to, bool* flippedH,
                          bool* flippedV) {
  XNRect mapped = Toolbox(rect);
  const XNRect source = Toolbox(from), destination = Toolbox(to);
  toolbox::MapRect(&mapped, &source, &destination);
  // Mirrored only when exactly one of the two rectangles is reversed; two reversals cancel out.
  // The result is put in order below, so these flags alone carry the flip.
  const bool mirrorH = (from.right < from.left) != (to.right < to.left);
  const bool mirrorV = (from.bottom < from.top) != (to.bottom < to.top);
  if (flippedH != nullptr) *flippedH = mirrorH;
  if (flippedV != nullptr) *flippedV = mirrorV;
  return LayoutRect{std::min(mapped.top, mapped.bottom), std::min(mapped.left, mapped.right),
                    std::max(mapped.top, mapped.bottom), std::max(mapped.left, mapped.right)};
}

// Answers 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right, or 0. In a rectangle small
// enough for the reaches to overlap, top and left win.
int HandleAtPoint(const LayoutRect& rect, uint8_t type, int16_t reach, LayoutPoint point) {
  // The extra 1 offsets RectContains leaving out the bottom and right edges, so a point exactly
  // `reach` beyond them still counts.
  const LayoutRect grown{Saturate(rect.top - reach), Saturate(rect.left - reach), Saturate(rect.bottom + reach + 1),
                         Saturate(rect.right + reach + 1)};
  if (!RectContains(grown, point)) return 0;
  const bool left = point.h <= rect.left + reach, right = point.h >= rect.right - reach;
  int handle = 0;
  if (point.v <= rect.top + reach) handle = left ? 1 : right ? 2 : 0;
  else if (point.v >= rect.bottom - reach) handle = left ? 3 : right ? 4 : 0;
  // A line has handles at its two ends only: 2 and 3 when rising, 1 and 4 when falling.
  if (type == kRisingLine && (handle == 1 || handle == 4)) return 0;
  if (type == kFallingLine && (handle == 2 || handle == 3)) return 0;
  return handle;
}

LayoutRect DraggedRect(LayoutPoint anchor, LayoutPoint point, bool line, uint8_t* lineType) {
  auto span = [line](int16_t from, int16_t to, int16_t* lead, int16_t* trail) {
    *lead = std::min(from, to);
    // A new shape holds both points; a line ends on them.
    *trail = Saturate(std::max(from, to) + (line ? 0 : 1));
    // Keeps a level or upright line from having no extent: a line from 10 to 10 spans 10 to 11,
    // while a shape from 10 to 20 spans 10 to 21.
    if (*trail == *lead) *trail = Saturate(*lead + 1);
  };
  LayoutRect r{};
  span(anchor.v, point.v, &r.top, &r.bottom);
  span(anchor.h, point.h, &r.left, &r.right);
  if (line && lineType != nullptr) {
    // From the top-left or the bottom-right corner the line falls.
    const bool falling = (anchor.h <= point.h) == (anchor.v <= point.v);
    *lineType = falling ? kFallingLine : kRisingLine;
  }
  return r;
}

// The top and left edges belong to the rectangle, the bottom and right do not, so an empty or
// reversed one contains no point.
bool RectContains(const LayoutRect& rect, LayoutPoint point) {
  return point.v >= rect.top && point.v < rect.bottom && point.h >= rect.left && point.h < rect.right;
}

// Strict comparisons: rectangles that merely share an edge, such as 0 to 10 and 10 to 20, do not
// intersect.
bool RectsIntersect(const LayoutRect& a, const LayoutRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The caller starts with `any` false; the first rectangle is then copied whole, so the initial
// contents of `total` cannot stretch the union.
void UnionInto(LayoutRect* total, bool* any, const LayoutRect& rect) {
  if (!*any) {
    *total = rect;
    *any = true;
    return;
  }
  total->top = std::min(total->top, rect.top);
  total->left = std::min(total->left, rect.left);
  total->bottom = std::max(total->bottom, rect.bottom);
  total->right = std::max(total->right, rect.right);
}

}  // namespace tabulo::layout
