// Sorting record lists: the sorted copy of a document's found set [8] and
// of related lists, built as a block tree (records/temp_list.h) whose walk
// in key order gives the records in sorted order, one block level per sort
// field. Each record's key for each sort field is the engine's sort key of
// the field value (the field's index order), inverted for descending order
// or prefixed with the value's position in a value list for a custom order.
//
// Tree layout below the sorted list key S:
//   [S][block]                 block ids are serials; the top block is 1,
//                              further ones 2, 3, ... in the order made
//   [S][block][key]            not the last sort field: the value is the
//                              child block's id (one segment)
//   [S][block][key][record]    the last sort field: a group of record ids
//   [S][block][255]            below the top: the parent block's id and the
//                              entry key that leads here
// No entry key begins with 0xFF, so the end entry follows every entry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/record_set.h"
#include "sorting/sort_specs.h"
#include "sorting/value_list_order.h"

namespace tabulo::core {

enum : int16_t {
  kSortDone = 0,
  kSortCancelled = 1,
  kSortNoSortField = 404,
  kSortNoRecordSet = -1,
};

// The document's own sort order, in its local slot.
extern const uint8_t kDocumentSortOrderKey[3];  // [10]


// The sort key of one value (length-prefixed, up to 255 bytes) of a field of
// `slot`'s file, as a sort entry key's bytes (length-prefixed, at most 60
// bytes), with the entry's options applied. `order` maps value-list item
// keys to their 1-based positions for a custom order (may be null).
struct SortOrderItem {
  std::string key;  // the item's sort key bytes
  uint32_t position;
};
// With `inLanguage` the value's key is made by that definition (the field's
// with the entry's own language) rather than by the field's.
bool MakeFieldSortKey(int16_t slot, const uint8_t* fieldKey, uint8_t dataType, uint8_t options,
                      const std::vector<SortOrderItem>* order, const uint8_t* value, uint8_t* sortKey,
                      const TFieldDefinition* inLanguage = nullptr);

// True when the value's sort key does not begin with byte 0: neither empty nor invalid.
bool ValueHasSortableContent(int16_t slot, const uint8_t* fieldKey, const uint8_t* value);

// Sorts the records of the list at listKey in listSlot (records of
// `recordDocument`) into a new sorted list at sortedKey in sortedSlot.
// `parent` is the set a related list belongs to (its sort fields through
// relationships are read from the related records), or null.
[[nodiscard]] int16_t SortRecords(DocRecord* recordDocument, const std::vector<SortSpec>& specs, int16_t listSlot,
                                  const uint8_t* listKey, int16_t sortedSlot, const uint8_t* sortedKey);

// Sorts the document's found set (the list at foundSetListKey) by the sort
// order at specKey in the local slot; on success the document is sorted.
[[nodiscard]] int16_t SortFoundSet(DocRecord* document, const uint8_t* specKey, const uint8_t* foundSetListKey);
// Drops the sorted list and the sorted mark.
void UnsortFoundSet(DocRecord* document);

// The sort order a document was last sorted by (kept while it is sorted),
// read from its local slot. Empty when there is none.
std::vector<SortSpec> ReadSortOrder(int16_t slot, const uint8_t* listKey);

}  // namespace tabulo::core
