// Key operations on engine cursors over the keyed entry tree.
//
// A cursor's base is the leaf position of the first entry inside its sub-tree
// (block 1, position 1 for a file's top level); a search joins the path of the
// sub-trees open at the base with the given path and descends from the root.
#include "keys/key_operations.h"

#include <cstring>

#include "cache/block_cache.h"
#include "cache/rollback_journal.h"
#include "file/cursor_table.h"
#include "maintenance/maintenance.h"
#include "startup/engine_callbacks.h"
#include "tree/keyed_tree.h"

using namespace tabulo::engine;

namespace {

constexpr int kRememberedKeyBytes = 7;

CursorSlot* AttachedSlot(int16_t id) {
  CursorSlot* slot = Slot(id);
  if (!slot || slot->slotState < kSlotAttached || !slot->file || !slot->file->osHandle) return nullptr;
  return slot;
}

bool AtTopLevel(const CursorSlot* slot) { return slot->baseBlock == 1 && slot->basePos == 1; }

// The cursor's sub-tree path followed by the given path. *relative gets the
// number of segments the given path added.
bool AbsolutePath(CursorSlot* slot, const uint8_t* path, KeyPath* absolute, int* relative,
                  bool* trailingEmpty) {
  KeyPath given;
  if (!ParseKeyPath(path, &given, trailingEmpty)) return false;
  if (AtTopLevel(slot)) *absolute = KeyPath();
  else if (!PathAtPosition(slot->file, TreePos{slot->baseBlock, slot->basePos}, absolute)) return false;
  for (int i = 0; i < given.count; ++i)
    if (!absolute->Append(given.Segment(i), given.Length(i))) return false;
  *relative = given.count;
  return absolute->size <= kMaxPathBytes;
}

void SetLast(CursorSlot* slot, TreePos at, int16_t next, uint8_t kind, const uint8_t* path) {
  slot->lastBlock = at.block;
  slot->lastPos = at.pos;
  slot->lastNextPos = next;
  slot->lastKind = kind;
  slot->lastKey[0] = 0;
  if (path && path[0] <= kRememberedKeyBytes) memcpy(slot->lastKey, path, size_t(path[0]) + 1);
}

uint8_t LastKindOf(const Entry& entry) {
  return entry.kind == kEntrySubTree ? kLastSubTree : entry.kind == kEntryEnd ? kLastEnd : kLastKey;
}

// Copies an entry's value in the caller's chosen form.
// False when the value's block could not be read: the buffer then holds
// nothing of the value, and the caller answers the failure, not the value.
bool CopyValue(NetFileBlock* file, TreePos at, const Entry& entry, uint8_t* value, int32_t* length) {
  uint8_t kind = entry.kind == kEntrySubTree ? 2 : 1;
  if (length) *length = entry.hasValue ? entry.valueLength : 0;
  if (!value) return true;
  if (!entry.hasValue) {
    if (length) value[0] = kind;
    else {
      value[0] = 0;
      value[1] = kind;
    }
    return true;
  }
  CacheBuffer* block = ReadBlock(file, at.block);
  if (!block) {
    if (length) *length = 0;
    return false;
  }
  if (length) {
    memcpy(value, block->data + entry.valuePos, size_t(entry.valueLength));
  } else {
    int32_t shown = entry.valueLength > 255 ? 255 : entry.valueLength;
    value[0] = uint8_t(shown);
    memcpy(value + 1, block->data + entry.valuePos, size_t(shown));
  }
  return true;
}

void CopyKey(const Entry& entry, uint8_t* key) {
  if (!key) return;
  key[0] = uint8_t(entry.keyLength + 1);
  key[1] = entry.keyLength;
  memcpy(key + 2, entry.key, entry.keyLength);
}

void Attach(CursorSlot* from, int16_t target) {
  CursorSlot* slot = Slot(target);
  if (!slot) return;
  if (slot->file != from->file || slot->slotState < kSlotAttached) LinkSlot(target, from->file, kSlotAttached);
}

// Inserts the path's segments from `first` on at the insertion point: sub-tree
// begins for all but the last, then the entry itself.
bool InsertSegments(NetFileBlock* file, const KeyPath& path, int first, bool wantSubTree,
                    const uint8_t* value, int32_t valueLength, TreePos* entryAt, int16_t* entryNext,
                    TreePos at) {
  uint8_t bytes[kBlockDataSize + 8];
  for (int i = first; i < path.count; ++i) {
    int keyLength = path.Length(i);
    const uint8_t* key = path.Segment(i);
    int need, valueBytes;
    bool subTree = i + 1 < path.count || wantSubTree;
    if (subTree) {
      need = EncodeEmptySubTree(key, keyLength, bytes);
      valueBytes = 1;
    } else if (valueLength > 0) {
      need = EncodeValueEntry(key, keyLength, value, valueLength, bytes);
      valueBytes = valueLength < 256 ? valueLength + 1 : valueLength + 3;
    } else {
      need = EncodeBareKey(key, keyLength, bytes);
      valueBytes = 0;
    }
    if (!InsertEntry(file, 0, &at, bytes, need, valueBytes)) return false;
    *entryAt = at;
    *entryNext = int16_t(subTree ? at.pos + 1 + keyLength : at.pos + need);
    at.pos = *entryNext;  // inside the new sub-tree, before its end marker
  }
  return true;
}

bool SegmentsFit(const KeyPath& path, int first, bool wantSubTree) {
  for (int i = first; i < path.count; ++i) {
    bool subTree = i + 1 < path.count || wantSubTree;
    if (path.Length(i) == 0 || (subTree && path.Length(i) > kMaxSubTreeKeyLength)) return false;
  }
  return true;
}

// The last-key fast path: when the cursor remembers the short path of the
// entry it last reached and the new path goes on in ascending order in the same
// sub-tree (one segment not below the remembered one, or the same leading
// segments and a last one not below), the last segment is looked for from that
// entry onwards within its block. False when the conditions do not hold or the
// scan runs off the block: the caller then searches from the base.
bool SearchNearLastAccess(CursorSlot* slot, const KeyPath& absolute, int relative, SearchResult* found) {
  if (slot->lastKey[0] == 0 || slot->lastKind == kLastNone) return false;
  KeyPath remembered;
  bool trailingEmpty = false;
  if (!ParseKeyPath(slot->lastKey, &remembered, &trailingEmpty) || trailingEmpty ||
      remembered.count != relative || relative == 0)
    return false;
  int first = absolute.count - relative;
  for (int i = 0; i + 1 < relative; ++i)
    if (CompareKeys(remembered.Segment(i), remembered.Length(i), absolute.Segment(first + i),
                    absolute.Length(first + i)) != 0)
      return false;
  int last = absolute.count - 1;
  const uint8_t* segment = absolute.Segment(last);
  int length = absolute.Length(last);
  if (CompareKeys(segment, length, remembered.Segment(relative - 1), remembered.Length(relative - 1)) < 0)
    return false;
  CacheBuffer* block = ReadBlock(slot->file, slot->lastBlock);
  if (!block || block->level != 0 || slot->lastPos < block->firstEntryPos) return false;
  Entry entry;
  int skip = 0;
  for (int pos = slot->lastPos;; pos = entry.next) {
    if (pos > block->bytesUsed || !DecodeEntry(block, pos, &entry)) return false;
    if (skip > 0) {
      skip += entry.kind == kEntrySubTree ? 1 : entry.kind == kEntryEnd ? -1 : 0;
      continue;
    }
    int order = entry.kind == kEntryEnd ? 1 : CompareKeys(entry.key, entry.keyLength, segment, length);
    if (order < 0) {
      if (entry.kind == kEntrySubTree) skip = 1;
      continue;
    }
    *found = SearchResult();
    found->found = order == 0;
    found->matched = last;
    found->at = TreePos{block->blockNumber, int16_t(pos)};
    found->entry = entry;
    return true;
  }
}

// Resolves the cursor and searches the path from its sub-tree. False when the
// cursor is not attached, the path is empty or malformed, or the tree damaged.
bool SearchFromCursor(int16_t id, const uint8_t* path, CursorSlot** slot, KeyPath* absolute,
                      SearchResult* found) {
  *slot = AttachedSlot(id);
  int relative = 0;
  bool trailingEmpty = false;
  if (!*slot || !AbsolutePath(*slot, path, absolute, &relative, &trailingEmpty) || relative == 0)
    return false;
  return SearchNearLastAccess(*slot, *absolute, relative, found) || SearchPath((*slot)->file, *absolute, 0, found);
}

}  // namespace

