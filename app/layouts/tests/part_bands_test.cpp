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

// The column band: the body alone, or with columns filled down first
// every part from the leading to the trailing grand summary (forced too);
// none when the first column does not fit before the right edge (unless
// forced) or no part is in it. Frame: layout at (10, 30).
TEST(PartBandsTest, ColumnBandCoversTheBodyOrTheSummaries) {
  auto parts = Parts({{kHeader, 50}, {kLeadingGrandSummary, 20}, {kBody, 100}, {kTrailingSubsummary, 30},
                      {kTrailingGrandSummary, 25}, {kFooter, 40}});
  struct Case {
    int zoom;
    uint16_t flags;
    int16_t right;
    bool force, found;
    LayoutRect rect;
    int16_t first, last, width;
  } cases[] = {
      {100, kViewColumnsShown, 600, false, true, {80, 30, 180, 600}, 2, 2, 200},
      {100, kViewColumnsShown | kViewColumnBandSpansSummaries, 600, false, true, {60, 30, 235, 600}, 1, 4, 200},
      {200, kViewColumnsShown, 600, false, true, {150, 30, 350, 600}, 2, 2, 400},
      {100, kViewColumnsShown, 229, false, false, {}, -1, -1, 200},
      {100, kViewColumnsShown, 229, true, true, {60, 30, 235, 229}, 1, 4, 200},
      {100, kViewColumnsShown, 230, false, true, {80, 30, 180, 230}, 2, 2, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " flags " << c.flags << " right " << c.right);
    LayoutSettings settings{};
    settings.viewFlags = c.flags;
    settings.columnWidth = 200;
    settings.columnCount = 3;
    ColumnBand band;
    ASSERT_EQ(GetColumnBandRect(parts, settings, Frame(c.zoom), c.right, c.force, &band), c.found);
    EXPECT_EQ(band.columnWidth, c.width);
    if (!c.found) continue;
    EXPECT_EQ((std::vector<int16_t>{band.rect.top, band.rect.left, band.rect.bottom, band.rect.right}),
              (std::vector<int16_t>{c.rect.top, c.rect.left, c.rect.bottom, c.rect.right}));
    EXPECT_EQ(band.first, c.first);
    EXPECT_EQ(band.last, c.last);
  }
  // A deleted body leaves no band; with no summary part nor body, none either.
  parts[2].flags |= kPartDeleted;
  LayoutSettings settings{};
  settings.columnWidth = 200;
  ColumnBand band;
  EXPECT_FALSE(GetColumnBandRect(parts, settings, Frame(100), 600, false, &band));
  EXPECT_FALSE(GetColumnBandRect(Parts({{kHeader, 50}, {kFooter, 40}}), settings, Frame(100), 600, true, &band));
}

// The columns after the first are shaded one column width apart, cut at
// count x width or the drawing width, with a line at each column's right
// edge before the next; the first column's edge takes presses 2 pixels
// either side of it, down to 2 pixels above the band's bottom.
TEST(PartBandsTest, ColumnsRepeatAcrossTheBandAndTheirEdgeTakesPresses) {
  ColumnBand band;
  band.rect = LayoutRect{80, 30, 180, 900};
  band.columnWidth = 200;
  struct Case {
    int count;
    int16_t drawWidth;
    std::vector<int16_t> edges, shadedLefts, shadedRights;
  } cases[] = {
      {3, 800, {229, 429}, {230, 430}, {430, 630}},
      {3, 500, {229, 429}, {230, 430}, {430, 530}},
      {3, 200, {}, {}, {}},
      {1, 800, {}, {}, {}},
      {2, 800, {229}, {230}, {430}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " columns in " << c.drawWidth);
    const ColumnBandPlan plan = PlanColumnBands(band, c.count, c.drawWidth);
    EXPECT_EQ(plan.edges, c.edges);
    std::vector<int16_t> lefts, rights;
    for (const LayoutRect& r : plan.shaded) {
      EXPECT_EQ(r.top, 80);
      EXPECT_EQ(r.bottom, 180);
      lefts.push_back(r.left);
      rights.push_back(r.right);
    }
    EXPECT_EQ(lefts, c.shadedLefts);
    EXPECT_EQ(rights, c.shadedRights);
  }
  struct Press {
    int16_t h, v;
    bool on;
  } presses[] = {{228, 100, true}, {231, 100, true}, {227, 100, false}, {232, 100, false},
                 {230, 80, true},  {230, 178, true}, {230, 179, false}, {230, 79, false}};
  for (const Press& p : presses) EXPECT_EQ(OnColumnEdge(band, p.h, p.v), p.on) << p.h << " " << p.v;
}

}  // namespace
}  // namespace tabulo::layout
