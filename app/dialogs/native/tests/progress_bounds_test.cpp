// Progress bars: halving of bounds, clamping, positions and the hatch phase.
#include <gtest/gtest.h>
#include "progress_bounds.h"

namespace {

TEST(ProgressBounds, BoundsAreHalvedToFitSixteenBits) {
  struct Case {
    int32_t first, second;
    int16_t shift;
    int32_t low, high;
  } cases[] = {
      {0, 100000, 2, 0, 25000},
      {0, 32767, 0, 0, 32767},
      {0, 32768, 1, 0, 16384},
      {-32768, 0, 1, -16384, 0},
      {100000, 0, 2, 0, 25000},
      {-100000, 100000, 2, -25000, 25000},
      {5, 5, 0, 5, 5},
      {INT32_MIN, INT32_MAX, 17, -16384, 16383},
  };
  for (const Case& c : cases) {
    ProgressBounds bar = MakeProgressBounds(c.first, c.second);
    EXPECT_EQ(bar.shift, c.shift) << c.first << " " << c.second;
    EXPECT_EQ(bar.value, c.first);
    int32_t low, high;
    ProgressControlRange(bar, &low, &high);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
  }
}

TEST(ProgressBounds, ValuesAreClampedAndPositioned) {
  ProgressBounds bar = MakeProgressBounds(0, 100000);
  SetProgressRange(bar, 60000, 0, 100000);
  EXPECT_EQ(ProgressPosition(bar), 15000);
  SetProgressRange(bar, -5, 0, 100000);
  EXPECT_EQ(ProgressPosition(bar), 0);  // below the first bound: empty
  SetProgressRange(bar, 200000, 0, 100000);
  EXPECT_EQ(bar.value, 100000);
  EXPECT_EQ(ProgressPosition(bar), 25000);  // above the second: full
  AdvanceProgress(bar, -30000);
  EXPECT_EQ(bar.value, 70000);
  AdvanceProgress(bar, INT32_MAX);
  EXPECT_EQ(bar.value, 100000);

  // Second bound below the first: the bar fills as the value falls.
  ProgressBounds down = MakeProgressBounds(100, 0);
  SetProgressRange(down, 25, 100, 0);
  EXPECT_EQ(ProgressPosition(down), 75);
  SetProgressRange(down, 500, 100, 0);
  EXPECT_EQ(ProgressPosition(down), 0);

  // New bounds recompute the shift.
  EXPECT_TRUE(SetProgressRange(down, 0, 0, 1 << 20));
  EXPECT_EQ(down.shift, 6);  // 1,048,576 >> 5 is still 32,768
  EXPECT_FALSE(SetProgressRange(down, 0, 0, 1 << 20));
}

TEST(ProgressBounds, EqualBoundsMoveTheHatch) {
  ProgressBounds bar = MakeProgressBounds(5, 5);
  int32_t phases[10];
  for (int32_t& p : phases) p = NextHatchPhase(bar);
  const int32_t expected[10] = {6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(phases[i], expected[i]) << i;
  SetProgressRange(bar, 1000, 5, 5);  // a value changes nothing
  EXPECT_EQ(bar.value, 7);
  AdvanceProgress(bar, 3);  // advancing puts the phase back to the bound
  EXPECT_EQ(bar.value, 5);
}

}  // namespace
