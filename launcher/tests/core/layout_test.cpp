// The launcher's geometry and bitmap choices.
#include "layout.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

// Checks the geometry and the bitmap choices with fixed numbers, without a window. The first test
// reads each value as its low byte plus 256 times its high byte: 00 01 gives 256, and 00 80 gives
// -32768 because the top bit is the sign. The later tests cover centring, clamping to the work
// area and the limits at 15 bits and 256 colours.
TEST(ButtonArea, FourLittleEndianSigned16BitValues) {
  const unsigned char bytes[] = {37, 0, 163, 0, 225, 0, 27, 0};
  ButtonArea area;
  ASSERT_TRUE(ParseButtonArea(bytes, sizeof bytes, area));
  EXPECT_EQ(area.left, 37);
  EXPECT_EQ(area.top, 163);
  EXPECT_EQ(area.width, 225);
  EXPECT_EQ(area.height, 27);
  const unsigned char negative[] = {0xFE, 0xFF, 0x00, 0x01, 0, 0, 0, 0x80};
  ASSERT_TRUE(ParseButtonArea(negative, sizeof negative, area));
  EXPECT_EQ(area.left, -2);
  EXPECT_EQ(area.top, 256);
  EXPECT_EQ(area.height, -32768);
  EXPECT_FALSE(ParseButtonArea(bytes, 7, area));
  EXPECT_FALSE(ParseButtonArea(nullptr, 8, area));
}

TEST(CaptionRect, BesideTheButtonCentredOnTheAreaHeight) {
  const ButtonArea area = {37, 206, 225, 27};
  // (27 - 17) / 2 leaves 5 above the text, and 225 - 24 gives the width of 201.
  EXPECT_EQ(CaptionRect(area, 24, 17), (Rect{37 + 24 + 20, 206 + 5, 37 + 24 + 20 + 201, 206 + 5 + 17}));
}

TEST(CentreOver, CentresThenStaysInsideTheWorkArea) {
  const Rect screen = {0, 0, 1280, 1024};
  struct Case {
    Rect window, over, workArea, expected;
  };
  // In the second case centring gives left 1200 + (80 - 100) / 2 = 1190 and top -25. The right
  // edge would pass 1280, so left falls to 1180, and top rises to 0.
  const Case cases[] = {
      {{0, 0, 300, 200}, screen, {0, 0, 1280, 994}, {490, 412, 790, 612}},
      {{0, 0, 100, 100}, {1200, 0, 1280, 50}, {0, 0, 1280, 994}, {1180, 0, 1280, 100}},
      {{0, 0, 100, 100}, {-50, 950, 0, 1000}, {0, 0, 1280, 994}, {0, 894, 100, 994}},
      {{0, 0, 100, 100}, {-50, 950, 0, 1000}, {}, {0, 924, 100, 1024}},  // empty: whole screen
      {{0, 0, 2000, 100}, screen, screen, {0, 462, 2000, 562}},          // too wide: left wins
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentreOver(c.window, c.over, c.workArea, screen), c.expected);
  }
}

TEST(BitmapChoice, ByPaletteAndDepth) {
  struct Case {
    bool palette;
    int bits;
    const char* name;
  };
  // A palette device takes the 256-colour form even at 4 bits.
  const Case cases[] = {{true, 8, "CDLNC8"}, {false, 4, "CDLNC4"}, {false, 15, "CDLNC4"},
                        {false, 16, "CDLNC8"}, {false, 24, "CDLNC8"}, {true, 4, "CDLNC8"}};
  for (const Case& c : cases) {
    EXPECT_EQ(BitmapResourceName("CDLNC", PreferredBitmapForm(c.palette, c.bits)), c.name);
  }
}

TEST(ColourTableSize, UsedCountElsePowerOfTwo) {
  EXPECT_EQ(ColourTableSize(0, 8), 256);
  EXPECT_EQ(ColourTableSize(0, 4), 16);
  EXPECT_EQ(ColourTableSize(0, 1), 2);
  EXPECT_EQ(ColourTableSize(20, 8), 20);
  EXPECT_EQ(ColourTableSize(70000, 8), 256);
  EXPECT_EQ(ColourTableSize(0, 24), 0);
}

}  // namespace
}  // namespace launcher
