// Carrying cursor positions along with moved block contents.
#include "maintenance/cursor_moves.h"

#include "file/cursor_table.h"

namespace tabulo::engine {

// Walks the file's attached cursors and tests base and last positions separately, since a cursor
// may have just one of them in `from`. With firstEntry 5, shift 96 and firstMoved 101, position 8
// becomes 104 and position 3 becomes 101.
void MoveCursorPositions(NetFileBlock* file, int32_t from, int32_t to, int firstEntry, int shift, int firstMoved) {
  auto carry = [&](int16_t pos) { return int16_t(pos >= firstEntry ? pos + shift : firstMoved); };
  int32_t budget = SlotCount();
  // One step per slot at most, so the walk ends even if the nextSlot links form a loop.
  for (int16_t id = file->firstCursor; id && budget-- > 0;) {
    CursorSlot* slot = Slot(id);
    if (!slot) return;
    if (slot->baseBlock == from) {
      slot->baseBlock = to;
      slot->basePos = carry(slot->basePos);
    }
    if (slot->lastBlock == from) {
      slot->lastBlock = to;
      slot->lastPos = carry(slot->lastPos);
      slot->lastNextPos = carry(slot->lastNextPos);
      slot->lastKey[0] = 0;
    }
    id = slot->nextSlot;
  }
}

void MoveCursorRange(NetFileBlock* file, int32_t from, int32_t to, int begin, int end, int shift) {
  const int removed = end - begin;
  auto closeUp = [&](int16_t& pos) {
    // With begin 10 and end 30, position 35 becomes 15, 20 becomes 10, and 10 or less stays.
    if (pos >= end) pos = int16_t(pos - removed);
    else if (pos > begin) pos = int16_t(begin);
  };
  int32_t budget = SlotCount();
  for (int16_t id = file->firstCursor; id && budget-- > 0;) {
    CursorSlot* slot = Slot(id);
    if (!slot) return;
    if (slot->baseBlock == from) {
      if (slot->basePos >= begin && slot->basePos < end) {
        slot->baseBlock = to;
        slot->basePos = int16_t(slot->basePos + shift);
      } else {
        closeUp(slot->basePos);
      }
    }
    if (slot->lastBlock == from) {
      if (slot->lastPos >= begin && slot->lastPos < end) {
        slot->lastBlock = to;
        slot->lastPos = int16_t(slot->lastPos + shift);
        // Goes by lastPos, with no range test of its own: it may equal `end` and must still land
        // in the same block as lastPos.
        slot->lastNextPos = int16_t(slot->lastNextPos + shift);
      } else {
        closeUp(slot->lastPos);
        closeUp(slot->lastNextPos);
      }
      slot->lastKey[0] = 0;
    }
    id = slot->nextSlot;
  }
}

}  // namespace tabulo::engine
