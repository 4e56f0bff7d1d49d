// The part tool's drop.
#include "part_tool_drop.h"

#include "layout_parts.h"

namespace tabulo::layout {

// Finds the part under a drop and plans from it whether the tool changes that part, inserts above
// it, adds at the end or is refused. Both edges count as inside, so the boundary between two parts
// belongs to the earlier one, which the plan relies on to open the upper part's definition.
int16_t PartIndexAtHeight(const std::vector<PartRecord>& parts, int16_t y) {
  for (size_t i = 0; i < parts.size(); ++i) {
    const PartRecord& part = parts[i];
    if (!(part.flags & kPartDeleted) && part.top <= y && y <= part.top + part.height) return int16_t(i);
  }
  return -1;
}

PartToolDrop PlanPartToolDrop(const std::vector<PartRecord>& parts, int16_t y) {
  PartToolDrop drop;
  if (y < 0) return drop;
  auto has = [&](uint8_t type) { return FindPartByType(parts, type) >= 0; };
  const int16_t index = PartIndexAtHeight(parts, y);
  if (index < 0) {
    if (has(kTitleFooter)) {
      drop.kind = PartToolDrop::kRefused;
      return drop;
    }
    // With the layout's bottom at 200, a drop at 230 plans a part 30 high.
    drop.top = GetLayoutBottom(parts);
    drop.height = int16_t(y - drop.top);
    drop.kind = drop.height >= 1 ? PartToolDrop::kInsert : PartToolDrop::kNothing;
    return drop;
  }
  const PartRecord& part = parts[size_t(index)];
  drop.index = index;
  if (y == part.top + part.height) {
    drop.kind = PartToolDrop::kChange;
    return drop;
  }
  const bool refused = part.type == kTitleHeader || (part.type == kHeader && has(kTitleHeader)) ||
                       (part.type == kLeadingGrandSummary && has(kHeader)) ||
                       (part.type == kFooter && has(kTrailingGrandSummary)) ||
                       (part.type == kTitleFooter && has(kFooter));
  if (refused) {
    drop.kind = PartToolDrop::kRefused;
    return drop;
  }
  drop.top = part.top;
  drop.height = int16_t(y - part.top);
  // A drop right on the part's top edge would give a height of 0, so nothing is inserted.
  drop.kind = drop.height >= 1 ? PartToolDrop::kInsert : PartToolDrop::kNothing;
  return drop;
}

}  // namespace tabulo::layout
