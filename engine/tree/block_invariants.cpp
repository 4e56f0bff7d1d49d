// The block invariants (see block_invariants.h).
#include "tree/block_invariants.h"

#include <string>
#include <vector>

#include "tree/entry_codec.h"

namespace tabulo::engine {

namespace {

bool CheckBlock(const CacheBuffer* block, bool keyOrder) {
  if (block->bytesUsed < 0 || block->bytesUsed > kBlockDataSize) return false;
  if (block->firstEntryPos < 1 || block->firstEntryPos > block->bytesUsed + 1) return false;
  // The last key seen at each open depth; the context prefix opens the first ones.
  std::vector<std::string> last(1);
  std::vector<bool> seen(1, false);
  Entry entry;
  int pos = 1;
  for (; pos < block->firstEntryPos; pos = entry.next) {
    if (!DecodeEntry(block, pos, &entry) || entry.kind != kEntrySubTree) return false;
    // The open sub-tree is the last entry of the depth it stands in.
    last.back().assign(reinterpret_cast<const char*>(entry.key), entry.keyLength);
    seen.back() = true;
    last.emplace_back();
    seen.push_back(false);
  }
  if (pos != block->firstEntryPos) return false;
  for (; pos <= block->bytesUsed; pos = entry.next) {
    if (!DecodeEntry(block, pos, &entry) || entry.next <= pos) return false;
    if (entry.kind == kEntryEnd) {
      // Ending a sub-tree opened in an earlier block leaves nothing known of the depth above.
      if (last.size() > 1) {
        last.pop_back();
        seen.pop_back();
      } else {
        seen.back() = false;
      }
      continue;
    }
    const std::string key(reinterpret_cast<const char*>(entry.key), entry.keyLength);
    if (keyOrder && seen.back() && CompareKeys(reinterpret_cast<const uint8_t*>(last.back().data()), int(last.back().size()),
                                   entry.key, entry.keyLength) >= 0)
      return false;
    last.back() = key;
    seen.back() = true;
    if (entry.kind == kEntrySubTree) {
      last.emplace_back();
      seen.push_back(false);
    }
  }
  return pos == block->bytesUsed + 1;
}

}  // namespace

bool BlockIsSound(const CacheBuffer* block) { return CheckBlock(block, true); }

bool BlockIsWellFormed(const CacheBuffer* block) { return CheckBlock(block, false); }

}  // namespace tabulo::engine
