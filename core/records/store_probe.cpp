// Path probes through a short-lived cursor.
#include "records/store_probe.h"

#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core {

bool PathExists(int16_t slot, const uint8_t* path) {
  int16_t probe = 0;
  StoreNewCursor(&probe);
  if (probe == 0) return false;
  bool found = StoreDescend(slot, path, probe);
  StoreFreeCursor(probe);
  return found;
}

bool FirstEntryOf(int16_t slot, const uint8_t* path, uint8_t* firstKey) {
  int16_t probe = 0;
  StoreNewCursor(&probe);
  if (probe == 0) return false;
  bool found = StoreDescend(slot, path, probe);
  if (found) {
    StoreSeekFirst(probe);
    found = StoreNextKey(probe, firstKey);
  }
  StoreFreeCursor(probe);
  return found;
}

bool NodeHasEntries(int16_t slot, const uint8_t* path) {
  StoreKey first;
  return FirstEntryOf(slot, path, first);
}

}  // namespace tabulo::core
