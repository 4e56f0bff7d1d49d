// Page composition: pages of parts worked out by hand from the layout's part
// heights, flags and the records' sort groups.
#include "page_composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout_parts.h"

namespace tabulo::browse {
namespace {

using layout::PartRecord;

// The order is fixed: these values go unchanged into InitPartRecord as part types and index kCodes
// in Describe.
enum Type : uint8_t { kTitleHeader, kHeader, kLeadGrand, kLeadSub, kBody, kTrailSub, kTrailGrand, kFooter, kTitleFooter };

struct PartSpec {
  uint8_t type;
  int16_t height;
  uint16_t flags = 0;
  int16_t every = 0;
  uint8_t level = 0;  // the sort level of a sub-summary's break field in these tests
};

std::vector<PartRecord> MakeParts(const std::vector<PartSpec>& specs) {
  std::vector<PartRecord> parts;
  for (const PartSpec& spec : specs) {
    PartRecord part;
    layout::InitPartRecord(&part, spec.type);
    part.height = spec.height;
    part.flags = spec.flags;
    part.breakCount = spec.every;
    // The level number itself is put where the break field belongs, so that LevelOf can read it
    // back without a sort order; 0 stands for a field that is not sorted.
    part.breakField[0] = spec.level;
    parts.push_back(part);
  }
  layout::RecomputePartTops(&parts);
  return parts;
}

int LevelOf(const PartRecord& part) { return part.breakField[0]; }

// Records 1..n; groups gives the sort value of each record (empty: unsorted).
CompositionRecords MakeRecords(int count, const std::string& groups = "") {
  CompositionRecords records;
  for (int i = 0; i < count; ++i) records.ids.push_back(i + 1);
  records.sorted = !groups.empty();
  std::vector<std::vector<std::string>> values;
  // A non-empty groups needs one letter for each record. "ABB" gives the second record a break at
  // level 1 and the third none; without groups each record gets the same empty value, so no break
  // arises and the levels still match the ids in number.
  for (int i = 0; i < count; ++i) values.push_back({groups.empty() ? std::string() : std::string(1, groups[i])});
  records.breakLevels = BreakLevelsOf(values);
  return records;
}

// One line per page: "#shown: PART... " with each part as its code, the
// record (from 1), "@position", "+offset" when split, "<left" when moved
// into a column.
std::string Describe(const std::vector<ComposedPage>& pages, const std::vector<PartRecord>& parts) {
  static const char* const kCodes[] = {"T", "H", "G", "L", "B", "S", "Z", "F", "Q"};
  std::string text;
  for (const ComposedPage& page : pages) {
    text += "#" + std::to_string(page.shownPage) + ":";
    for (const PlacedPart& placed : page.parts) {
      const PartRecord& part = parts[placed.partIndex];
      text += " ";
      text += kCodes[part.type];
      text += std::to_string(placed.record + 1) + "@" + std::to_string(placed.position);
      // The offset is how far into the part this piece begins: "B3@0+120" is the rest of a
      // 300-point body whose first 120 points stood at 600 to 720 on the page before.
      if (placed.splitOffset) text += "+" + std::to_string(placed.splitOffset);
      if (placed.rect.left != page.page.left) text += "<" + std::to_string(placed.rect.left);
    }
    text += "\n";
  }
  return text;
}

struct Case {
  const char* name;
  std::vector<PartSpec> parts;
  int records;
  std::string groups;
  uint16_t viewFlags;
  uint16_t columnCount, columnWidth;
  int32_t numberFrom;
  std::string expected;
};

std::string Compose(const Case& c, int16_t* alert = nullptr, SlideMeasure measure = nullptr) {
  std::vector<PartRecord> parts = MakeParts(c.parts);
  CompositionRecords records = MakeRecords(c.records, c.groups);
  layout::LayoutSettings settings{};
  settings.viewFlags = c.viewFlags;
  settings.columnCount = c.columnCount;
  settings.columnWidth = c.columnWidth;
  PageComposer::Options options;
  options.numberFrom = c.numberFrom;
  PageComposer composer(parts, settings, records, LevelOf, PrinterPage{}, options, measure);
  std::vector<ComposedPage> pages;
  int16_t result = ComposeAllPages(&composer, &pages);
  if (alert) *alert = result;
  return Describe(pages, parts);
}

// The default page is 540 x 720 points.
TEST(PageCompositionTest, PagesOfParts) {
  // In the first case six bodies end at 640; a seventh would reach 740 and cross the footer's top
  // at 680. In the case of the leading sub-summary that stays with its record, the sixth body ends
  // at 630: the next sub-summary's 30 points would fit, but not the body's 100 after it, so both
  // move on. With columns across, the trailing sub-summary closes the row begun at 50, and record
  // 5 opens a new row at 120. A body of 800 puts 80 points on a second page, whose remaining 640
  // cannot hold the next body.
  const Case cases[] = {
      {"six bodies fit between header and footer; the footer shows the last record drawn",
       {{kHeader, 40}, {kBody, 100}, {kFooter, 40}}, 13, "", 0, 0, 0, 1,
       "#1: H1@0 B1@40 B2@140 B3@240 B4@340 B5@440 B6@540 F6@680\n"
       "#2: H7@0 B7@40 B8@140 B9@240 B10@340 B11@440 B12@540 F12@680\n"
       "#3: H13@0 B13@40 F13@680\n"},
      {"title header and footer on page 1 only",
       {{kTitleHeader, 60}, {kHeader, 40}, {kBody, 200}, {kFooter, 30}, {kTitleFooter, 50}}, 7, "", 0, 0, 0, 1,
       "#1: T1@0 B1@60 B2@260 B3@460 Q3@670\n"
       "#2: H4@0 B4@40 B5@240 B6@440 F6@690\n"
       "#3: H7@0 B7@40 F7@690\n"},
      {"a body break after every 3, pages numbered from 5",
       {{kHeader, 20}, {kBody, 50, kPartBreakEveryN, 3}, {kFooter, 20}}, 7, "", 0, 0, 0, 5,
       "#5: H1@0 B1@20 B2@70 B3@120 F3@700\n"
       "#6: H4@0 B4@20 B5@70 B6@120 F6@700\n"
       "#7: H7@0 B7@20 F7@700\n"},
      {"leading and trailing sub-summaries at each sort break, grand summaries at the ends",
       {{kHeader, 20}, {kLeadGrand, 8}, {kLeadSub, 15, 0, 0, 1}, {kBody, 10}, {kTrailSub, 12, 0, 0, 1},
        {kTrailGrand, 25}, {kFooter, 20}},
       6, "AABBBC", 0, 0, 0, 1,
       "#1: H1@0 G1@20 L1@28 B1@43 B2@53 S2@63 L3@75 B3@90 B4@100 B5@110 S5@120 L6@132 B6@147 S6@157 Z6@169 "
       "F6@700\n"},
      {"unsorted records print no sub-summaries",
       {{kLeadSub, 15, 0, 0, 1}, {kBody, 10}, {kTrailSub, 12, 0, 0, 1}, {kTrailGrand, 25}}, 3, "", 0, 0, 0, 1,
       "#1: B1@0 B2@10 B3@20 Z3@30\n"},
      {"a sub-summary on a field that is not sorted never prints",
       {{kLeadSub, 15, 0, 0, 0}, {kBody, 10}, {kTrailSub, 12, 0, 0, 0}}, 3, "ABB", 0, 0, 0, 1,
       "#1: B1@0 B2@10 B3@20\n"},
      {"a leading sub-summary never ends a page without its first record",
       {{kLeadSub, 30, 0, 0, 1}, {kBody, 100}}, 8, "AAAAAABB", 0, 0, 0, 1,
       "#1: L1@0 B1@30 B2@130 B3@230 B4@330 B5@430 B6@530\n"
       "#2: L7@0 B7@30 B8@130\n"},
      {"a part that may break across pages is split at the body bottom",
       {{kBody, 300, kPartMayBreak}}, 3, "", 0, 0, 0, 1,
       "#1: B1@0 B2@300 B3@600\n"
       "#2: B3@0+120\n"},
      {"a part kept together but taller than the body area is split anyway",
       {{kBody, 800}}, 2, "", 0, 0, 0, 1,
       "#1: B1@0\n"
       "#2: B1@0+720\n"
       "#3: B2@0\n"
       "#4: B2@0+720\n"},
      {"columns across first: rows of three, the sub-summary below the row",
       {{kBody, 50}, {kTrailSub, 20, 0, 0, 1}}, 7, "AAAABBB", kViewColumns, 3, 180, 1,
       "#1: B1@0 B2@0<180 B3@0<360 B4@50 S4@100 B5@120 B6@120<180 B7@120<360 S7@170\n"},
      {"columns down first: a full column moves to the next one under the header",
       {{kHeader, 40}, {kBody, 300}}, 5, "", kViewColumns | kViewColumnsDownFirst, 2, 270, 1,
       "#1: H1@0 B1@40 B2@340 B3@40<270 B4@340<270\n"
       "#2: H5@0 B5@40\n"},
      {"a break before each leading sub-summary except at the top of a page",
       {{kLeadSub, 20, kPartBreakBefore, 0, 1}, {kBody, 10}}, 3, "ABC", 0, 0, 0, 1,
       "#1: L1@0 B1@20\n"
       "#2: L2@0 B2@20\n"
       "#3: L3@0 B3@20\n"},
      {"a trailing sub-summary breaking and restarting the numbers; the grand summary stays on the last page",
       {{kBody, 10}, {kTrailSub, 20, kPartBreakEveryN | kPartRestartNumbers, 0, 1}, {kTrailGrand, 15}}, 4, "AABB",
       0, 0, 0, 5,
       "#5: B1@0 B2@10 S2@20\n"
       "#5: B3@0 B4@10 S4@20 Z4@40\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compose(c), c.expected) << c.name;
  }
}

TEST(PageCompositionTest, TwoSortLevels) {
  // The parts nest like brackets around the body. At record 3 the outer value changes, so both
  // levels close, inner first (S2@44, S2@51), and both open again, outer first (L3@59, L3@64).
  std::vector<PartRecord> parts = MakeParts({{kLeadSub, 5, 0, 0, 1}, {kLeadSub, 6, 0, 0, 2}, {kBody, 10},
                                             {kTrailSub, 7, 0, 0, 2}, {kTrailSub, 8, 0, 0, 1}});
  CompositionRecords records;
  records.ids = {1, 2, 3, 4};
  records.sorted = true;
  records.breakLevels = BreakLevelsOf({{"A", "x"}, {"A", "y"}, {"B", "y"}, {"B", "y"}});
  // A record's level is the first column in which it differs from the record before: record 3 goes
  // from A to B and gets 1 though its second value stays y. Record 1 has nothing before it and
  // gets kNoBreak, yet its leading parts are printed.
  EXPECT_EQ(records.breakLevels, (std::vector<int16_t>{kNoBreak, 2, 1, kNoBreak}));
  layout::LayoutSettings settings{};
  PageComposer composer(parts, settings, records, LevelOf, PrinterPage{}, {});
  std::vector<ComposedPage> pages;
  ASSERT_EQ(ComposeAllPages(&composer, &pages), 0);
  // Record 2 changes only the inner level: inner trailing and leading parts.
  EXPECT_EQ(Describe(pages, parts),
            "#1: L1@0 L1@5 B1@11 S1@21 L2@28 B2@34 S2@44 S2@51 L3@59 L3@64 B3@70 B4@80 S4@90 S4@97\n");
  // Which inner and outer parts those are.
  std::vector<int16_t> slots;
  for (const PlacedPart& placed : pages[0].parts) slots.push_back(placed.slot);
  // A sub-summary's slot is its sort level, for leading and trailing parts alike, and the body's
  // is -2. The text above tells L from S, the slots tell which level each belongs to.
  EXPECT_EQ(slots, (std::vector<int16_t>{1, 2, -2, 2, 2, -2, 2, 1, 1, 2, -2, -2, 2, 1}));
}

TEST(PageCompositionTest, GroupsOrderedByASummaryValue) {
  // Two levels: A/x A/x A/y | B/y B/z. Groups at level 2 are ordered within
  // their level-1 group by the value given for their first record.
  std::vector<std::vector<std::string>> values = {{"A", "x"}, {"A", "x"}, {"A", "y"}, {"B", "y"}, {"B", "z"}};
  // The levels come out as none, none, 2, 1, 2, so groups at level 2 begin at indexes 0, 2, 3 and
  // 4; a break at level 1 also begins a group at level 2.
  const std::vector<int16_t> levels = BreakLevelsOf(values);
  const double totals[] = {30, 0, 10, 5, 7};  // the value of the group starting at each record
  std::vector<size_t> asked;
  auto value = [&](size_t first) {
    asked.push_back(first);
    return totals[first];
  };
  // Inside A the group at 2 (10) comes before the one at 0 (30), inside B 5 stands before 7, and A
  // stays ahead of B although B's values are smaller.
  EXPECT_EQ(OrderGroupsByValue(levels, 2, value, false), (std::vector<size_t>{2, 0, 1, 3, 4}));
  // Has to stand before the next call, which goes on adding to the same list. Index 1 is not asked
  // for because it does not begin a group.
  EXPECT_EQ(asked, (std::vector<size_t>{0, 2, 3, 4}));  // once a group
  EXPECT_EQ(OrderGroupsByValue(levels, 2, value, true), (std::vector<size_t>{0, 1, 2, 4, 3}));
  // At level 1 the two outer groups are ordered as wholes.
  EXPECT_EQ(OrderGroupsByValue(levels, 1, value, false), (std::vector<size_t>{3, 4, 0, 1, 2}));
  // Equal values keep their order; no records give none.
  EXPECT_EQ(OrderGroupsByValue(levels, 2, [](size_t) { return 1.0; }, false), (std::vector<size_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(OrderGroupsByValue({}, 1, value, false).empty());
}

TEST(PageCompositionTest, SummariesShowTheirGroup) {
  std::vector<PartRecord> parts =
      MakeParts({{kHeader, 10}, {kLeadSub, 15, 0, 0, 1}, {kBody, 10}, {kTrailSub, 12, 0, 0, 1}, {kFooter, 10}});
  CompositionRecords records = MakeRecords(3, "ABB");
  layout::LayoutSettings settings{};
  PageComposer composer(parts, settings, records, LevelOf, PrinterPage{}, {});
  std::vector<ComposedPage> pages;
  ASSERT_EQ(ComposeAllPages(&composer, &pages), 0);
  ASSERT_EQ(pages.size(), 1u);
  // Leading parts show the group that begins, trailing parts the one that ended;
  // the footer the group of the last part drawn.
  std::vector<int32_t> groups, numbers;
  for (const PlacedPart& placed : pages[0].parts) {
    groups.push_back(placed.sortBreakRecord);
    numbers.push_back(placed.recordNumber);
  }
  // These are record positions counted from 0. The trailing part at index 3 still has record 0
  // although record 1 begins the next group; the last trailing part has 2, the end of its group,
  // not its start.
  EXPECT_EQ(groups, (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 2, 2, 2}));
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 1, 1, 1, 2, 2, 3, 3, 3}));
  // The footer's shift is the empty room above it: the parts before it end at 94, it is drawn at
  // 720 - 10 = 710, and 616 points lie between.
  EXPECT_EQ(pages[0].parts.back().shift, 720 - 10 - (10 + 15 + 10 + 12 + 15 + 10 + 10 + 12));
}

TEST(PageCompositionTest, SlidingPartsTakeTheirMeasuredHeight) {
  Case c{"", {{kBody, 100, kPartSlides}}, 9, "", 0, 0, 0, 1, ""};
  // Odd records lose 40 points; 720 points hold 60 + 100 + 60 + 100 + 60 + 100 + 60 + 100 + 60 = 700.
  std::string text = Compose(c, nullptr, [](int16_t, int32_t record) { return record % 2 == 0 ? 40 : 0; });
  EXPECT_EQ(text, "#1: B1@0 B2@60 B3@160 B4@220 B5@320 B6@380 B7@480 B8@540 B9@640\n");
}

TEST(PageCompositionTest, AlertsOfARun) {
  int16_t alert = 0;
  Compose(Case{"", {{kBody, 10}}, 0, "", 0, 0, 0, 1, ""}, &alert);
  EXPECT_EQ(alert, kAlertNothingToPrint);
  // An alert of 0 means that the layout can be printed. With columns the body has to fit whole:
  // 300 + 420 + 20 passes 720, 300 + 400 + 20 just fills it. In the last row header and body would
  // fit, but the title header's 400 with the body's 400 does not, so with columns the first page
  // counts too.
  struct RoomCase {
    std::vector<PartSpec> parts;
    uint16_t viewFlags;
    int16_t alert;
  } rooms[] = {
      {{{kHeader, 701}, {kBody, 10}}, 0, 0},                             // 19 points of body: enough
      {{{kHeader, 702}, {kBody, 10}}, 0, kAlertNoRoom},                  // 18 points: none
      {{{kTitleHeader, 710}, {kHeader, 10}, {kBody, 10}}, 0, 0},         // the first page is not checked for 601
      {{{kHeader, 300}, {kBody, 420}, {kFooter, 20}}, kViewColumns, kAlertNoRoomForColumns},
      {{{kHeader, 300}, {kBody, 400}, {kFooter, 20}}, kViewColumns, 0},
      {{{kTitleHeader, 400}, {kHeader, 10}, {kBody, 400}}, kViewColumns, kAlertNoRoomForColumns},
  };
  for (const RoomCase& room : rooms) {
    std::vector<PartRecord> parts = MakeParts(room.parts);
    CompositionRecords records = MakeRecords(1);
    layout::LayoutSettings settings{};
    settings.viewFlags = room.viewFlags;
    settings.columnCount = 2;
    settings.columnWidth = 100;
    PageComposer composer(parts, settings, records, LevelOf, PrinterPage{}, {});
    EXPECT_EQ(composer.Prepare(), room.alert) << room.parts[0].height << " " << room.parts[1].height;
  }
}

TEST(PageCompositionTest, PageGeometryWithFixedMarginsAndFacingPages) {
  // An A4 sheet with 18-point unprintable margins; layout margins 36, 72, 36, 36.
  PrinterPage printer{559, 806, 18, 18, 18, 18};
  std::vector<PartRecord> parts = MakeParts({{kBody, 700}});
  CompositionRecords records = MakeRecords(3);
  layout::LayoutSettings settings{};
  settings.viewFlags = kViewFixedMargins | kViewFacingPages;
  settings.margins[0] = 36;
  settings.margins[1] = 72;
  settings.margins[2] = 36;
  settings.margins[3] = 36;
  PageComposer printing(parts, settings, records, LevelOf, printer, {});
  std::vector<ComposedPage> pages;
  ASSERT_EQ(ComposeAllPages(&printing, &pages), 0);
  ASSERT_EQ(pages.size(), 3u);
  // The sheet is 595 x 842, and positions count from its printable corner at 18, 18. Page 1 runs
  // from 36 - 18 = 18 and 72 - 18 = 54 to 842 - 36 - 18 = 788 and 595 - 36 - 18 = 541. On page 2
  // the left and right margins change places, giving 36 - 18 = 18 and 595 - 72 - 18 = 505.
  struct Edges {
    int top, left, bottom, right;
  } expected[] = {{18, 54, 788, 541}, {18, 18, 788, 505}, {18, 54, 788, 541}};  // even pages mirrored
  for (size_t i = 0; i < pages.size(); ++i) {
    const PageRect& page = pages[i].page;
    EXPECT_EQ((std::vector<int>{page.top, page.left, page.bottom, page.right}),
              (std::vector<int>{expected[i].top, expected[i].left, expected[i].bottom, expected[i].right}))
        << "page " << i + 1;
    EXPECT_EQ(pages[i].parts[0].position, 18);
  }
  PageComposer::Options preview;
  // In preview the page's own corner is 0, 0 and its size remains: 842 - 36 - 36 = 770 and 595 -
  // 72 - 36 = 487. Prepare() is enough to set this rectangle; no page has to be composed.
  preview.preview = true;
  PageComposer previewing(parts, settings, records, LevelOf, printer, preview);
  ASSERT_EQ(previewing.Prepare(), 0);
  const PageRect& page = previewing.pageRect();
  EXPECT_EQ((std::vector<int>{page.top, page.left, page.bottom, page.right}), (std::vector<int>{0, 0, 770, 487}));
}

TEST(PageCompositionTest, PreviewPageOrigin) {
  PrinterPage printer{559, 806, 18, 20, 18, 22};
  layout::LayoutSettings settings{};
  // Margins are stored top, left, bottom, right. The left and right ones differ, 72 and 40, so the
  // mirrored page 2 shows itself by h = 40; the printer's differ as well, 20 and 22.
  settings.margins[0] = 36;
  settings.margins[1] = 72;
  settings.margins[2] = 30;
  settings.margins[3] = 40;
  struct Case {
    uint16_t viewFlags;
    int32_t page;
    int h, v;
  } cases[] = {
      {0, 1, 20, 18},                                      // the printer's margins
      {kViewFacingPages, 2, 20, 18},                       // facing pages need fixed margins
      {kViewFixedMargins, 2, 72, 36},                      // the layout's
      {kViewFixedMargins | kViewFacingPages, 1, 72, 36},   // odd pages as they are
      {kViewFixedMargins | kViewFacingPages, 2, 40, 36},   // even pages mirrored
  };
  for (const Case& c : cases) {
    settings.viewFlags = c.viewFlags;
    SheetOffset at = PreviewPageOrigin(settings, printer, c.page);
    EXPECT_EQ((std::vector<int>{at.h, at.v}), (std::vector<int>{c.h, c.v})) << c.viewFlags << " page " << c.page;
  }
}

TEST(PageCompositionTest, SlotTable) {
  std::vector<PartRecord> parts = MakeParts({{kHeader, 30},
                                             {kLeadSub, 12, kPartBreakBefore, 0, 3},
                                             {kBody, 40, kPartBreakEveryN | kPartMayBreak | kPartNoColumnSplit, 4},
                                             {kTrailSub, 9, kPartRestartNumbers | kPartSlides, 0, 7},
                                             {9, 50},  // unknown type: no slot, no room
                                             {kFooter, 20, kPartBreakEveryN, 0}});
  PartSlotTable table;
  BuildPartSlotTable(parts, true, LevelOf, &table);
  // Slot -3 is the header, -2 the body, 0 the footer, and a positive slot a sort level, with the
  // leading part in entry 1 and the trailing one in entry 0. Slot -1 has no part here and keeps
  // index -1. The tops are a running sum: 30 + 12 + 40 + 9 = 91 for the footer. In these rows 0x08
  // stands on the parts without kPartMayBreak, and the footer has 0x02 even though its N is 0.
  struct Expected {
    int slot, entry, index, top, bottom, flags, everyN, counter;
  } expected[] = {
      {-3, 0, 0, 0, 30, 0x08, 0, 0},  {-3, 1, 0, 0, 30, 0x08, 0, 0},   // title header copies the header
      {3, 1, 1, 30, 42, 0x09, 0, 0},  {-2, 0, 2, 42, 82, 0x22, 4, 1},  // N and counter only when N > 0
      {7, 0, 3, 82, 91, 0x1C, 0, 0},  {0, 0, 5, 91, 111, 0x0A, 0, 0},
      {0, 1, 5, 91, 111, 0x0A, 0, 0}, {-1, 0, -1, 0, 0, 0, 0, 0},
  };
  for (const Expected& e : expected) {
    const SlotEntry& at = table.At(e.slot, e.entry);
    EXPECT_EQ((std::vector<int>{at.partIndex, at.top, at.bottom, at.flags, at.everyN, at.counter}),
              (std::vector<int>{e.index, e.top, e.bottom, e.flags, e.everyN, e.counter}))
        << "slot " << e.slot << " entry " << e.entry;
  }
  EXPECT_EQ(int(table.deepestLevel), 7);
  EXPECT_TRUE(table.hasBody);
  // The same table is filled again, so the entries of the first build have to be cleared: level 3
  // is back to -1. With the second argument false the sub-summaries get no slot, and the body
  // moves up from 42 to 30, straight below the header.
  BuildPartSlotTable(parts, false, LevelOf, &table);
  EXPECT_EQ(int(table.deepestLevel), 0);
  EXPECT_EQ(int(table.At(3, 1).partIndex), -1);
  EXPECT_EQ(int(table.At(-2, 0).top), 30);  // skipped parts take no room
}

}  // namespace
}  // namespace tabulo::browse
