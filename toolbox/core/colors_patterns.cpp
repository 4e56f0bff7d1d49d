// Colour, pen-mode and pattern rules (see colors_patterns.h).
#include "colors_patterns.h"

#include <cstring>

namespace toolbox {

// Full intensity is 0xFF00, which is enough because the colour functions below read only the high
// byte of a channel.
XNRGBColor OldStyleColorToRGB(int32_t colorConstant) {
  switch (colorConstant) {
    case kWhiteColor: return {0xFF00, 0xFF00, 0xFF00};
    case kYellowColor: return {0xFF00, 0xFF00, 0};
    case kMagentaColor: return {0xFF00, 0, 0xFF00};
    case kRedColor: return {0xFF00, 0, 0};
    case kCyanColor: return {0, 0xFF00, 0xFF00};
    case kGreenColor: return {0, 0xFF00, 0};
    case kBlueColor: return {0, 0, 0xFF00};
    default: return {0, 0, 0};  // black, and any unknown constant
  }
}

// Yellow {0xFF00, 0xFF00, 0} becomes 0x0200FFFF: red is lowest, blue is above green, and the 2 on
// top marks a palette-relative colour.
uint32_t PaletteColorRef(const XNRGBColor& color) {
  return 0x02000000u | (static_cast<uint32_t>(color.blue >> 8) << 16) |
         (static_cast<uint32_t>(color.green >> 8) << 8) | static_cast<uint32_t>(color.red >> 8);
}

int PenModeToRop2(int16_t mode) {
  // QuickDraw counts a 1 bit as black while GDI counts it as white, so the logic is mirrored: Or,
  // which adds black, becomes the AND of R2_MASKPEN, and Bic becomes R2_MERGENOTPEN.
  switch (mode) {
    case kPatCopy: return 13;     // R2_COPYPEN
    case kPatOr: return 9;        // R2_MASKPEN
    case kPatXor: return 10;      // R2_NOTXORPEN
    case kPatBic: return 12;      // R2_MERGENOTPEN
    case kNotPatCopy: return 4;   // R2_NOTCOPYPEN
    case kNotPatOr: return 3;     // R2_MASKNOTPEN
    case kNotPatXor: return 7;    // R2_XORPEN
    case kNotPatBic: return 15;   // R2_MERGEPEN
    default: return 11;           // R2_NOP: pen drawing leaves the pixels unchanged
  }
}

bool IsBlackPattern(const XNPattern& pattern) {
  for (uint8_t row : pattern.pat)
    if (row != 0xFF) return false;
  return true;
}

bool IsWhitePattern(const XNPattern& pattern) {
  for (uint8_t row : pattern.pat)
    if (row != 0) return false;
  return true;
}

// Low bytes are ignored, so 0xFF00 and 0xFFFF both count as full.
bool IsWhiteColor(const XNRGBColor& color) {
  return (color.red >> 8) == 0xFF && (color.green >> 8) == 0xFF && (color.blue >> 8) == 0xFF;
}

// Writes byte by byte, so the result does not depend on the machine's byte order: 40 becomes 28 00
// 00 00.
static void PutLittle32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

static void PutLittle16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// Red {0xFF00, 0, 0} is stored as 00 00 FF 00.
static void PutColorEntry(uint8_t* at, const XNRGBColor& color) {
  at[0] = static_cast<uint8_t>(color.blue >> 8);
  at[1] = static_cast<uint8_t>(color.green >> 8);
  at[2] = static_cast<uint8_t>(color.red >> 8);
  at[3] = 0;
}

void BuildPatternDib(const XNPattern& pattern, const XNRGBColor& foreground,
                     const XNRGBColor& background, uint8_t (&dib)[kPatternDibSize]) {
  // The clearing also supplies each header field that is not written below, so it must come first.
  std::memset(dib, 0, sizeof dib);
  PutLittle32(dib + 0, 40);  // header size
  PutLittle32(dib + 4, 8);   // width
  PutLittle32(dib + 8, 8);   // height, positive: bottom row first
  PutLittle16(dib + 12, 1);  // planes
  PutLittle16(dib + 14, 1);  // bits a pixel
  // Compression 0, image size 0, resolutions 0, colours used 0, important 0.
  PutColorEntry(dib + 40, foreground);
  PutColorEntry(dib + 44, background);
  uint8_t* rows = dib + 48;
  for (int i = 0; i < 8; ++i) {
    uint8_t* row = rows + 4 * i;
    // A positive height puts the bottom row first, so `pat[7]` is written first. Inverting turns
    // 0x80 into 0x7F, whose one 0 bit selects the foreground.
    row[0] = static_cast<uint8_t>(~pattern.pat[7 - i]);  // a 1 bit of the pattern is colour 0
    // Bitmap rows are padded to four bytes. At a width of 8 only the first byte holds pixels.
    row[1] = row[2] = row[3] = 0xFF;
  }
}

bool ReadPatternFromList(const uint8_t* data, size_t size, int32_t index, XNPattern* out) {
  if (data == nullptr || size < 2) return false;
  const int32_t count = data[0] << 8 | data[1];
  // Must come before the offset is worked out, since an index of 0 would wrap around in the
  // unsigned arithmetic.
  if (index < 1 || index > count) return false;
  const size_t offset = 2 + 8 * static_cast<size_t>(index - 1);
  // Pattern 2 starts at byte 10, so the data must hold at least 18 bytes, whatever the count says.
  if (offset + 8 > size) return false;
  std::memcpy(out->pat, data + offset, 8);
  return true;
}

}  // namespace toolbox
