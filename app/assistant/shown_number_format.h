// The number format a field is shown with on the file's layouts: the format
// of the first object showing the field (of the file's own fields) in the
// layouts' order, so that a report's totals of the field read as the
// field's values do.
#pragma once
#include <cstdint>

namespace tabulo::assistant {

// The 36-byte number format of the first field object showing `fieldKey`
// (length byte first) on the layouts of `fileSlot`, the layout `skipKey`
// (the one being made) left out. False, `numberFormat` untouched, when no
// layout shows the field.
bool ShownNumberFormat(int16_t fileSlot, const uint8_t* skipKey, const uint8_t* fieldKey, uint8_t* numberFormat);

}  // namespace tabulo::assistant
