// UTF-8 and Windows-1252 (tagged_text.h).
#include "tagged_text.h"

#include <cstdint>

namespace tabulo::assistant {
namespace {

// Windows-1252 bytes 0x80..0x9F and the characters they stand for (0: unused).
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Codes 0x80 to 0x9F are not passed through, as those bytes stand for other characters here:
// U+20AC is entry 0 and gives 0x80, while U+0081 is in no entry and gives "?".
char ToWindows1252(uint32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return char(code);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] != 0 && kHighControls[i] == code) return char(0x80 + i);
  return '?';
}

}  // namespace

std::string Utf8ToWindows1252(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    uint32_t code = uint8_t(text[at++]);
    int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
    // Keeps the lead byte's payload bits: for E2 82 AC, more is 2, the mask 0x0F leaves 2, and the
    // two following bytes make it 0x20AC.
    if (more > 0) code &= 0x3Fu >> more;
    // Stops at a byte that is no continuation and leaves it to begin the next character.
    for (; more > 0 && at < text.size() && (uint8_t(text[at]) & 0xC0) == 0x80; --more)
      code = code << 6 | (uint8_t(text[at++]) & 0x3Fu);
    out += ToWindows1252(code);
  }
  return out;
}

std::string Windows1252ToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    uint32_t code = c >= 0x80 && c <= 0x9F && kHighControls[c - 0x80] != 0 ? kHighControls[c - 0x80] : c;
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | code >> 6);
      out += char(0x80 | (code & 0x3F));
    } else {
      // Three bytes are enough, as the table's largest code is 0x2122.
      out += char(0xE0 | code >> 12);
      out += char(0x80 | (code >> 6 & 0x3F));
      out += char(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace tabulo::assistant
