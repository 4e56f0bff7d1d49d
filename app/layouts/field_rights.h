// The marks a window's loaded layout carries of the current password's
// access to the fields its objects show: no access (state mark 0x01) keeps a
// field from being drawn or entered, read only (0x02) lets it be looked at
// but not changed.
#pragma once
#include <cstdint>
#include <functional>

#include "layout_records.h"

namespace tabulo::layout {

// The password's access to a field of the layout's own file, by the field's
// key: 0 none, 1 full, 2 read only.
using FieldAccessOf = std::function<uint8_t(const uint8_t* fieldKey)>;

// Marks every field object of the file's own fields (an empty relationship
// key) with the access asked; the marks of other objects are cleared.
void MarkLayoutFieldRights(LayoutObjectRecord* records, int16_t count, const FieldAccessOf& access);

}  // namespace tabulo::layout
