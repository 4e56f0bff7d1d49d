// Snapping to the T-squares, worked out by hand: a dragged rectangle's
// nearer edge goes onto a guide within 6 points (a trailing edge one point
// past it), or the rectangle centres on the guide when that is the smaller
// move; nothing farther away snaps; a dragged-out corner takes the guide,
// one past it when the guide lies beyond the fixed corner (lines the guide
// itself).
#include <gtest/gtest.h>

#include "t_square_snap.h"

namespace tabulo::layout {
namespace {

TEST(TSquareSnap, MovingRectangles) {
  struct Case {
    const char* what;
    int16_t guide, lead, trail, move;
  };
  const Case cases[] = {
      {"leading edge onto the guide", 103, 100, 120, 3},
      {"leading edge from past the guide", 97, 100, 120, -3},
      {"centred on the guide, the smaller move", 104, 100, 110, -1},
      {"trailing edge one past the guide", 118, 100, 120, -1},
      {"trailing edge from before the guide", 124, 100, 120, 5},
      {"too far from both edges", 130, 100, 120, 0},
      {"inside, far from every edge and the centre", 120, 80, 140, 0},
      {"6 points is too far", 106, 100, 140, 0},
      {"already centred (the half of 21 is 10)", 50, 40, 61, 0},
      {"an odd width centres with the half rounded down", 54, 47, 58, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(TSquareSnapMove(c.guide, c.lead, c.trail), c.move) << c.what;
  int16_t dh = 0, dv = 0;
  SnapRectToTSquares(LayoutPoint{204, 103}, LayoutRect{200, 100, 230, 120}, &dh, &dv);
  EXPECT_EQ(dh, 3);
  EXPECT_EQ(dv, 4);
}

TEST(TSquareSnap, DraggedCorners) {
  struct Case {
    const char* what;
    int16_t value, guide, anchor;
    bool line;
    int16_t snapped;
  };
  const Case cases[] = {
      {"beyond the anchor: one past the guide", 203, 200, 100, false, 201},
      {"a line takes the guide", 203, 200, 100, true, 200},
      {"before the anchor: the guide", 97, 100, 150, false, 100},
      {"at the anchor counts as beyond", 102, 100, 100, false, 101},
      {"too far", 194, 200, 100, false, 194},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TSquareSnapCoordinate(c.value, c.guide, c.anchor, c.line), c.snapped) << c.what;
  const LayoutPoint p = SnapPointToTSquares(LayoutPoint{50, 300}, LayoutPoint{53, 296}, LayoutPoint{10, 10}, false);
  EXPECT_EQ(p.v, 51);
  EXPECT_EQ(p.h, 301);
}

}  // namespace
}  // namespace tabulo::layout
