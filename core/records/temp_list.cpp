// The walker table of sorted record lists and the walker's moves: first and
// last record, next and previous with the sort level that changed, saved
// positions, and taking records out of and into the block tree.
#include "records/temp_list.h"

#include <cstring>

#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_set.h"
#include "shell_services.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core {
namespace {

TempListSlot gWalkers[kTempListSlots];
bool gWalkerTaken[kTempListSlots];
// The list cursor's storage slot of each walker, for the damage alert.
int16_t gWalkerStorage[kTempListSlots];

const uint8_t* EndEntryKey() { return kHighestBoundKey; }  // [255]

// Deeper than any sort order goes: one level per sort field.
constexpr int16_t kTempListMaxDepth = 64;

bool Valid(uint8_t slot) { return slot >= 1 && slot <= kTempListSlots && gWalkerTaken[slot - 1]; }
TempListSlot& Walker(uint8_t slot) { return gWalkers[slot - 1]; }

bool Fits(const uint8_t* key, int bytes) { return key[0] + 1 <= bytes; }
void Copy(uint8_t* dst, const uint8_t* src) { std::memcpy(dst, src, size_t(src[0]) + 1); }

// The record the walker stands on.
void SetRecord(TempListSlot& w, const uint8_t* id, uint8_t* out) {
  if (Fits(id, int(sizeof w.recordId))) Copy(w.recordId, id);
  if (out) Copy(out, id);
}

// The group cursor into the current entry, on its first (last) record id.
bool EnterGroup(TempListSlot& w, bool forward, uint8_t* id) {
  if (!StoreDescend(w.blockCursor, w.entryKey, w.groupCursor)) return false;
  if (forward) {
    StoreSeekFirst(w.groupCursor);
    if (!StoreNextKey(w.groupCursor, id)) return false;
  } else {
    StoreKeyExists(w.groupCursor, kHighestBoundKey);
    if (!StorePrevKey(w.groupCursor, id)) return false;
  }
  return Fits(id, int(sizeof w.recordId));
}

// Reads the block's first entry, or its last before the end entry.
bool ReadEdgeEntry(TempListSlot& w, bool forward, uint8_t* entry, uint8_t* value) {
  if (forward) {
    StoreSeekFirst(w.blockCursor);
    if (!StoreNext(w.blockCursor, entry, value)) return false;
  } else {
    StoreKeyExists(w.blockCursor, EndEntryKey());
    if (!StorePrev(w.blockCursor, entry, value)) return false;
  }
  return !KeyCompare(entry, EndEntryKey());
}

// From an entry whose value was read: down the child blocks to a group and
// its first (last) record.
bool Descend(TempListSlot& w, const uint8_t* entry, const uint8_t* value, bool forward, uint8_t* id) {
  StoreKey key, v;
  Copy(key, entry);
  Copy(v, value);
  while (v[0] != 0) {
    StoreKey parent, namedParent;
    if (!KeyJoin2(parent, w.blockKey, key) || !Fits(v, kTempBlockKeyBytes) ||
        !StoreDescend(w.baseCursor, v, w.blockCursor))
      return false;
    // Every child block names the entry that leads to it, and the tree is
    // only so deep: a damaged list that breaks either would be walked round
    // in circles or down forever.
    if (w.depth >= kTempListMaxDepth || !StoreGet(w.blockCursor, EndEntryKey(), namedParent) ||
        !KeyCompare(namedParent, parent)) {
      CheckEngineResult(false, gWalkerStorage[&w - gWalkers]);
      return false;
    }
    ++w.depth;
    Copy(w.blockKey, v);
    if (!ReadEdgeEntry(w, forward, key, v)) return false;
  }
  if (!Fits(key, kTempEntryKeyBytes)) return false;
  Copy(w.entryKey, key);
  StoreKeyExists(w.blockCursor, w.entryKey);
  return EnterGroup(w, forward, id);
}

bool PlaceAtEdge(int16_t storage, const uint8_t* listKey, uint8_t slot, bool forward, uint8_t* id) {
  if (!Valid(slot)) return false;
  TempListSlot& w = Walker(slot);
  gWalkerStorage[slot - 1] = storage;
  if (!StoreDescend(storage, listKey, w.baseCursor)) return false;
  StoreKey block, entry, value;
  StoreSeekFirst(w.baseCursor);
  if (!StoreNextKey(w.baseCursor, block) || !Fits(block, kTempBlockKeyBytes)) return false;
  if (!StoreDescend(w.baseCursor, block, w.blockCursor)) return false;
  Copy(w.blockKey, block);
  w.depth = 1;
  if (!ReadEdgeEntry(w, forward, entry, value)) return false;
  if (!Descend(w, entry, value, forward, id)) return false;
  SetRecord(w, id, nullptr);
  return true;
}

// The block cursor back on the current block and entry; the group cursor
// on the current record.
void Replace(TempListSlot& w) {
  StoreDescend(w.baseCursor, w.blockKey, w.blockCursor);
  StoreKeyExists(w.blockCursor, w.entryKey);
  if (StoreDescend(w.blockCursor, w.entryKey, w.groupCursor)) StoreKeyExists(w.groupCursor, w.recordId);
}

// Climbs from the end entry of the current block to its parent entry; the
// block cursor is left on the parent entry.
bool Climb(TempListSlot& w, int16_t storage) {
  StoreKey parent;
  if (!StoreGet(w.blockCursor, EndEntryKey(), parent) || parent[0] < 2 || parent[1] + 1 >= parent[0]) {
    CheckEngineResult(false, storage);  // a sorted list without its way back up is damaged
    return false;
  }
  StoreKey block, entry;
  block[0] = uint8_t(parent[1] + 1);
  std::memcpy(block + 1, parent + 1, block[0]);
  entry[0] = uint8_t(parent[0] - block[0]);
  std::memcpy(entry + 1, parent + 1 + block[0], entry[0]);
  if (!Fits(block, kTempBlockKeyBytes) || !Fits(entry, kTempEntryKeyBytes) ||
      !StoreDescend(w.baseCursor, block, w.blockCursor)) {
    CheckEngineResult(false, storage);
    return false;
  }
  Copy(w.blockKey, block);
  Copy(w.entryKey, entry);
  --w.depth;
  StoreKeyExists(w.blockCursor, w.entryKey);
  return true;
}

bool Move(uint8_t slot, bool forward, int16_t lowestLevel, int16_t* level, uint8_t* id) {
  if (!Valid(slot)) return false;
  TempListSlot& w = Walker(slot);
  const int16_t storage = gWalkerStorage[slot - 1];
  StoreKey next, entry, value;
  // 1. Within the group.
  StoreKeyExists(w.groupCursor, w.recordId);
  if (forward ? StoreNextKey(w.groupCursor, next) : StorePrevKey(w.groupCursor, next)) {
    if (level) *level = int16_t(w.depth + 1);
    SetRecord(w, next, id);
    return true;
  }
  if (lowestLevel >= w.depth) return false;
  TempListSlot saved = w;
  auto fail = [&] {
    w = saved;
    Replace(w);
    return false;
  };
  // 2. Another entry of the block, then up through the end entries.
  int16_t changed = w.depth;
  StoreKeyExists(w.blockCursor, w.entryKey);
  for (;;) {
    bool stepped = forward ? StoreNext(w.blockCursor, entry, value) : StorePrev(w.blockCursor, entry, value);
    bool atEnd = stepped && KeyCompare(entry, EndEntryKey());
    if (stepped && !atEnd) break;
    if (!StoreKeyExists(w.blockCursor, EndEntryKey())) {
      // Only the top block ends without an end entry; a block below it without one is damaged.
      if (w.depth > 1) CheckEngineResult(false, storage);
      return fail();
    }
    changed = int16_t(w.depth - 1);
    if (changed <= lowestLevel || !Climb(w, storage)) return fail();
  }
  if (!Descend(w, entry, value, forward, next)) return fail();
  if (level) *level = changed;
  SetRecord(w, next, id);
  return true;
}

// The size of the walker's group.
uint32_t GroupSize(TempListSlot& w) {
  uint32_t count = 0;
  StoreKey id;
  StoreSeekFirst(w.groupCursor);
  while (StoreNextKey(w.groupCursor, id)) ++count;
  return count;
}

// True when the block holds nothing but its end entry (a top block has none).
bool OnlyEndEntryLeft(TempListSlot& w) {
  StoreKey first;
  StoreSeekFirst(w.blockCursor);
  return StoreNextKey(w.blockCursor, first) && KeyCompare(first, EndEntryKey());
}

}  // namespace

