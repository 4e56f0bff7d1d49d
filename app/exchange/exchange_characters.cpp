// Reading the exchange characters from the resource library.
#include "exchange_characters.h"

#include "xresource.h"

namespace tabulo::exchange {

// Builds the set of exchange characters from seven bytes in a fixed order. LoadExchangeCharacters
// hands over the first usable resource, or returns the struct's defaults, and
// ResetExchangeCharacters overwrites three of the loaded values.
ExchangeCharacters ExchangeCharactersFromBytes(const uint8_t bytes[7]) {
  ExchangeCharacters characters;
  characters.recordEnd = bytes[0];
  characters.tab = bytes[1];
  characters.lineBreak = bytes[2];
  characters.repetitionSeparator = bytes[3];
  characters.comma = bytes[4];
  characters.quote = bytes[5];
  characters.mergeSeparator = bytes[6];
  return characters;
}

ExchangeCharacters LoadExchangeCharacters(int16_t countryEntry) {
  for (int16_t id : {countryEntry, int16_t(1)}) {
    XResource resource(kExchangeCharactersResourceType, id);
    const void* data = resource.Lock();
    // A size of 0xFFFFFFFF would pass the test for seven bytes, so it is ruled out separately.
    if (data != nullptr && resource.GetSize() >= 7 && resource.GetSize() != 0xFFFFFFFF)
      return ExchangeCharactersFromBytes(static_cast<const uint8_t*>(data));
  }
  return ExchangeCharacters{};
}

ExchangeCharacters ResetExchangeCharacters(int16_t countryEntry) {
  ExchangeCharacters characters = LoadExchangeCharacters(countryEntry);
  // Set after loading, so that the resource cannot change these three.
  characters.recordEnd = 13;
  characters.tab = 9;
  characters.lineBreak = 11;
  return characters;
}

}  // namespace tabulo::exchange
