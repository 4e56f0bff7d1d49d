// The report builds' column map and sub-summary parts in both builds: three
// groups give leading parts at h 0, 10, 20 with breaks 0, 1, 2 and trailing
// ones innermost first at 20, 10, 0; two summaries of one field stack under
// its column in a part (1 + row height) x 2 + 2 high; a summary of a field
// that is no column goes to the next free column; nothing starts right of
// 7880 points; grand summaries only in kinds 12 and 13, the trailing one
// with a rule over each summary and the rule's pen size in its height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_columns.h"

namespace tabulo::assistant {
namespace {

ReportField Text(const std::string& key) { return ReportField{key, true, true}; }
ReportField Number(const std::string& key) { return ReportField{key, true, false}; }

std::vector<ReportGroup> ThreeGroups() {
  return {ReportGroup{Text("Region"), {}, {}}, ReportGroup{Text("City"), {}, {}}, ReportGroup{Text("Customer"), {}, {}}};
}

TEST(ReportColumns, GroupsIndentOutermostFirstWhenLeading) {
  ReportColumnMap map;
  map.Build({Text("Customer"), Number("Amount")}, 3);
  EXPECT_EQ(map.columns()[0].left, 141);
  EXPECT_EQ(map.columns()[1].left, 262);
  const struct {
    uint8_t part;
    const char* field[3];
    int16_t h[3];
  } cases[] = {{3, {"Region", "City", "Customer"}, {0, 10, 20}}, {5, {"Customer", "City", "Region"}, {20, 10, 0}}};
  for (const auto& c : cases) {
    const std::vector<ReportPart> parts = SubSummaryParts(c.part, ThreeGroups(), 120, true, 17, 1, &map);
    ASSERT_EQ(parts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(parts[size_t(i)].type, c.part);
      EXPECT_EQ(parts[size_t(i)].breakNumber, i);
      ASSERT_EQ(parts[size_t(i)].placed.size(), 1u);
      EXPECT_EQ(parts[size_t(i)].placed[0].field, c.field[i]);
      EXPECT_EQ(parts[size_t(i)].placed[0].h, c.h[i]);
      EXPECT_EQ(parts[size_t(i)].placed[0].width, 120);
      EXPECT_EQ(parts[size_t(i)].height, (1 + 17) + 2);
    }
  }
}

TEST(ReportColumns, SummariesStackUnderTheirColumnOrTakeTheNextFree) {
  ReportColumnMap map;
  map.Build({Text("Customer"), Number("Amount")}, 1);
  ReportGroup city{Text("City"), {}, {{Number("Total"), "Amount"}, {Number("Mean"), "Amount"}, {Number("Tax"), "Rate"}}};
  const std::vector<ReportPart> parts = SubSummaryParts(5, {city}, 120, true, 17, 1, &map);
  ASSERT_EQ(parts.size(), 1u);
  const ReportPart& part = parts[0];
  EXPECT_EQ(part.lines, 2);
  EXPECT_EQ(part.height, (1 + 17) * 2 + 2);
  ASSERT_EQ(part.placed.size(), 4u);
  EXPECT_EQ(part.placed[1].h, 242);
  EXPECT_EQ(part.placed[1].line, 0);
  EXPECT_EQ(part.placed[2].h, 242);
  EXPECT_EQ(part.placed[2].line, 1);
  EXPECT_EQ(part.placed[3].field, "Tax");
  EXPECT_EQ(part.placed[3].h, 318);
  EXPECT_EQ(map.nextFreeColumn(), 394);
  EXPECT_EQ(map.MaxLinesAndReset(), 1);  // already reset by the part
}

TEST(ReportColumns, NothingStartsRightOfTheLimit) {
  std::vector<ReportField> wide;
  for (int i = 0; i < 70; ++i) wide.push_back(Text("W" + std::to_string(i)));
  ReportColumnMap map;
  map.Build(wide, 0);
  std::vector<ReportPlacement> placed;
  EXPECT_TRUE(map.PlaceUnder("W65", Number("Early"), false, &placed));   // 65 x 121 = 7865
  EXPECT_FALSE(map.PlaceUnder("W66", Number("Late"), false, &placed));   // 7986
  EXPECT_FALSE(map.PlaceUnder("None", Number("Later"), false, &placed));
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].h, 7865);
  // Without body columns a field keeps the column it was first given.
  ReportColumnMap none;
  none.StartAfterGroups(2);
  std::vector<ReportPlacement> stored;
  ASSERT_TRUE(none.PlaceAtStored(Number("Total"), false, &stored));
  ASSERT_TRUE(none.PlaceAtStored(Number("Count"), false, &stored));
  ASSERT_TRUE(none.PlaceAtStored(Number("Total"), false, &stored));
  EXPECT_EQ(stored[0].h, 131);
  EXPECT_EQ(stored[1].h, 207);
  EXPECT_EQ(stored[2].h, 131);
  EXPECT_EQ(ReportColumnWidth(ReportField{"Gone", false, true}), 0);
}

TEST(ReportColumns, GrandSummaries) {
  EXPECT_FALSE(ReportHasGrandSummaries(11));
  EXPECT_TRUE(ReportHasGrandSummaries(12));
  EXPECT_TRUE(ReportHasGrandSummaries(13));
  ReportColumnMap map;
  map.Build({Text("Customer"), Number("Amount")}, 1);
  const std::vector<ReportSummary> totals = {{Number("Total"), "Amount"}, {Number("Count"), "Amount"}};
  const std::optional<ReportPart> trailing = GrandSummaryPart(6, totals, true, 17, 1, 2, &map);
  ASSERT_TRUE(trailing.has_value());
  EXPECT_EQ(trailing->lines, 2);
  EXPECT_EQ(trailing->height, (17 + 1) * 2 + 2 + 2);
  ASSERT_EQ(trailing->placed.size(), 3u);  // one rule, over the first line only
  EXPECT_TRUE(trailing->placed[0].rule);
  EXPECT_EQ(trailing->placed[0].h, 242);
  EXPECT_EQ(trailing->placed[0].width, kReportRuleWidth);
  const std::optional<ReportPart> leading = GrandSummaryPart(2, totals, true, 17, 1, 2, &map);
  ASSERT_TRUE(leading.has_value());
  EXPECT_EQ(leading->height, (17 + 1) * 2 + 2);
  EXPECT_FALSE(GrandSummaryPart(2, {}, true, 17, 1, 2, &map).has_value());
}

}  // namespace
}  // namespace tabulo::assistant