void ResetTempLists() {
  for (int i = 0; i < kTempListSlots; ++i) {
    if (gWalkerTaken[i]) TempListRelease(uint8_t(i + 1));
    gWalkers[i] = TempListSlot{};
    gWalkerStorage[i] = kNoSlot;
  }
}

bool TempListAcquire(uint8_t* slot) {
  for (int i = 0; i < kTempListSlots; ++i) {
    if (gWalkerTaken[i]) continue;
    // The walker keeps its cursors until it is released.
    TempListSlot w{};
    w.baseCursor = NodeCursor().Keep();
    w.blockCursor = NodeCursor().Keep();
    w.groupCursor = NodeCursor().Keep();
    w.recordId[0] = 0;
    gWalkers[i] = w;
    gWalkerTaken[i] = true;
    gWalkerStorage[i] = kNoSlot;
    *slot = uint8_t(i + 1);
    return true;
  }
  return false;
}

void TempListRelease(uint8_t slot) {
  if (!Valid(slot)) return;
  TempListSlot& w = Walker(slot);
  StoreFreeCursor(w.baseCursor);
  StoreFreeCursor(w.blockCursor);
  StoreFreeCursor(w.groupCursor);
  w = TempListSlot{};
  gWalkerTaken[slot - 1] = false;
}