bool LocalGet(int16_t id, const uint8_t* path, uint8_t* value, int32_t* length, EngineErr* error) {
  CursorSlot* slot = nullptr;
  KeyPath absolute;
  SearchResult found;
  ClearBlockFailure();
  if (error) *error = kEngineNoErr;
  if (!SearchFromCursor(id, path, &slot, &absolute, &found)) {
    if (error && BlockFailure() != kEngineNoErr) *error = kErrDamagedPath;
    return false;
  }
  if (!found.found) {
    SetLast(slot, found.at, found.at.pos, kLastNone, nullptr);
    return false;
  }
  if (!CopyValue(slot->file, found.at, found.entry, value, length)) {
    if (error) *error = kErrDamagedPath;
    return false;
  }
  SetLast(slot, found.at, found.entry.next, LastKindOf(found.entry), path);
  return true;
}

EngineErr LocalPut(int16_t id, const uint8_t* path, const uint8_t* value, const int32_t* length) {
  CursorSlot* slot = AttachedSlot(id);
  KeyPath absolute;
  int relative = 0;
  bool wantSubTree = false;
  if (!slot || !AbsolutePath(slot, path, &absolute, &relative, &wantSubTree) || relative == 0)
    return kErrBadParameter;
  const uint8_t* bytes = length ? value : (value ? value + 1 : nullptr);
  int32_t valueLength = length ? *length : (value ? value[0] : 0);
  if (wantSubTree || !bytes) valueLength = 0;
  if (valueLength < 0 || valueLength > kMaxInBlockValue) return kErrBadParameter;
  if (!SegmentsFit(absolute, absolute.count - relative, wantSubTree)) return kErrBadParameter;
  NetFileBlock* file = slot->file;
  ClearBlockFailure();
  tabulo::engine::SqueezeWhenFull(file);
  SearchResult found;
  if (!(!wantSubTree && SearchNearLastAccess(slot, absolute, relative, &found)) &&
      !SearchPath(file, absolute, 0, &found))
    return SettleFailedOperation(file, BlockFailureOr(kErrDamagedPath));
  if (found.found && !wantSubTree && found.entry.kind == kEntryValue) {
    const Entry& entry = found.entry;
    bool sameLength = entry.hasValue ? entry.valueLength == valueLength : valueLength == 0;
    if (sameLength) {
      CacheBuffer* block = ReadBlock(file, found.at.block);
      if (!block) return SettleFailedOperation(file, BlockFailureOr(kErrDamagedPath));
      if (valueLength) {
        memcpy(block->data + entry.valuePos, bytes, size_t(valueLength));
        MarkDirty(block);
      }
      SetLast(slot, found.at, entry.next, kLastKey, path);
      NoteModification();
      return SettleFailedOperation(file, BlockFailure());
    }
  }
  if (found.found || found.valueInTheWay) {
    if (!RemoveEntry(file, 0, found.at)) ReportEngineError(kMsgReplacedKeyLost, file->spec);
    if (!SearchPath(file, absolute, 0, &found)) return SettleFailedOperation(file, BlockFailureOr(kErrDamagedPath));
  }
  TreePos entryAt = found.at;
  int16_t entryNext = found.at.pos;
  bool stored = InsertSegments(file, absolute, found.matched, wantSubTree, bytes, valueLength, &entryAt,
                               &entryNext, found.at);
  NoteModification();
  if (!stored) return SettleFailedOperation(file, BlockFailureOr(kErrDiskFull));
  SetLast(slot, entryAt, entryNext, wantSubTree ? kLastSubTree : kLastKey, path);
  // A step the insertion could go on without (a separator one level up, a
  // neighbour's link) may have failed: the entry is in, but the caller must
  // know the file needs checking.
  return SettleFailedOperation(file, BlockFailure());
}

