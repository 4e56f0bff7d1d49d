// Snapping to the T-squares (t_square_snap.h).
#include "t_square_snap.h"

#include <cstdlib>

namespace tabulo::layout {

// Example: guide 100, lead 78, trail 118. The centred lead is 80, 2 away, while the edges are 22
// and 18 away, so the move is 2.
int16_t TSquareSnapMove(int16_t guide, int16_t lead, int16_t trail) {
  // Where the leading edge goes to centre the rectangle on the guide.
  const int centred = guide - (trail - lead) / 2;
  // Centring more than 6 points away gets a distance no edge can exceed, so it never wins.
  const int centring = std::abs(centred - lead) > kTSquareReach ? 1 << 30 : std::abs(centred - lead);
  const int toLead = std::abs(lead - guide), toTrail = std::abs(trail - guide);
  // Equally near edges count as the trailing one; centring wins only when strictly nearer than the
  // chosen edge.
  if (toLead < toTrail) {
    if (centring < toLead) return int16_t(centred - lead);
    if (toLead < kTSquareReach) return int16_t(guide - lead);
    return 0;
  }
  if (centring < toTrail) return int16_t(centred - lead);
  if (toTrail < kTSquareReach) return int16_t(guide + 1 - trail);
  return 0;
}

void SnapRectToTSquares(LayoutPoint guide, const LayoutRect& bounds, int16_t* dh, int16_t* dv) {
  *dh = TSquareSnapMove(guide.h, bounds.left, bounds.right);
  *dv = TSquareSnapMove(guide.v, bounds.top, bounds.bottom);
}

int16_t TSquareSnapCoordinate(int16_t value, int16_t guide, int16_t anchor, bool line) {
  if (std::abs(value - guide) >= kTSquareReach) return value;
  // With the guide at 100 and a value of 98, an anchor at 40 gives 101 and an anchor at 150 gives
  // 100.
  return int16_t(!line && guide >= anchor ? guide + 1 : guide);
}

LayoutPoint SnapPointToTSquares(LayoutPoint guide, LayoutPoint point, LayoutPoint anchor, bool line) {
  return LayoutPoint{TSquareSnapCoordinate(point.v, guide.v, anchor.v, line),
                     TSquareSnapCoordinate(point.h, guide.h, anchor.h, line)};
}

}  // namespace tabulo::layout
