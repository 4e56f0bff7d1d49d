// Stored forms of field values. A value of at most 255 bytes without styles
// is the value of its key. Longer values and every styled text value are
// large values (chunks in a sub-tree under the key); inside that sub-tree the
// style runs are a large value under [value key][0xFF00], the two-byte style
// descriptor under [value key][0xFF00][0] (first byte: low byte of styleInfo
// with bit 0x80 set; second byte: high byte) and the paragraph styles a large
// value under [value key][0xFF01]. Both are stored big-endian: reading gives
// the runs in stored order (runsNative 0) and the paragraph styles in host
// order; writing converts what the value's flags say is in host order.
// Damaged styles are neither stored nor read.
#pragma once
#include <cstdint>

#include "values/field_value.h"

namespace tabulo::core {

// Reads one value below the storage cursor. A missing key gives length 0.
void ReadValueFromKey(DocRecord* document, int16_t cursor, const uint8_t* valueKey, FieldValue* value);
// Stores one value below the storage cursor; length 0 deletes it. Answers
// the engine's error for the first write that failed (0 when stored).
[[nodiscard]] int16_t WriteValueToKey(DocRecord* document, int16_t cursor, const uint8_t* valueKey, const FieldValue* value);

}  // namespace tabulo::core
