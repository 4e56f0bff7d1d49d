// Container value uses of shared data objects.
#include "catalog/container_uses.h"

#include <vector>

#include "catalog/catalog.h"
#include "editing/container_value_uses.h"
#include "fields/field_area.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "storage_facade.h"

namespace tabulo::core {

namespace {

using ObjectId = std::vector<uint8_t>;
// Keeps the length byte with the id, so data() can be passed on as a length-prefixed key and ==
// compares whole ids. The key 2, 1, 9 gives three bytes.
ObjectId BytesOf(const uint8_t* key) { return ObjectId(key, key + key[0] + 1); }

const uint8_t kContainerListKey[5] = {4, 1, 3, 1, 15};  // [3][15]
const uint8_t kGlobalValuesKey[5] = {4, 1, 3, 1, 8};    // [3][8]

// The field key of a record's own value key (every repetition); false for
// values through a relationship and malformed keys.
bool FieldKeyOf(const uint8_t* valueKey, uint8_t* fieldKey) {
  StoreKey relationship;
  uint16_t repetition = 0;
  return SplitFieldValueKey(valueKey, relationship, fieldKey, &repetition) && relationship[0] == 0;
}

// The object ids named by the container values stored below a node.
std::vector<ObjectId> ContainerValuesBelow(const DocRecord* document, int16_t slot, const uint8_t* nodeKey) {
  // An id is listed once for every value naming it, so an object named by two repetitions appears
  // twice and changes by two uses. The list is empty when either node is missing.
  std::vector<ObjectId> ids;
  NodeCursor values(slot, nodeKey);
  NodeCursor containers(document->localSlot, kContainerListKey);
  if (!values.open() || !containers.open()) return ids;
  StoreKey key, fieldKey;
  uint8_t value[256];
  StoreSeekFirst(values.slot());
  while (StoreNext(values.slot(), key, value)) {
    // Skips empty values, values reached through a relationship and fields not listed as
    // containers. The value key is reduced to its field key first, so one listed field covers all
    // its repetitions.
    if (value[0] == 0 || !FieldKeyOf(key, fieldKey) || !StoreKeyExists(containers.slot(), fieldKey)) continue;
    ids.push_back(BytesOf(value));
  }
  return ids;
}

void AddUse(DocRecord* document, const uint8_t* id) { CatalogAddRef(document, kCatalogContainerData, id); }
void ReleaseUse(DocRecord* document, const uint8_t* id) {
  CatalogRelease(document, kCatalogContainerData, id, true);
}
bool CopyObject(DocRecord* source, const uint8_t* id, DocRecord* destination, uint8_t* newId) {
  return CatalogCopyObject(source, destination, kCatalogContainerData, id, newId);
}
// The order must match the members of ContainerUseHooks: add, release, copy.
const ContainerUseHooks kUseHooks = {AddUse, ReleaseUse, CopyObject};

// Takes the list as it is, duplicates included, so adding and then dropping with the same list
// changes each count by equal amounts.
void ChangeUses(DocRecord* document, const std::vector<ObjectId>& ids, bool add) {
  for (const ObjectId& id : ids) {
    if (add) {
      CatalogAddRef(document, kCatalogContainerData, id.data());
    } else {
      CatalogRelease(document, kCatalogContainerData, id.data(), true);
    }
  }
}

}  // namespace

const ContainerUseHooks& CatalogContainerUseHooks() { return kUseHooks; }

int RecordContainerUses(DocRecord* document, const uint8_t* recordId, bool add) {
  StoreKey dataKey;
  KeyJoin2(dataKey, KeyOfByte(5), recordId);
  // The ids are gathered before a use changes, so no cursor of this walk is still open on the
  // record while the catalog is edited. The record must still be stored when this runs, or there
  // is nothing to count.
  std::vector<ObjectId> ids = ContainerValuesBelow(document, document->mainSlot, dataKey);
  ChangeUses(document, ids, add);
  return int(ids.size());
}

void GlobalValueContainerUses(DocRecord* document, bool add) {
  ChangeUses(document, ContainerValuesBelow(document, document->stateSlot, kGlobalValuesKey), add);
}

void RecountSharedObjectUses(DocRecord* document) {
  // Read once before the loop, as each object is compared with the whole list.
  std::vector<ObjectId> globals = ContainerValuesBelow(document, document->stateSlot, kGlobalValuesKey);
  StoreKey objectsKey, id;
  KeyJoin2(objectsKey, CatalogKindPrefix(kCatalogContainerData), KeyOfByte(5));
  std::vector<ObjectId> objects;
  {
    // The ids are copied out and the cursor closed at the end of this block, because the loop
    // below may delete objects from the node being walked.
    NodeCursor stored(document->mainSlot, objectsKey);
    for (bool more = stored.open() && stored.First(id); more; more = stored.Next(id)) objects.push_back(BytesOf(id));
  }
  for (const ObjectId& object : objects) {
    ItemList entry;
    if (!CatalogGetItems(document, kCatalogContainerData, object.data(), &entry)) continue;
    // The old use count is not consulted. With a layout use count of 2 and three global values
    // naming the object, the new count is 5.
    uint32_t uses = entry.layoutUseCount;
    for (const ObjectId& global : globals) uses += global == object ? 1 : 0;
    // An object with no uses is released instead of being stored with a count of zero.
    if (uses == 0) {
      CatalogRelease(document, kCatalogContainerData, object.data(), false);
      continue;
    }
    CatalogSetUseCount(document, kCatalogContainerData, object.data(), uses);
  }
}

}  // namespace tabulo::core
