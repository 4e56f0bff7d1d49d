// Where the part tool, dragged from the status strip into a layout, puts a
// new part: dropped inside a part, the new part takes that part's upper
// share down to the drop and goes in before it; dropped below every part
// it is added at the end down to the drop; dropped on a boundary it opens
// the definition of the part above. Some places take no part (alert 3752):
// inside a title header, a header under a title header, a leading grand
// summary under a header, a footer over a trailing grand summary, a title
// footer under a footer, and anywhere below a title footer.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_records.h"

namespace tabulo::layout {

constexpr int16_t kPartPlaceRefused = 3752;

struct PartToolDrop {
  enum Kind : uint8_t { kNothing, kRefused, kChange, kInsert } kind = kNothing;
  int16_t index = -1;  // the part to change, or the index the new one takes (-1 at the end)
  int16_t top = 0;     // the new part's top and height, in points
  int16_t height = 0;
};

// The first counted part with top <= y <= its bottom; -1 when none.
int16_t PartIndexAtHeight(const std::vector<PartRecord>& parts, int16_t y);
// A drop at y points from the layout's top.
PartToolDrop PlanPartToolDrop(const std::vector<PartRecord>& parts, int16_t y);

}  // namespace tabulo::layout
