// Colours lightened and darkened by an amount in each 16-bit channel, held
// within 0..0xFFFF, and judged light or dark by their weighted lightness
// (blue / 8 + green / 2 + red / 16 + red / 4 against 0x7700), and the same
// on packed canvas colours by the effects' amount 0x4444; and the colours a
// colour device, a monochrome one and the standard-colour mode draw for an
// object's packed colour (fills and text).
#include "drawing_colours.h"

#include <gtest/gtest.h>

namespace tabulo::browse {
namespace {

TEST(DrawingColours, LightenAndDarkenHoldEachChannel) {
  struct Case {
    uint16_t channel;
    bool lighten;
    uint16_t want;
  } cases[] = {{0xF000, true, 0xFFFF}, {0x2000, false, 0}, {0x8080, true, 0xC4C4},
               {0x8080, false, 0x3C3C}, {0xFFFF, true, 0xFFFF}, {0x4444, false, 0}};
  for (const Case& c : cases) {
    const XRGBColor in(c.channel, uint16_t(c.channel / 2), 0);
    const XRGBColor out = c.lighten ? LightenColour(in, kEffectShade) : DarkenColour(in, kEffectShade);
    EXPECT_EQ(out.red, c.want) << std::hex << c.channel;
    const long half = long(c.channel / 2) + (c.lighten ? kEffectShade : -kEffectShade);
    EXPECT_EQ(out.green, half < 0 ? 0 : half > 0xFFFF ? 0xFFFF : half) << std::hex << c.channel;
    EXPECT_EQ(out.blue, c.lighten ? kEffectShade : 0);
  }
}

TEST(DrawingColours, LightnessChoosesWhiteOrBlack) {
  EXPECT_EQ(IsLightColour(XRGBColor(0x8080, 0x8080, 0x8080)), kWhiteColor);  // L = 0x7878
  EXPECT_EQ(IsLightColour(XRGBColor(0x8000, 0, 0)), kBlackColor);            // L = 0x2800
  EXPECT_EQ(IsLightColour(XRGBColor(0, 0xEE00, 0)), kWhiteColor);            // L = 0x7700 exactly
  EXPECT_EQ(IsLightColour(XRGBColor(0, 0xEDFE, 0)), kBlackColor);
}

TEST(DrawingColours, PackedColoursShadeEachByte) {
  EXPECT_EQ(LightenedColour(0x00CC6633), 0x00FFAA77u);  // 0xCCCC + 0x4444 is held at 0xFFFF
  EXPECT_EQ(DarkenedColour(0x00CC6633), 0x00882200u);
  EXPECT_EQ(DarkenedColour(0x00FFFFFF), 0x00BBBBBBu);
}

TEST(DrawingColours, DevicesDrawColoursByTheirMode) {
  const ColourMode colour{true, false}, mono{false, false}, monoStandard{false, true}, colourStandard{true, true};
  struct Case {
    uint32_t packed;
    ColourMode mode;
    uint32_t fill;
    bool visible;
    uint32_t text;
  } cases[] = {
      {0x010101, mono, 0x000000, true, 0x000000},    // dark: black on both kinds of device
      {0x010101, colour, 0x010101, true, 0x010101},
      {0xF0F0F0, mono, 0xFFFFFF, false, 0xFFFFFF},   // light: white, nothing to see on paper
      {0xF0F0F0, colour, 0xF0F0F0, true, 0xF0F0F0},
      {0x80FF00, monoStandard, 0xFFFF00, true, 0xFFFF00},  // red 0, green FF, blue 80: cyan
      {0x80FF00, colourStandard, 0x80FF00, true, 0xFFFF00},  // fills keep colour, text takes the standard
      {0xFFFFFF, colour, 0xFFFFFF, true, 0xFFFFFF},  // the palette's white, visible in colour
      {0x000000, mono, 0x000000, true, 0x000000},
      {0x7F7F7F, monoStandard, 0x000000, true, 0x000000},  // no top bit: black
      {0xC0C0C0, monoStandard, 0xFFFFFF, false, 0xFFFFFF},
      {0x3366CC, mono, 0xFFFFFF, false, 0xFFFFFF},   // L of (CC, 66, 33) = 0x7998: light
      {0x993300, mono, 0x000000, true, 0x000000},    // L of (00, 33, 99) = 0x2CCC: dark
      {0x993300, monoStandard, 0xFF0000, true, 0xFF0000},  // blue alone
      {0x3366CC, monoStandard, 0x0000FF, true, 0x0000FF},  // red alone
  };
  for (const Case& c : cases) {
    const DeviceColour fill = ForeColourFromPacked(c.packed, c.mode);
    EXPECT_EQ(fill.colour, c.fill) << std::hex << c.packed;
    EXPECT_EQ(fill.visible, c.visible) << std::hex << c.packed;
    EXPECT_EQ(TextColourFromPacked(c.packed, c.mode), c.text) << std::hex << c.packed;
  }
}

}  // namespace
}  // namespace tabulo::browse
