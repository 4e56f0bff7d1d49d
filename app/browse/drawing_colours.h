// The colours the drawing derives from an object's own: a fill lightened
// and darkened for the bevels of embossed and engraved objects and for drop
// shadows, and the contrasting black or white of a colour. Colours are the
// canvas's 0x00BBGGRR values; the arithmetic is on the three 16-bit
// channels each byte expands to (the byte times 257), held within 0..0xFFFF.
#pragma once
#include <cstdint>

#include "xcolor.h"

namespace tabulo::browse {

// The amount shadows and bevels lighten and darken by, per 16-bit channel.
constexpr uint16_t kEffectShade = 0x4444;

XRGBColor LightenColour(const XRGBColor& colour, uint16_t amount);
XRGBColor DarkenColour(const XRGBColor& colour, uint16_t amount);
// 30 (white) for a light colour, 33 (black) for a dark one: the old-style
// colour it is nearer. L = blue / 8 + green / 2 + red / 16 + red / 4;
// at least 0x7700 is light.
int32_t IsLightColour(const XRGBColor& colour);

// The same on packed canvas colours, by kEffectShade.
uint32_t LightenedColour(uint32_t bbggrr);
uint32_t DarkenedColour(uint32_t bbggrr);

}  // namespace tabulo::browse
