// The serial-number settings of the field a replace writes: whether serial
// numbers may go into it (a text or number field with standard storage), the
// increment and the next value. A field with the auto-enter serial option
// gives the ones of its entry options and its stored serial counter.
#pragma once
#include <cstdint>

#include "values/field_ref.h"

namespace tabulo::replace {

struct FieldSerialSettings {
  bool allowed = true;
  int32_t increment = 1;
  uint8_t next[256] = {1, '1'};  // length-prefixed
};

// True when the field has serial entry options (or the reference is empty,
// which keeps the defaults); false otherwise, with `allowed` telling whether
// serial numbers may still be written into it.
bool GetFieldSerialSettings(const core::FieldRef* reference, FieldSerialSettings* settings);
// The field's next serial number becomes the text (request 42): 0, or the
// engine's error of the write the disk refused.
[[nodiscard]] int16_t StoreFieldSerialNext(const core::FieldRef* reference, const uint8_t* text);

}  // namespace tabulo::replace
