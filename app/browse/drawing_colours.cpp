#include "drawing_colours.h"

namespace tabulo::browse {
namespace {

XRGBColor Expanded(uint32_t bbggrr) {
  return XRGBColor(uint16_t((bbggrr & 0xFF) * 257), uint16_t(((bbggrr >> 8) & 0xFF) * 257),
                   uint16_t(((bbggrr >> 16) & 0xFF) * 257));
}

uint32_t Packed(const XRGBColor& c) {
  return uint32_t(c.red >> 8) | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8) << 16;
}

uint16_t Held(long value) { return value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : uint16_t(value); }

}  // namespace

XRGBColor LightenColour(const XRGBColor& c, uint16_t amount) {
  return XRGBColor(Held(long(c.red) + amount), Held(long(c.green) + amount), Held(long(c.blue) + amount));
}

XRGBColor DarkenColour(const XRGBColor& c, uint16_t amount) {
  return XRGBColor(Held(long(c.red) - amount), Held(long(c.green) - amount), Held(long(c.blue) - amount));
}

int32_t IsLightColour(const XRGBColor& c) {
  const long lightness = c.blue / 8 + c.green / 2 + c.red / 16 + c.red / 4;
  return lightness >= 0x7700 ? kWhiteColor : kBlackColor;
}

uint32_t LightenedColour(uint32_t bbggrr) { return Packed(LightenColour(Expanded(bbggrr), kEffectShade)); }
uint32_t DarkenedColour(uint32_t bbggrr) { return Packed(DarkenColour(Expanded(bbggrr), kEffectShade)); }

}  // namespace tabulo::browse
