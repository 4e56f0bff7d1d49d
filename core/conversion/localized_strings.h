// The localized run-time texts and default fonts set up at start-up: the
// quote characters, four short texts of the resource library's string list
// 1009 and the two default fonts named in string list 1701.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tabulo::core {

struct DefaultFont {
  int16_t number;
  int16_t size;
};

struct LocalizedStrings {
  uint8_t openQuote;
  uint8_t closeQuote;
  uint8_t texts[4][8];  // length-prefixed, at most 7 characters: list 1009 items 3, 1, 4, 2
  DefaultFont fonts[2];
};

// The font number of a font name, or -1 when the font manager does not know it.
using FontNumberOfName = std::function<int16_t(const std::string& name)>;

// Fills the run-time data from the shared text table. The first font falls
// back to font number 1; the second to "Helvetica", then to the first font.
void InitLocalizedStrings(const FontNumberOfName& fontNumberOf);
const LocalizedStrings& RunTimeStrings();

}  // namespace tabulo::core
