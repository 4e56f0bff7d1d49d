// Case of the Macintosh character set, for measuring text drawn in upper,
// lower, title case or small capitals: the width of a character in such a
// style is the width of the character it is drawn as. The conversions are
// the international library's (Roman text), so measuring agrees with drawing.
#pragma once
#include <cstdint>

uint8_t MacUpper(uint8_t c);

// The character `c` is drawn as in a style with `face`: upper case (0x10)
// and lower case (0x20) convert every character, title case (0x30) converts
// `c` according to the character before it (lower case inside a word, upper
// case at its start).
uint8_t CaseConverted(uint8_t c, uint16_t face, uint8_t previous);
