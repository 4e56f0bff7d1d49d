// The cursor table: allocation of slots through a free list, the per-file
// chains of attached slots, and closing every file at disposal.
#include "file/cursor_table.h"

#include <cstring>
#include <vector>

#include "cache/block_cache.h"
#include "file/database_file.h"
#include "os/os_file_layer.h"
#include "startup/engine_callbacks.h"

namespace {

std::vector<CursorSlot> gSlots;  // slot 0 is never handed out
int16_t gFreeHead = 0;
int16_t gHighestUsed = 0;

}  // namespace

namespace tabulo::engine {

CursorSlot* Slot(int16_t id) {
  if (id <= 0 || id >= int16_t(gSlots.size())) return nullptr;
  return &gSlots[size_t(id)];
}

int16_t SlotCount() { return gSlots.empty() ? 0 : int16_t(gSlots.size() - 1); }
int16_t HighestSlotUsed() { return gHighestUsed; }

void LinkSlot(int16_t id, NetFileBlock* file, uint8_t state) {
  CursorSlot* slot = Slot(id);
  if (slot->slotState >= kSlotAttached) UnlinkSlot(id);
  slot->file = file;
  slot->slotState = state;
  slot->nextSlot = file->firstCursor;
  file->firstCursor = id;
}

void UnlinkSlot(int16_t id) {
  CursorSlot* slot = Slot(id);
  NetFileBlock* file = slot->file;
  if (!file) return;
  int16_t* link = &file->firstCursor;
  while (*link && *link != id) link = &Slot(*link)->nextSlot;
  if (*link == id) *link = slot->nextSlot;
  slot->nextSlot = 0;
}

void SetInitialPositions(CursorSlot* slot) {
  slot->baseBlock = 1;
  slot->basePos = 1;
  slot->lastBlock = 2;
  slot->lastPos = 1;
  slot->lastNextPos = 1;
  memset(slot->lastKey, 0, sizeof slot->lastKey);
  slot->lastKind = kLastNone;
}

void ReleaseSlot(int16_t id) {
  CursorSlot* slot = Slot(id);
  slot->slotState = kSlotFree;
  slot->file = nullptr;
  slot->nextSlot = gFreeHead;
  gFreeHead = id;
}

}  // namespace tabulo::engine

using namespace tabulo::engine;

bool InitDEVO(int16_t slotCount) {
  if (slotCount < 1) return false;
  gSlots.assign(size_t(slotCount) + 1, CursorSlot{});
  for (int16_t id = 1; id <= slotCount; ++id) gSlots[size_t(id)].nextSlot = id < slotCount ? id + 1 : 0;
  gFreeHead = 1;
  gHighestUsed = 0;
  return true;
}

void DisposeDEVO() {
  // At shutdown nobody is left to answer: a failed flush or close was
  // already reported to the host by the writes themselves.
  static_cast<void>(FlushAll());
  for (int16_t id = 1; id <= gHighestUsed; ++id) {
    CursorSlot* slot = Slot(id);
    // Shutdown, as above: a close that fails was reported by its writes.
    if (slot->slotState == kSlotOwning && slot->file) static_cast<void>(LocalClose(id));
  }
  gSlots.clear();
  gFreeHead = 0;
  gHighestUsed = 0;
}

void LocalGetNewId(int16_t* id) {
  if (gFreeHead == 0) ReportEngineError(kMsgNoFreeCursor, nullptr);
  *id = gFreeHead;
  CursorSlot* slot = Slot(gFreeHead);
  if (!slot) return;  // the host was told; there is no slot to give
  gFreeHead = slot->nextSlot;
  slot->nextSlot = 0;
  slot->slotState = kSlotAllocated;
  slot->file = nullptr;
  if (*id > gHighestUsed) gHighestUsed = *id;
}

void LocalFreeId(int16_t id) {
  CursorSlot* slot = Slot(id);
  if (!slot || slot->slotState == kSlotFree) return;
  // A caller that needs the close's answer closes first; the slot goes either way.
  static_cast<void>(LocalClose(id));
  ReleaseSlot(id);
}