bool LocalDelete(int16_t id, const uint8_t* path, EngineErr* error) {
  CursorSlot* slot = nullptr;
  KeyPath absolute;
  SearchResult found;
  ClearBlockFailure();
  if (error) *error = kEngineNoErr;
  if (!SearchFromCursor(id, path, &slot, &absolute, &found)) {
    if (error) *error = slot ? BlockFailureOr(kEngineNoErr) : EngineErr(kErrBadParameter);
    return false;
  }
  bool existed = found.found;
  if (existed) {
    bool removed = RemoveEntry(slot->file, 0, found.at);
    NoteModification();
    EngineErr answer = SettleFailedOperation(slot->file, BlockFailureOr(removed ? kEngineNoErr : kErrDamagedPath));
    if (error) *error = answer;
    if (answer != kEngineNoErr && RollBackPending(slot->file)) return true;
    if (!SearchPath(slot->file, absolute, 0, &found)) return true;
  }
  SetLast(slot, found.at, found.at.pos, kLastNone, nullptr);
  return existed;
}

namespace {

bool StepNext(int16_t id, uint8_t* key, uint8_t* value, int32_t* length) {
  CursorSlot* slot = AttachedSlot(id);
  if (!slot) return false;
  NetFileBlock* file = slot->file;
  TreePos at{slot->lastBlock, slot->lastNextPos};
  Entry entry;
  if (slot->lastKind == kLastSubTree) {
    // Step over the whole sub-tree, across blocks.
    int64_t budget = int64_t(BlockCountOf(file)) * kBlockDataSize;
    for (int nesting = 1; nesting > 0; at.pos = entry.next) {
      if (--budget < 0 || !EntryAt(file, &at, &entry)) return false;
      nesting += entry.kind == kEntrySubTree ? 1 : entry.kind == kEntryEnd ? -1 : 0;
    }
  }
  if (!EntryAt(file, &at, &entry) || entry.kind == kEntryEnd) return false;
  CopyKey(entry, key);
  if (!CopyValue(file, at, entry, value, length)) return false;
  SetLast(slot, at, entry.next, LastKindOf(entry), nullptr);
  return true;
}

bool StepPrev(int16_t id, uint8_t* key, uint8_t* value, int32_t* length) {
  CursorSlot* slot = AttachedSlot(id);
  if (!slot) return false;
  NetFileBlock* file = slot->file;
  TreePos target{slot->lastBlock, slot->lastPos};
  KeyPath open;
  if (!PathAtPosition(file, target, &open)) return false;
  int targetDepth = open.count;
  int32_t budget = BlockCountOf(file);
  // Scan each block forward up to the target, keeping the last entry at the
  // target's depth; a begin one level up is the start of the target's own
  // sub-tree, before which there is nothing to return.
  for (;;) {
    CacheBuffer* block = ReadBlock(file, target.block);
    if (!block) return false;
    int depth = 0;
    bool haveCandidate = false, sawStart = false;
    Entry entry, candidate;
    for (int pos = 1; pos < target.pos && pos <= block->bytesUsed; pos = entry.next) {
      if (!DecodeEntry(block, pos, &entry)) return false;
      if (pos >= block->firstEntryPos) {
        if (entry.kind == kEntrySubTree && depth == targetDepth - 1) {
          haveCandidate = false;
          sawStart = true;
        } else if (depth == targetDepth && entry.kind != kEntryEnd) {
          candidate = entry;
          haveCandidate = true;
        }
      }
      depth += entry.kind == kEntrySubTree ? 1 : entry.kind == kEntryEnd ? -1 : 0;
    }
    if (haveCandidate) {
      TreePos at{block->blockNumber, candidate.pos};
      CopyKey(candidate, key);
      if (!CopyValue(file, at, candidate, value, length)) return false;
      SetLast(slot, at, candidate.next, LastKindOf(candidate), nullptr);
      return true;
    }
    if (sawStart || block->blockNumber == 1 || block->prevBlock <= 1 || block->level != 0 || --budget < 0)
      return false;
    CacheBuffer* earlier = ReadBlock(file, block->prevBlock);
    if (!earlier) return false;
    target = TreePos{earlier->blockNumber, int16_t(earlier->bytesUsed + 1)};
  }
}

// A step of its own: the block failures it meets are its own to tell.
bool Step(bool (*step)(int16_t, uint8_t*, uint8_t*, int32_t*), int16_t id, uint8_t* key, uint8_t* value,
          int32_t* length, EngineErr* error) {
  if (!error) return step(id, key, value, length);
  ClearBlockFailure();
  const bool stepped = step(id, key, value, length);
  *error = !stepped && BlockFailure() != kEngineNoErr ? kErrDamagedPath : kEngineNoErr;
  return stepped;
}

}  // namespace

