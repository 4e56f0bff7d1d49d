/*
 * Copies numbers and short texts between raw record bytes and ordinary values, and converts
 * separators and number forms to what the dialog shows. The functions keep no state and check no
 * bounds, so the caller must pass a large enough place.
 */
#include "format_record_bytes.h"

#include <algorithm>
#include <cstring>

namespace tabulo::layout::formats {

uint16_t ReadWord(const uint8_t* at) {
  uint16_t value;
  // Copying bytes avoids a misaligned read, since the address may be odd.
  std::memcpy(&value, at, sizeof value);
  return value;
}

void WriteWord(uint8_t* at, uint16_t value) { std::memcpy(at, &value, sizeof value); }

uint32_t ReadLong(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void WriteLong(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

std::string ReadPlaceText(const uint8_t* at, size_t limit) {
  const size_t length = std::min<size_t>(at[0], limit);
  return std::string(reinterpret_cast<const char*>(at + 1), length);
}

void WritePlaceText(uint8_t* at, size_t limit, const std::string& text) {
  const size_t length = std::min(text.size(), limit);
  // The whole place is cleared first so no tail of a longer text remains. With limit 7,
  // "September" is stored as length 7 and "Septemb".
  std::memset(at, 0, limit + 1);
  at[0] = static_cast<uint8_t>(length);
  std::memcpy(at + 1, text.data(), length);
}

uint16_t FirstCharacterOf(const std::string& text) {
  // Going through unsigned char stops sign extension: byte 0xE9 gives 0x00E9, not 0xFFE9.
  return text.empty() ? 0 : static_cast<uint16_t>(static_cast<unsigned char>(text[0]));
}

std::string CharacterText(uint16_t character) {
  return character == 0 ? std::string() : std::string(1, static_cast<char>(character & 0xFF));
}

int NumberFormItem(uint8_t form) { return form == 1 ? 3 : form == 2 ? 4 : 1; }

uint8_t NumberFormOfItem(int item) { return item == 3 ? 1 : item == 4 ? 2 : 0; }

}  // namespace tabulo::layout::formats
