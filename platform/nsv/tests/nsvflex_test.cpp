// Where constrained controls go when their dialog grows or shrinks: a table
// of factor pairs, with the expected rectangles worked out by hand.
#include <gtest/gtest.h>

#include "nsvflex.h"

namespace {

// Placement arithmetic and constraint lookup are checked here without a real window. The first
// test runs factor pairs through NSFlexPlace with one constraint per direction and compares the
// four edges. The second fills a list and reads it back by control.
TEST(FlexConstraints, EachFactorPairPlacesTheControl) {
  const CNSFlexRect base{100, 50, 180, 74};
  struct Case {
    const char* what;
    float h1, h2, v1, v2;
    int grownWidth, grownHeight;
    CNSFlexRect expected;
  };
  // In the half-share row 40 * 0.5 = 20 takes left from 100 to 120, and 30 * 0.5 = 15 takes bottom
  // from 74 to 89.
  const Case cases[] = {
      {"fixed", 0, 0, 0, 0, 40, 30, {100, 50, 180, 74}},
      {"moves with the bottom-right corner", 1, 1, 1, 1, 40, 30, {140, 80, 220, 104}},
      {"stretches across, moves down", 0, 1, 1, 1, 40, 30, {100, 80, 220, 104}},
      {"stretches both ways", 0, 1, 0, 1, 40, 30, {100, 50, 220, 104}},
      {"no far share: stays", 1, 0, 1, 0, 40, 30, {100, 50, 180, 74}},
      {"half share: moves half", 1, 0.5f, 1, 0.5f, 40, 30, {120, 65, 200, 89}},
      {"shrinking moves it back", 1, 1, 1, 1, -10, -6, {90, 44, 170, 68}},
  };
  for (const Case& c : cases) {
    // Storing these by value keeps just the base class, which loses nothing: the derived classes
    // only choose the direction.
    std::vector<CNSFlexConstraint> constraints{CNSFlexHorizontalConstraint(7, c.h1, c.h2),
                                               CNSFlexVerticalConstraint(7, c.v1, c.v2)};
    CNSFlexRect placed = NSFlexPlace(base, constraints, c.grownWidth, c.grownHeight);
    EXPECT_EQ(placed.left, c.expected.left) << c.what;
    EXPECT_EQ(placed.top, c.expected.top) << c.what;
    EXPECT_EQ(placed.right, c.expected.right) << c.what;
    EXPECT_EQ(placed.bottom, c.expected.bottom) << c.what;
  }
}

TEST(FlexConstraints, TheListKeepsEachControlsConstraintsInOrder) {
  // A null window will do, since adding and looking up constraints never use it.
  CNSFlexConstraintList list(nullptr);
  list.AddConstraint(CNSFlexHorizontalConstraint(1, 1, 1));
  list.AddConstraint(CNSFlexVerticalConstraint(2, 0, 1));
  list.AddConstraint(CNSFlexVerticalConstraint(1, 1, 1));
  EXPECT_EQ(list.CountConstraints(), 3);
  auto ofOne = list.ConstraintsOf(1);
  // ASSERT ends the test here on a wrong size, before the indexing below could run out of range.
  ASSERT_EQ(ofOne.size(), 2u);
  EXPECT_EQ(ofOne[0].fDirection, CNSFlexConstraint::kHorizontal);
  EXPECT_EQ(ofOne[1].fDirection, CNSFlexConstraint::kVertical);
  EXPECT_TRUE(list.ConstraintsOf(3).empty());
}

}  // namespace