int TempListsInUse() {
  int taken = 0;
  for (bool inUse : gWalkerTaken) taken += inUse ? 1 : 0;
  return taken;
}

const TempListSlot* TempListState(uint8_t slot) { return Valid(slot) ? &Walker(slot) : nullptr; }

bool TempListFind(int16_t storage, const uint8_t* listKey, uint8_t slot, uint8_t* recordId) {
  return PlaceAtEdge(storage, listKey, slot, true, recordId);
}

bool TempListLast(int16_t storage, const uint8_t* listKey, uint8_t slot, uint8_t* recordId) {
  return PlaceAtEdge(storage, listKey, slot, false, recordId);
}

bool TempListNext(uint8_t slot, int16_t lowestLevel, int16_t* level, uint8_t* recordId) {
  return Move(slot, true, lowestLevel, level, recordId);
}

bool TempListPrev(uint8_t slot, int16_t lowestLevel, int16_t* level, uint8_t* recordId) {
  return Move(slot, false, lowestLevel, level, recordId);
}

void TempListCopy(uint8_t source, uint8_t target) {
  if (!Valid(source) || !Valid(target) || source == target) return;
  TempListSlot& from = Walker(source);
  TempListSlot& to = Walker(target);
  StoreCopyCursor(from.baseCursor, to.baseCursor);
  StoreCopyCursor(from.blockCursor, to.blockCursor);
  StoreCopyCursor(from.groupCursor, to.groupCursor);
  to.depth = from.depth;
  Copy(to.blockKey, from.blockKey);
  Copy(to.entryKey, from.entryKey);
  Copy(to.recordId, from.recordId);
  gWalkerStorage[target - 1] = gWalkerStorage[source - 1];
}

