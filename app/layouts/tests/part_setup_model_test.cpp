// The part setup list over lists of parts built here: its rows, which of
// them move, and where a drag from one row to another takes its part.
#include <gtest/gtest.h>

#include <vector>

#include "layout_parts.h"
#include "part_setup_model.h"

namespace tabulo::layout {
namespace {

std::vector<PartRecord> Parts(const std::vector<uint8_t>& types) {
  std::vector<PartRecord> parts;
  for (uint8_t type : types) {
    PartRecord p;
    InitPartRecord(&p, type);
    parts.push_back(p);
  }
  RecomputePartTops(&parts);
  return parts;
}

// Rows skip deleted parts; the body and sub-summaries move.
TEST(PartSetupModel, RowsListTheCountedParts) {
  std::vector<PartRecord> parts = Parts({kHeader, kLeadingSubsummary, kBody, kTrailingSubsummary, kFooter});
  parts[3].flags |= kPartDeleted;
  const std::vector<PartSetupRow> rows = PartSetupRows(parts);
  ASSERT_EQ(rows.size(), 4u);
  const int16_t indexes[] = {0, 1, 2, 4};
  const bool movable[] = {false, true, true, false};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].index, indexes[i]) << i;
    EXPECT_EQ(rows[i].movable, movable[i]) << i;
  }
}

// A drag from row to row: the places the part moves, or a refusal when it
// would pass over a part that does not move.
TEST(PartSetupModel, DragsPassOnlyOverMovableRows) {
  std::vector<PartRecord> parts = Parts({kHeader, kLeadingSubsummary, kBody, kTrailingSubsummary,
                                         kTrailingSubsummary, kFooter});
  std::vector<PartRecord> withDeleted = parts;
  withDeleted[3].flags |= kPartDeleted;
  struct Case {
    const std::vector<PartRecord>* parts;
    int from, to;
    int16_t places;
    bool refused;
  };
  const Case cases[] = {
      {&parts, 1, 2, 1, false},   // the leading sub-summary below the body
      {&parts, 1, 4, 3, false},
      {&parts, 4, 1, -3, false},  // a trailing one above the body
      {&parts, 2, 2, 0, false},
      {&parts, 1, 0, 0, true},    // above the header
      {&parts, 4, 5, 0, true},    // below the footer
      {&parts, 0, 1, 0, true},    // the header does not move
      {&parts, 1, 9, 0, false},
      {&withDeleted, 1, 3, 3, false},  // row 3 is the part after the deleted one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
    bool refused = false;
    EXPECT_EQ(PartSetupMovePlaces(PartSetupRows(*c.parts), c.from, c.to, &refused), c.places);
    EXPECT_EQ(refused, c.refused);
  }
}

}  // namespace
}  // namespace tabulo::layout

namespace tabulo::layout {
namespace {

// A label dragged with Shift: the body and sub-summaries go in front of
// the part under the drop (or last below every part), over other movable
// parts only; a header never moves; dropped on itself or the next part
// nothing moves.
TEST(PartSetupModel, LabelsDraggedWithShiftReorder) {
  // Header 0-40, leading sub-summary 40-80, body 80-120, trailing 120-160,
  // trailing 160-200, footer 200-240.
  const std::vector<PartRecord> parts = Parts({kHeader, kLeadingSubsummary, kBody, kTrailingSubsummary,
                                               kTrailingSubsummary, kFooter});
  const std::vector<PartRecord> noFooter = Parts({kHeader, kBody, kTrailingSubsummary});
  struct Case {
    const std::vector<PartRecord>* parts;
    int16_t index, y;
    int16_t places;
    bool refused;
  };
  const Case cases[] = {
      {&parts, 1, 130, 1, false},   // over the body: in front of the first trailing one
      {&parts, 1, 170, 2, false},
      {&parts, 4, 90, -2, false},   // a trailing one up in front of the body
      {&parts, 3, 50, -2, false},   // in front of the leading one
      {&parts, 2, 90, 0, false},    // on itself
      {&parts, 2, 130, 0, false},   // on the next part
      {&parts, 1, 20, 0, true},     // in front of the header
      {&parts, 2, 220, 2, false},   // in front of the footer, over the trailing ones
      {&parts, 2, 300, 0, true},    // below every part, over the footer
      {&parts, 0, 100, 0, true},    // the header does not move
      {&noFooter, 1, 300, 1, false},
      {&noFooter, 2, 300, 0, false},  // the last part below every part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.index << " to " << c.y);
    bool refused = false;
    EXPECT_EQ(LabelReorderPlaces(*c.parts, c.index, c.y, &refused), c.places);
    EXPECT_EQ(refused, c.refused);
  }
}

}  // namespace
}  // namespace tabulo::layout
