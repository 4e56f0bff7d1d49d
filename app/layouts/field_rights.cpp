// Marking a loaded layout's field objects with the password's field access.
#include "field_rights.h"

namespace tabulo::layout {
namespace {

constexpr uint8_t kNoAccessCode = 0, kReadOnlyCode = 2;

}  // namespace

void MarkLayoutFieldRights(LayoutObjectRecord* records, int16_t count, const FieldAccessOf& access) {
  for (int16_t i = int16_t(count - 1); i >= 0; --i) {
    LayoutObjectRecord& object = records[i];
    if (object.objectType != kFieldObject) continue;
    object.stateFlags &= uint8_t(~(kStateNoAccess | kStateReadOnly));
    // Related fields are judged by their own file when they are read or stored.
    if (object.tail.field.relationKey[0] != 0) continue;
    const uint8_t code = access(object.tail.field.fieldKey);
    if (code == kNoAccessCode) object.stateFlags |= kStateNoAccess;
    else if (code == kReadOnlyCode) object.stateFlags |= kStateReadOnly;
  }
}

}  // namespace tabulo::layout
