// XRGBColor and XPattern: see xcolor.h.
#include "xcolor.h"

#include <cstring>

namespace {

// One row of the lookup that Set(int32_t) scans: a standard colour number and the channels it
// stands for.
struct StandardColorEntry {
  int32_t number;
  uint16_t red, green, blue;
};

// Standard colours use 0xFF00 for a full channel, as the classic model did.
constexpr StandardColorEntry kStandardColors[] = {
    {kBlackColor, 0, 0, 0},           {kWhiteColor, 0xFF00, 0xFF00, 0xFF00},
    {kRedColor, 0xFF00, 0, 0},        {kGreenColor, 0, 0xFF00, 0},
    {kBlueColor, 0, 0, 0xFF00},       {kCyanColor, 0, 0xFF00, 0xFF00},
    {kMagentaColor, 0xFF00, 0, 0xFF00}, {kYellowColor, 0xFF00, 0xFF00, 0},
};

// Indexed directly by EnumConstColors, so the order here must follow the enumerators.
constexpr uint16_t kConstLevels[] = {0x0000, 0x3333, 0x8080, 0xC0C0, 0xFFFF};

} // namespace

void XRGBColor::Set(uint16_t r, uint16_t g, uint16_t b) {
  red = r;
  green = g;
  blue = b;
}

void XRGBColor::Set(int32_t standardColor) {
  for (const auto& entry : kStandardColors) {
    if (entry.number == standardColor) {
      Set(entry.red, entry.green, entry.blue);
      return;
    }
  }
}

// The range check guards the table index. An out-of-range level leaves the colour as it was, which
// is black when the call comes from the constructor.
void XRGBColor::SetConstColor(EnumConstColors level) {
  if (level < kConstBlack || level > kConstWhite) return;
  uint16_t value = kConstLevels[level];
  Set(value, value, value);
}

// Multiplying by 0x101 repeats the byte in both halves, so 0x80 becomes 0x8080 and 0xFF reaches
// the full 0xFFFF. Bits 24 to 31 are ignored, so a value from ToPaletteRGB is read like a plain
// one.
void XRGBColor::FromColorRef(XColorRef ref) {
  red = static_cast<uint16_t>((ref & 0xFF) * 0x101);
  green = static_cast<uint16_t>(((ref >> 8) & 0xFF) * 0x101);
  blue = static_cast<uint16_t>(((ref >> 16) & 0xFF) * 0x101);
}

// Keeps the high byte of each channel and drops the low one: 0xFF00 and 0xFFFF both give 0xFF.
XColorRef XRGBColor::ToColorRef() const {
  return static_cast<XColorRef>(red >> 8) | (static_cast<XColorRef>(green >> 8) << 8) |
         (static_cast<XColorRef>(blue >> 8) << 16);
}

bool XRGBColor::IsWhite() const { return red == 0xFFFF && green == 0xFFFF && blue == 0xFFFF; }

bool XRGBColor::IsBlack() const { return red == 0 && green == 0 && blue == 0; }

// Rounds each channel to on or off at 0x8000. Grey 0x8080 sets all three bits and gives index 7,
// white; grey 0x3333 gives index 0, black.
int32_t XRGBColor::ToStandard() const {
  // Indexed by red, green, blue top bits (red 4, green 2, blue 1).
  static constexpr int32_t kByTopBits[8] = {kBlackColor, kBlueColor,    kGreenColor,  kCyanColor,
                                             kRedColor,   kMagentaColor, kYellowColor, kWhiteColor};
  int index = ((red & 0x8000) ? 4 : 0) | ((green & 0x8000) ? 2 : 0) | ((blue & 0x8000) ? 1 : 0);
  return kByTopBits[index];
}

// A weighted brightness: green counts 1/2, red 5/16, blue 1/8. Full green alone weighs 32767,
// above 0x7700 (30464), and turns white; full red alone weighs 20478 and turns black.
int32_t XRGBColor::ToBW() const {
  long weight = blue / 8 + green / 2 + red / 16 + red / 4;
  return weight < 0x7700 ? kBlackColor : kWhiteColor;
}

// The sums are made in long so that a carry past 16 bits survives until Ceiling clamps it: 0xC0C0
// + 0x8080 gives 0xFFFF, not 0x4140.
XRGBColor& XRGBColor::operator+=(const XNRGBColor& other) {
  Set(Ceiling(long(red) + other.red), Ceiling(long(green) + other.green), Ceiling(long(blue) + other.blue));
  return *this;
}

XRGBColor& XRGBColor::operator+=(uint16_t amount) { return *this += XNRGBColor{amount, amount, amount}; }

// The signed long lets a difference go negative, which Floor turns into 0.
XRGBColor& XRGBColor::operator-=(const XNRGBColor& other) {
  Set(Floor(long(red) - other.red), Floor(long(green) - other.green), Floor(long(blue) - other.blue));
  return *this;
}

XRGBColor& XRGBColor::operator-=(uint16_t amount) { return *this -= XNRGBColor{amount, amount, amount}; }

// The four binary operators work on a copy through the compound ones, so they clamp alike; adding
// and then subtracting the same amount may therefore not restore the colour.
XRGBColor XRGBColor::operator+(const XNRGBColor& other) const { return XRGBColor(*this) += other; }
XRGBColor XRGBColor::operator+(uint16_t amount) const { return XRGBColor(*this) += amount; }
XRGBColor XRGBColor::operator-(const XNRGBColor& other) const { return XRGBColor(*this) -= other; }
XRGBColor XRGBColor::operator-(uint16_t amount) const { return XRGBColor(*this) -= amount; }

bool XRGBColor::operator==(const XNRGBColor& other) const {
  return red == other.red && green == other.green && blue == other.blue;
}

// The parameter is really a pointer, so the size comes from the member; `rows` must supply that
// many bytes.
void XPattern::Set(const uint8_t rows[8]) { std::memcpy(pat, rows, sizeof pat); }

XPattern& XPattern::operator=(const XPattern& other) {
  if (this != &other) std::memcpy(pat, other.pat, sizeof pat);
  return *this;
}

// `other` may be this object's own base part, hence the cast before comparing addresses: memcpy
// must not get overlapping blocks.
XPattern& XPattern::operator=(const XNPattern& other) {
  if (static_cast<const XNPattern*>(this) != &other) std::memcpy(pat, other.pat, sizeof pat);
  return *this;
}

// A clear bit is white and a set bit black, so a white pattern is all zeros.
bool XPattern::IsWhite() const {
  for (uint8_t row : pat)
    if (row != 0) return false;
  return true;
}

bool XPattern::IsBlack() const {
  for (uint8_t row : pat)
    if (row != 0xFF) return false;
  return true;
}

bool XPattern::operator==(const XNPattern& other) const { return std::memcmp(pat, other.pat, sizeof pat) == 0; }
