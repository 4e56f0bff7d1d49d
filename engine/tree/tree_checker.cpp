// The tree invariant checker.
#include "tree/tree_checker.h"

#include <cstring>
#include <string>
#include <vector>

#include "cache/block_cache.h"
#include "os/os_file_layer.h"
#include "tree/keyed_tree.h"

namespace tabulo::engine {
namespace {

// Checks a file's tree from the root level down to the leaves, then the free list, and stops at
// the first fault with a text naming it. WalkLevel follows one level's block chain and collects
// its blocks and, on index levels, the separators found there. CheckTree holds those separators
// against the blocks of the level below, and the first one's child is where that next walk starts.
// One `seen` table serves all the walks and the free list, so a block used in two places shows up
// at its second use.
struct Separator {
  std::string path;  // KeyPath bytes
  int32_t child;
};

std::string PathBytes(const KeyPath& path) {
  return std::string(reinterpret_cast<const char*>(path.bytes), size_t(path.size));
}

std::string At(int32_t block, int pos) {
  return " (block " + std::to_string(block) + ", position " + std::to_string(pos) + ")";
}

struct LevelWalk {
  std::vector<int32_t> blocks;
  std::vector<Separator> separators;  // index levels: every value entry in order
  int64_t entries = 0;
};

// Walks one level's chain, checking every block and the flattened sequence.
std::string WalkLevel(NetFileBlock* file, int32_t leftmost, int level, int32_t blockCount,
                      std::vector<uint8_t>& seen, LevelWalk* walk) {
  // These stacks move together: a begin pushes on each, an end marker pops each. lastKey and
  // haveLast hold one element more than openBegins, for the top level, so back() stays valid when
  // no sub-tree is open.
  std::vector<std::string> openBegins;           // encoded begin markers open now
  std::vector<std::string> lastKey(1);           // last key at each depth
  std::vector<bool> haveLast(1, false);
  KeyPath path;                                  // keys of the open sub-trees
  bool closed = false;
  int32_t previous = 0;
  bool lastWasBegin = false;
  for (int32_t number = leftmost; number;) {
    // The range test must come before `seen` is indexed. Marking blocks also bounds the walk: a
    // chain that loops fails at the first repeated block.
    if (number < 1 || number > blockCount) return "block number out of range" + At(number, 0);
    if (seen[size_t(number)]) return "block reached twice" + At(number, 0);
    seen[size_t(number)] = 1;
    walk->blocks.push_back(number);
    CacheBuffer* block = ReadBlock(file, number);
    if (!block) return "block unreadable" + At(number, 0);
    if (block->level != level) return "wrong level " + std::to_string(block->level) + At(number, 0);
    // Block 1 is exempt because its prevBlock holds the head of the free list, not a link.
    if (number != 1 && block->prevBlock != previous) return "broken previous link" + At(number, 0);
    if (closed) return "block after the level's end" + At(number, 0);
    if (block->bytesUsed > kBlockDataSize || block->firstEntryPos < 1 ||
        block->firstEntryPos > block->bytesUsed + 1)
      return "header out of bounds" + At(number, 0);
    // Only the leftmost block may hold no entry of its own, which is when firstEntryPos is
    // bytesUsed + 1.
    if (number != leftmost && block->bytesUsed < block->firstEntryPos)
      return "empty block" + At(number, 0);
    // The context prefix must repeat the begin markers open here.
    std::string expected;
    for (auto& begin : openBegins) expected += begin;
    // Positions are 1-based, so the prefix fills 1 to firstEntryPos - 1. With begins C1 41 and C2
    // 42 43 open, it is 5 bytes long and firstEntryPos must be 6.
    if (int(expected.size()) != block->firstEntryPos - 1 ||
        memcmp(block->data + 1, expected.data(), expected.size()) != 0)
      return "context prefix differs from the open sub-trees" + At(number, 1);
    Entry entry;
    for (int pos = block->firstEntryPos; pos <= block->bytesUsed; pos = entry.next) {
      if (closed) return "entries after the level's end marker" + At(number, pos);
      if (!DecodeEntry(block, pos, &entry)) return "entry does not decode" + At(number, pos);
      ++walk->entries;
      if (entry.kind == kEntryEnd) {
        // lastWasBegin outlives the block loop, so a begin that ends one block and an end marker
        // that opens the next are still caught.
        if (level > 0 && lastWasBegin) return "empty sub-tree at an index level" + At(number, pos);
        lastWasBegin = false;
        // An end marker with no sub-tree open closes the level itself; a later entry or block is
        // then a fault.
        if (openBegins.empty()) {
          closed = true;
          continue;
        }
        openBegins.pop_back();
        lastKey.pop_back();
        haveLast.pop_back();
        path.Truncate(path.count - 1);
        continue;
      }
      lastWasBegin = entry.kind == kEntrySubTree;
      std::string key(reinterpret_cast<const char*>(entry.key), entry.keyLength);
      // Keys are compared only with the previous sibling at the same depth, across block borders
      // too. Equality fails as well, so duplicates are reported here.
      if (haveLast.back() &&
          CompareKeys(reinterpret_cast<const uint8_t*>(lastKey.back().data()), int(lastKey.back().size()),
                      entry.key, entry.keyLength) >= 0)
        return "keys out of order" + At(number, pos);
      lastKey.back() = key;
      haveLast.back() = true;
      if (entry.kind == kEntrySubTree) {
        if (entry.keyLength == 0) return "sub-tree with an empty key" + At(number, pos);
        openBegins.emplace_back(reinterpret_cast<const char*>(block->data + entry.pos), size_t(entry.next - entry.pos));
        lastKey.emplace_back();
        haveLast.push_back(false);
        path.Append(entry.key, entry.keyLength);
        continue;
      }
      if (level > 0) {
        if (!entry.hasValue || entry.valueLength != 4) return "index entry without a block number" + At(number, pos);
        // The separator's key goes on a copy, since `path` may hold only the keys of open
        // sub-trees.
        KeyPath full = path;
        full.Append(entry.key, entry.keyLength);
        walk->separators.push_back(Separator{PathBytes(full), ChildOf(block, entry)});
      }
    }
    previous = number;
    // The root is alone on its level, and its nextBlock holds the block count, so it must not be
    // followed.
    number = number == 1 ? 0 : block->nextBlock;
  }
  if (!closed) return "level " + std::to_string(level) + " lacks its closing end marker";
  return std::string();
}

}  // namespace

std::string CheckTree(NetFileBlock* file, TreeFigures* figures) {
  TreeFigures local;
  // Figures are filled in as the check proceeds, so after a fault they may be only partly set.
  TreeFigures& out = figures ? *figures : local;
  CacheBuffer* root = ReadBlock(file, 1);
  if (!root) return "root unreadable";
  if (root->level < 1 || root->firstEntryPos != 1) return "root is not an index block";
  int32_t blockCount = root->nextBlock;
  int32_t freeHead = root->prevBlock;
  int rootLevel = root->level;
  out.levels = rootLevel + 1;
  out.blockCount = blockCount;
  if (blockCount < 2 || blockCount > kMaxBlockNumber) return "block count out of range";
  if (!(file->flags & kFileOldSmallBlocks)) {
    uint32_t length = 0;
    // The length must be two blocks more than the count: a count of 10 needs 12 * kBlockSize
    // bytes.
    if (OSGetEOF(file->osHandle, &length) != kEngineNoErr || length != uint32_t(blockCount + 2) * kBlockSize)
      return "file length " + std::to_string(length) + " does not match the block count";
  }
  std::vector<uint8_t> seen(size_t(blockCount) + 1, 0);
  LevelWalk upper;
  int32_t leftmost = 1;
  for (int level = rootLevel; level >= 0; --level) {
    LevelWalk walk;
    std::string problem = WalkLevel(file, leftmost, level, blockCount, seen, &walk);
    if (!problem.empty()) return problem;
    if (level < rootLevel) {
      // Equal sizes are settled first because the loop below indexes both lists with one counter.
      if (upper.separators.size() != walk.blocks.size())
        return "level " + std::to_string(level) + " has " + std::to_string(walk.blocks.size()) +
               " blocks but " + std::to_string(upper.separators.size()) + " separators";
      for (size_t i = 0; i < walk.blocks.size(); ++i) {
        if (upper.separators[i].child != walk.blocks[i])
          return "separator order differs from the block chain" + At(walk.blocks[i], 0);
        // The expected path is rebuilt from the block's own contents, so a separator left stale
        // after the block's first entry changed is found here.
        KeyPath separator;
        if (!BlockSeparatorPath(file, walk.blocks[i], &separator) ||
            PathBytes(separator) != upper.separators[i].path)
          return "separator differs from the block's first path" + At(walk.blocks[i], 0);
      }
    }
    if (level == 0) out.leafEntries = walk.entries;
    if (level > 0) {
      if (walk.separators.empty()) return "index level without separators";
      leftmost = walk.separators.front().child;
    }
    upper = std::move(walk);
  }
  int32_t freeCount = 0;
  for (int32_t number = freeHead; number; ++freeCount) {
    // A block already marked is either in the tree or earlier in this list, so this test also ends
    // a looping list.
    if (number < 1 || number > blockCount || seen[size_t(number)]) return "free list broken" + At(number, 0);
    seen[size_t(number)] = 1;
    CacheBuffer* block = ReadBlock(file, number);
    if (!block || block->level != -1) return "free block not marked free" + At(number, 0);
    number = block->prevBlock;
  }
  out.freeBlocks = freeCount;
  // Double use was ruled out above; this finds blocks that were never reached, so that each number
  // from 1 to blockCount is accounted for exactly once.
  for (int32_t number = 1; number <= blockCount; ++number)
    if (!seen[size_t(number)]) return "block neither in the tree nor free" + At(number, 0);
  return std::string();
}

}  // namespace tabulo::engine
