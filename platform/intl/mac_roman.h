// The stored character set (Macintosh Roman) as Unicode code points: what
// a byte above 127 means, and the byte that holds a code point.
#pragma once
#include <cstdint>

namespace tabulo {

uint16_t MacRomanCodePoint(uint8_t byte);
// False when Macintosh Roman has no character for the code point.
[[nodiscard]] bool MacRomanByteOf(uint16_t codePoint, uint8_t* byte);

}  // namespace tabulo
