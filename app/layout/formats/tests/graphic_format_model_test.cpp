// The graphic format dialog's model: the word loaded into its pop-ups and
// read back (left wins over right, crop drops keep proportions and greys
// its box), and the sample's two bitmaps placed, for every mode, proportion
// choice and alignment, where the fitting rule as Python computes it from
// its steps puts them (format_expectations.h).
#include <gtest/gtest.h>

#include "format_expectations.h"
#include "graphic_format_model.h"

namespace tabulo::layout::formats {
namespace {

using browse::PixelRect;

PixelRect Rect(const int r[4]) { return PixelRect{r[0], r[1], r[2], r[3]}; }

::testing::AssertionResult Same(const PixelRect& expected, const PixelRect& actual) {
  if (expected.top == actual.top && expected.left == actual.left && expected.bottom == actual.bottom &&
      expected.right == actual.right)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected (" << expected.top << ", " << expected.left << ", "
                                       << expected.bottom << ", " << expected.right << ") got (" << actual.top << ", "
                                       << actual.left << ", " << actual.bottom << ", " << actual.right << ")";
}

TEST(GraphicFormatModelTest, EverySampleEqualsPythonsPlacement) {
  const PixelRect bitmaps[2] = {Rect(kGraphicBitmaps[0]), Rect(kGraphicBitmaps[1])};
  int cases = 0;
  for (const GraphicCase& c : kGraphicCases) {
    SCOPED_TRACE(c.word);
    GraphicControls controls;
    controls.modeItem = c.modeItem;
    controls.keepProportions = c.keep;
    controls.horizontalItem = c.horizontalItem;
    controls.verticalItem = c.verticalItem;
    const uint16_t word = GraphicFormatWord(controls);
    EXPECT_EQ(c.word, word);
    const GraphicSample sample = PlaceGraphicSample(Rect(kGraphicClient), bitmaps, word);
    for (int n = 0; n < 2; ++n) {
      EXPECT_TRUE(Same(Rect(c.halves[n]), sample.halves[n]));
      EXPECT_TRUE(Same(Rect(c.placed[n]), sample.placed[n])) << "bitmap " << n;
    }
    ++cases;
  }
  EXPECT_EQ(4 * 2 * 3 * 3, cases);
}

TEST(GraphicFormatModelTest, CropGreysAndDropsKeepProportions) {
  GraphicControls crop = LoadGraphicFormat(0x04);  // a stray keep bit under crop
  EXPECT_EQ(1, crop.modeItem);
  EXPECT_FALSE(KeepProportionsEnabled(crop));
  crop.keepProportions = true;
  EXPECT_EQ(0, GraphicFormatWord(crop));
  const GraphicControls reduce = LoadGraphicFormat(0x05);
  EXPECT_TRUE(KeepProportionsEnabled(reduce));
  EXPECT_EQ(0x05, GraphicFormatWord(reduce));
}

TEST(GraphicFormatModelTest, PopupsLoadFromTheWordLeftAndTopFirst) {
  const struct {
    uint16_t word;
    int mode, horizontal, vertical;
    bool keep;
    uint16_t saved;
  } cases[] = {{0x28, 1, 1, 2, false, 0x08}, {0x20, 1, 3, 2, false, 0x20}, {0x90, 1, 2, 1, false, 0x10},
               {0x83, 4, 2, 3, false, 0x83}, {0x06, 3, 2, 2, true, 0x06},  {0x00, 1, 2, 2, false, 0x00}};
  for (const auto& c : cases) {
    const GraphicControls controls = LoadGraphicFormat(c.word);
    EXPECT_EQ(c.mode, controls.modeItem) << c.word;
    EXPECT_EQ(c.horizontal, controls.horizontalItem) << c.word;
    EXPECT_EQ(c.vertical, controls.verticalItem) << c.word;
    EXPECT_EQ(c.keep, controls.keepProportions) << c.word;
    EXPECT_EQ(c.saved, GraphicFormatWord(controls)) << c.word;
  }
}

}  // namespace
}  // namespace tabulo::layout::formats
