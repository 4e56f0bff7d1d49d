// The index languages the application offers and their places in the
// language menu, from the language map: byte 0 its length, byte 1 the
// default language, byte 2 + n one more than the menu position (0-based,
// separators counted) of language n, or 0 when language n is not offered.
// Also the key segments naming kinds of container data.
#pragma once
#include <cstdint>

namespace tabulo::core {

uint8_t MapPositionOfLanguage(const uint8_t* map, uint8_t language);
uint8_t MapLanguageAtPosition(const uint8_t* map, uint8_t position);

// The map the core was started with (the program copies it from its resource
// library); without one every language counts as offered and language 0 is
// the default.
bool IsIndexLanguageListed(uint8_t language);
uint8_t ValidIndexLanguage(uint8_t language);
uint8_t NormalizeIndexLanguage(uint8_t language);
uint8_t IndexLanguageMenuPosition(uint8_t language);
uint8_t IndexLanguageAtPosition(uint8_t position, uint8_t* language);

// One byte for the known container kinds, else the four characters as a
// 32-bit number with its least significant byte first; segment[0] is its length.
void ContainerKindKey(uint32_t typeCode, uint8_t* segment);

}  // namespace tabulo::core
