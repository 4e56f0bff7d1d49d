// Pattern rendering through bitmaps: when it applies, and what it draws on a
// port forced to use it.
#include <gtest/gtest.h>

#include "pixel_test_support.h"
#include "printer_patterns.h"

namespace {

using toolbox_test::MemoryPort;
using toolbox_test::Rect;

TEST(PrinterPatterns, PathOnlyForPatternedShapesOnBitmapPorts) {
  MemoryPort memory(8, 8);
  GrafPort* port = memory.port();
  const XNPattern gray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  EXPECT_FALSE(toolbox::BitmapPathApplies(port, gray)) << "screen ports never take it";
  port->patternBitmaps = TRUE;
  EXPECT_TRUE(toolbox::BitmapPathApplies(port, gray));
  EXPECT_FALSE(toolbox::BitmapPathApplies(port, *XQD::GetQDPattern(3)));
  EXPECT_FALSE(toolbox::BitmapPathApplies(port, *XQD::GetQDPattern(4)));
  XQD::ForeColor(30);
  EXPECT_FALSE(toolbox::BitmapPathApplies(port, gray)) << "white on white";
  port->patternBitmaps = FALSE;
}

TEST(PrinterPatterns, GrayCellsAreOneSeventySecondOfAnInch) {
  MemoryPort memory(96, 96);
  GrafPort* port = memory.port();
  const int dpi = GetDeviceCaps(memory.dc(), LOGPIXELSX);
  ASSERT_GT(dpi, 72) << "needs a device finer than 72 dots an inch";
  port->patternBitmaps = TRUE;
  const XNRect inch = Rect(0, 0, dpi, dpi);
  XQD::FillRect(&inch, XQD::GetQDPattern(2));
  port->patternBitmaps = FALSE;
  // Every pixel is black or white, the black ones about half, and cells are
  // wider than one device pixel: some neighbours in a row share a colour.
  int black = 0, equalNeighbours = 0;
  for (int y = 0; y < dpi; ++y)
    for (int x = 0; x < dpi; ++x) {
      const uint32_t pixel = memory.Pixel(x, y);
      ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFF) << x << "," << y << " " << std::hex << pixel;
      black += pixel == 0;
      if (x > 0 && pixel == memory.Pixel(x - 1, y)) ++equalNeighbours;
    }
  EXPECT_NEAR(black, dpi * dpi / 2, dpi * dpi / 8);
  EXPECT_GT(equalNeighbours, dpi * (dpi - 1) / 8);
  // The gray pattern through a GDI brush alternates every pixel instead.
  memory.Clear();
  XQD::FillRect(&inch, XQD::GetQDPattern(2));
  for (int x = 1; x < dpi; ++x) ASSERT_NE(memory.Pixel(x, 0), memory.Pixel(x - 1, 0)) << x;
}

TEST(PrinterPatterns, BitmapCellsFollowThePatternAtSeventyTwoUnitsAnInch) {
  MemoryPort memory(96, 96);
  GrafPort* port = memory.port();
  const int dpi = GetDeviceCaps(memory.dc(), LOGPIXELSX);
  ASSERT_EQ(dpi, GetDeviceCaps(memory.dc(), LOGPIXELSY));
  const XNPattern diagonal{{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}};
  port->patternBitmaps = TRUE;
  const XNRect inch = Rect(0, 0, dpi, dpi);
  XQD::FillRect(&inch, &diagonal);
  port->patternBitmaps = FALSE;
  // Unit u of the 72-unit grid covers device pixels [u * dpi / 72, (u + 1) * dpi / 72);
  // the bitmap's brush origin (7, 7) moves the pattern one unit. Pixels on a
  // cell border may round either way, so only cell centres are compared.
  for (int v = 0; v < 72; ++v)
    for (int u = 0; u < 72; ++u) {
      const int x = (2 * u + 1) * dpi / 144;
      const int y = (2 * v + 1) * dpi / 144;
      const int column = (u + 1) % 8, row = (v + 1) % 8;
      const bool black = (diagonal.pat[row] >> (7 - column)) & 1;
      ASSERT_EQ(memory.Pixel(x, y), black ? 0u : 0xFFFFFFu) << "unit " << u << "," << v;
    }
}

}  // namespace