bool LocalNext(int16_t id, uint8_t* key, uint8_t* value, int32_t* length, EngineErr* error) {
  return Step(StepNext, id, key, value, length, error);
}

bool LocalPrev(int16_t id, uint8_t* key, uint8_t* value, int32_t* length, EngineErr* error) {
  return Step(StepPrev, id, key, value, length, error);
}

bool LocalGetPtr(int16_t id, const uint8_t* path, int16_t target, EngineErr* error) {
  CursorSlot* slot = nullptr;
  KeyPath absolute;
  SearchResult found;
  // Only a call of its own starts its failure afresh: inside a larger
  // operation the failure met before stays for that operation.
  if (error) {
    ClearBlockFailure();
    *error = kEngineNoErr;
  }
  if (!Slot(target)) return false;
  if (!SearchFromCursor(id, path, &slot, &absolute, &found)) {
    if (error && BlockFailure() != kEngineNoErr) *error = kErrDamagedPath;
    return false;
  }
  if (!found.found || found.entry.kind != kEntrySubTree) {
    SetLast(slot, found.at, found.at.pos, kLastNone, nullptr);
    return false;
  }
  Attach(slot, target);
  CursorSlot* inside = Slot(target);
  TreePos base{found.at.block, found.entry.next};
  inside->baseBlock = base.block;
  inside->basePos = base.pos;
  SetLast(inside, base, base.pos, kLastNone, nullptr);
  if (inside != slot) SetLast(slot, found.at, found.entry.next, kLastSubTree, path);
  return true;
}

