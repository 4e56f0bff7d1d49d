// The entries of a node (store_entries.h).
#include "store_entries.h"

#include "storage_facade.h"

namespace tabulo::documents {

std::vector<StoreEntry> StoreEntries(int16_t node) {
  constexpr size_t kValueBytes = 1024;
  std::vector<StoreEntry> entries;
  core::StoreSeekFirst(node);
  StoreEntry entry;
  uint8_t value[kValueBytes];
  uint16_t length = 0;
  while (core::StoreNextData(node, entry.key, value, &length)) {
    // A sub-tree is told by a zero length with 2 in the first byte of the buffer, so the buffer is
    // read although the entry's own value is empty.
    entry.subTree = length == 0 && value[0] == 2;
    entry.value.assign(value, value + length);
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace tabulo::documents