bool TempListGroupStart(uint8_t source, uint8_t target, int16_t level, uint8_t* groupPath, uint8_t* recordId) {
  if (!Valid(source) || !Valid(target) || source == target) return false;
  TempListCopy(source, target);
  TempListSlot& w = Walker(target);
  StoreKey id, entry, value;
  if (level >= w.depth) {
    // The group entry itself.
    KeyJoin2(groupPath, w.blockKey, w.entryKey);
    if (!EnterGroup(w, true, id)) return false;
  } else if (level == w.depth - 1) {
    // Every group of the current block: named by the block and its first entry.
    if (!ReadEdgeEntry(w, true, entry, value)) return false;
    KeyJoin2(groupPath, w.blockKey, entry);
    if (!Descend(w, entry, value, true, id)) return false;
  } else {
    // Up to the block one level below the group's entry, which its end entry names.
    for (int16_t climbs = int16_t(w.depth - 1 - (level < 0 ? 0 : level)); climbs > 0; --climbs)
      if (!Climb(w, gWalkerStorage[target - 1])) return false;
    if (w.depth == 1) {
      KeyClear(groupPath);
    } else if (!StoreGet(w.blockCursor, EndEntryKey(), groupPath)) {
      CheckEngineResult(false, gWalkerStorage[target - 1]);
      return false;
    }
    if (!ReadEdgeEntry(w, true, entry, value) || !Descend(w, entry, value, true, id)) return false;
  }
  SetRecord(w, id, recordId);
  return true;
}

// Saved position: byte 0 the entry key's length + 10; bytes 2-3 the depth
// (high byte first); bytes 4-9 the block key; from byte 10 the entry key.
bool TempListSavePosition(uint8_t slot, uint8_t** position) {
  if (!Valid(slot)) return false;
  const TempListSlot& w = Walker(slot);
  if (!Fits(w.blockKey, kSavedBlockKeyBytes) || 10 + w.entryKey[0] + 1 > kTempPositionBytes) return false;
  if (*position == nullptr) *position = new uint8_t[kTempPositionBytes];
  uint8_t* p = *position;
  std::memset(p, 0, kTempPositionBytes);
  p[0] = uint8_t(w.entryKey[0] + 10);
  p[2] = uint8_t(uint16_t(w.depth) >> 8);
  p[3] = uint8_t(w.depth);
  Copy(p + 4, w.blockKey);
  Copy(p + 10, w.entryKey);
  return true;
}

namespace {

// The walker on the group a saved position names; false when the path is
// not there (or could not be made).
bool PlaceAtPosition(int16_t storage, const uint8_t* listKey, uint8_t slot, const uint8_t* position,
                     const uint8_t* recordId, bool create) {
  if (!Valid(slot) || !position) return false;
  const uint8_t* block = position + 4;
  const uint8_t* entry = position + 10;
  if (!Fits(block, kSavedBlockKeyBytes) || !Fits(entry, kTempEntryKeyBytes) || position[0] != entry[0] + 10 ||
      !Fits(recordId, int(sizeof Walker(slot).recordId)))
    return false;
  TempListSlot& w = Walker(slot);
  gWalkerStorage[slot - 1] = storage;
  auto descend = [create](int16_t parent, const uint8_t* key, int16_t cursor) {
    return create ? StoreDescendOrMake(parent, key, cursor) : StoreDescend(parent, key, cursor);
  };
  if (!descend(storage, listKey, w.baseCursor) || !descend(w.baseCursor, block, w.blockCursor) ||
      !descend(w.blockCursor, entry, w.groupCursor))
    return false;
  w.depth = int16_t((position[2] << 8) | position[3]);
  Copy(w.blockKey, block);
  Copy(w.entryKey, entry);
  Copy(w.recordId, recordId);
  StoreKeyExists(w.blockCursor, w.entryKey);
  return true;
}

}  // namespace

bool TempListRestorePosition(int16_t storage, const uint8_t* listKey, uint8_t slot, const uint8_t* position,
                             const uint8_t* recordId, bool create, bool* placed) {
  bool inGroup = PlaceAtPosition(storage, listKey, slot, position, recordId, create);
  if (placed) *placed = inGroup;
  return inGroup && StoreKeyExists(Walker(slot).groupCursor, recordId);
}

