// Stored sort orders: a list of 20-byte sort specifications under a list
// key, entry n at [list][n] (n a 16-bit number key), moved between storage
// and a handle holding the entries back to back.
#pragma once
#include <cstdint>

#include "fields/field_area.h"
#include "core/xcore.h"

namespace tabulo::core {

// Stored exactly as it stands.
struct SortSpec {
  uint8_t sortByte;  // the index language the entry sorts by, with 0x10
  uint8_t options;  // 0x02 descending, 0x04 by value list, 0x08 by summary field, 0x10 own language
  uint8_t fieldKey[6];
  uint8_t relationshipKey[6];
  uint8_t valueListKey[6];
};
static_assert(sizeof(SortSpec) == 20, "a sort specification is 20 bytes");

enum : uint8_t { kSortDescending = 0x02, kSortByValueList = 0x04, kSortBySummary = 0x08, kSortLanguageGiven = 0x10 };

// False when the list is missing or empty (a given handle is then emptied);
// otherwise the handle (made when null) holds the entries in key order.
// With deleteAfter the list key is deleted after reading.
bool ReadSortSpecs(int16_t slot, const uint8_t* listKey, bool deleteAfter, XHandle* handle);
// Writes the handle's entries under their places' numbers; with a document,
// entries naming a missing, container, summary or global field are left
// out. True when an entry was written; otherwise the list key is deleted.
bool WriteSortSpecs(XHandle handle, int16_t slot, const uint8_t* listKey, FieldDocument* document);

}  // namespace tabulo::core
