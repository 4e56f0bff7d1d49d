// The table of engine cursor slots: slot 0 is never handed out, slots
// 1..count are, through a free list. A file's attached slots form a chain
// from NetFileBlock::firstCursor through CursorSlot::nextSlot.
#pragma once
#include <cstdint>

#include "file/net_file_block.h"

bool InitDEVO(int16_t slotCount);
void DisposeDEVO();
void LocalGetNewId(int16_t* id);
void LocalFreeId(int16_t id);

namespace tabulo::engine {

CursorSlot* Slot(int16_t id);  // null for ids outside the table
int16_t SlotCount();
int16_t HighestSlotUsed();
// Puts the slot at the head of its file's chain / takes it out of the chain.
void LinkSlot(int16_t id, NetFileBlock* file, uint8_t state);
void UnlinkSlot(int16_t id);
// Sets the slot to a file's top level, as a freshly opened file's owning slot.
void SetInitialPositions(CursorSlot* slot);
// Returns a slot to the head of the free list.
void ReleaseSlot(int16_t id);

}  // namespace tabulo::engine
