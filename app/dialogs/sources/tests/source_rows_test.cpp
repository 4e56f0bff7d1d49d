// Sources reach any row of a long list, counting the steps of their walk:
// consecutive rows cost one step, the last page is reached from the end, far
// jumps start from the nearer end; every rule lands on the row asked for.
#include <gtest/gtest.h>

#include <random>

#include "source_rows.h"

namespace {

// A walk over count entries that counts its steps; position -1 is before the
// first entry, count after the last.
class CountingWalk : public SourceWalk {
 public:
  explicit CountingWalk(int32_t count) : count(count) {}
  void PlaceBeforeFirst() override { at = -1; }
  void PlaceAfterLast() override { at = count; }
  bool Step(int direction) override {
    ++steps;
    const int32_t next = at + direction;
    if (next < 0 || next >= count) return false;
    at = next;
    return true;
  }
  int32_t count, at = -1, steps = 0;
};

enum class Rule { kCatalog, kIndex, kValueList };

bool Reach(Rule rule, CountingWalk& walk, SourcePosition& position, int32_t row, int32_t visible = 20) {
  switch (rule) {
    case Rule::kCatalog: return ReachCatalogRow(walk, position, row, walk.count, visible);
    case Rule::kIndex: return ReachIndexRow(walk, position, row, walk.count);
    case Rule::kValueList: return ReachValueListRow(walk, position, row, walk.count);
  }
  return false;
}

TEST(SourceRows, EveryRuleLandsOnTheRowAskedFor) {
  std::mt19937 random(43);
  for (Rule rule : {Rule::kCatalog, Rule::kIndex, Rule::kValueList}) {
    CountingWalk walk(500);
    SourcePosition position;
    std::uniform_int_distribution<int32_t> rows(0, 499);
    for (int i = 0; i < 2000; ++i) {
      // Mostly far jumps, with runs of neighbours and repeats between them.
      const int32_t row = i % 4 == 0 ? rows(random) : std::min(499, std::max(0, position.lastRow + (i % 4) - 2));
      ASSERT_TRUE(Reach(rule, walk, position, row)) << static_cast<int>(rule) << " row " << row;
      ASSERT_EQ(walk.at, row) << static_cast<int>(rule) << " step " << i;
      ASSERT_EQ(position.lastRow, row);
    }
  }
}

TEST(SourceRows, CatalogDrawsThePagesOfA500FieldListCheaply) {
  CountingWalk walk(500);
  SourcePosition position;
  // The first page, top to bottom: one step per row.
  for (int32_t row = 0; row < 20; ++row) ASSERT_TRUE(ReachCatalogRow(walk, position, row, 500, 20));
  EXPECT_EQ(walk.steps, 1 + 19);  // row 0 from the start, then one each
  // The last page: back from the end 21 times and forward once, not 461
  // steps forward through the catalog.
  walk.steps = 0;
  ASSERT_TRUE(ReachCatalogRow(walk, position, 480, 500, 20));
  EXPECT_EQ(walk.at, 480);
  EXPECT_EQ(walk.steps, 22);
  walk.steps = 0;
  for (int32_t row = 481; row < 500; ++row) ASSERT_TRUE(ReachCatalogRow(walk, position, row, 500, 20));
  EXPECT_EQ(walk.steps, 19);
  // Back near the top: from the start rather than back through the list.
  walk.steps = 0;
  ASSERT_TRUE(ReachCatalogRow(walk, position, 5, 500, 20));
  EXPECT_EQ(walk.steps, 6);
  // Near the current row: back from it.
  walk.steps = 0;
  ASSERT_TRUE(ReachCatalogRow(walk, position, 300, 500, 20));
  ASSERT_TRUE(ReachCatalogRow(walk, position, 290, 500, 20));
  EXPECT_EQ(walk.steps, 295 + 10);
  // The same row again costs no step; row 0 again is read afresh.
  walk.steps = 0;
  ASSERT_TRUE(ReachCatalogRow(walk, position, 290, 500, 20));
  EXPECT_EQ(walk.steps, 0);
}

TEST(SourceRows, IndexAndValueListJumpFromTheNearerEnd) {
  struct Case {
    Rule rule;
    int32_t from, to, steps;
  } cases[] = {
      {Rule::kIndex, 10, 11, 1},      {Rule::kIndex, 10, 10, 2},     {Rule::kIndex, 300, 250, 50},
      {Rule::kIndex, 300, 150, 151},  {Rule::kIndex, 10, 450, 50},   {Rule::kIndex, 10, 100, 90},
      {Rule::kIndex, 10, 0, 1},       {Rule::kValueList, 10, 11, 1}, {Rule::kValueList, 10, 10, 0},
      {Rule::kValueList, 300, 250, 50}, {Rule::kValueList, 300, 150, 151}, {Rule::kValueList, 10, 450, 50},
      {Rule::kValueList, 10, 100, 90}, {Rule::kValueList, 10, 0, 1},
  };
  for (const Case& c : cases) {
    CountingWalk walk(500);
    SourcePosition position;
    ASSERT_TRUE(Reach(c.rule, walk, position, c.from));
    walk.steps = 0;
    ASSERT_TRUE(Reach(c.rule, walk, position, c.to));
    EXPECT_EQ(walk.at, c.to);
    EXPECT_EQ(walk.steps, c.steps) << static_cast<int>(c.rule) << " " << c.from << " -> " << c.to;
  }
}

TEST(SourceRows, AWalkThatRunsOutForgetsItsRow) {
  CountingWalk walk(10);
  SourcePosition position;
  ASSERT_TRUE(ReachCatalogRow(walk, position, 3, 10, 4));
  EXPECT_FALSE(ReachCatalogRow(walk, position, 12, 10, 4));  // beyond the entries
  EXPECT_EQ(position.lastRow, -1);
  ASSERT_TRUE(ReachCatalogRow(walk, position, 2, 10, 4));
  EXPECT_EQ(walk.at, 2);
}

}  // namespace
