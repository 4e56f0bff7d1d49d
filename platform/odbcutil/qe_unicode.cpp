// Windows-1252 agrees with Latin-1 except in 0x80 to 0x9F, where it has
// typographic characters (five positions stay unassigned and map to U+FFFD
// going to UTF-16 and are never produced going back).
#include "qe_unicode.h"

#include <cstring>

namespace {

// Converts one 16-bit unit at a time between the two encodings, using this table for bytes 0x80 to
// 0x9F and a plain cast elsewhere. The entry at index i belongs to byte 0x80 + i, and the way back
// searches the same table, so both directions agree.
const uint16_t kHighControls[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

uint16_t ansiToUnicode(unsigned char c) { return (c >= 0x80 && c <= 0x9F) ? kHighControls[c - 0x80] : c; }

char unicodeToAnsi(uint16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
  // 0x20AC sits at index 0 and gives 0x80. The replacement character is excluded, since it would
  // otherwise match the first unassigned position.
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == u && u != 0xFFFD) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

size_t xwUnicodeLen(const uint16_t* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

size_t xwUnicodeToAnsi(char* destination, size_t size, const uint16_t* source, long length) {
  size_t count = length < 0 ? xwUnicodeLen(source) : static_cast<size_t>(length);
  size_t written = 0;
  // Each half of a surrogate pair is converted by itself, so such a character becomes two question
  // marks.
  for (; written < count && written < size; ++written) destination[written] = unicodeToAnsi(source[written]);
  // A result equal to size means that no terminator was written.
  if (written < size) destination[written] = '\0';
  return written;
}

size_t xwAnsiToUnicode(uint16_t* destination, size_t size, const char* source, long length) {
  size_t count = length < 0 ? std::strlen(source) : static_cast<size_t>(length);
  size_t written = 0;
  for (; written < count && written < size; ++written)
    destination[written] = ansiToUnicode(static_cast<unsigned char>(source[written]));
  if (written < size) destination[written] = 0;
  return written;
}
