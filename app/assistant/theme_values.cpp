// The value rules of the themes file.
#include "theme_values.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <chrono>
#endif

#include "core/xcore.h"

namespace tabulo::assistant {
namespace {

// Case-sensitive, and a word also matches inside a longer one, so callers must test "LTGRAY"
// before "GRAY".
bool Has(const std::string& value, const char* word) { return value.find(word) != std::string::npos; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digits are not treated alike: "FG" gives 0xF0, while "GF" gives 0.
uint32_t HexPair(char high, char low) {
  const int first = HexDigit(high), second = HexDigit(low);
  if (first < 0) return 0;
  return uint32_t(first * 16 + (second < 0 ? 0 : second));
}

// The index of a name is its tag code, so the order must match ThemeTag: "BODYPART" stands at 24,
// as kTagBodyPart does.
const char* const kTagNames[] = {
    "ALTBACKCOLOR", "BASELINE", "BORDER", "CHARSTYLE", "EFFECT", "FILL", "FIELD", "PARTNUMBER",
    "LINE", "ONOFF", "OVAL", "PEN", "PORTAL", "RECT", "ROUNDRECT", "SIDES", "TEXT", "TEXTLABEL",
    "THEMENAME", "VERSION", "THEMEDEFAULT", "TITLEHEADERPART", "HEADERPART", "LEADGRANDSUMPART", "BODYPART",
    "TRAILGRANDSUMPART", "FOOTERPART", "TITLEFOOTPART", "LEADSUBSUMPART", "TRAILSUBSUMPART"};

// Part kinds of the part codes 21 to 29.
constexpr int kPartKinds[] = {0, 1, 2, 4, 6, 7, 8, 3, 5};

uint32_t TickCount() {
#ifdef _WIN32
  return ::GetTickCount();
#else
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
#endif
}

}  // namespace

uint32_t ThemeColour(const std::string& value) {
  if (value.size() != 7) return kMiddleGrey;
  // Red lands in the low byte: "#102030" gives 0x302010.
  return HexPair(value[1], value[2]) | HexPair(value[3], value[4]) << 8 | HexPair(value[5], value[6]) << 16;
}

uint8_t ThemePattern(bool present, const std::string& value) {
  if (!present) return 1;
  // Short values are read only as numbers and never reach the words below; "65" and "x" both end
  // as 1.
  if (value.size() == 1 || value.size() == 2) {
    const int32_t number = ThemeNumber(value);
    return number >= 1 && number <= 64 ? uint8_t(number) : 1;
  }
  if (value.size() < 3) return 1;
  if (Has(value, "NONE")) return 1;
  if (Has(value, "SOLID")) return 2;
  // LTGRAY and DKGRAY contain GRAY, so they must be tested before it or both would give 7.
  if (Has(value, "LTGRAY")) return 8;
  if (Has(value, "DKGRAY")) return 6;
  if (Has(value, "GRAY")) return 7;
  return 1;
}

int8_t ThemePenSize(const std::string& value) {
  // Only the low byte counts: 300 is 0x12C, its low byte 0x2C is 44, and the limit below turns
  // that into 1. 200 becomes -56 and so -1.
  const int8_t size = int8_t(uint8_t(uint32_t(ThemeNumber(value)) & 0xFF));
  if (size > 12) return 1;
  if (size < -1) return -1;
  return size;
}

// Effects do not combine; the first match in this order wins, so "EMBOSS DROPSHADOW" gives 1.
uint8_t ThemeEffect(const std::string& value) {
  if (Has(value, "EMBOSS")) return 1;
  if (Has(value, "ENGRAVE")) return 2;
  if (Has(value, "DROPSHADOW")) return 4;
  return 0;
}

uint8_t ThemeSides(uint8_t sides, const std::string& value) {
  const struct {
    const char* word;
    uint8_t bit;
  } words[] = {{"TOP", 0x01}, {"LEFT", 0x02}, {"BOTTOM", 0x04}, {"RIGHT", 0x08}};
  // With sides 0x4F and "TOP RIGHT", the LEFT and BOTTOM bits are cleared and 0x40 is kept, giving
  // 0x49.
  for (const auto& side : words) sides = Has(value, side.word) ? uint8_t(sides | side.bit) : uint8_t(sides & ~side.bit);
  return sides;
}

bool ThemeSwitch(const std::string& value) {
  for (const char* word : {"ON", "TRUE", "true", "on", "1", "YES", "yes"})
    if (value == word) return true;
  return false;
}

uint16_t ThemeStyleBits(const std::string& value) {
  if (Has(value, "PLAIN")) return 0;
  uint16_t bits = 0;
  if (Has(value, "STRIKETHRU") || Has(value, "STRIKEOUT")) bits |= 0x0001;
  if (Has(value, "SMALLCAPS")) bits |= 0x0002;
  // Of two words that exclude each other the first tested wins, so "SUPERSCRIPT SUBSCRIPT" gives
  // 0x0004.
  if (Has(value, "SUPERSCRIPT")) bits |= 0x0004;
  else if (Has(value, "SUBSCRIPT")) bits |= 0x0008;
  // The case words share two bits, and title case is both of them set; the else chain keeps upper
  // and lower from adding up to it.
  if (Has(value, "UPPERCASE")) bits |= 0x0010;
  else if (Has(value, "LOWERCASE")) bits |= 0x0020;
  else if (Has(value, "TITLECASE")) bits |= 0x0030;
  // Both longer words contain UNDERLINE, so the plain word comes last; otherwise they would set
  // 0x0400.
  if (Has(value, "DBLUNDERLINE")) bits |= 0x0080;
  else if (Has(value, "WORDUNDERLINE")) bits |= 0x0040;
  else if (Has(value, "UNDERLINE")) bits |= 0x0400;
  // These bits are independent and add up: "BOLD ITALIC UNDERLINE" gives 0x0700.
  if (Has(value, "BOLD")) bits |= 0x0100;
  if (Has(value, "ITALIC")) bits |= 0x0200;
  if (Has(value, "OUTLINE")) bits |= 0x0800;
  if (Has(value, "SHADOW")) bits |= 0x1000;
  if (Has(value, "CONDENSE")) bits |= 0x2000;
  else if (Has(value, "EXTEND")) bits |= 0x4000;
  return bits;
}

int32_t ThemeNumber(const std::string& value) {
  unsigned char counted[256];
  // The converter takes a string with a leading length byte, so longer text is cut to the 255
  // characters that byte can count.
  const size_t length = value.size() < 255 ? value.size() : 255;
  counted[0] = uint8_t(length);
  std::memcpy(counted + 1, value.data(), length);
  int32_t number = 0;
  XStringToNum(counted, &number);
  return number;
}

std::string ThemeName(const std::string& value) {
  const size_t first = value.find_first_not_of(' ');
  if (first != std::string::npos) return value.substr(first);
  // Reached for empty and all-blank values alike. The signed cast means a count of 2^31 or more
  // prints with a minus sign.
  return std::to_string(int32_t(TickCount()));
}

int ThemeTagCode(const std::string& tag) {
  for (int code = 0; code < int(sizeof kTagNames / sizeof kTagNames[0]); ++code)
    if (tag == kTagNames[code]) return code;
  return kTagOther;
}

int PartKindOfTag(int code) {
  // The range check keeps the index inside the nine entries: code 28 reads entry 7, which is kind
  // 3.
  return code >= kTagTitleHeaderPart && code <= kTagTrailSubSumPart ? kPartKinds[code - kTagTitleHeaderPart] : 9;
}

// Inverse of PartKindOfTag for kinds 0 to 8, searching the same table so the two cannot disagree:
// kind 3 is found at entry 7 and gives 28.
int TagOfPartKind(int kind) {
  for (int i = 0; i < 9; ++i)
    if (kPartKinds[i] == kind) return kTagTitleHeaderPart + i;
  return -1;
}

}  // namespace tabulo::assistant
