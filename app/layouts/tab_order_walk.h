// Walking a layout's stored tab order index the way field navigation does:
// finding the place of a field repetition and stepping to the next or the
// previous entry, wrapping round when asked. A place is the 1-based
// position of an entry in key order; 0 stands before the first entry.
#pragma once
#include <cstdint>

#include "tab_order_index.h"

namespace tabulo::layout {

// The place of (*objectIndex, *repetition) in the index. With object -1:
// place 0, and the first entry's (forward) or the last entry's (backward)
// object and repetition returned. A repetition not in the index leaves the
// last entry's place, object and repetition. False when the layout's data
// or its index is missing or empty.
bool FindTabOrderPosition(int16_t slot, const uint8_t* layoutKey, uint16_t* place, bool forward,
                          int16_t* objectIndex, int16_t* repetition);
// The entry after (forward) or before *place; without one, with wrap, the
// first (forward) or the last entry. True with *place, *objectIndex and
// *repetition updated; false leaves them at -1 and 1 (none found).
bool NextInTabOrder(int16_t slot, const uint8_t* layoutKey, uint16_t* place, int16_t* objectIndex,
                    int16_t* repetition, bool forward, bool wrap);

}  // namespace tabulo::layout
