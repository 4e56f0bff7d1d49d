// Field navigation over the stored tab order index.
#include "tab_order_walk.h"

#include <algorithm>
#include <vector>

namespace tabulo::layout {

// Places count the entries read, not their stored keys: with keys 1, 2 and 5 the last entry has
// place 3. NextInTabOrder counts the same way, so a place found here can be handed to it.
bool FindTabOrderPosition(int16_t slot, const uint8_t* layoutKey, uint16_t* place, bool forward,
                          int16_t* objectIndex, int16_t* repetition) {
  const std::vector<TabOrderEntry> entries = ReadTabOrderIndex(slot, layoutKey);
  if (entries.empty()) return false;
  if (*objectIndex == -1) {
    *place = 0;
    const TabOrderEntry& end = forward ? entries.front() : entries.back();
    *objectIndex = end.objectIndex;
    *repetition = end.repetition;
    return true;
  }
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].objectIndex == *objectIndex && entries[i].repetition == *repetition) {
      *place = uint16_t(i + 1);
      return true;
    }
  *place = uint16_t(entries.size());
  *objectIndex = entries.back().objectIndex;
  *repetition = entries.back().repetition;
  return true;
}

bool NextInTabOrder(int16_t slot, const uint8_t* layoutKey, uint16_t* place, int16_t* objectIndex,
                    int16_t* repetition, bool forward, bool wrap) {
  *objectIndex = -1;
  *repetition = 1;
  const std::vector<TabOrderEntry> entries = ReadTabOrderIndex(slot, layoutKey);
  if (entries.empty()) return false;
  const size_t count = entries.size();
  size_t next = 0;  // 1-based; 0 none
  // From place 0 this gives the first entry; from the last place, or one beyond it, nothing
  // follows and next stays 0.
  if (forward && *place < count) next = size_t(*place) + 1;
  else if (!forward && *place > 1) next = std::min<size_t>(*place, count + 1) - 1;
  if (next == 0 && wrap) next = forward ? 1 : count;
  if (next == 0) return false;
  *place = uint16_t(next);
  *objectIndex = entries[next - 1].objectIndex;
  *repetition = entries[next - 1].repetition;
  return true;
}

}  // namespace tabulo::layout
