// Colours lightened and darkened by an amount in each 16-bit channel, held
// within 0..0xFFFF, and judged light or dark by their weighted lightness
// (blue / 8 + green / 2 + red / 16 + red / 4 against 0x7700), and the same
// on packed canvas colours by the effects' amount 0x4444.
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

}  // namespace
}  // namespace tabulo::browse
