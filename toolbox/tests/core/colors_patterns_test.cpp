// Colour constants, colour references, pen modes, the pattern-brush bitmap
// and pattern-list reading.
#include <gtest/gtest.h>

#include <cstring>

#include "colors_patterns.h"

namespace {

// Compares colour conversions, pen modes, the pattern bitmap and the pattern-list reader with
// fixed expected values. Every test builds its own input, so their order does not matter. The
// colour constants pass through OldStyleColorToRGB and then PaletteColorRef, so a wrong result can
// come from either; 0 and 31 are both expected to give black.
TEST(ColorsPatterns, OldStyleConstants) {
  const struct {
    int32_t constant;
    uint32_t colorRef;
  } cases[] = {
      {30, 0x02FFFFFF}, {33, 0x02000000}, {69, 0x0200FFFF}, {137, 0x02FF00FF},
      {205, 0x020000FF}, {273, 0x02FFFF00}, {341, 0x0200FF00}, {409, 0x02FF0000},
      {0, 0x02000000}, {31, 0x02000000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(toolbox::PaletteColorRef(toolbox::OldStyleColorToRGB(c.constant)), c.colorRef)
        << c.constant;
}

TEST(ColorsPatterns, ColorRefUsesHighBytesOnly) {
  // Red ends up in the lowest byte, and the low halves are dropped, not rounded: 0x12FF gives
  // 0x12, not 0x13.
  EXPECT_EQ(toolbox::PaletteColorRef(XNRGBColor{0x12FF, 0x34EE, 0x5601}), 0x02563412u);
}

TEST(ColorsPatterns, PenModes) {
  // Modes 8 to 15 each have their own result, while 0 and 23, on either side of that range, both
  // give 11.
  const int expected[][2] = {{8, 13}, {9, 9},  {10, 10}, {11, 12}, {12, 4},
                             {13, 3}, {14, 7}, {15, 15}, {0, 11},  {23, 11}};
  for (const auto& pair : expected)
    EXPECT_EQ(toolbox::PenModeToRop2(static_cast<int16_t>(pair[0])), pair[1]) << pair[0];
}

TEST(ColorsPatterns, PatternDibLayout) {
  const XNPattern pattern{{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}};
  uint8_t dib[toolbox::kPatternDibSize];
  toolbox::BuildPatternDib(pattern, XNRGBColor{0xFF00, 0, 0}, XNRGBColor{0, 0, 0xFF00}, dib);
  // Offsets follow the Windows BITMAPINFOHEADER: its size, width, height, planes and bits per
  // pixel. Only the low byte of each is compared.
  EXPECT_EQ(dib[0], 40);
  EXPECT_EQ(dib[4], 8);
  EXPECT_EQ(dib[8], 8);
  EXPECT_EQ(dib[12], 1);
  EXPECT_EQ(dib[14], 1);
  // Colour 0 = foreground (red), colour 1 = background (blue), as B, G, R, 0.
  const uint8_t colors[8] = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
  EXPECT_EQ(std::memcmp(dib + 40, colors, 8), 0);
  for (int i = 0; i < 8; ++i) {
    // Rows begin at 48, after 40 bytes of header and 8 of colours, and take 4 bytes each. They are
    // stored bottom up and inverted, since colour 0 is the foreground: row 0 is ~0x80 = 0x7F.
    EXPECT_EQ(dib[48 + 4 * i], static_cast<uint8_t>(~pattern.pat[7 - i])) << "row " << i;
    EXPECT_EQ(dib[49 + 4 * i], 0xFF);
  }
}

TEST(ColorsPatterns, ReadPatternFromListBounds) {
  // The count is big-endian, followed by 8 bytes per pattern, so pattern 2 holds the values 9 to
  // 16.
  uint8_t list[2 + 16] = {0, 2};
  for (int i = 0; i < 16; ++i) list[2 + i] = static_cast<uint8_t>(i + 1);
  const XNPattern untouched{{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}};
  XNPattern out = untouched;
  EXPECT_TRUE(toolbox::ReadPatternFromList(list, sizeof list, 2, &out));
  EXPECT_EQ(out.pat[0], 9);
  EXPECT_EQ(out.pat[7], 16);
  for (int bad : {0, 3, -1}) {
    out = untouched;
    EXPECT_FALSE(toolbox::ReadPatternFromList(list, sizeof list, bad, &out)) << bad;
    // A refused index must leave the caller's pattern as it was.
    EXPECT_EQ(std::memcmp(&out, &untouched, 8), 0);
  }
  // A count larger than the data holds is refused instead of read past the end.
  list[1] = 200;
  EXPECT_FALSE(toolbox::ReadPatternFromList(list, sizeof list, 3, &out));
  // One byte cannot even hold the count.
  EXPECT_FALSE(toolbox::ReadPatternFromList(list, 1, 1, &out));
}

TEST(ColorsPatterns, BlackWhiteTests) {
  XNPattern black{}, white{}, gray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  std::memset(black.pat, 0xFF, 8);
  EXPECT_TRUE(toolbox::IsBlackPattern(black));
  EXPECT_FALSE(toolbox::IsWhitePattern(black));
  EXPECT_TRUE(toolbox::IsWhitePattern(white));
  EXPECT_FALSE(toolbox::IsBlackPattern(gray));
  EXPECT_FALSE(toolbox::IsWhitePattern(gray));
  // Only the high bytes decide: 0xFF12 still passes as white, 0xFE00 does not.
  EXPECT_TRUE(toolbox::IsWhiteColor(XNRGBColor{0xFF12, 0xFF00, 0xFFFF}));
  EXPECT_FALSE(toolbox::IsWhiteColor(XNRGBColor{0xFE00, 0xFF00, 0xFF00}));
}

}  // namespace
