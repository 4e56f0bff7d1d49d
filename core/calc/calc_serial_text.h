// Serial numbers kept as text ("A009"): the next value adds the step to the
// last run of digits, keeping its leading zeros while the number fits them
// and moving the rest of the text right when it grows.
#pragma once
#include <cstdint>

namespace tabulo::core {

// text: length-prefixed, in a buffer of 256 bytes. A text without digits
// stays as it is (false); so does one the longer number would push beyond
// 255 bytes. A step that takes the number below 0 leaves it at 0 (its zeros).
bool IncrementSerialText(uint8_t* text, int32_t step);

}  // namespace tabulo::core