EngineErr LocalPutPtr(int16_t id, const uint8_t* path, int16_t target) {
  if (path[0] >= 255) return kErrBadParameter;
  uint8_t subTreePath[256];
  memcpy(subTreePath, path, size_t(path[0]) + 1);
  subTreePath[path[0] + 1] = 0;  // an empty segment: make it a sub-tree
  subTreePath[0] = uint8_t(path[0] + 1);
  EngineErr error = LocalPut(id, subTreePath, nullptr, nullptr);
  if (error == kEngineNoErr) LocalSetPtr(id, target);
  return error;
}

void LocalSetPtr(int16_t id, int16_t target) {
  CursorSlot* slot = AttachedSlot(id);
  if (!slot || !Slot(target)) return;
  TreePos base{slot->lastBlock, slot->lastNextPos};
  Attach(slot, target);
  CursorSlot* inside = Slot(target);
  inside->baseBlock = base.block;
  inside->basePos = base.pos;
  SetLast(inside, base, base.pos, kLastNone, nullptr);
}

void LocalCopyPtr(int16_t id, int16_t target) {
  CursorSlot* slot = AttachedSlot(id);
  if (!slot || !Slot(target) || target == id) return;
  Attach(slot, target);
  CursorSlot* copy = Slot(target);
  copy->baseBlock = slot->baseBlock;
  copy->basePos = slot->basePos;
  copy->lastBlock = slot->lastBlock;
  copy->lastPos = slot->lastPos;
  copy->lastNextPos = slot->lastNextPos;
  copy->lastKind = slot->lastKind;
  memcpy(copy->lastKey, slot->lastKey, sizeof copy->lastKey);
}

bool LocalEqPtr(int16_t id, int16_t other) {
  CursorSlot* a = Slot(id);
  CursorSlot* b = Slot(other);
  return a && b && a->file && a->file == b->file && a->baseBlock == b->baseBlock &&
         a->basePos == b->basePos;
}
