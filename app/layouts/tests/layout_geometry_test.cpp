// Layout-mode arithmetic as tables of cases worked out by hand: grid
// snapping (halves away from zero, steps under 2 leave points), the clamp to
// 0..8000 and the layout's bottom, the Ctrl and Shift constraints (20
// degrees level, 30 degrees at 45), T-square snapping, moves kept inside the
// layout, minimum sizes, fitting into the layout (3411, growth for 3415),
// proportional and mirrored mapping, the handles a point reaches, and the
// rectangles of new objects dragged out in each direction.
#include <gtest/gtest.h>

#include <vector>

#include "layout_geometry.h"
#include "picture_objects.h"

namespace tabulo::layout {

// Found by argument lookup beside the record type.
bool operator==(const LayoutRect& a, const LayoutRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
std::ostream& operator<<(std::ostream& out, const LayoutRect& r) {
  return out << "{" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << "}";
}

namespace {

TEST(LayoutGeometry, SnapPointToGridRoundsHalvesAwayFromZero) {
  struct Case {
    LayoutPoint origin;
    int16_t step;
    LayoutPoint point, expected;
  };
  const std::vector<Case> cases = {
      {{0, 0}, 12, {6, 6}, {12, 12}},      // a half rounds up
      {{0, 0}, 12, {5, 5}, {0, 0}},        // under a half rounds down
      {{0, 0}, 12, {-6, -5}, {-12, 0}},    // a negative half rounds away from zero
      {{0, 0}, 12, {18, 17}, {24, 12}},
      {{100, 50}, 6, {103, 47}, {106, 44}},  // offsets from the origin: +3 and -3 both away from zero
      {{0, 0}, 1, {7, 9}, {7, 9}},         // step 1 leaves the point
      {{0, 0}, 0, {7, 9}, {7, 9}},
      {{30000, 0}, 10, {32766, 0}, {32767, 0}},  // past the largest point: held there
  };
  for (const Case& c : cases) {
    const LayoutPoint got = SnapPointToGrid(c.origin, c.step, c.point);
    EXPECT_EQ(got.v, c.expected.v) << c.point.v << " step " << c.step;
    EXPECT_EQ(got.h, c.expected.h) << c.point.h << " step " << c.step;
  }
}

TEST(LayoutGeometry, ClampPointToLayoutKeepsTheLayoutArea) {
  struct Case {
    LayoutPoint point;
    int16_t bottom;
    LayoutPoint expected;
  };
  const std::vector<Case> cases = {
      {{-5, -5}, 300, {0, 0}},
      {{301, 8001}, 300, {300, 8000}},
      {{150, 4000}, 300, {150, 4000}},
      {{20, 20}, -1, {0, 20}},  // no parts: nothing below 0
  };
  for (const Case& c : cases) {
    const LayoutPoint got = ClampPointToLayout(c.point, c.bottom);
    EXPECT_EQ(got.v, c.expected.v);
    EXPECT_EQ(got.h, c.expected.h);
  }
}

TEST(LayoutGeometry, ConstrainPointLevelsLinesAndSquares) {
  struct Case {
    ConstrainShape shape;
    LayoutPoint point, expected;
  };
  const LayoutPoint anchor{100, 100};
  // 100 across at 20 degrees rises tan(20) * 100 = 36 points; at 30 degrees 58.
  const std::vector<Case> cases = {
      {ConstrainShape::kLine, {64, 200}, {100, 200}},    // 20 degrees: level
      {ConstrainShape::kLine, {42, 200}, {0, 200}},      // 30 degrees: 45 up
      {ConstrainShape::kLine, {150, 200}, {200, 200}},   // exactly half: 45 down
      {ConstrainShape::kLine, {200, 140}, {200, 100}},   // mostly down, leaning 40 of 100: upright
      {ConstrainShape::kSquare, {110, 200}, {200, 200}}, // a square side follows the larger move
      {ConstrainShape::kSquare, {30, 90}, {30, 30}},
      {ConstrainShape::kAxisOnly, {140, 200}, {100, 200}},
      {ConstrainShape::kAxisOnly, {200, 140}, {200, 100}},
  };
  for (const Case& c : cases) {
    const LayoutPoint got = ConstrainPoint(anchor, c.point, c.shape);
    EXPECT_EQ(got.v, c.expected.v) << c.point.v << "," << c.point.h;
    EXPECT_EQ(got.h, c.expected.h) << c.point.v << "," << c.point.h;
  }
}

TEST(LayoutGeometry, TSquareSnapCentresOrMeetsTheGuide) {
  struct Case {
    int16_t guide, leading, trailing, shift;
  };
  const std::vector<Case> cases = {
      {100, 97, 197, 3},    // leading edge 3 away: onto the guide
      {100, 94, 194, 0},    // 6 away: too far
      {100, 45, 153, 1},    // centred (leading edge 46) is 1 away, nearer than either edge
      {100, 0, 96, 5},      // trailing edge 4 away: to guide + 1
      {100, 10, 20, 0},     // far from everything
  };
  for (const Case& c : cases)
    EXPECT_EQ(TSquareSnapShift(c.guide, c.leading, c.trailing), c.shift) << c.leading << "-" << c.trailing;
}

TEST(LayoutGeometry, MovesStayInsideTheLayout) {
  struct Case {
    LayoutRect bounds;
    int16_t dh, dv, bottom, expectedH, expectedV;
  };
  const std::vector<Case> cases = {
      {{10, 10, 30, 60}, 30, 14, 300, 30, 14},       // free to move
      {{10, 10, 30, 60}, -20, -20, 300, -10, -10},   // stops at the top-left corner
      {{10, 7900, 30, 7990}, 30, 0, 300, 10, 0},     // right edge stops at 8000
      {{250, 10, 290, 60}, 0, 30, 300, 0, 10},       // bottom stops at the layout bottom
      {{0, 0, 400, 60}, 0, 10, 300, 0, 0},           // taller than the layout: top stays at 0
  };
  for (const Case& c : cases) {
    int16_t dh = c.dh, dv = c.dv;
    ClampMoveIntoLayout(c.bounds, c.bottom, &dh, &dv);
    EXPECT_EQ(dh, c.expectedH) << c.bounds;
    EXPECT_EQ(dv, c.expectedV) << c.bounds;
  }
}

TEST(LayoutGeometry, MinimumSizesGrowFromTheTopLeft) {
  LayoutRect field{100, 50, 101, 51};
  ApplyMinimumSize(&field, 16, 2);
  EXPECT_EQ(field, (LayoutRect{100, 50, 116, 52}));
  LayoutRect large{0, 0, 40, 40};
  ApplyMinimumSize(&large, 16, 2);
  EXPECT_EQ(large, (LayoutRect{0, 0, 40, 40}));
  EXPECT_EQ(PortalMinimumSide(1), 7);
  EXPECT_EQ(PortalMinimumSide(-3), 11);
}

TEST(LayoutGeometry, FitRectIntoLayoutPlacesOrAsks) {
  struct Case {
    LayoutRect rect;
    LayoutPoint point;
    FitPlacement placement;
    bool tooLarge;
    int16_t growth;
    LayoutRect placed;
  };
  const int16_t bottom = 300;
  const std::vector<Case> cases = {
      {{10, 10, 30, 60}, {0, 0}, FitPlacement::kOwnPlace, false, 0, {10, 10, 30, 60}},
      {{-10, -20, 10, 30}, {0, 0}, FitPlacement::kOwnPlace, false, 0, {0, 0, 20, 50}},
      {{290, 7990, 320, 8010}, {0, 0}, FitPlacement::kOwnPlace, false, 20, {290, 7980, 320, 8000}},
      {{0, 0, 21, 41}, {100, 100}, FitPlacement::kCentredOn, false, 0, {90, 80, 111, 121}},
      {{0, 0, 20, 40}, {295, 7990}, FitPlacement::kAt, false, 0, {280, 7960, 300, 8000}},
      {{0, 0, 20, 8001}, {0, 0}, FitPlacement::kOwnPlace, true, 0, {0, 0, 0, 0}},
      {{0, 0, 500, 40}, {0, 0}, FitPlacement::kOwnPlace, false, 200, {0, 0, 500, 40}},
  };
  for (const Case& c : cases) {
    FitResult result;
    ASSERT_TRUE(FitRectIntoLayout(c.rect, c.point, c.placement, bottom, &result));
    EXPECT_EQ(result.tooLarge, c.tooLarge) << c.rect;
    EXPECT_EQ(result.growth, c.growth) << c.rect;
    if (!c.tooLarge) {
      EXPECT_EQ(result.placed, c.placed);
    }
  }
  FitResult result;
  EXPECT_FALSE(FitRectIntoLayout({0, 0, 10, 10}, {0, 0}, FitPlacement::kOwnPlace, -1, &result));
}

// A paste centred on its click or a drop from its point, kept in the
// layout without growing it: false when it does not fit.
TEST(LayoutGeometry, PlaceInLayoutKeepsTheLayoutsBottom) {
  struct Case {
    LayoutRect size;
    LayoutPoint point;
    FitPlacement placement;
    bool placed;
    LayoutRect where;
  };
  const int16_t bottom = 300;
  const std::vector<Case> cases = {
      {{0, 0, 20, 40}, {100, 50}, FitPlacement::kAt, true, {100, 50, 120, 90}},
      {{0, 0, 20, 40}, {295, 10}, FitPlacement::kAt, true, {280, 10, 300, 50}},
      {{0, 0, 20, 40}, {-5, -9}, FitPlacement::kAt, true, {0, 0, 20, 40}},
      {{0, 0, 21, 41}, {100, 100}, FitPlacement::kCentredOn, true, {90, 80, 111, 121}},
      {{0, 0, 500, 40}, {0, 0}, FitPlacement::kAt, false, {}},
      {{0, 0, 20, 8001}, {0, 0}, FitPlacement::kAt, false, {}},
  };
  for (const Case& c : cases) {
    LayoutRect where{};
    EXPECT_EQ(PlaceInLayout(c.size, c.point, c.placement, bottom, &where), c.placed) << c.size;
    if (c.placed) {
      EXPECT_EQ(where, c.where) << c.size;
    }
  }
}

TEST(LayoutGeometry, MappingScalesAndMirrors) {
  struct Case {
    LayoutRect rect, from, to, expected;
    bool flippedH, flippedV;
  };
  const std::vector<Case> cases = {
      // Doubled from the top-left corner.
      {{10, 10, 20, 30}, {10, 10, 30, 50}, {10, 10, 50, 90}, {10, 10, 30, 50}, false, false},
      // Thirds round half away from zero: 10 * 2 / 3 = 6.67 -> 7.
      {{0, 0, 10, 10}, {0, 0, 30, 30}, {0, 0, 20, 20}, {0, 0, 7, 7}, false, false},
      // The top-left handle dragged past the bottom-right corner: mirrored on both axes.
      {{0, 0, 10, 20}, {0, 0, 40, 40}, {40, 40, 80, 80}, {40, 40, 50, 60}, false, false},
      {{0, 0, 10, 20}, {0, 0, 40, 40}, {80, 80, 40, 40}, {70, 60, 80, 80}, true, true},
      {{0, 0, 10, 20}, {0, 0, 40, 40}, {0, 40, 40, 0}, {0, 20, 10, 40}, true, false},
  };
  for (const Case& c : cases) {
    bool h = false, v = false;
    EXPECT_EQ(MapRectBetween(c.rect, c.from, c.to, &h, &v), c.expected) << c.to;
    EXPECT_EQ(h, c.flippedH);
    EXPECT_EQ(v, c.flippedV);
  }
}

TEST(LayoutGeometry, DraggedRectsHoldBothPointsAndLinesTakeTheirSlope) {
  const struct {
    LayoutPoint anchor, point;
    bool line;
    LayoutRect rect;
    uint8_t lineType;
  } cases[] = {
      {{10, 20}, {30, 60}, false, {10, 20, 31, 61}, 0},    // down and right: the far edges one past
      {{30, 60}, {10, 20}, false, {10, 20, 31, 61}, 0},    // up and left: one past the anchor
      {{10, 20}, {10, 20}, false, {10, 20, 11, 21}, 0},    // a click: 1 x 1
      {{10, 20}, {30, 60}, true, {10, 20, 30, 60}, kFallingLine},
      {{30, 60}, {10, 20}, true, {10, 20, 30, 60}, kFallingLine},
      {{30, 20}, {10, 60}, true, {10, 20, 30, 60}, kRisingLine},
      {{10, 60}, {30, 20}, true, {10, 20, 30, 60}, kRisingLine},
      {{10, 20}, {10, 60}, true, {10, 20, 11, 60}, kFallingLine},  // level: one point high
  };
  for (const auto& c : cases) {
    uint8_t type = 0;
    EXPECT_EQ(DraggedRect(c.anchor, c.point, c.line, &type), c.rect) << c.anchor.v << " " << c.point.v;
    if (c.line) {
      EXPECT_EQ(type, c.lineType) << c.anchor.v << " " << c.point.v;
    }
  }
}

TEST(LayoutGeometry, HandlesSitAtTheCorners) {
  const LayoutRect r{100, 100, 140, 200};
  struct Case {
    uint8_t type;
    LayoutPoint point;
    int handle;
  };
  const std::vector<Case> cases = {
      {kRectangle, {98, 98}, 1},   {kRectangle, {102, 202}, 2}, {kRectangle, {142, 98}, 3},
      {kRectangle, {142, 202}, 4}, {kRectangle, {143, 203}, 0}, {kRectangle, {97, 100}, 0},
      {kRectangle, {120, 150}, 0}, {kRectangle, {100, 150}, 0},
      {kRisingLine, {98, 98}, 0},  {kRisingLine, {100, 200}, 2}, {kRisingLine, {140, 200}, 0},
      {kFallingLine, {100, 200}, 0}, {kFallingLine, {140, 200}, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HandleAtPoint(r, c.type, 2, c.point), c.handle) << int(c.type) << " " << c.point.v << "," << c.point.h;
}

}  // namespace
}  // namespace tabulo::layout
