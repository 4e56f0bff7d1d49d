// Searching the keyed entry tree: descent through the index levels to the
// block that holds a path, and the scan of one level for a path.
#include <cstring>

#include "startup/engine_callbacks.h"
#include "tree/keyed_tree.h"

namespace tabulo::engine {

bool KeyPath::Append(const uint8_t* key, int length) {
  if (size + 1 + length > kPathCapacity || count >= kPathCapacity) return false;
  offset[count++] = uint8_t(size);
  bytes[size] = uint8_t(length);
  if (length) memcpy(bytes + size + 1, key, size_t(length));
  size += 1 + length;
  return true;
}

void KeyPath::Truncate(int segments) {
  if (segments >= count) return;
  count = segments < 0 ? 0 : segments;
  size = count ? offset[count - 1] + 1 + bytes[offset[count - 1]] : 0;
}

bool ParseKeyPath(const uint8_t* path, KeyPath* out, bool* trailingEmpty) {
  *out = KeyPath();
  *trailingEmpty = false;
  int total = path[0];
  int at = 1;
  while (at <= total) {
    int length = path[at];
    if (length == 0) {
      *trailingEmpty = true;
      break;
    }
    if (length > kMaxKeyLength || at + length > total) return false;
    if (!out->Append(path + at + 1, length)) return false;
    at += 1 + length;
  }
  return true;
}

int32_t BlockCountOf(NetFileBlock* file) {
  CacheBuffer* root = ReadBlock(file, 1);
  return root ? root->nextBlock : 0;
}

namespace {

bool Damaged(NetFileBlock* file) {
  ReportEngineError(kMsgSubTreeLost, file->spec);
  return false;
}

// The next block of the same level; null when there is none or when the
// link is not matched by the next block's own header (a damaged file).
CacheBuffer* NextOfLevel(NetFileBlock* file, CacheBuffer* block) {
  if (block->blockNumber == 1 || block->nextBlock <= 1) return nullptr;
  int32_t number = block->blockNumber;
  int16_t level = block->level;
  CacheBuffer* next = ReadBlock(file, block->nextBlock);
  if (!next || next->prevBlock != number || next->level != level) return nullptr;
  return next;
}

// The last child number in a block's entries, or (first = true) the first one.
int32_t ChildInBlock(CacheBuffer* block, bool first) {
  int32_t found = 0;
  Entry entry;
  for (int pos = block->firstEntryPos; pos <= block->bytesUsed; pos = entry.next) {
    if (!DecodeEntry(block, pos, &entry)) return found;
    int32_t child = ChildOf(block, entry);
    if (child) {
      found = child;
      if (first) return found;
    }
  }
  return found;
}

// When no separator at or below the path was passed: the last separator of
// the nearest earlier block of the level, else the block's own first one.
int32_t FallbackChild(NetFileBlock* file, CacheBuffer* block) {
  int32_t own = block->blockNumber;
  CacheBuffer* earlier = block;
  for (int32_t budget = BlockCountOf(file); budget > 0 && earlier->blockNumber != 1 && earlier->prevBlock > 1;
       --budget) {
    earlier = ReadBlock(file, earlier->prevBlock);
    if (!earlier) return 0;
    if (int32_t child = ChildInBlock(earlier, false)) return child;
  }
  CacheBuffer* again = ReadBlock(file, own);
  return again ? ChildInBlock(again, true) : 0;
}

enum class ScanMode { Descend, Exact };

// Scans one level from position 1 of `block`. Descend: *child gets the block
// to read one level down. Exact: the result says found, in the way, or the
// insertion point.
bool ScanLevel(NetFileBlock* file, CacheBuffer* block, const KeyPath& path, ScanMode mode,
               SearchResult* result, int32_t* child) {
  int depth = 0, skip = 0, pos = 1;
  int32_t lastChild = 0;
  int32_t crossings = -1;  // set at the first crossing: a damaged chain cannot make the scan endless
  Entry entry;
  bool descend = mode == ScanMode::Descend;
  for (;;) {
    if (pos > block->bytesUsed) {
      if (crossings < 0) crossings = BlockCountOf(file);
      block = --crossings > 0 ? NextOfLevel(file, block) : nullptr;
      if (!block) return Damaged(file);
      pos = block->firstEntryPos;  // its prefix repeats the sub-trees open here
      continue;
    }
    if (!DecodeEntry(block, pos, &entry)) return Damaged(file);
    if (skip > 0 || (entry.kind != kEntryEnd && depth >= path.count)) {
      if (entry.kind == kEntrySubTree) ++skip;
      else if (entry.kind == kEntryEnd) --skip;
      else if (descend && ChildOf(block, entry)) lastChild = ChildOf(block, entry);
      pos = entry.next;
      continue;
    }
    if (entry.kind != kEntryEnd) {
      int order = CompareKeys(entry.key, entry.keyLength, path.Segment(depth), path.Length(depth));
      bool lastSegment = depth + 1 == path.count;
      if (order < 0) {
        if (entry.kind == kEntrySubTree) skip = 1;
        else if (descend && ChildOf(block, entry)) lastChild = ChildOf(block, entry);
        pos = entry.next;
        continue;
      }
      if (order == 0 && entry.kind == kEntrySubTree && !lastSegment) {
        ++depth;
        pos = entry.next;
        continue;
      }
      if (order == 0 && entry.kind == kEntryValue) {
        if (descend) {
          if (ChildOf(block, entry)) lastChild = ChildOf(block, entry);
          if (!lastSegment) {
            pos = entry.next;
            continue;
          }
        } else {
          result->found = lastSegment;
          result->valueInTheWay = !lastSegment;
        }
      } else if (order == 0 && !descend) {
        result->found = true;  // a sub-tree begin matching the whole path
      }
    }
    if (descend) {
      *child = lastChild ? lastChild : FallbackChild(file, block);
      return *child != 0 || Damaged(file);
    }
    result->matched = depth;
    result->at = TreePos{block->blockNumber, int16_t(pos)};
    result->entry = entry;
    if (pos < block->firstEntryPos) {
      // The scan stopped inside a context prefix: the index sent it too far.
      ReportEngineError(kMsgSubTreeLost, file->spec);
      result->found = result->valueInTheWay = false;
      result->at.pos = block->firstEntryPos;
    }
    return true;
  }
}

}  // namespace

bool SearchPath(NetFileBlock* file, const KeyPath& path, int level, SearchResult* result) {
  *result = SearchResult();
  CacheBuffer* block = ReadBlock(file, 1);
  if (!block) return false;
  while (block->level > level) {
    int16_t expected = int16_t(block->level - 1);
    int32_t child = 0;
    if (!ScanLevel(file, block, path, ScanMode::Descend, result, &child)) return false;
    block = ReadBlock(file, child);
    if (!block) return false;
    if (block->level != expected) return Damaged(file);
  }
  if (block->level != level) return Damaged(file);
  return ScanLevel(file, block, path, ScanMode::Exact, result, nullptr);
}

bool PathAtPosition(NetFileBlock* file, TreePos position, KeyPath* path) {
  *path = KeyPath();
  CacheBuffer* block = ReadBlock(file, position.block);
  if (!block) return false;
  Entry entry;
  for (int pos = 1; pos < position.pos && pos <= block->bytesUsed; pos = entry.next) {
    if (!DecodeEntry(block, pos, &entry)) return Damaged(file);
    if (entry.kind == kEntrySubTree && !path->Append(entry.key, entry.keyLength)) return false;
    if (entry.kind == kEntryEnd) path->Truncate(path->count - 1);
  }
  return true;
}

bool EntryAt(NetFileBlock* file, TreePos* at, Entry* entry) {
  CacheBuffer* block = ReadBlock(file, at->block);
  if (!block) return false;
  for (int32_t budget = BlockCountOf(file); at->pos > block->bytesUsed; --budget) {
    block = budget > 0 ? NextOfLevel(file, block) : nullptr;
    if (!block) return false;
    *at = TreePos{block->blockNumber, block->firstEntryPos};
  }
  return DecodeEntry(block, at->pos, entry) || Damaged(file);
}

}  // namespace tabulo::engine
