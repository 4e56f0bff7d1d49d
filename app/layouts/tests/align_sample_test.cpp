// The alignment dialog's radio buttons and sample, worked out by hand from
// the rectangles' starting places in a 200 x 100 control (area 7..193 by
// 9..91): left moves every rectangle to the area's left, centre uses
// integer halves, distributing moves only the middle one so that its gaps
// to the others are equal, and choosing none again returns the starts; the
// guides lie at the edges or centre aligned to.
#include <gtest/gtest.h>

#include <vector>

#include "align_sample.h"

namespace tabulo::layout {
namespace {

std::vector<int> Lefts(const AlignSample& s) { return {s.boxes[0].left, s.boxes[1].left, s.boxes[2].left}; }
std::vector<int> Tops(const AlignSample& s) { return {s.boxes[0].top, s.boxes[1].top, s.boxes[2].top}; }

TEST(AlignSample, RadiosMapToChoices) {
  EXPECT_EQ(AlignRadioOf(true, 0), 101);
  EXPECT_EQ(AlignRadioOf(true, 4), 105);
  EXPECT_EQ(AlignRadioOf(false, 0), 107);
  EXPECT_EQ(AlignRadioOf(false, 3), 110);
  bool vertical = false;
  uint8_t choice = 9;
  ASSERT_TRUE(AlignChoiceOfRadio(111, &vertical, &choice));
  EXPECT_FALSE(vertical);
  EXPECT_EQ(choice, 4);
  ASSERT_TRUE(AlignChoiceOfRadio(102, &vertical, &choice));
  EXPECT_TRUE(vertical);
  EXPECT_EQ(choice, 1);
  EXPECT_FALSE(AlignChoiceOfRadio(106, &vertical, &choice));
  EXPECT_FALSE(AlignChoiceOfRadio(112, &vertical, &choice));
}

TEST(AlignSample, RectanglesMoveAsTheChoicesSay) {
  const LayoutRect area = AlignSampleArea({0, 0, 100, 200});
  EXPECT_EQ((std::vector<int>{area.top, area.left, area.bottom, area.right}), (std::vector<int>{9, 7, 91, 193}));
  // Starts: (7,9)-(56,24), (77,29)-(102,46), (180,72)-(193,91).
  struct Case {
    const char* what;
    AlignSettings settings;
    std::vector<int> lefts, tops;
  };
  const std::vector<Case> cases = {
      {"none", {0, 0}, {7, 77, 180}, {9, 29, 72}},
      {"left", {1, 0}, {7, 7, 7}, {9, 29, 72}},
      // 7 + 186 / 2 - width / 2: widths 49, 25, 13.
      {"centre", {2, 0}, {76, 88, 94}, {9, 29, 72}},
      {"right", {3, 0}, {144, 168, 180}, {9, 29, 72}},
      // Gaps 56..77 and 102..180 made equal: 56 + (180 + 77 - 102 - 56) / 2 = 105.
      {"distribute across", {4, 0}, {7, 105, 180}, {9, 29, 72}},
      {"top", {0, 1}, {7, 77, 180}, {9, 9, 9}},
      {"bottom", {0, 3}, {7, 77, 180}, {76, 74, 72}},
      // 24 + (72 + 29 - 46 - 24) / 2 = 39.
      {"distribute down", {0, 4}, {7, 77, 180}, {9, 39, 72}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AlignSample sample = PlaceAlignSample(area, c.settings);
    EXPECT_EQ(Lefts(sample), c.lefts);
    EXPECT_EQ(Tops(sample), c.tops);
    // Sizes never change.
    EXPECT_EQ(sample.boxes[1].right - sample.boxes[1].left, 25);
    EXPECT_EQ(sample.boxes[1].bottom - sample.boxes[1].top, 17);
  }
  // Left and then none: back where they started.
  PlaceAlignSample(area, {1, 1});
  EXPECT_EQ(Lefts(PlaceAlignSample(area, {0, 0})), (std::vector<int>{7, 77, 180}));
}

TEST(AlignSample, GuidesAtTheEdgesAligned) {
  const LayoutRect area = AlignSampleArea({0, 0, 100, 200});
  EXPECT_TRUE(AlignSampleGuides(area, {0, 0}).empty());
  const std::vector<GuideLine> left = AlignSampleGuides(area, {1, 0});
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ((std::vector<int>{left[0].h1, left[0].v1, left[0].h2, left[0].v2}), (std::vector<int>{6, 8, 6, 91}));
  const std::vector<GuideLine> centre = AlignSampleGuides(area, {2, 2});
  ASSERT_EQ(centre.size(), 2u);
  EXPECT_EQ(centre[0].h1, 100);
  EXPECT_EQ(centre[1].v1, 50);
  EXPECT_EQ(AlignSampleGuides(area, {4, 4}).size(), 4u);
}

}  // namespace
}  // namespace tabulo::layout
