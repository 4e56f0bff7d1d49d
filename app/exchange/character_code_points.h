// What a byte of text means as a Unicode code point, in the stored
// (Macintosh Roman) characters and in each output character set: the HTML
// export writes characters as references to their code points, and every
// export counts the characters an output character set has no equal for
// (the byte it gets then stands for another character).
#pragma once
#include <cstdint>
#include <string>

#include "export_order.h"

namespace tabulo::exchange {

uint16_t StoredCodePoint(uint8_t byte);
// 0 for a byte the character set leaves undefined.
uint16_t OutputCodePoint(uint8_t byte, uint8_t characterSet);
// The characters of `stored` whose converted byte in `output` (same length)
// stands for another character.
uint32_t CountReplacedCharacters(const std::string& stored, const std::string& output, uint8_t characterSet);

}  // namespace tabulo::exchange
