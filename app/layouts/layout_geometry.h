// The point and rectangle arithmetic of layout mode, free of any window:
// grid snapping, the clamp into the layout area (0..8000 across, 0..the
// layout's bottom down), the Shift and Ctrl constraints, the T-square snap
// of a moving rectangle, minimum sizes of new and resized fields and
// portals, fitting a rectangle into the layout, and the proportional
// mapping of a rectangle from old bounds to new ones (which mirrors it when
// the new bounds are flipped). All values are layout points.
#pragma once
#include <cstdint>

#include "layout_records.h"

namespace tabulo::layout {

// The widest and the lowest a layout can reach.
constexpr int16_t kLayoutLimit = 8000;

struct LayoutPoint {
  int16_t v, h;
};

// The point's offset from origin rounded to the nearest multiple of step on
// each axis, halves rounding away from zero; a step under 2 leaves it.
LayoutPoint SnapPointToGrid(LayoutPoint origin, int16_t step, LayoutPoint point);
// h limited to 0..8000, v to 0..layoutBottom.
LayoutPoint ClampPointToLayout(LayoutPoint point, int16_t layoutBottom);

// The Ctrl and Shift constraints: the point moved so that the line from
// anchor is horizontal, vertical or (Ctrl) at 45 degrees / a square side.
// A line turns horizontal (vertical) while its smaller distance is under
// half the larger one; axisOnly keeps the anchor's coordinate always.
enum class ConstrainShape : uint8_t { kSquare, kLine, kAxisOnly };
LayoutPoint ConstrainPoint(LayoutPoint anchor, LayoutPoint point, ConstrainShape shape);

// The change of a moving rectangle's leading edge n (top or left; f its
// trailing edge) that snaps it to a T-square guide: centred on the guide
// when that is nearer than either edge, else the nearer edge to the guide
// (the trailing edge at guide + 1) when under 6 points away; 0 when nothing
// snaps.
int16_t TSquareSnapShift(int16_t guide, int16_t leading, int16_t trailing);

// A selection moved by (dh, dv) kept inside the layout: both corners of the
// moved bounds are clamped and the move shortened by what the clamp took.
void ClampMoveIntoLayout(const LayoutRect& bounds, int16_t layoutBottom, int16_t* dh, int16_t* dv);

// A rectangle narrower (shorter) than the minimum gets the minimum width
// (height), starting at its left (top) and reaching right (down).
void ApplyMinimumSize(LayoutRect* rect, int16_t minimumHeight, int16_t minimumWidth);
// A portal's smallest side: twice its pen and 5 points.
int16_t PortalMinimumSide(int16_t penWidth);

// FitRectIntoLayout without the questions: how a rectangle would be placed
// (at its own top-left, or centred on / placed at a point).
enum class FitPlacement : uint8_t { kOwnPlace, kCentredOn, kAt };
struct FitResult {
  bool tooLarge = false;  // wider or taller than the layout limit: alert 3411
  int16_t growth = 0;     // points the last part must grow (alert 3415 asks), 0 none
  LayoutRect placed{};    // the rectangle as placed once the layout has grown
};
// False when the layout has no parts (layoutBottom < 0 stands for that).
bool FitRectIntoLayout(const LayoutRect& rect, LayoutPoint point, FitPlacement placement, int16_t layoutBottom,
                       FitResult* result);

// The rectangle a new object dragged out from `anchor` covers with the
// mouse at `point`: both points inside it (the far edge one past the
// point, or past the anchor when the drag goes left or up); a line runs
// from anchor to point instead, its type (kRisingLine or kFallingLine)
// set in *lineType. An empty side becomes 1 point.
LayoutRect DraggedRect(LayoutPoint anchor, LayoutPoint point, bool line, uint8_t* lineType);

// The toolbox's proportional mapping of a rectangle from `from` to `to`
// (either may be flipped: right < left or bottom < top); the result is put
// in order, so a flipped axis mirrors it. `flippedH`/`flippedV` (may be
// null) tell whether the mapping mirrored across each axis.
LayoutRect MapRectBetween(const LayoutRect& rect, const LayoutRect& from, const LayoutRect& to, bool* flippedH,
                          bool* flippedV);

// The handle of a rectangle a point reaches (1 top-left, 2 top-right, 3
// bottom-left, 4 bottom-right, 0 none): the rectangle grown by reach on the
// top and left and by reach + 1 on the bottom and right, its corner bands
// reach deep. A rising line (type 3) has no handles 1 and 4, a falling one
// (4) none at 2 and 3.
int HandleAtPoint(const LayoutRect& rect, uint8_t type, int16_t reach, LayoutPoint point);

bool RectContains(const LayoutRect& rect, LayoutPoint point);
bool RectsIntersect(const LayoutRect& a, const LayoutRect& b);
void UnionInto(LayoutRect* total, bool* any, const LayoutRect& rect);

}  // namespace tabulo::layout
