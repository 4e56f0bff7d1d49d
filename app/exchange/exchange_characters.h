// The seven characters that delimit text on its way in and out of a database:
// record end, tab, the line break inside a value, the repetition separator,
// the field separator of comma-separated and BASIC text, the quote character
// and the field separator of merge text. The last four come from the
// resource library ('WPIO' resource of the country, else id 1); the reset
// every import and export starts with fixes the first three.
#pragma once
#include <cstdint>

namespace tabulo::exchange {

struct ExchangeCharacters {
  uint8_t recordEnd = 13;
  uint8_t tab = 9;
  uint8_t lineBreak = 11;
  uint8_t repetitionSeparator = 29;
  uint8_t comma = ',';
  uint8_t quote = '"';
  uint8_t mergeSeparator = ',';
};

constexpr uint32_t kExchangeCharactersResourceType = 0x5750494F;  // 'WPIO'

// The seven bytes of the country's resource (id 1 when that one is missing);
// the values above when neither exists.
ExchangeCharacters LoadExchangeCharacters(int16_t countryEntry);
// Loaded, then the record end, tab and line break fixed at 13, 9 and 11.
ExchangeCharacters ResetExchangeCharacters(int16_t countryEntry);
// The seven bytes as they stand in the resource.
ExchangeCharacters ExchangeCharactersFromBytes(const uint8_t bytes[7]);

}  // namespace tabulo::exchange
