// Colours, patterns, transfer codes and the 256-colour table.
#include <gtest/gtest.h>

#include <cstring>

#include "clut256.h"
#include "transfer_modes.h"
#include "xcolor.h"

// Pins down the colour, pattern, transfer-mode and colour-table code with literal expected values.
// Each test builds its own objects and shares no state with the others, so their order does not
// matter. Many cases sit on a boundary, such as one past the last valid code or one below a
// threshold, so a changed comparison or clamp shows up at once.
TEST(XRGBColorTest, StandardColoursUse0xFF00AndIgnoreOtherNumbers) {
  struct Case {
    int32_t number;
    uint16_t r, g, b;
  } cases[] = {{33, 0, 0, 0},           {30, 0xFF00, 0xFF00, 0xFF00}, {205, 0xFF00, 0, 0},
               {341, 0, 0xFF00, 0},     {409, 0, 0, 0xFF00},          {273, 0, 0xFF00, 0xFF00},
               {137, 0xFF00, 0, 0xFF00}, {69, 0xFF00, 0xFF00, 0}};
  for (const auto& c : cases) {
    XRGBColor color(1, 2, 3);
    color.Set(c.number);
    EXPECT_EQ(color, (XNRGBColor{c.r, c.g, c.b})) << c.number;
    EXPECT_EQ(color.ToStandard(), c.number) << c.number;
  }
  XRGBColor white;
  white.Set(kWhiteColor);
  // Standard white has channels of 0xFF00, short of the 0xFFFF that IsWhite needs.
  EXPECT_FALSE(white.IsWhite());
  XRGBColor unchanged(1, 2, 3);
  unchanged.Set(31);
  EXPECT_EQ(unchanged, (XNRGBColor{1, 2, 3}));
}

TEST(XRGBColorTest, ConstantGreyLevels) {
  const uint16_t levels[] = {0, 0x3333, 0x8080, 0xC0C0, 0xFFFF};
  for (int i = 0; i <= 4; ++i) {
    XRGBColor color(static_cast<EnumConstColors>(i));
    EXPECT_EQ(color, (XNRGBColor{levels[i], levels[i], levels[i]}));
  }
  EXPECT_TRUE(XRGBColor(kConstWhite).IsWhite());
  EXPECT_TRUE(XRGBColor(kConstBlack).IsBlack());
  XRGBColor color(5, 6, 7);
  // 5 is one past the last grey level and must leave the colour as it was.
  color.SetConstColor(static_cast<EnumConstColors>(5));
  EXPECT_EQ(color, (XNRGBColor{5, 6, 7}));
}

TEST(XRGBColorTest, ColorRefConversions) {
  XRGBColor color;
  color.FromColorRef(0x00123456);
  // Red is the lowest byte of a ColorRef, and each byte is doubled to fill 16 bits: 0x56 becomes
  // 0x5656.
  EXPECT_EQ(color, (XNRGBColor{0x5656, 0x3434, 0x1212}));
  color.Set(0xAB01, 0xCD02, 0xEF03);
  // Only the high byte of each channel survives the way back, so 01, 02 and 03 vanish.
  EXPECT_EQ(color.ToColorRef(), 0x00EFCDABu);
  EXPECT_EQ(color.ToRGB(), 0x00EFCDABu);
  EXPECT_EQ(color.ToPaletteRGB(), 0x02EFCDABu);
}

TEST(XRGBColorTest, SaturatingArithmetic) {
  XRGBColor a(0x8000, 0x1000, 0xFFFF);
  XRGBColor sum = a + XNRGBColor{0x9000, 0x1000, 1};
  // 0x8000 + 0x9000 is 0x11000, which would wrap to 0x1000 in 16 bits; the sum must stop at
  // 0xFFFF.
  EXPECT_EQ(sum, (XNRGBColor{0xFFFF, 0x2000, 0xFFFF}));
  XRGBColor difference = XRGBColor(0x1000, 0x3000, 0) - XNRGBColor{0x2000, 0x1000, 1};
  EXPECT_EQ(difference, (XNRGBColor{0, 0x2000, 0}));
  XRGBColor b(0xFFF0, 0x0010, 0x8000);
  b += 0x20;
  EXPECT_EQ(b, (XNRGBColor{0xFFFF, 0x30, 0x8020}));
  b -= 0x40;
  // Subtraction starts from the clamped value, 0xFFFF - 0x40 = 0xFFBF, so += and -= do not cancel
  // out once a channel has saturated.
  EXPECT_EQ(b, (XNRGBColor{0xFFBF, 0, 0x7FE0}));
  EXPECT_NE(b, (XNRGBColor{0xFFBF, 0, 0x7FE1}));
}

