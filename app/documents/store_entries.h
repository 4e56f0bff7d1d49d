// The entries of one node of a database file as a walk meets them: each
// entry's key, its value (up to 1,024 bytes) and whether it opens a
// sub-tree. The passes that rewrite a file's content (recovery, conversion)
// walk a copy of the list, so their changes do not disturb the walk.
#pragma once
#include <cstdint>
#include <vector>

#include "store_key.h"

namespace tabulo::documents {

struct StoreEntry {
  core::StoreKey key;
  std::vector<uint8_t> value;
  bool subTree = false;
};

std::vector<StoreEntry> StoreEntries(int16_t node);

}  // namespace tabulo::documents
