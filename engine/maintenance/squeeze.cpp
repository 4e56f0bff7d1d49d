// Squeezing: each leaf takes in the entries of the leaf after it while they
// fit, and the emptied leaf is freed. Index levels are left as they are.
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

}  // namespace

int32_t SqueezeFile(NetFileBlock* file) {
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
      current = next;
      next = following->nextBlock;
      continue;
    }
    KeyPath separator;
    if (!BlockSeparatorPath(file, next, &separator)) break;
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
