// The part setup list and labels dragged with Shift.
#include "part_setup_model.h"

#include "part_actions.h"
#include "part_tool_drop.h"

namespace tabulo::layout {

// Turns a drag in the setup list or of a label into a signed distance in the parts array. The rows
// leave out deleted parts but carry array indexes, so distances still count them. A result of 0
// means both staying and being refused, so callers must look at *refused to tell them apart.
std::vector<PartSetupRow> PartSetupRows(const std::vector<PartRecord>& parts) {
  std::vector<PartSetupRow> rows;
  for (size_t i = 0; i < parts.size(); ++i) {
    const uint8_t type = parts[i].type;
    if (parts[i].flags & kPartDeleted) continue;
    rows.push_back({int16_t(i), type == kLeadingSubsummary || type == kBody || type == kTrailingSubsummary});
  }
  return rows;
}

int16_t PartSetupMovePlaces(const std::vector<PartSetupRow>& rows, int from, int to, bool* refused) {
  *refused = false;
  const int count = int(rows.size());
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return 0;
  const int step = to > from ? 1 : -1;
  // Runs from the dragged row through the target row, both included, so a fixed part can neither
  // be dragged nor give up its place.
  for (int row = from; row != to + step; row += step)
    if (!rows[size_t(row)].movable) {
      *refused = true;
      return 0;
    }
  // Places among all parts: deleted ones between count too.
  return int16_t(rows[size_t(to)].index - rows[size_t(from)].index);
}

namespace {
bool Moves(const PartRecord& part) {
  return part.type == kLeadingSubsummary || part.type == kBody || part.type == kTrailingSubsummary;
}
}  // namespace

int16_t LabelReorderPlaces(const std::vector<PartRecord>& parts, int16_t index, int16_t y, bool* refused) {
  *refused = false;
  if (index < 0 || index >= int16_t(parts.size())) return 0;
  if (!Moves(parts[size_t(index)])) {
    *refused = true;
    return 0;
  }
  const int16_t at = PartIndexAtHeight(parts, y);
  const int16_t last = LastCountedPartIndex(parts);
  // A drop above the layout also stays, as does a drop below every part when this one is the last.
  if (at == index || (at >= 0 && at == NextCountedPartIndex(parts, index)) || (at < 0 && (y < 0 || index == last)))
    return 0;
  // Moving down it goes in front of the part under the drop, or last.
  const int16_t to = at < 0 ? last : at > index ? int16_t(at - 1) : at;
  bool passable = true;
  if (to < index) {
    passable = Moves(parts[size_t(at)]);
  } else {
    // Deleted parts in between do not block the way.
    for (int16_t i = int16_t(index + 1); i <= to; ++i)
      if (!(parts[size_t(i)].flags & kPartDeleted) && !Moves(parts[size_t(i)])) passable = false;
  }
  if (!passable) {
    *refused = true;
    return 0;
  }
  // With no deleted parts, part 1 dropped on part 4 gets `to` 3 and moves 2; dropped on part 0 it
  // moves -1.
  return int16_t(to - index);
}

}  // namespace tabulo::layout
