// Compaction: the used blocks at the end of the file move into the lowest
// free blocks, the links and separators naming them follow, and the file is
// cut after its last used block. A free list that is damaged (a number out of
// range, a loop, a block not marked free) stops the pass before anything
// changes. Cursors standing in a moved block are carried along with it.
#include <vector>

#include "core/byte_order.h"
#include "file/database_file.h"
#include "maintenance/cursor_moves.h"
#include "maintenance/maintenance.h"
#include "maintenance/progress_display.h"
#include "os/os_file_layer.h"
#include "tree/keyed_tree.h"

namespace tabulo::engine {
namespace {

constexpr int16_t kCompactionStrings = 7084;

// The entry naming `child` in one index block, or 0.
int FindChildEntry(CacheBuffer* block, int32_t child, Entry* found) {
  Entry entry;
  for (int pos = block->firstEntryPos; pos >= 1 && pos <= block->bytesUsed; pos = entry.next) {
    if (!DecodeEntry(block, pos, &entry)) return 0;
    if (ChildOf(block, entry) == child) {
      *found = entry;
      return pos;
    }
  }
  return 0;
}

bool WriteChild(CacheBuffer* parent, const Entry& entry, int32_t to) {
  WriteBig32(parent->data + entry.valuePos, uint32_t(to));
  MarkDirty(parent);
  return true;
}

// Points the separator of block `from` one level up at block `to`. The
// separator is looked for by its path; separators of end markers can share a
// path with the next block's, so the search's block and its neighbours on the
// level are then scanned for the child number. False when none names it.
bool RepointSeparator(NetFileBlock* file, int32_t from, int32_t to, int level) {
  KeyPath separator;
  if (!BlockSeparatorPath(file, from, &separator)) return false;
  SearchResult found;
  if (!SearchPath(file, separator, level + 1, &found)) return false;
  CacheBuffer* parent = ReadBlock(file, found.at.block);
  if (!parent) return false;
  Entry entry;
  if (found.found && ChildOf(parent, found.entry) == from) return WriteChild(parent, found.entry, to);
  int32_t budget = BlockCountOf(file);
  for (int direction = 0; direction < 2; ++direction) {
    int32_t number = found.at.block;
    for (int32_t steps = 0; number > 0 && steps < budget; ++steps) {
      parent = ReadBlock(file, number);
      if (!parent || parent->level != level + 1) break;
      if (FindChildEntry(parent, from, &entry)) return WriteChild(parent, entry, to);
      if (number == 1) break;  // the root's links are the free list and the block count
      number = direction == 0 ? parent->prevBlock : parent->nextBlock;
    }
  }
  return false;
}

// A live block whose neighbours name it, so that it can be moved.
bool Movable(NetFileBlock* file, int32_t number, CacheBuffer* block, int32_t count) {
  if (block->level < 0) return false;
  int32_t prev = block->prevBlock, next = block->nextBlock;
  if (prev < 0 || prev > count || next < 0 || next > count) return false;
  if (prev) {
    CacheBuffer* before = ReadBlock(file, prev);
    if (!before || before->nextBlock != number) return false;
  }
  if (next) {
    CacheBuffer* after = ReadBlock(file, next);
    if (!after || after->prevBlock != number) return false;
  }
  return true;
}

bool MoveBlock(NetFileBlock* file, int32_t from, int32_t to, int32_t count) {
  CacheBuffer* moving = ReadBlock(file, from);
  if (!moving || !Movable(file, from, moving, count)) return false;
  int level = ReadBlock(file, from)->level;
  if (!RepointSeparator(file, from, to, level)) return false;
  moving = ReadBlock(file, from);
  if (!moving) return false;
  int32_t prev = moving->prevBlock, next = moving->nextBlock;
  if (prev) {
    CacheBuffer* before = ReadBlock(file, prev);
    if (!before) return false;
    before->nextBlock = to;
    MarkDirty(before);
  }
  if (next) {
    CacheBuffer* after = ReadBlock(file, next);
    if (!after) return false;
    after->prevBlock = to;
    MarkDirty(after);
  }
  moving = ReadBlock(file, from);
  if (!moving) return false;
  PinBuffer(moving);
  CacheBuffer* hole = ReadBlock(file, to);
  if (!hole) {
    UnpinBuffer(moving);
    return false;
  }
  ExchangeBlocks(moving, hole);
  MarkDirty(moving);
  UnpinBuffer(moving);
  if (level == 0) MoveCursorPositions(file, from, to, 0, 0, 0);
  return true;
}

}  // namespace

int16_t CompactFile(NetFileBlock* file) {
  ProgressDisplay progress(kProgressCompaction, false, file, 0);
  return CompactFile(file, progress);
}

// The moves and the cut of the file; an error may leave them half done.
static int16_t MoveBlocksDown(NetFileBlock* file, ProgressDisplay& progress);

// A compaction the disk stopped part of the way (blocks moved, links and
// separators half changed, the file not yet cut) is given up: the file goes
// back to its last flush rather than keep a half-moved tree.
int16_t CompactFile(NetFileBlock* file, ProgressDisplay& progress) {
  int16_t result = MoveBlocksDown(file, progress);
  // The compaction's result is the answer; the abandoned journal failing too adds nothing.
  if (result != kMaintenanceSound && result != kMaintenanceDamaged) static_cast<void>(AbandonUnflushedChanges(file));
  return result;
}

static int16_t MoveBlocksDown(NetFileBlock* file, ProgressDisplay& progress) {
  if (file->flags & kFileReadOnly) return kMaintenanceSound;
  ClearBlockFailure();
  CacheBuffer* root = ReadBlock(file, 1);
  if (!root) return BlockFailureOr(kErrEndOfFile);
  int32_t head = root->prevBlock, count = root->nextBlock;
  if (head == 0) return kMaintenanceSound;
  if (count < 2 || count > kMaxBlockNumber) return kMaintenanceDamaged;
  progress.Range(0, 0);
  progress.Text(1, kCompactionStrings, 8);
  std::vector<bool> isFree(size_t(count) + 1, false);
  int32_t lowestFree = count + 1;
  for (int32_t number = head; number;) {
    if (number < 2 || number > count || isFree[size_t(number)]) return kMaintenanceDamaged;
    CacheBuffer* block = ReadBlock(file, number);
    if (!block) return BlockFailureOr(kErrEndOfFile);
    if (block->level != -1) return kMaintenanceDamaged;
    isFree[size_t(number)] = true;
    if (number < lowestFree) lowestFree = number;
    progress.Step(0);
    number = block->prevBlock;
  }
  auto nextFreeAbove = [&](int32_t c) {
    for (++c; c <= count && !isFree[size_t(c)]; ++c) {
    }
    return c;
  };
  auto nextUsedBelow = [&](int32_t i) {
    for (--i; i > 1 && isFree[size_t(i)]; --i) {
    }
    return i;
  };
  int32_t c = lowestFree, i = nextUsedBelow(count + 1);
  int32_t moves = 0;
  for (int32_t a = c, b = i; a < b; a = nextFreeAbove(a), b = nextUsedBelow(b)) ++moves;
  progress.Range(moves + 5, 0);
  progress.Text(1, kCompactionStrings, 7);
  int16_t result = kMaintenanceSound;
  while (c < i) {
    if (!MoveBlock(file, i, c, count)) {
      // A block the disk would not give or take stops the pass where it is:
      // the free list and the file's length stay as they were.
      if (BlockFailure() != kEngineNoErr) return BlockFailure();
      result = kMaintenanceDamaged;
      break;
    }
    isFree[size_t(c)] = false;
    isFree[size_t(i)] = true;
    c = nextFreeAbove(c);
    i = nextUsedBelow(i);
    progress.Step(--moves);
  }
  // Whatever holes are left below the last used block form the new free
  // list: the lowest last, each higher one pointing to the one below.
  int32_t newHead = 0;
  for (int32_t number = 2; number < i; ++number) {
    if (!isFree[size_t(number)]) continue;
    CacheBuffer* block = ReadBlock(file, number);
    if (!block) return BlockFailureOr(kErrEndOfFile);
    block->level = -1;
    block->prevBlock = newHead;
    block->nextBlock = 0;
    block->firstEntryPos = 0;
    block->bytesUsed = 0;
    MarkDirty(block);
    newHead = number;
  }
  root = ReadBlock(file, 1);
  if (!root) return BlockFailureOr(kErrEndOfFile);
  root->prevBlock = newHead;
  root->nextBlock = i;
  MarkDirty(root);
  // The file is cut only once every moved block is on the disk; a buffer that
  // could not be written stays in the cache for a later flush.
  EngineErr flushed = FlushFile(file);
  if (flushed != kEngineNoErr) return flushed;
  DropFile(file);
  progress.Step(0);
  EngineErr error = SetFileLength(file, uint32_t(i + 2) * kBlockSize);
  NoteModification();
  return error != kEngineNoErr ? error : result;
}

}  // namespace tabulo::engine

int16_t LocalCompress(int16_t cursor) {
  NetFileBlock* file = LocalGetFilePtr(cursor);
  if (!file || !file->osHandle) return int16_t(kErrEndOfFile);
  // A file's leaves are refilled before its blocks move down: each leaf
  // takes in what fits of the one after it, the emptied ones are freed, and
  // those blocks go with the others. A free list found damaged stops the pass before anything
  // is merged into it.
  int16_t result = tabulo::engine::CompactFile(file);
  if (result != kMaintenanceSound || (file->flags & kFileReadOnly)) return result;
  tabulo::engine::ClearBlockFailure();
  const int32_t freed = tabulo::engine::SqueezeFile(file, tabulo::engine::SqueezeMode::kRefill);
  if (EngineErr failed = tabulo::engine::BlockFailure()) return failed;
  return freed > 0 ? tabulo::engine::CompactFile(file) : result;
}
