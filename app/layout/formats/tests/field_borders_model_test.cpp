// The field borders dialog's model: each of the six boxes reads and clears
// only its own bit of the border flags, the fill style greys the line-width
// button, a picker notification reaches the right format (the fill's
// effect kept), and the sample's repetitions (5 side by side sample as 3,
// 2 with the screen-resolution preference), text size (12 points at most)
// and field rectangle.
#include <gtest/gtest.h>

#include <cstring>

#include "field_borders_model.h"

namespace tabulo::layout::formats {
namespace {

TEST(FieldBordersModelTest, UncheckingOneBoxClearsOnlyItsBit) {
  for (int n = 0; n < kBorderBoxCount; ++n) {
    BorderChecks checks = ChecksOfBorderFlags(0xFF);
    for (bool checked : checks) EXPECT_TRUE(checked);
    checks[size_t(n)] = false;
    EXPECT_EQ(uint8_t(0xFF & ~kBorderBoxes[n].bit), StoreBorderChecks(checks, 0xFF)) << kBorderBoxes[n].item;
    // Checking it again on flags that only held the bits without a box.
    BorderChecks one{};
    one[size_t(n)] = true;
    EXPECT_EQ(uint8_t(0xA0 | kBorderBoxes[n].bit), StoreBorderChecks(one, 0xA0)) << kBorderBoxes[n].item;
  }
  const struct {
    int item;
    uint8_t bit;
  } expected[] = {{100, 0x01}, {101, 0x02}, {102, 0x04}, {103, 0x08}, {105, 0x10}, {104, 0x40}};
  for (int n = 0; n < kBorderBoxCount; ++n) {
    EXPECT_EQ(expected[n].item, kBorderBoxes[n].item);
    EXPECT_EQ(expected[n].bit, kBorderBoxes[n].bit);
  }
}

TEST(FieldBordersModelTest, TheFillStyleGreysTheWidthButton) {
  const struct {
    int item;
    int style;
    bool width;
  } cases[] = {{1, kFillStyle, false}, {2, kBorderPenStyle, true}, {3, kBaselineStyle, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.style, BorderStyleOfItem(c.item));
    EXPECT_EQ(c.width, LineWidthButtonEnabled(BorderStyleOfItem(c.item))) << c.item;
  }
}

TEST(FieldBordersModelTest, PickerStylesReachTheirOwnFormat) {
  DefaultFormats formats;
  std::memset(&formats, 0, sizeof formats);
  formats.fill = {3, 2, {1, 2, 3, 0}};  // effect 2 (engraved)
  formats.pen = {2, 1, {0, 0, 0, 0}};
  formats.baseline = {4, 1, {9, 9, 9, 0}};
  const PaletteStyle fill = PaletteStyleOf(formats, kFillStyle);
  EXPECT_EQ(0x030201u, fill.colour);
  EXPECT_EQ(2, fill.patternIndex);
  EXPECT_EQ(0, fill.width);

  StorePaletteStyle(kFillStyle, {0x0000FF, 0, 5}, &formats);
  EXPECT_EQ(1, formats.fill.pattern);
  EXPECT_EQ(2, formats.fill.width);  // the effect stays
  EXPECT_EQ(0xFF, formats.fill.colour[0]);
  StorePaletteStyle(kBaselineStyle, {0x00FF00, 6, 3}, &formats);
  EXPECT_EQ(7, formats.baseline.pattern);
  EXPECT_EQ(3, formats.baseline.width);
  EXPECT_EQ(0xFF, formats.baseline.colour[1]);
  EXPECT_EQ(2, formats.pen.pattern);  // the border pen untouched
  EXPECT_EQ(1, formats.pen.width);
}

TEST(FieldBordersModelTest, TheSampleShowsFewRepetitionsAndSmallText) {
  const struct {
    int16_t repetitions;
    bool screen;
    int shown;
  } cases[] = {{-5, false, -3}, {-5, true, -2}, {5, false, 3}, {5, true, 2},
               {0, false, 1},   {1, true, 1},   {-2, false, -2}};
  for (const auto& c : cases) EXPECT_EQ(c.shown, SampleRepetitions(c.repetitions, c.screen)) << c.repetitions;
  EXPECT_EQ(12, SampleTextSize(36));
  EXPECT_EQ(9, SampleTextSize(9));
  EXPECT_EQ(12, SampleTextSize(12));

  const SampleExtent side = SampleFieldExtent(10, 16, -3);
  EXPECT_EQ(10 + 210, side.width);
  EXPECT_EQ(16, side.height);
  const SampleExtent down = SampleFieldExtent(10, 16, 3);
  EXPECT_EQ(80, down.width);
  EXPECT_EQ(16 + 50, down.height);
  EXPECT_EQ(20, CentredOffset(100, 60));
  EXPECT_EQ(0, CentredOffset(100, 160));
}

}  // namespace
}  // namespace tabulo::layout::formats
