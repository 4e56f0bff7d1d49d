// The part setup list over a window's parts: a row for each part not
// deleted, top to bottom, of which the body and the sub-summaries may be
// dragged to another row. A drag may only pass over such rows (alert 3752
// otherwise); whether the move then keeps the sub-summary rules and the
// objects within the layout is the part actions' to say.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_records.h"

namespace tabulo::layout {

struct PartSetupRow {
  int16_t index = 0;     // the part's index in the array
  bool movable = false;  // the body or a sub-summary
};

std::vector<PartSetupRow> PartSetupRows(const std::vector<PartRecord>& parts);

// The places (positive down) the part of row `from` moves when dragged to
// row `to`; 0 when it stays, and 0 with *refused set when the rows it
// would pass over do not all move.
int16_t PartSetupMovePlaces(const std::vector<PartSetupRow>& rows, int from, int to, bool* refused);

}  // namespace tabulo::layout
