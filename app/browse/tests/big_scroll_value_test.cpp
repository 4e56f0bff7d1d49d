// The scroll position beside a native bar: divisors, clamping and thumb positions.
#include "big_scroll_value.h"

#include <gtest/gtest.h>

namespace tabulo::browse {
namespace {

TEST(BigScrollValueTest, DivisorsKeepTheNativeRangeSmall) {
  struct Case {
    int32_t maximum;
    int16_t divisor;
    int32_t nativeMaximum;
  } cases[] = {{0, 1, 0}, {29999, 1, 29999}, {30000, 2, 15000}, {100000, 4, 25000}, {-5, 1, -5}};
  for (const Case& c : cases) {
    BigScrollValue bar;
    bar.SetMaximum(c.maximum);
    EXPECT_EQ(bar.divisor, c.divisor) << c.maximum;
    EXPECT_EQ(bar.NativeMaximum(), c.nativeMaximum) << c.maximum;
  }
}

TEST(BigScrollValueTest, ValuesAndThumbPositions) {
  BigScrollValue bar;
  bar.SetMaximum(100000);
  bar.SetValue(200000);
  EXPECT_EQ(bar.value, 100000);  // above the maximum: the maximum
  bar.SetValue(-7);
  EXPECT_EQ(bar.value, -7);  // negative values are the caller's to clamp
  bar.SetValue(50001);
  EXPECT_EQ(bar.NativeValue(), 12500);
  EXPECT_EQ(bar.FromNative(25000), 100000);  // the native maximum is exactly the maximum
  EXPECT_EQ(bar.FromNative(30000), 100000);
  EXPECT_EQ(bar.FromNative(0), 0);
  EXPECT_EQ(bar.FromNative(-3), 0);
  EXPECT_EQ(bar.FromNative(100), 400);
}

}  // namespace
}  // namespace tabulo::browse
