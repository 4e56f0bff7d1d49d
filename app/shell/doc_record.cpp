// The window table's slots: free marks, the free-slot search and the small
// accessors of a document record.
#include "doc_record.h"

#include <cstring>

namespace tabulo::shell {

// Tracks a slot by two separate marks: the record's first field, which FindFreeSlot searches, and
// the window kind, which InUse reads. FindFreeSlot reserves nothing, so a caller has to set
// fileSlot before searching again or it gets the same slot.
WindowTable::WindowTable() { MarkAllFree(); }

void WindowTable::MarkAllFree() {
  for (int i = 0; i < kWindowSlotCount; ++i) {
    fSlots[i].fileSlot = kFreeSlotMark;
    fWindowKinds[i] = kNoWindowKind;
  }
}

int16_t WindowTable::FindFreeSlot() const {
  for (int i = 0; i < kWindowSlotCount; ++i)
    if (fSlots[i].fileSlot == kFreeSlotMark) return int16_t(i);
  return -1;
}

int WindowTable::IndexOf(const DocRecord* record) const {
  if (record < fSlots || record >= fSlots + kWindowSlotCount) return -1;
  return int(record - fSlots);
}

void WindowTable::FreeSlot(int index) {
  // Assigning a fresh record also destroys the slot's views, while plain pointers such as window
  // are only nulled.
  fSlots[index] = DocRecord();
  fWindowKinds[index] = kNoWindowKind;
}

uint16_t GetDocFileNumber(const DocRecord* record) { return record->fileNumber; }

void CopyCurrentLayoutKey(const DocRecord* record, uint8_t* out) {
  std::memcpy(out, record->currentLayoutKey, sizeof record->currentLayoutKey);
}

}  // namespace tabulo::shell
