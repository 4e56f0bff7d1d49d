// Reading and writing the fields of the number, date and time format
// records as they lie in memory (words in the machine's order, texts as
// length-prefixed strings in fixed places), for the dialogs that edit them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tabulo::layout::formats {

uint16_t ReadWord(const uint8_t* at);
void WriteWord(uint8_t* at, uint16_t value);
uint32_t ReadLong(const uint8_t* at);
void WriteLong(uint8_t* at, uint32_t value);

// A length-prefixed text in a place of `limit` characters (limit + 1 bytes):
// a longer length byte reads as `limit`; writing cuts the text to `limit` and
// clears the rest of the place.
std::string ReadPlaceText(const uint8_t* at, size_t limit);
void WritePlaceText(uint8_t* at, size_t limit, const std::string& text);

// A separator character from an edit: its first character, 0 when empty.
uint16_t FirstCharacterOf(const std::string& text);
// The edit's text for a separator character (empty for 0).
std::string CharacterText(uint16_t character);

// Whether an edit limited to `limit` characters takes one more typed
// character when it holds `length` (the edits refuse what does not fit).
constexpr bool EditTakesCharacter(size_t length, size_t limit) { return length < limit; }

// The number forms' pop-up (string list 1404): item 1 form 0, item 3 form 1,
// item 4 form 2; any other item counts as form 0.
int NumberFormItem(uint8_t form);
uint8_t NumberFormOfItem(int item);

}  // namespace tabulo::layout::formats
