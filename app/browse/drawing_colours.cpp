/*
 * Computes bevel and shadow shades, and the colour a device gets for an object's packed colour.
 * Shades are made by expanding a packed colour to 16-bit channels, shifting each channel and
 * packing it again. The device mappings clear the top byte first, then choose between the colour
 * itself, a standard colour, and black or white by lightness. No state is kept between calls.
 */
#include "drawing_colours.h"

namespace tabulo::browse {
namespace {

XRGBColor Expanded(uint32_t bbggrr) {
  return XRGBColor(uint16_t((bbggrr & 0xFF) * 257), uint16_t(((bbggrr >> 8) & 0xFF) * 257),
                   uint16_t(((bbggrr >> 16) & 0xFF) * 257));
}

// The high byte undoes the multiplication by 257 exactly.
uint32_t Packed(const XRGBColor& c) {
  return uint32_t(c.red >> 8) | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8) << 16;
}

constexpr uint32_t kPackedBlack = 0x000000, kPackedWhite = 0xFFFFFF;

// Takes a long so that sums above 0xFFFF and negative differences arrive unwrapped.
uint16_t Held(long value) { return value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : uint16_t(value); }

}  // namespace

XRGBColor LightenColour(const XRGBColor& c, uint16_t amount) {
  return XRGBColor(Held(long(c.red) + amount), Held(long(c.green) + amount), Held(long(c.blue) + amount));
}

XRGBColor DarkenColour(const XRGBColor& c, uint16_t amount) {
  return XRGBColor(Held(long(c.red) - amount), Held(long(c.green) - amount), Held(long(c.blue) - amount));
}

int32_t IsLightColour(const XRGBColor& c) {
  // Green weighs most: pure green gives 0x7FFF and counts as light, pure red gives 0x4FFE and
  // counts as dark.
  const long lightness = c.blue / 8 + c.green / 2 + c.red / 16 + c.red / 4;
  return lightness >= 0x7700 ? kWhiteColor : kBlackColor;
}

uint32_t StandardColourOf(uint32_t packed) {
  uint32_t standard = 0;
  // 0xC07F80 becomes 0xFF00FF: blue 0xC0 and red 0x80 have the top bit, green 0x7F does not.
  for (int shift = 0; shift < 24; shift += 8)
    if (packed >> shift & 0x80) standard |= 0xFFu << shift;
  return standard;
}

// The palette's black and white draw as themselves on every device.
DeviceColour ForeColourFromPacked(uint32_t packed, ColourMode mode) {
  packed &= 0xFFFFFF;
  if (packed == kPackedBlack) return DeviceColour{kPackedBlack, true};
  if (packed == kPackedWhite) return DeviceColour{kPackedWhite, mode.colour};
  if (mode.colour) return DeviceColour{packed, true};
  if (mode.standard) {
    const uint32_t standard = StandardColourOf(packed);
    return DeviceColour{standard, standard != kPackedWhite};
  }
  return IsLightColour(Expanded(packed)) == kBlackColor ? DeviceColour{kPackedBlack, true}
                                                         : DeviceColour{kPackedWhite, false};
}

uint32_t TextColourFromPacked(uint32_t packed, ColourMode mode) {
  packed &= 0xFFFFFF;
  // Tested before mode.colour, unlike in ForeColourFromPacked, so standard mode wins for text when
  // both are set.
  if (mode.standard) return StandardColourOf(packed);
  if (mode.colour || packed == kPackedBlack || packed == kPackedWhite) return packed;
  return IsLightColour(Expanded(packed)) == kBlackColor ? kPackedBlack : kPackedWhite;
}

uint32_t LightenedColour(uint32_t bbggrr) { return Packed(LightenColour(Expanded(bbggrr), kEffectShade)); }
uint32_t DarkenedColour(uint32_t bbggrr) { return Packed(DarkenColour(Expanded(bbggrr), kEffectShade)); }

}  // namespace tabulo::browse
