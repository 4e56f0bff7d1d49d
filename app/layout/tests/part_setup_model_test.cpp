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