TEST(XRGBColorTest, StandardAndBlackOrWhiteOfAnyColour) {
  // A channel counts as on from 0x8000, so red at 0x7FFF is dropped and green and blue give cyan.
  EXPECT_EQ(XRGBColor(0x7FFF, 0xFFFF, 0x8000).ToStandard(), kCyanColor);
  EXPECT_EQ(XRGBColor(0x8000, 0x7FFF, 0x8000).ToStandard(), kMagentaColor);
  // blue / 8 + green / 2 + red / 16 + red / 4 against 0x7700.
  EXPECT_EQ(XRGBColor(0, 0xEE00, 0).ToBW(), kWhiteColor);  // 0x7700
  EXPECT_EQ(XRGBColor(0, 0xEDFE, 0).ToBW(), kBlackColor);  // 0x76FF
  // Full magenta weighs 8191 + 4095 + 16383 = 28669, or 0x6FFD, and stays under the limit.
  EXPECT_EQ(XRGBColor(0xFFFF, 0, 0xFFFF).ToBW(), kBlackColor);
}

TEST(XPatternTest, RowsAndComparisons) {
  const uint8_t rows[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  XPattern pattern(rows);
  EXPECT_EQ(pattern[0], 1);
  EXPECT_EQ(pattern[7], 8);
  // Indexes past 7 are clamped to the last row; wrapping would give row 0 here, which is 1.
  EXPECT_EQ(pattern[8], 8);
  EXPECT_EQ(pattern[0xFFFF], 8);
  EXPECT_TRUE(XPattern().IsWhite());
  const uint8_t black[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_TRUE(XPattern(black).IsBlack());
  XPattern copy;
  copy = pattern;
  EXPECT_EQ(copy, pattern);
  // Self-assignment must leave the rows intact.
  copy = copy;
  EXPECT_EQ(copy, pattern);
  XNPattern raw{{1, 2, 3, 4, 5, 6, 7, 9}};
  // The two differ only in row 7, so the comparison has to reach the last byte.
  EXPECT_NE(copy, raw);
  copy = raw;
  EXPECT_EQ(copy[7], 9);
}

TEST(TransferModeTest, SystemCodesMapAndWindowsCodesPassThrough) {
  // The mapping is not one-to-one: codes 0, 9 and 11 share one result, and so do 4, 8 and 10.
  const uint32_t mixModes[12] = {13, 4, 2, 15, 10, 7, 8, 9, 10, 13, 10, 13};
  const uint32_t rasterOps[12] = {0xCC0020, 0x330008, 0xEE0086, 0xBB0226, 0x660046, 0x990066,
                                  0x8800C6, 0x440328, 0x660046, 0xCC0020, 0x660046, 0xCC0020};
  for (uint32_t n = 0; n < 12; ++n) {
    EXPECT_EQ(XToWinTransferMode(0x10000 + n), mixModes[n]) << n;
    EXPECT_EQ(XToWinRasterOp(0x10000 + n), rasterOps[n]) << n;
  }
  EXPECT_EQ(XToWinRasterOp(0x10004), 0x660046u);
  EXPECT_EQ(XToWinRasterOp(0x00CC0020), 0x00CC0020u);
  EXPECT_EQ(XToWinTransferMode(7), 7u);
  // One past the twelve codes falls back to the result of code 0x10000.
  EXPECT_EQ(XToWinRasterOp(0x1000C), 0xCC0020u);
}

TEST(Clut256Test, ResourceLayout) {
  const uint8_t* resource = XGetClut256Resource();
  uint16_t version, count;
  // memcpy reads the word in the machine's byte order and needs no alignment.
  std::memcpy(&version, resource, 2);
  std::memcpy(&count, resource + 2, 2);
  EXPECT_EQ(version, 0x300);
  EXPECT_EQ(count, 256);
  for (int i = 0; i < 256; ++i) {
    // Entries of four bytes follow a four-byte header, so entry 255 starts at 1024.
    const uint8_t* entry = resource + 4 + 4 * i;
    uint32_t color = XClut256Color(i);
    EXPECT_EQ(entry[0], color >> 16);
    EXPECT_EQ(entry[1], (color >> 8) & 0xFF);
    EXPECT_EQ(entry[2], color & 0xFF);
    EXPECT_EQ(entry[3], 0);
  }
  EXPECT_EQ(XClut256Color(0), 0x000000u);
  EXPECT_EQ(XClut256Color(9), 0xA6CAF0u);
  EXPECT_EQ(XClut256Color(215), 0x0000CCu);
  EXPECT_EQ(XClut256Color(246), 0xFFFBF0u);
  EXPECT_EQ(XClut256Color(255), 0xFFFFFFu);
}

TEST(Clut256Test, WebCubeColoursAllPresentOnce) {
  // Indexes 18-215 hold the 6x6x6 cube of 0x33 steps without black, white and the two
  // cube corners kept elsewhere; every colour of the table is distinct.
  for (int i = 0; i < 256; ++i)
    for (int j = i + 1; j < 256; ++j) EXPECT_NE(XClut256Color(i), XClut256Color(j)) << i << " " << j;
  int cube = 0;
  for (int i = 18; i <= 215; ++i) {
    uint32_t c = XClut256Color(i);
    if ((c >> 16) % 0x33 == 0 && ((c >> 8) & 0xFF) % 0x33 == 0 && (c & 0xFF) % 0x33 == 0) ++cube;
  }
  // Indexes 18 to 215 are 198 entries, so every one of them must have channels that are multiples
  // of 0x33.
  EXPECT_EQ(cube, 198);
}
