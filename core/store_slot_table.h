// The storage slot table itself. Only the storage layer (slot allocation,
// the cursor calls and hosted request routing) includes this; every other
// part of the program reaches slots through the functions of store_cursor.h,
// so the table's layout and bookkeeping can change in one place.
#pragma once
#include <cstdint>

#include "store_cursor.h"

namespace tabulo::core {

extern StoreSlot gStoreSlots[kSlotCount];
extern int16_t gSlotHighWater;

}  // namespace tabulo::core
