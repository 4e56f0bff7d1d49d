// The storage walks by name over the core's storage facade: cursors come
// from the facade's slots, names are compared as stored.
#include "plugin_storage_walk_services.h"

#include <cstring>

#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_set.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::hosts {
namespace {

bool SameText(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// The highest bound and the reserved keys are no node a plug-in may walk.
bool WalkableKey(const uint8_t* key) {
  const uint8_t highest[] = {2, 1, 255};
  return key[0] != 0 && core::KeyIsWellFormed(key) && core::KeyOrder(key, highest) < 0;
}

}  // namespace

bool QV_SERVICE_CALL FindStoredEntryByName(core::DocRecord* document, const uint8_t* name, uint8_t* key,
                                           int16_t* cursor) {
  if (!document || !name || !key || !cursor) return false;
  core::NodeCursor areas;
  core::StoreKey path;
  core::KeyJoin2(path, core::KeyOfByte(3), core::KeyOfByte(5));
  if (!core::StoreDescend(document->localSlot, path, areas.slot())) return false;
  core::StoreSeekFirst(areas.slot());
  core::StoreKey fieldKey;
  while (core::StoreNextKey(areas.slot(), fieldKey)) {
    // Read from the file's root: a read through the walking cursor would move it.
    core::StoreKey areaPath, namePath;
    uint8_t stored[256] = {0};
    if (!core::KeyJoin2(areaPath, path, fieldKey) || !core::KeyJoin2(namePath, areaPath, core::KeyOfByte(1)) ||
        !core::StoreGet(document->localSlot, namePath, stored) || !SameText(stored, name))
      continue;
    int16_t opened = 0;
    core::StoreNewCursor(&opened);  // the allocator always gives a slot
    if (!core::StoreDescend(document->localSlot, areaPath, opened)) {
      core::StoreFreeCursor(opened);
      return false;
    }
    core::KeyCopy(key, fieldKey);
    *cursor = opened;
    return true;
  }
  return false;
}

bool QV_SERVICE_CALL FindStoredEntryBelow(int16_t slot, const uint8_t* name, const uint8_t* key, uint8_t* found,
                                          int16_t* kind) {
  if (found) *found = 0;
  if (kind) *kind = 0;
  if (!key || !core::KeyIsWellFormed(key) || !core::StoreKeyExists(slot, key)) return false;
  if (!name || name[0] == 0 || !found || !kind || !WalkableKey(key)) return true;
  core::NodeCursor below;
  if (!core::StoreDescend(slot, key, below.slot())) return true;
  core::StoreSeekFirst(below.slot());
  core::StoreKey entry;
  uint8_t value[256] = {0};
  while (core::StoreNext(below.slot(), entry, value)) {
    if (core::KeyIsNone(value)) continue;  // a large value's marker
    if (!SameText(value, name)) continue;
    *found = 1;
    *kind = kStoredShortValue;
    break;
  }
  return true;
}

}  // namespace tabulo::hosts
