// Moving the body or a sub-summary among the parts by hand: in the part
// setup list (a row for each part not deleted, top to bottom, dragged to
// another row) or by its label dragged with Shift. A drag may only pass
// over the body and sub-summaries (alert 3752 otherwise); whether the move
// then keeps the sub-summary rules and the objects within the layout is
// the part actions' to say.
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

// The places part index moves (among all parts: commit a pending deletion
// first) when its label is dropped at y points: in front of the part under
// the drop, or last when dropped below every part.
// 0 when it stays (dropped on itself or on the part after it), and 0 with
// *refused set when the part does not move (not the body nor a
// sub-summary) or would pass over a part that does not.
int16_t LabelReorderPlaces(const std::vector<PartRecord>& parts, int16_t index, int16_t y, bool* refused);

}  // namespace tabulo::layout
