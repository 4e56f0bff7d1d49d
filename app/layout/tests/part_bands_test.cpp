// Where layout mode shows the parts: boundary rows, page-break rows, label
// tabs, the bands a press is taken in and the label texts, each against
// values worked out by hand from the scaling rule (72 dpi: a point is a
// pixel at zoom 100, two at 200, half at 50).
#include <gtest/gtest.h>

#include <vector>

#include "layout_parts.h"
#include "part_bands.h"

namespace tabulo::layout {
namespace {

std::vector<PartRecord> Parts(const std::vector<std::pair<uint8_t, int16_t>>& list) {
  std::vector<PartRecord> parts;
  for (const auto& [type, height] : list) {
    PartRecord p{};
    InitPartRecord(&p, type);
    p.height = height;
    parts.push_back(p);
  }
  RecomputePartTops(&parts);
  return parts;
}

PartBandFrame Frame(int zoom, bool vertical = false) {
  PartBandFrame frame;
  frame.scale.zoom = zoom;
  frame.originTop = 10;
  frame.originLeft = 30;
  frame.drawLeft = 30;
  frame.vertical = vertical;
  frame.tabHeight = 20;
  return frame;
}

// A header 50, a body 270 and a footer 40 points high: boundaries at 50,
// 320 and 360 points, each line one row above the boundary's pixel.
TEST(PartBandsTest, BoundaryRowsFollowTheZoom) {
  const auto parts = Parts({{kHeader, 50}, {kBody, 270}, {kFooter, 40}});
  struct Case {
    int zoom;
    std::vector<int16_t> rows;
  } cases[] = {{100, {59, 329, 369}}, {200, {109, 649, 729}}, {50, {34, 169, 189}}};
  for (const Case& c : cases) {
    std::vector<int16_t> rows;
    for (const PartBand& band : PlanPartBands(parts, Frame(c.zoom), 700)) {
      rows.push_back(band.boundaryRow);
      EXPECT_TRUE(band.breakRows.empty()) << c.zoom;
    }
    EXPECT_EQ(rows, c.rows) << "zoom " << c.zoom;
  }
}

// A body exactly two page bodies high breaks at one and two page bodies
// from its top; a header as high never breaks; a deleted part is left out
// and the parts below move up by its height.
TEST(PartBandsTest, PageBreaksInsideRepeatingPartsOnly) {
  auto parts = Parts({{kTitleHeader, 30}, {kHeader, 600}, {kBody, 600}, {kTrailingGrandSummary, 299}, {kFooter, 40}});
  const std::vector<PartBand> bands = PlanPartBands(parts, Frame(100), 300);
  ASSERT_EQ(bands.size(), 5u);
  EXPECT_TRUE(bands[0].breakRows.empty());
  EXPECT_TRUE(bands[1].breakRows.empty());
  EXPECT_EQ(bands[2].breakRows, (std::vector<int16_t>{10 + 630 + 300 - 1, 10 + 630 + 600 - 1}));
  EXPECT_TRUE(bands[3].breakRows.empty());  // lower than a page body
  parts[1].flags |= kPartDeleted;
  const std::vector<PartBand> after = PlanPartBands(parts, Frame(100), 300);
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[1].index, 2);
  EXPECT_EQ(after[1].top, 10 + 30);
  EXPECT_EQ(after[1].breakRows.front(), 10 + 30 + 300 - 1);
}

// The page body leaves out the header and footer, and the page's margins
// when they are counted; a header and footer filling the page leave none.
TEST(PartBandsTest, PageBody) {
  const auto parts = Parts({{kHeader, 50}, {kBody, 270}, {kFooter, 40}});
  EXPECT_EQ(PageBodyHeight(parts, 720, false, 36, 36), 630);
  EXPECT_EQ(PageBodyHeight(parts, 720, true, 36, 36), 558);
  EXPECT_EQ(PageBodyHeight(parts, 90, false, 0, 0), 0);
  EXPECT_EQ(PageBodyHeight(Parts({{kBody, 270}}), 720, false, 0, 0), 720);
}

// Horizontal tabs sit at the bottom left of each part, the text's width
// plus 20 wide, the tab height less 2 high (scaled below zoom 100);
// vertical ones fill the part's height in the column left of the layout.
TEST(PartBandsTest, LabelTabs) {
  auto parts = Parts({{kHeader, 50}, {kBody, 270}});
  LayOutPartLabelTabs(&parts, Frame(100), {40, 30});
  EXPECT_EQ(parts[0].labelTab.top, 59 - 18);
  EXPECT_EQ(parts[0].labelTab.bottom, 59);
  EXPECT_EQ(parts[0].labelTab.left, 31);
  EXPECT_EQ(parts[0].labelTab.right, 31 + 60);
  EXPECT_EQ(parts[1].labelTab.right, 31 + 50);
  LayOutPartLabelTabs(&parts, Frame(50), {40, 30});
  EXPECT_EQ(parts[1].labelTab.bottom - parts[1].labelTab.top, 9);  // (20 - 1) / 2, cut down
  LayOutPartLabelTabs(&parts, Frame(100, true), {40, 30});
  EXPECT_EQ(parts[1].labelTab.left, 30 - 20 + 1);
  EXPECT_EQ(parts[1].labelTab.right, 30 - 20 + 1 + 17);
  EXPECT_EQ(parts[1].labelTab.top, 10 + 320 - 270 + 1);
  EXPECT_EQ(parts[1].labelTab.bottom, 10 + 320);
}

// Presses: a boundary band from 3 rows above the line to 1 below it, the
// label tab (6 rows more at a vertical tab's bottom), nothing elsewhere.
TEST(PartBandsTest, Presses) {
  auto parts = Parts({{kHeader, 50}, {kBody, 270}, {kFooter, 40}});
  const PartBandFrame frame = Frame(100);
  struct Case {
    int16_t v, part;
  } boundaries[] = {{55, -1}, {56, 0}, {59, 0}, {60, 0}, {61, -1}, {329, 1}, {369, 2}, {200, -1}};
  for (const Case& c : boundaries) EXPECT_EQ(PartBoundaryAt(parts, frame, c.v), c.part) << c.v;
  LayOutPartLabelTabs(&parts, frame, {40, 30, 30});
  EXPECT_EQ(PartLabelAt(parts, false, 40, 50), 0);
  EXPECT_EQ(PartLabelAt(parts, false, 100, 50), -1);
  EXPECT_EQ(PartLabelAt(parts, false, 40, 320), 1);
  LayOutPartLabelTabs(&parts, Frame(100, true), {40, 30, 30});
  EXPECT_EQ(PartLabelAt(parts, true, 15, 200), 1);
  EXPECT_EQ(PartLabelAt(parts, true, 15, 30), 0);
  EXPECT_EQ(PartLabelAt(parts, true, 15, 370 + 5), 2);  // below the footer's tab: its 6 extra rows
  EXPECT_EQ(PartLabelAt(parts, true, 15, 370 + 6), -1);
}

// Sub-summaries name their break field in place of "%" and the character
// after it; other parts keep the item as it is.
TEST(PartBandsTest, LabelTexts) {
  EXPECT_EQ(PartLabelText("Sub-summary by %1", kLeadingSubsummary, "City"), "Sub-summary by City");
  EXPECT_EQ(PartLabelText("Sub-summary by %1", kTrailingSubsummary, "City"), "Sub-summary by City");
  EXPECT_EQ(PartLabelText("By %", kTrailingSubsummary, "City"), "By City");
  EXPECT_EQ(PartLabelText("Body", kBody, "City"), "Body");
  EXPECT_EQ(PartLabelText("100% Body", kBody, "City"), "100% Body");
}

}  // namespace
}  // namespace tabulo::layout
