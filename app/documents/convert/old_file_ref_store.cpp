// Stored references made from old records (old_file_ref_store.h).
#include "old_file_ref_store.h"

#include <cstring>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "stored_values.h"
#include "store_key.h"

namespace tabulo::documents::convert {
namespace {

// Where the release before last kept its typed-item lists: [3][31][5].
const uint8_t kOldListsKey[] = {6, 1, 3, 1, 31, 1, 5};
// Key 1 of an old list object holds the entry that tells which items the list has.
constexpr uint8_t kOldListHeaderKey = 1;

// The data of each item lies beside the header under a key fixed by its type. Types not in this
// table are not carried over.
struct OldItemPlace {
  const char* type;
  uint8_t key;
};
constexpr OldItemPlace kOldItemPlaces[] = {{"SPEC", 9}, {"PATH", 7}, {"RPTH", 14}};

}  // namespace

// The result is the new object's key with its length byte, or an empty string when nothing was
// stored.
std::string StoreNewFileRef(core::DocRecord* document, const RefItems& items) {
  if (document == nullptr || items.empty()) return "";
  core::ItemList list;
  core::ItemListClear(&list);
  // Failures set this flag instead of returning, so that the list and the handles it already holds
  // are disposed of in one place below.
  bool filled = true;
  for (const RefItem& item : items) {
    XHandle data = _XNewHandle(XSize(item.data.size()));
    if (data == nullptr) {
      filled = false;
      break;
    }
    if (!item.data.empty()) std::memcpy(*data, item.data.data(), item.data.size());
    // A handle the list refused still belongs to this function and has to be freed here.
    if (!core::ItemListAdd(&list, core::FourCharCode(item.type.c_str()), data, false)) {
      XDisposeHandle(data);
      filled = false;
      break;
    }
  }
  // This one use is for the caller that asked for the reference; LookupRelationships adds further
  // uses itself when it shares the key.
  list.useCount = 1;
  core::StoreKey id;
  core::KeyClear(id);
  // A new object of its own: converted references are never shared by
  // content, each use is counted where it is made.
  bool stored = filled && core::CatalogPutItems(document, core::kCatalogFileReferences, id, &list,
                                                core::CatalogStore::kReplace, core::ContentIndex::kNone);
  core::ItemListDispose(&list);
  if (!stored) return "";
  return std::string(reinterpret_cast<const char*>(id), size_t(id[0]) + 1);
}

// An empty result stands for every failure, from a malformed key to a list without usable items,
// and ConvertOldFileRef then stores nothing.
RefItems ReadOldRefList(int16_t slot, const std::string& listKey) {
  RefItems items;
  core::StoreKey objectKey;
  core::KeyAssign(objectKey, kOldListsKey);
  // The length byte is compared with the string's real size first, so that the key functions after
  // it do not read past its end.
  if (listKey.empty() || size_t(uint8_t(listKey[0])) + 1 != listKey.size() ||
      !core::KeyIsWellFormed(reinterpret_cast<const uint8_t*>(listKey.data())) ||
      !core::KeyAppend(objectKey, reinterpret_cast<const uint8_t*>(listKey.data())))
    return items;
  core::NodeCursor object(slot, objectKey);
  std::string header;
  if (!object.open() || !GetStoredValue(object.slot(), core::KeyOfByte(kOldListHeaderKey), &header) ||
      header.empty())
    return items;
  // The entry record with the length byte the store keeps before it.
  if (header.size() > 255) return items;
  // A header of 20 bytes becomes an entry of 21 bytes beginning with 20. One length byte cannot
  // count more than 255, hence the test before.
  const std::string entry = char(header.size()) + header;
  core::ItemList list;
  core::ItemListClear(&list);
  if (!core::ItemListFromEntry(reinterpret_cast<const uint8_t*>(entry.data()), int(entry.size()), &list))
    return items;
  // The parsed list supplies only the types and their order; the data is read from the object's
  // own values. An item whose value is missing is left out and the rest are kept.
  for (int i = 0; i < list.itemCount; ++i) {
    std::string type(reinterpret_cast<const char*>(&list.items[i].type), 4);
    for (const OldItemPlace& place : kOldItemPlaces) {
      RefItem item;
      if (type != place.type || !GetStoredValue(object.slot(), core::KeyOfByte(place.key), &item.data)) continue;
      item.type = type;
      items.push_back(item);
    }
  }
  return items;
}

// References come in two forms: one with its own name is converted directly from `ref`, while one
// kept in a list is first read from the old store through `slot`. An invalid reference, an empty
// name or an empty list gives an empty key.
std::string ConvertOldFileRef(core::DocRecord* document, int16_t slot, const Version2FileRef& ref,
                              const std::string* zone, const std::string& ownZone) {
  if (!ref.valid) return "";
  if (!ref.inList) return ref.name.empty() ? "" : StoreNewFileRef(document, Version2RefItems(ref, zone, ownZone));
  RefItems old = ReadOldRefList(slot, ref.listKey);
  if (old.empty()) return "";
  return StoreNewFileRef(document, Version2ListRefItems(old, zone, ownZone));
}

}  // namespace tabulo::documents::convert
