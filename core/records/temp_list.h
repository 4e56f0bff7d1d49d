// Temporary record lists: the walkers of sorted record lists.
//
// A sorted list L is a tree of blocks, one level per sort field, so that
// records with equal sort values stay grouped and a walk can tell at which
// sort level the group changed:
//   [L][block]                 a block; the first key under L is the top block
//   [L][block][entry]          an entry; entries are the sort keys of one level.
//                              An empty value makes the entry a group whose
//                              sub-keys are record ids; otherwise the value
//                              is the key (under L) of the child block
//   [L][block][255]            the end entry of a block below the top: its
//                              value is the parent entry's path [block][entry]
// All groups stand at the same depth. Walking needs three storage cursors
// (the list, the block and the group) and two keys of state; the program
// keeps kTempListSlots walkers for this, taken for one walk and released at
// its end. A walk to be resumed later saves its position in an 80-byte block
// owned by the caller and restores it into a fresh walker.
#pragma once
#include <cstdint>

namespace tabulo::core {

constexpr int kTempListSlots = 12;
constexpr int kTempBlockKeyBytes = 11;   // length byte + up to 10 bytes
constexpr int kTempEntryKeyBytes = 65;   // length byte + up to 64 bytes
constexpr int kSavedBlockKeyBytes = 6;   // a saved position keeps block keys of up to 5 bytes

struct TempListSlot {
  int16_t baseCursor;   // on the list's key
  int16_t blockCursor;  // on the current block
  int16_t groupCursor;  // on the current group (the record ids)
  int16_t depth;        // 1 for the top block, one more for each step down
  uint8_t blockKey[kTempBlockKeyBytes];
  uint8_t entryKey[kTempEntryKeyBytes];
  uint8_t recordId[16];  // the record the walker stands on
};

// The walker table: all free. Walkers still taken lose their cursors.
void ResetTempLists();
// The lowest free walker (1 to 12) with three new cursors; false, and no
// walker changed, when all are taken (or no storage cursor is left).
bool TempListAcquire(uint8_t* slot);
void TempListRelease(uint8_t slot);
int TempListsInUse();
const TempListSlot* TempListState(uint8_t slot);

// Places the walker on the first (last) record of the list in `storage`;
// false when the list or its first block is missing or empty.
bool TempListFind(int16_t storage, const uint8_t* listKey, uint8_t slot, uint8_t* recordId);
bool TempListLast(int16_t storage, const uint8_t* listKey, uint8_t slot, uint8_t* recordId);
// The next (previous) record. `level` tells where the walk moved: depth + 1
// inside a group, the depth of the block whose entry changed otherwise.
// Moves that would change a sort level at or above `lowestLevel` are not
// taken (0 allows every move). A false result leaves the walker where it was.
bool TempListNext(uint8_t slot, int16_t lowestLevel, int16_t* level, uint8_t* recordId);
bool TempListPrev(uint8_t slot, int16_t lowestLevel, int16_t* level, uint8_t* recordId);
void TempListCopy(uint8_t source, uint8_t target);
// Places `target` on the first record of the group of `level` (the records
// agreeing on the first `level` sort values) that holds the source's record;
// `groupPath` names that group below the list key, the same for every
// record of the group (empty for level 0, the whole list).
bool TempListGroupStart(uint8_t source, uint8_t target, int16_t level, uint8_t* groupPath, uint8_t* recordId);

// Saves the walker's place into *position (kTempPositionBytes), allocating
// it with new[] when null; false when the walker's keys do not fit a saved
// position. Restoring answers whether the record is in the group named;
// with `create` the missing keys of the path are made on the way; `placed`
// tells whether the walker stands in that group (the record or not).
bool TempListSavePosition(uint8_t slot, uint8_t** position);
bool TempListRestorePosition(int16_t storage, const uint8_t* listKey, uint8_t slot, const uint8_t* position,
                             const uint8_t* recordId, bool create = false, bool* placed = nullptr);

// Editing the list. Deleting removes empty groups, and blocks below the top
// left with nothing but their end entry, with their parent entries.
void TempListDeleteRecord(uint8_t slot, const uint8_t* recordId);
// Moves to the next record (else the previous one, else the no-record key)
// and deletes the record it stood on; count lowered by 1, not below 0.
bool TempListRemoveCurrent(uint8_t slot, uint8_t* recordId, uint32_t* count);
// False only when the list has no first record (or no walker is free).
bool TempListFindAndDelete(int16_t storage, const uint8_t* listKey, const uint8_t* recordId);
// One walk through the list deleting every record `doomed` picks; answers
// how many went (0 also when no walker is free).
using TempListRecordTest = bool (*)(const uint8_t* recordId, const void* context);
uint32_t TempListDeleteWhere(int16_t storage, const uint8_t* listKey, TempListRecordTest doomed,
                             const void* context);
// Adds the id to the walker's group; count = the group's size afterwards.
// The engine's error when the id could not be written (the count is left).
[[nodiscard]] int16_t TempListAppend(uint8_t slot, const uint8_t* recordId, uint32_t* count);
bool TempListPutRecord(int16_t storage, const uint8_t* listKey, const uint8_t* position, const uint8_t* recordId);

}  // namespace tabulo::core