void TempListDeleteRecord(uint8_t slot, const uint8_t* recordId) {
  if (!Valid(slot)) return;
  TempListSlot& w = Walker(slot);
  int16_t failure = IgnoreMissing(StoreDelete(w.groupCursor, recordId));
  if (failure != kEngineNoErr || GroupSize(w) > 0) {
    ShowStoreFailure(failure, w.groupCursor);
    return;
  }
  failure = IgnoreMissing(StoreDelete(w.blockCursor, w.entryKey));
  while (failure == kEngineNoErr && w.depth > 1 && OnlyEndEntryLeft(w)) {
    StoreKey emptied;
    Copy(emptied, w.blockKey);
    if (!Climb(w, gWalkerStorage[slot - 1])) break;
    failure = IgnoreMissing(StoreDelete(w.baseCursor, emptied));
    if (failure == kEngineNoErr) failure = IgnoreMissing(StoreDelete(w.blockCursor, w.entryKey));
  }
  ShowStoreFailure(failure, w.blockCursor);
}

bool TempListRemoveCurrent(uint8_t slot, uint8_t* recordId, uint32_t* count) {
  if (!Valid(slot)) return false;
  uint8_t copy = 0;
  if (!TempListAcquire(&copy)) return false;
  TempListCopy(slot, copy);
  StoreKey old, neighbour;
  Copy(old, Walker(slot).recordId);
  bool found = TempListNext(slot, 0, nullptr, neighbour) || TempListPrev(slot, 0, nullptr, neighbour);
  if (!found) Copy(neighbour, kNoRecordKey);
  if (*count > 0) --*count;
  TempListDeleteRecord(copy, old);
  TempListRelease(copy);
  if (found) Replace(Walker(slot));
  Copy(recordId, neighbour);
  return found;
}

bool TempListFindAndDelete(int16_t storage, const uint8_t* listKey, const uint8_t* recordId) {
  uint8_t slot = 0;
  if (!TempListAcquire(&slot)) return false;
  StoreKey id;
  bool listed = TempListFind(storage, listKey, slot, id);
  if (listed) {
    bool met = KeyCompare(id, recordId);
    while (!met && TempListNext(slot, 0, nullptr, id)) met = KeyCompare(id, recordId);
    if (met) TempListDeleteRecord(slot, recordId);
  }
  TempListRelease(slot);
  return listed;
}

uint32_t TempListDeleteWhere(int16_t storage, const uint8_t* listKey, TempListRecordTest doomed,
                             const void* context) {
  uint8_t slot = 0, spare = 0;
  if (!TempListAcquire(&slot)) return 0;
  if (!TempListAcquire(&spare)) {
    TempListRelease(slot);
    return 0;
  }
  uint32_t deleted = 0;
  StoreKey id, old;
  bool more = TempListFind(storage, listKey, slot, id);
  while (more) {
    if (!doomed(id, context)) {
      more = TempListNext(slot, 0, nullptr, id);
      continue;
    }
    // Step on first, then delete through a copy left on the record: the
    // walker never stands in a group or block that goes.
    TempListCopy(slot, spare);
    Copy(old, id);
    more = TempListNext(slot, 0, nullptr, id);
    TempListDeleteRecord(spare, old);
    ++deleted;
    if (more) Replace(Walker(slot));
  }
  TempListRelease(spare);
  TempListRelease(slot);
  return deleted;
}

int16_t TempListAppend(uint8_t slot, const uint8_t* recordId, uint32_t* count) {
  if (!Valid(slot)) return kErrBadParameter;
  TempListSlot& w = Walker(slot);
  if (int16_t error = StorePutKey(w.groupCursor, recordId)) return error;
  SetRecord(w, recordId, nullptr);
  if (count) *count = GroupSize(w);
  return kEngineNoErr;
}

bool TempListPutRecord(int16_t storage, const uint8_t* listKey, const uint8_t* position, const uint8_t* recordId) {
  uint8_t slot = 0;
  if (!TempListAcquire(&slot)) return false;
  bool placed = PlaceAtPosition(storage, listKey, slot, position, recordId, true);
  if (placed) placed = TempListAppend(slot, recordId, nullptr) == kEngineNoErr;
  TempListRelease(slot);
  return placed;
}

}  // namespace tabulo::core
