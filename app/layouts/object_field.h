// Giving a field object its field: the choice written into the record
// (field and relationship keys, storage kind, data type; a container shows
// no list or boxes), a label beside the field (the field's name right
// aligned in the label style, ending 11 points left of the field, its
// baseline on the field's first baseline), or, when the choice was
// cancelled for an object that never showed a field, the object removed.
#pragma once
#include <cstdint>
#include <string>

#include "layout_geometry.h"
#include "new_objects.h"

namespace tabulo::layout {

// What the label needs measured in its style: the label style (the
// default character style at the Size menu's size nearest it, face 0x100,
// with its ascent and line height), the name's width in it and the field's
// first-line ascent.
struct LabelMeasures {
  TextCharStyle style{};
  int16_t nameWidth = 0;
  int16_t fieldAscent = 0;
};

// The label's bounds for a field at `field`: it ends 11 points left of the
// field, is the name's width plus 5 wide (moved right to start at 0 when
// it would start left of it), its top moved by the field's ascent less the
// label's and its height the label's line height plus 2.
LayoutRect LabelBounds(const LayoutRect& field, const LabelMeasures& measures);

// Where Insert > Field puts a new field object for the last click at
// `click`: the field tool's outline (73 points wide, `height` high, 10
// points left of and 5 above the point), moved right or down to start
// inside the layout; false when it would pass the layout's bottom.
bool InsertedFieldBox(LayoutPoint click, int16_t height, int16_t layoutBottom, LayoutRect* box);

enum class SetFieldResult { kSet, kRemoved, kKept, kLocked, kFailed };

// Assigns `field` to field object `index` of loaded layout `layoutId`, or
// (cancelled) removes it when it shows no field yet or was just duplicated
// (`justDuplicated`). With `label` and a name, a label text object is
// appended (its index in *labelIndex, else -1). A locked object is left as
// it is (kLocked).
SetFieldResult SetObjectField(int16_t layoutId, int16_t index, const FieldReference& field, bool cancelled,
                              bool justDuplicated, const std::string& name, const LabelMeasures* label,
                              const DefaultFormats& formats, int16_t* labelIndex);

}  // namespace tabulo::layout
