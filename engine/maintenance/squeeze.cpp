// Squeezing: each leaf takes in the entries of the leaf after it while they
// fit, and the emptied leaf is freed; refilling also moves in the leading
// value entries of a leaf that does not fit whole, and enters that leaf's
// new separator. Index levels are not merged.
#include <cstring>

#include "file/cursor_table.h"
#include "file/database_file.h"
#include "maintenance/cursor_moves.h"
#include "maintenance/maintenance.h"
#include "maintenance/progress_display.h"
#include "tree/keyed_tree.h"

namespace tabulo::engine {
namespace {

constexpr int32_t kBlocksOneChangeMayTake = 8;
constexpr int32_t kEnoughFreedBlocks = 16;

// True when the separator one level above the leaves that is found by the
// path of leaf `child`'s first entry names that leaf. Separators of blocks
// that begin with a sub-tree marker can share a path with a neighbour's;
// such a leaf is left as it is rather than have the wrong separator taken.
bool SeparatorNamesLeaf(NetFileBlock* file, int32_t child, KeyPath* separator) {
  if (!BlockSeparatorPath(file, child, separator)) return false;
  SearchResult found;
  if (!SearchPath(file, *separator, 1, &found) || !found.found || found.entry.kind != kEntryValue) return false;
  CacheBuffer* parent = ReadBlock(file, found.at.block);
  return parent && ChildOf(parent, found.entry) == child;
}

// Moves the leading value entries of leaf `next` that fit into the room left
// in leaf `current` (its neighbour before it): the entries keep their order,
// cursors follow them, and `next`'s separator is entered anew. False when
// nothing moved or a step failed (the failure stays recorded).
bool Refill(NetFileBlock* file, int32_t current, int32_t next) {
  CacheBuffer* following = ReadBlock(file, next);
  CacheBuffer* block = ReadBlock(file, current);
  if (!following || !block) return false;
  const int firstEntry = following->firstEntryPos, used = block->bytesUsed, room = kBlockDataSize - used;
  int cut = firstEntry;
  Entry entry;
  // Only value entries move, and the leaf keeps a value entry first: its
  // new separator is then a plain key no other block's can equal.
  int last = firstEntry;
  while (cut <= following->bytesUsed && DecodeEntry(following, cut, &entry) && entry.kind == kEntryValue &&
         entry.next - firstEntry <= room && entry.next <= following->bytesUsed) {
    Entry after;
    if (!DecodeEntry(following, entry.next, &after)) break;
    if (after.kind == kEntryValue) last = entry.next;
    cut = entry.next;
  }
  cut = last;
  if (cut == firstEntry) return false;
  KeyPath separator;
  if (!SeparatorNamesLeaf(file, next, &separator)) return false;
  following = ReadBlock(file, next);
  block = ReadBlock(file, current);
  if (!following || !block) return false;
  const int moved = cut - firstEntry;
  memcpy(block->data + used + 1, following->data + firstEntry, size_t(moved));
  block->bytesUsed = int16_t(used + moved);
  memmove(following->data + firstEntry, following->data + cut, size_t(following->bytesUsed - cut + 1));
  following->bytesUsed = int16_t(following->bytesUsed - moved);
  MarkDirty(block);
  // The giver is written after the receiver: no entry is ever only in a block not yet written.
  MarkGaveEntries(following);
  MoveCursorRange(file, next, current, firstEntry, cut, used + 1 - firstEntry);
  RemoveSeparator(file, separator, 1, next);
  RegisterBlockSeparator(file, next, 0);
  return BlockFailure() == kEngineNoErr;
}

}  // namespace

int32_t SqueezeFile(NetFileBlock* file, SqueezeMode mode) {
  if (file->flags & kFileReadOnly) return 0;
  ProgressDisplay progress(kProgressSqueeze, true, file, 0);
  int32_t freed = 0;
  int32_t current = 2;
  CacheBuffer* first = ReadBlock(file, current);
  if (!first || first->level != 0) return 0;
  int32_t next = first->nextBlock;
  for (int32_t budget = BlockCountOf(file); next > 1 && budget-- > 0 && !progress.Step(0);) {
    CacheBuffer* following = ReadBlock(file, next);
    if (!following || following->level != 0 || following->prevBlock != current) break;
    int firstEntry = following->firstEntryPos;
    int entries = following->bytesUsed - firstEntry + 1;
    CacheBuffer* block = ReadBlock(file, current);
    if (!block) break;
    int used = block->bytesUsed;
    if (entries > kBlockDataSize - used || entries < 0) {
      if (mode == SqueezeMode::kRefill && entries > 0 && !Refill(file, current, next) && BlockFailure()) break;
      following = ReadBlock(file, next);
      if (!following) break;
      current = next;
      next = following->nextBlock;
      continue;
    }
    KeyPath separator;
    if (!SeparatorNamesLeaf(file, next, &separator)) {
      following = ReadBlock(file, next);
      if (!following) break;
      current = next;
      next = following->nextBlock;
      continue;
    }
    following = ReadBlock(file, next);
    block = ReadBlock(file, current);
    if (!following || !block) break;
    PinBuffer(block);
    memcpy(block->data + used + 1, following->data + firstEntry, size_t(entries));
    block->bytesUsed = int16_t(used + entries);
    MarkDirty(block);
    MoveCursorPositions(file, next, current, firstEntry, used - firstEntry + 1, used + 1);
    RemoveSeparator(file, separator, 1, next);
    EngineErr error = FreeBlock(file, next);  // also links the current block to the one after
    UnpinBuffer(block);
    ++freed;
    if (error != kEngineNoErr) break;  // the failure stays recorded for the caller
    block = ReadBlock(file, current);
    if (!block) break;
    next = block->nextBlock;
  }
  if (freed) NoteModification();
  return freed;
}

void SqueezeWhenFull(NetFileBlock* file) {
  if (file->flags & (kFileReadOnly | kFileSpaceLow)) return;
  CacheBuffer* root = ReadBlock(file, 1);
  // A change can take a few blocks: a leaf split, index splits, a new root level.
  if (!root || root->prevBlock != 0 || root->nextBlock < kMaxBlockNumber - kBlocksOneChangeMayTake) return;
  if (SqueezeFile(file) < kEnoughFreedBlocks) file->flags |= kFileSpaceLow;
}

}  // namespace tabulo::engine

int32_t LocalSqueeze(int16_t cursor) {
  NetFileBlock* file = LocalGetFilePtr(cursor);
  return file && file->osHandle ? tabulo::engine::SqueezeFile(file) : 0;
}
