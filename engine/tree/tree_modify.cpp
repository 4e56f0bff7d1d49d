// Changing the keyed entry tree: inserting entries with block splits,
// removing entries and whole sub-trees with block freeing, keeping one
// separator per block in the level above, and repairing attached cursors.
#include <cstring>

#include "core/byte_order.h"
#include "file/cursor_table.h"
#include "startup/engine_callbacks.h"
#include "tree/block_invariants.h"
#include "tree/keyed_tree.h"

namespace tabulo::engine {

bool BlockSeparatorPath(NetFileBlock* file, int32_t blockNumber, KeyPath* path);

namespace {

// Values up to this size go to the smaller half after a split.
constexpr int kSmallValueBytes = 210;
constexpr uint8_t kEndSeparatorKey[2] = {0xFF, 0xFF};

int FreeSpace(const CacheBuffer* block) { return kBlockDataSize - block->bytesUsed; }

bool IsLeftmost(const CacheBuffer* block) { return block->blockNumber == 1 || block->prevBlock == 0; }

bool SamePath(const KeyPath& a, const KeyPath& b) {
  return a.size == b.size && memcmp(a.bytes, b.bytes, size_t(a.size)) == 0;
}

template <typename Visit>
void ForEachCursor(NetFileBlock* file, Visit visit) {
  for (int16_t id = file->firstCursor; id;) {
    CursorSlot* slot = Slot(id);
    if (!slot) return;
    visit(slot);
    id = slot->nextSlot;
  }
}

void ForgetLastKey(CursorSlot* slot) { slot->lastKey[0] = 0; }

// Positions at or after the split point move to the new block. A last entry
// that stays keeps its next position too: the old block's end reads on into
// the new block.
void RepairAfterSplit(NetFileBlock* file, int32_t from, int split, int32_t to, int prefixLength) {
  auto moved = [&](int16_t pos) { return int16_t(pos - split + prefixLength + 1); };
  ForEachCursor(file, [&](CursorSlot* slot) {
    if (slot->baseBlock == from && slot->basePos >= split) {
      slot->baseBlock = to;
      slot->basePos = moved(slot->basePos);
    }
    if (slot->lastBlock == from && slot->lastPos >= split) {
      slot->lastBlock = to;
      slot->lastPos = moved(slot->lastPos);
      slot->lastNextPos = moved(slot->lastNextPos);
      ForgetLastKey(slot);
    }
  });
}

void MoveCursorsToBlock(NetFileBlock* file, int32_t from, int32_t to, int16_t pos) {
  ForEachCursor(file, [&](CursorSlot* slot) {
    if (slot->baseBlock == from) {
      slot->baseBlock = to;
      slot->basePos = pos;
    }
    if (slot->lastBlock == from) {
      slot->lastBlock = to;
      slot->lastPos = slot->lastNextPos = pos;
      slot->lastKind = kLastNone;
      ForgetLastKey(slot);
    }
  });
}

// Freeing a block fails only when a block it needs cannot be read, which the
// cache notes as the operation's block failure: the key operation answers it.
void FreeBlockNoted(NetFileBlock* file, int32_t block) { static_cast<void>(FreeBlock(file, block)); }

CacheBuffer* AllocateWithRecovery(NetFileBlock* file) {
  int unattended = 0;
  for (;;) {
    if (CacheBuffer* block = AllocateBlock(file)) return block;
    // The file cannot grow: tell the host, which may free space, and try again.
    // A flush that fails is noted as the operation's block failure and answered with it.
    static_cast<void>(FlushAll());
    if (!ReportForRetry(kMsgFileFull, file->spec) && ++unattended >= kUnattendedAttempts) return nullptr;
  }
}

int32_t Split(NetFileBlock* file, int32_t* blockNumber, int split);
void RegisterSeparator(NetFileBlock* file, int32_t blockNumber, int level);
void RemoveRange(NetFileBlock* file, int level, int32_t blockNumber, int from, int to);

// The root never moves: when it must split, its contents go to a new block
// and the root becomes one level higher with a single separator to it.
bool GrowRoot(NetFileBlock* file, int32_t* moved) {
  CacheBuffer* fresh = AllocateWithRecovery(file);
  if (!fresh) return false;
  PinBuffer(fresh);
  CacheBuffer* root = ReadBlock(file, 1);
  if (!root) {
    UnpinBuffer(fresh);
    return false;
  }
  TABULO_NOTE_BLOCK_SOUND(rootWasSound, root);
  memcpy(fresh->data + 1, root->data + 1, size_t(root->bytesUsed));
  fresh->level = root->level;
  fresh->firstEntryPos = root->firstEntryPos;
  fresh->bytesUsed = root->bytesUsed;
  fresh->prevBlock = fresh->nextBlock = 0;
  MarkDirty(fresh);
  root->level = int16_t(root->level + 1);
  uint8_t separator[7] = {0x00, 0x04, 0, 0, 0, 0, kEndMarker};
  WriteBig32(separator + 2, uint32_t(fresh->blockNumber));
  memcpy(root->data + 1, separator, sizeof separator);
  root->firstEntryPos = 1;
  root->bytesUsed = sizeof separator;
  MarkGaveEntries(root);
  TABULO_ASSERT_STILL_SOUND(rootWasSound, fresh);
  TABULO_ASSERT_STILL_SOUND(rootWasSound, root);
  *moved = fresh->blockNumber;
  UnpinBuffer(fresh);
  return true;
}

int32_t Split(NetFileBlock* file, int32_t* blockNumber, int split) {
  if (*blockNumber == 1 && !GrowRoot(file, blockNumber)) return 0;
  CacheBuffer* fresh = AllocateWithRecovery(file);
  if (!fresh) return 0;
  PinBuffer(fresh);
  CacheBuffer* block = ReadBlock(file, *blockNumber);
  if (!block) {
    UnpinBuffer(fresh);
    return 0;
  }
  PinBuffer(block);
  TABULO_NOTE_BLOCK_SOUND(splitWasSound, block);
  // The new block's prefix: the begin markers open at the split position.
  uint8_t prefix[kBlockDataSize];
  int openAt[kPathCapacity];
  int openCount = 0;
  Entry entry;
  for (int pos = 1; pos < split; pos = entry.next) {
    if (!DecodeEntry(block, pos, &entry)) break;
    if (entry.kind == kEntrySubTree && openCount < kPathCapacity) openAt[openCount++] = pos;
    if (entry.kind == kEntryEnd && openCount > 0) --openCount;
  }
  int prefixLength = 0;
  for (int i = 0; i < openCount; ++i) {
    DecodeEntry(block, openAt[i], &entry);
    int length = entry.next - entry.pos;
    memcpy(prefix + prefixLength, block->data + entry.pos, size_t(length));
    prefixLength += length;
  }
  int moved = block->bytesUsed - split + 1;
  fresh->level = block->level;
  fresh->prevBlock = block->blockNumber;
  fresh->nextBlock = block->nextBlock;
  memcpy(fresh->data + 1, prefix, size_t(prefixLength));
  memcpy(fresh->data + 1 + prefixLength, block->data + split, size_t(moved));
  fresh->firstEntryPos = int16_t(prefixLength + 1);
  fresh->bytesUsed = int16_t(prefixLength + moved);
  block->bytesUsed = int16_t(split - 1);
  block->nextBlock = fresh->blockNumber;
  MarkDirty(fresh);
  MarkGaveEntries(block);
  TABULO_ASSERT_STILL_SOUND(splitWasSound, block);
  TABULO_ASSERT_STILL_SOUND(splitWasSound, fresh);
  int32_t freshNumber = fresh->blockNumber;
  int32_t after = fresh->nextBlock;
  bool leaf = block->level == 0;
  UnpinBuffer(block);
  UnpinBuffer(fresh);
  if (after) {
    if (CacheBuffer* following = ReadBlock(file, after)) {
      following->prevBlock = freshNumber;
      MarkDirty(following);
    }
  }
  if (leaf) RepairAfterSplit(file, *blockNumber, split, freshNumber, prefixLength);
  return freshNumber;
}

// Splits at the insertion position and chooses the side the entry goes to.
bool SplitForInsert(NetFileBlock* file, int level, TreePos* at, int need, int valueBytes) {
  int32_t left = at->block;
  int32_t right = Split(file, &left, at->pos);
  if (!right) return false;
  CacheBuffer* rightBlock = ReadBlock(file, right);
  CacheBuffer* leftBlock = ReadBlock(file, left);
  if (!rightBlock || !leftBlock) return false;
  bool goRight = valueBytes <= kSmallValueBytes ? rightBlock->bytesUsed < leftBlock->bytesUsed
                                                : FreeSpace(leftBlock) < need;
  if (rightBlock->bytesUsed < rightBlock->firstEntryPos) goRight = true;  // never leave it empty
  if (goRight) {
    *at = TreePos{right, rightBlock->firstEntryPos};  // registered once the entry is in
  } else {
    at->block = left;
    RegisterSeparator(file, right, level);
  }
  return true;
}

void RegisterSeparator(NetFileBlock* file, int32_t blockNumber, int level) {
  KeyPath separator;
  if (!BlockSeparatorPath(file, blockNumber, &separator)) return;
  SearchResult found;
  if (!SearchPath(file, separator, level + 1, &found)) return;
  if (found.found && found.entry.kind == kEntryValue && found.entry.valueLength == 4) {
    CacheBuffer* parent = ReadBlock(file, found.at.block);
    if (!parent) return;
    WriteBig32(parent->data + found.entry.valuePos, uint32_t(blockNumber));
    MarkDirty(parent);
    return;
  }
  TreePos at = found.at;
  if (found.valueInTheWay) at.pos = found.entry.next;
  uint8_t bytes[kBlockDataSize];
  for (int i = found.matched; i < separator.count; ++i) {
    int length = separator.Length(i);
    if (i + 1 < separator.count) {
      int need = EncodeEmptySubTree(separator.Segment(i), length, bytes);
      if (!InsertEntry(file, level + 1, &at, bytes, need, 1)) return;
      at.pos = int16_t(at.pos + 1 + length);  // inside the new sub-tree
    } else {
      uint8_t child[4];
      WriteBig32(child, uint32_t(blockNumber));
      int need = EncodeValueEntry(separator.Segment(i), length, child, 4, bytes);
      InsertEntry(file, level + 1, &at, bytes, need, 5);
    }
  }
}

}  // namespace

void RegisterBlockSeparator(NetFileBlock* file, int32_t blockNumber, int level) {
  RegisterSeparator(file, blockNumber, level);
}

void RemoveSeparator(NetFileBlock* file, const KeyPath& separator, int level, int32_t child) {
  SearchResult found;
  if (!SearchPath(file, separator, level, &found)) return;
  if (!found.found || found.entry.kind != kEntryValue) {
    ReportEngineError(kMsgRangeEndLost, file->spec);
    return;
  }
  CacheBuffer* parent = ReadBlock(file, found.at.block);
  if (!parent || ChildOf(parent, found.entry) != child) {
    ReportEngineError(kMsgRangeEndLost, file->spec);
    return;
  }
  RemoveEntry(file, level, found.at);
  // An index sub-tree left without separators goes too.
  for (int outer = separator.count - 1; outer >= 1; --outer) {
    KeyPath enclosing = separator;
    enclosing.Truncate(outer);
    if (!SearchPath(file, enclosing, level, &found) || !found.found ||
        found.entry.kind != kEntrySubTree)
      return;
    TreePos inside{found.at.block, found.entry.next};
    Entry first;
    if (!EntryAt(file, &inside, &first) || first.kind != kEntryEnd) return;
    RemoveEntry(file, level, found.at);
  }
}

namespace {

// Index levels hold separators whose last segments are the empty key (of a
// block that starts with a begin) and FF FF (of one that starts with an end
// marker); so a block left holding one entry can get the separator path the
// next block already has: a lone begin K (K and the empty segment) before a
// block starting with K's empty key, or a lone FF FF key before a block
// starting with the end marker. Registering it would take the next block's
// separator over. Instead the entry goes in front of the next block's first
// entry (a begin is already the last of that block's context prefix), whose
// separator stays the same path, and the emptied block is freed; its own
// separator has been removed. False when the block is no such block, or when
// the next block has no room (nothing changed then).
bool FoldIntoNext(NetFileBlock* file, int level, int32_t blockNumber, const KeyPath& separator) {
  CacheBuffer* block = ReadBlock(file, blockNumber);
  Entry entry;
  if (!block || !DecodeEntry(block, block->firstEntryPos, &entry) || entry.next != block->bytesUsed + 1 ||
      block->nextBlock <= 1)
    return false;
  const bool begin = entry.kind == kEntrySubTree;
  uint8_t moved[kBlockDataSize];
  const int need = entry.next - entry.pos;
  memcpy(moved, block->data + entry.pos, size_t(need));
  int32_t nextNumber = block->nextBlock;
  KeyPath nextSeparator;
  if (!BlockSeparatorPath(file, nextNumber, &nextSeparator) || !SamePath(nextSeparator, separator)) return false;
  CacheBuffer* next = ReadBlock(file, nextNumber);
  if (!next || next->prevBlock != blockNumber || next->level != level) return false;
  int16_t first = next->firstEntryPos;
  if (begin) {
    int lastBegin = 0;
    for (int pos = 1; pos < first; pos = entry.next) {
      if (!DecodeEntry(next, pos, &entry)) return false;
      if (entry.kind == kEntrySubTree) lastBegin = pos;
    }
    if (lastBegin == 0 || first - lastBegin != need || memcmp(next->data + lastBegin, moved, size_t(need)) != 0)
      return false;
    next->firstEntryPos = int16_t(lastBegin);
  } else {
    if (FreeSpace(next) < need) return false;
    memmove(next->data + first + need, next->data + first, size_t(next->bytesUsed - first + 1));
    memcpy(next->data + first, moved, size_t(need));
    next->bytesUsed = int16_t(next->bytesUsed + need);
    if (level == 0) RepairAfterInsert(file, nextNumber, first, need);
  }
  MarkDirty(next);
  if (level == 0) MoveCursorsToBlock(file, blockNumber, nextNumber, next->firstEntryPos);
  FreeBlockNoted(file, blockNumber);
  return true;
}

void RemoveRange(NetFileBlock* file, int level, int32_t blockNumber, int from, int to) {
  CacheBuffer* block = ReadBlock(file, blockNumber);
  if (!block) return;
  bool leftmost = IsLeftmost(block);
  bool firstChanges = !leftmost && from <= block->firstEntryPos;
  KeyPath oldSeparator;
  if (firstChanges && !BlockSeparatorPath(file, blockNumber, &oldSeparator)) firstChanges = false;
  block = ReadBlock(file, blockNumber);
  if (!block) return;
  if (from < block->firstEntryPos) block->firstEntryPos = int16_t(from);
  memmove(block->data + from, block->data + to, size_t(block->bytesUsed - to + 1));
  block->bytesUsed = int16_t(block->bytesUsed - (to - from));
  MarkDirty(block);
  if (level == 0) RepairAfterRemove(file, blockNumber, from, to);
  if (block->bytesUsed < block->firstEntryPos && !leftmost && firstChanges) {
    int32_t next = block->nextBlock;
    if (level == 0 && next) {
      if (CacheBuffer* following = ReadBlock(file, next))
        MoveCursorsToBlock(file, blockNumber, next, following->firstEntryPos);
    }
    RemoveSeparator(file, oldSeparator, level + 1, blockNumber);
    FreeBlockNoted(file, blockNumber);
    return;
  }
  if (firstChanges) {
    KeyPath newSeparator;
    if (BlockSeparatorPath(file, blockNumber, &newSeparator) && !SamePath(newSeparator, oldSeparator)) {
      RemoveSeparator(file, oldSeparator, level + 1, blockNumber);
      if (!FoldIntoNext(file, level, blockNumber, newSeparator)) RegisterSeparator(file, blockNumber, level);
    }
  }
}

// Number of begin markers in a block's context prefix.
int PrefixDepth(CacheBuffer* block) {
  int depth = 0;
  Entry entry;
  for (int pos = 1; pos < block->firstEntryPos; pos = entry.next) {
    if (!DecodeEntry(block, pos, &entry)) break;
    if (entry.kind == kEntrySubTree) ++depth;
    if (entry.kind == kEntryEnd) --depth;
  }
  return depth;
}

}  // namespace

bool BlockSeparatorPath(NetFileBlock* file, int32_t blockNumber, KeyPath* path) {
  CacheBuffer* block = ReadBlock(file, blockNumber);
  if (!block) return false;
  int16_t first = block->firstEntryPos;
  if (!PathAtPosition(file, TreePos{blockNumber, first}, path)) return false;
  block = ReadBlock(file, blockNumber);
  Entry entry;
  if (!block || !DecodeEntry(block, first, &entry)) return false;
  if (entry.kind == kEntryEnd) return path->Append(kEndSeparatorKey, 2);
  if (!path->Append(entry.key, entry.keyLength)) return false;
  // A block that starts with a sub-tree begin K is separated by K followed by
  // the empty segment: below every entry inside K, above K's own path, and
  // never equal to the separator of a block starting inside K (no entry has
  // an empty key there), which [00] would be when K's first entry is [00].
  return entry.kind != kEntrySubTree || path->Append(nullptr, 0);
}

bool InsertEntry(NetFileBlock* file, int level, TreePos* at, const uint8_t* bytes, int need,
                 int valueBytes) {
  CacheBuffer* block = ReadBlock(file, at->block);
  if (!block) return false;
  // Inserting before a block's first entry goes to the end of the block before:
  // separators change as rarely as possible.
  if (at->pos == block->firstEntryPos && !IsLeftmost(block)) {
    block = ReadBlock(file, block->prevBlock);
    if (!block) return false;
    *at = TreePos{block->blockNumber, int16_t(block->bytesUsed + 1)};
  }
  if (FreeSpace(block) < need && at->pos <= block->bytesUsed) {
    Entry entry;
    if (DecodeEntry(block, at->pos, &entry) && entry.kind == kEntryEnd && entry.next <= block->bytesUsed) {
      int32_t left = at->block;
      int32_t right = Split(file, &left, entry.next);
      if (!right) return false;
      at->block = left;
      RegisterSeparator(file, right, level);
    }
    block = ReadBlock(file, at->block);
    if (!block) return false;
  }
  for (int round = 0; round < 2 && FreeSpace(block) < need; ++round) {
    if (!SplitForInsert(file, level, at, need, valueBytes)) return false;
    block = ReadBlock(file, at->block);
    if (!block) return false;
  }
  if (FreeSpace(block) < need) return false;
  TABULO_NOTE_BLOCK_SOUND(insertWasSound, block);
  memmove(block->data + at->pos + need, block->data + at->pos, size_t(block->bytesUsed - at->pos + 1));
  memcpy(block->data + at->pos, bytes, size_t(need));
  block->bytesUsed = int16_t(block->bytesUsed + need);
  MarkDirty(block);
  TABULO_ASSERT_STILL_SOUND(insertWasSound, block);
  if (level == 0) RepairAfterInsert(file, at->block, at->pos, need);
  if (at->pos == block->firstEntryPos && !IsLeftmost(block)) RegisterSeparator(file, at->block, level);
  return true;
}

bool RemoveEntry(NetFileBlock* file, int level, TreePos at) {
  Entry entry;
  if (!EntryAt(file, &at, &entry)) return false;
  if (entry.kind != kEntrySubTree) {
    RemoveRange(file, level, at.block, entry.pos, entry.next);
    return true;
  }
  KeyPath open;
  if (!PathAtPosition(file, at, &open)) return false;
  int depth = open.count;  // sub-trees open around the removed one
  CacheBuffer* block = ReadBlock(file, at.block);
  if (!block) return false;
  int nesting = 1;
  Entry inner;
  int pos = entry.next;
  while (pos <= block->bytesUsed && nesting > 0) {
    if (!DecodeEntry(block, pos, &inner)) return false;
    nesting += inner.kind == kEntrySubTree ? 1 : inner.kind == kEntryEnd ? -1 : 0;
    pos = inner.next;
  }
  int32_t next = block->nextBlock;
  RemoveRange(file, level, at.block, entry.pos, nesting == 0 ? pos : block->bytesUsed + 1);
  // The sub-tree goes on in later blocks: there it starts at its begin marker
  // inside each block's context prefix.
  for (int32_t budget = BlockCountOf(file); nesting > 0 && next > 1 && budget > 0; --budget) {
    block = ReadBlock(file, next);
    if (!block) return false;
    int32_t following = block->nextBlock;
    int start = 1;
    for (int i = 0; i < depth; ++i) {
      if (!DecodeEntry(block, start, &inner)) return false;
      start = inner.next;
    }
    nesting = PrefixDepth(block) - depth;
    pos = block->firstEntryPos;
    while (pos <= block->bytesUsed && nesting > 0) {
      if (!DecodeEntry(block, pos, &inner)) return false;
      nesting += inner.kind == kEntrySubTree ? 1 : inner.kind == kEntryEnd ? -1 : 0;
      pos = inner.next;
    }
    RemoveRange(file, level, next, start, nesting == 0 ? pos : block->bytesUsed + 1);
    next = following;
  }
  if (nesting > 0) ReportEngineError(kMsgRangeEndLost, file->spec);
  return true;
}

void RepairAfterInsert(NetFileBlock* file, int32_t block, int pos, int need) {
  ForEachCursor(file, [&](CursorSlot* slot) {
    if (slot->baseBlock == block && slot->basePos > pos) slot->basePos = int16_t(slot->basePos + need);
    if (slot->lastBlock != block) return;
    bool moved = false;
    // A last entry keeps being named when something is inserted just before
    // it; only an insertion point (kind none) stays and so names the new entry.
    bool namesEntry = slot->lastKind != kLastNone;
    if (slot->lastPos > pos || (namesEntry && slot->lastPos == pos)) {
      slot->lastPos = int16_t(slot->lastPos + need);
      moved = true;
    }
    if (slot->lastNextPos > pos) {
      slot->lastNextPos = int16_t(slot->lastNextPos + need);
      moved = true;
    }
    if (moved) ForgetLastKey(slot);
  });
}

void RepairAfterRemove(NetFileBlock* file, int32_t block, int from, int to) {
  auto collapse = [&](int16_t& pos) {
    if (pos >= to) pos = int16_t(pos - (to - from));
    else if (pos > from) pos = int16_t(from);
    else return false;
    return true;
  };
  ForEachCursor(file, [&](CursorSlot* slot) {
    if (slot->baseBlock == block) collapse(slot->basePos);
    if (slot->lastBlock != block) return;
    bool removed = slot->lastPos >= from && slot->lastPos < to;
    bool moved = collapse(slot->lastPos);
    moved |= collapse(slot->lastNextPos);
    if (removed) slot->lastKind = kLastNone;
    if (moved || removed) ForgetLastKey(slot);
  });
}

}  // namespace tabulo::engine
