// The colours the drawing derives from an object's own: a fill lightened
// and darkened for the bevels of embossed and engraved objects and for drop
// shadows, and the contrasting black or white of a colour; and the colour
// a device draws for an object's colour: a colour device draws it as it is,
// a monochrome one (a one-bit screen, a printer told to print in black)
// in black or white by its lightness, or, in standard-colour mode, in the
// nearest of the eight standard colours. Colours are the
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

// How the device being drawn on shows colours.
struct ColourMode {
  bool colour = true;     // the device draws in colour
  bool standard = false;  // colours reduce to the eight standard colours
};

// What a fill, frame or line drawn in a packed colour gets on the device;
// not visible: a monochrome device would draw it white (nothing on paper).
struct DeviceColour {
  uint32_t colour = 0;
  bool visible = true;
};
DeviceColour ForeColourFromPacked(uint32_t packed, ColourMode mode);
// The colour text gets: on a monochrome device black or white, with the
// standard-colour mode the standard colour (the styled text engine maps
// its runs the same way).
uint32_t TextColourFromPacked(uint32_t packed, ColourMode mode);
// The standard colour whose red, green and blue are on where the packed
// colour's bytes have their top bit.
uint32_t StandardColourOf(uint32_t packed);

}  // namespace tabulo::browse
