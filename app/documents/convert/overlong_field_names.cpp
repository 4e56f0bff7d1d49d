// The field name check of old files (overlong_field_names.h).
#include "overlong_field_names.h"

#include "key_schema.h"
#include "node_cursor.h"

namespace tabulo::documents::convert {
namespace {

// Walks the field list of an open file and stops with true at the first field whose name fails the
// check. Each field is a sub-tree of the list; a list that cannot be opened gives false.
const uint8_t kFieldListKey[] = {4, 1, 3, 1, 5};
constexpr uint8_t kNameSubKey = 1;
constexpr uint16_t kValueBytes = 1024;

}  // namespace

bool HasOverlongFieldNames(int16_t slot) {
  core::NodeCursor fields(slot, kFieldListKey);
  if (!fields.open()) return false;
  core::StoreSeekFirst(fields.slot());
  core::StoreKey key;
  uint8_t value[kValueBytes];
  uint16_t length = 0;
  while (core::StoreNextData(fields.slot(), key, value, &length)) {
    bool subTree = length == 0 && value[0] == 2;
    if (!subTree) continue;  // the list's own counter and markers
    core::NodeCursor field(fields.slot(), key);
    uint8_t name[kValueBytes];
    uint16_t nameLength = 0;
    // A field that cannot be opened, or whose name is missing or empty, counts as failing too, not
    // only one with a long name.
    if (!field.open() || !core::StoreGetData(field.slot(), core::KeyOfByte(kNameSubKey), name, &nameLength) ||
        nameLength == 0 || nameLength > kLongestConvertedFieldName)
      return true;
  }
  return false;
}

}  // namespace tabulo::documents::convert
