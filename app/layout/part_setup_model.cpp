// The part setup list.
#include "part_setup_model.h"

namespace tabulo::layout {

// Rows are numbered without gaps, while index keeps the place in the full array.
std::vector<PartSetupRow> PartSetupRows(const std::vector<PartRecord>& parts) {
  std::vector<PartSetupRow> rows;
  for (size_t i = 0; i < parts.size(); ++i) {
    const uint8_t type = parts[i].type;
    if (parts[i].flags & kPartDeleted) continue;
    rows.push_back({int16_t(i), type == kLeadingSubsummary || type == kBody || type == kTrailingSubsummary});
  }
  return rows;
}

// With row indexes 0, 1, 3 and 4, dragging row 1 to row 2 gives 3 - 1 = 2 places. Rows out of
// range give 0 without a refusal.
int16_t PartSetupMovePlaces(const std::vector<PartSetupRow>& rows, int from, int to, bool* refused) {
  *refused = false;
  const int count = int(rows.size());
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return 0;
  const int step = to > from ? 1 : -1;
  // Both ends are included, so the dragged row and the target row must be movable too.
  for (int row = from; row != to + step; row += step)
    if (!rows[size_t(row)].movable) {
      *refused = true;
      return 0;
    }
  // Places among all parts: deleted ones between count too.
  return int16_t(rows[size_t(to)].index - rows[size_t(from)].index);
}

}  // namespace tabulo::layout
