// Where the part tool's drop puts a new part, over lists of parts built
// here: inside a part, below every part, on a boundary, and the places
// that take none.
#include <gtest/gtest.h>

#include <vector>

#include "layout_parts.h"
#include "part_tool_drop.h"

namespace tabulo::layout {
namespace {

std::vector<PartRecord> Parts(const std::vector<std::pair<uint8_t, int16_t>>& list) {
  std::vector<PartRecord> parts;
  for (const auto& [type, height] : list) {
    PartRecord p;
    InitPartRecord(&p, type);
    p.height = height;
    parts.push_back(p);
  }
  RecomputePartTops(&parts);
  return parts;
}

// Each drop height: what happens, at which index, the new part's top and
// height.
TEST(PartToolDrop, TheDropHeightDecides) {
  using K = PartToolDrop;
  const std::vector<PartRecord> plain = Parts({{kHeader, 50}, {kBody, 270}, {kFooter, 40}});
  // Title header 0-20, header 20-50, body 50-150, trailing grand summary
  // 150-170, footer 170-190, title footer 190-210.
  const std::vector<PartRecord> full = Parts({{kTitleHeader, 20}, {kHeader, 30}, {kBody, 100},
                                              {kTrailingGrandSummary, 20}, {kFooter, 20}, {kTitleFooter, 20}});
  const std::vector<PartRecord> grand = Parts({{kHeader, 30}, {kLeadingGrandSummary, 20}, {kBody, 100}});
  std::vector<PartRecord> deleted = plain;
  deleted[1].flags |= kPartDeleted;
  RecomputePartTops(&deleted);
  struct Case {
    const char* what;
    const std::vector<PartRecord>* parts;
    int16_t y;
    K::Kind kind;
    int16_t index, top, height;
  };
  const Case cases[] = {
      {"inside the body", &plain, 100, K::kInsert, 1, 50, 50},
      {"inside the header", &plain, 20, K::kInsert, 0, 0, 20},
      {"inside the footer", &plain, 340, K::kInsert, 2, 320, 20},
      {"on the header's boundary", &plain, 50, K::kChange, 0, 0, 0},
      {"on the last boundary", &plain, 360, K::kChange, 2, 0, 0},
      {"below every part", &plain, 400, K::kInsert, -1, 360, 40},
      {"at the very top", &plain, 0, K::kNothing, 0, 0, 0},
      {"above the layout", &plain, -5, K::kNothing, -1, 0, 0},
      {"inside a title header", &full, 10, K::kRefused, 0, 0, 0},
      {"a header under a title header", &full, 40, K::kRefused, 1, 0, 0},
      {"inside the grand summary", &full, 160, K::kInsert, 3, 150, 10},
      {"a footer over a trailing grand summary", &full, 180, K::kRefused, 4, 0, 0},
      {"a title footer under a footer", &full, 200, K::kRefused, 5, 0, 0},
      {"below a title footer", &full, 250, K::kRefused, -1, 0, 0},
      {"a leading grand summary under a header", &grand, 40, K::kRefused, 1, 0, 0},
      {"a deleted part takes no room", &deleted, 70, K::kInsert, 2, 50, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PartToolDrop drop = PlanPartToolDrop(*c.parts, c.y);
    EXPECT_EQ(drop.kind, c.kind);
    EXPECT_EQ(drop.index, c.index);
    if (c.kind != K::kInsert) continue;
    EXPECT_EQ(drop.top, c.top);
    EXPECT_EQ(drop.height, c.height);
  }
}

}  // namespace
}  // namespace tabulo::layout
