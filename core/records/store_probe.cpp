// Path probes through a short-lived cursor.
#include "records/store_probe.h"

#include <cstring>

#include "node_cursor.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core {

bool PathExists(int16_t slot, const uint8_t* path) {
  // The last segment is looked up in its parent node, so that leaves count as well as nodes.
  int last = 0;
  for (int at = 1; at < path[0] + 1; at += path[at] + 1) last = at;
  if (last == 0 || last + path[last] != path[0]) return false;
  StoreKey parent, leaf;
  parent[0] = uint8_t(last - 1);
  std::memcpy(parent + 1, path + 1, size_t(last - 1));
  leaf[0] = uint8_t(path[0] - (last - 1));
  std::memcpy(leaf + 1, path + last, leaf[0]);
  NodeCursor probeCursor;
  const int16_t probe = probeCursor.slot();
  bool found = false;
  if (parent[0] == 0) {
    StoreCopyCursor(slot, probe);
    found = StoreKeyExists(probe, leaf);
  } else {
    found = StoreDescend(slot, parent, probe) && StoreKeyExists(probe, leaf);
  }
  return found;
}

bool FirstEntryOf(int16_t slot, const uint8_t* path, uint8_t* firstKey) {
  NodeCursor probeCursor;
  const int16_t probe = probeCursor.slot();
  bool found = StoreDescend(slot, path, probe);
  if (found) {
    StoreSeekFirst(probe);
    found = StoreNextKey(probe, firstKey);
  }
  return found;
}

bool NodeHasEntries(int16_t slot, const uint8_t* path) {
  StoreKey first;
  return FirstEntryOf(slot, path, first);
}

}  // namespace tabulo::core
