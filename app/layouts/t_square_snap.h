// Snapping to the T-squares, the two guide lines of layout mode (one
// upright at `guide.h`, one level at `guide.v`, in layout points). A guide
// catches what comes within 6 points of it.
//
// A moving rectangle (a drag of the selection) snaps on each axis either
// to centre on the guide or to touch it with its nearer edge, whichever
// is the smaller move; a trailing edge that touches lies one point past
// the guide (so that the object's last point is on it). A corner dragged
// out or resized takes the guide's coordinate, one past it when the guide
// lies at or beyond the fixed corner (so that the object's span includes
// the guide); lines take the guide itself.
#pragma once
#include <cstdint>

#include "layout_geometry.h"
#include "layout_records.h"

namespace tabulo::layout {

constexpr int16_t kTSquareReach = 6;

// The change of a rectangle's leading edge (its move) on one axis so that
// it snaps to the guide; 0 when it is not near enough.
int16_t TSquareSnapMove(int16_t guide, int16_t lead, int16_t trail);
// The move (dh, dv) of a rectangle snapped to both guides.
void SnapRectToTSquares(LayoutPoint guide, const LayoutRect& bounds, int16_t* dh, int16_t* dv);
// A moving corner's coordinate snapped to a guide, with the fixed corner's.
int16_t TSquareSnapCoordinate(int16_t value, int16_t guide, int16_t anchor, bool line);
LayoutPoint SnapPointToTSquares(LayoutPoint guide, LayoutPoint point, LayoutPoint anchor, bool line);

}  // namespace tabulo::layout
