// Bit copies, scrolling and offscreen bitmaps under real GDI.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "offscreen_bitmap.h"
#include "pixel_test_support.h"
#include "xqd.h"

namespace {

using toolbox_test::MemoryPort;
using toolbox_test::Rect;

// A 32-bit bitmap whose pixels the test sets.
HBITMAP MakeBitmap(int width, int height, const std::vector<uint32_t>& pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top down, so the first value in pixels is the
  // top left corner.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The section's memory is filled directly. Rows of 32-bit pixels need no padding, so the values
  // can be copied in one piece; pixels must not hold more than width * height of them.
  std::memcpy(bits, pixels.data(), pixels.size() * 4);
  return bitmap;
}

TEST(Offscreen, RecordDescribesTheSurfaceAfterDrawing) {
  // Opening the offscreen bitmap makes its port the current one, so the port in use before is kept
  // and set again at the end.
  void* previous = XQD::GetCurrentPort();
  OffBitMap* offscreen = XCreateOffBitMap();
  ASSERT_NE(offscreen, nullptr);
  const XNRect rect = Rect(0, 0, 101, 10);
  ASSERT_TRUE(XOpenOffBitMap(offscreen, &rect));
  EXPECT_EQ(XQD::GetCurrentPort(), &offscreen->port);
  const auto* pixels = static_cast<const uint16_t*>(offscreen->pixels);
  // GDI may hold drawing calls back in a batch. They must be carried out before the pixels are
  // read straight from memory.
  GdiFlush();
  EXPECT_EQ(pixels[0] & 0x7FFF, 0x7FFF) << "the surface starts white (the top bit is unused)";
  XNRect black = Rect(2, 3, 5, 6);
  XQD::PaintRect(&black);
  XCloseOffBitMap(offscreen, &rect);
  // 101 pixels of 2 bytes take 202 bytes, rounded up to a multiple of 4.
  EXPECT_EQ(offscreen->rowBytes, 204);
  EXPECT_EQ(offscreen->depth, 16);
  EXPECT_EQ(offscreen->width, 101);
  EXPECT_EQ(offscreen->height, 10);
  EXPECT_EQ(offscreen->reserved, 0);
  const auto* row = reinterpret_cast<const uint8_t*>(offscreen->pixels);
  auto at = [&](int x, int y) {
    uint16_t value;
    // Rows are rowBytes apart, not width * 2: pixel (4, 5) is at 5 * 204 + 4 * 2 = 1028.
    std::memcpy(&value, row + y * offscreen->rowBytes + x * 2, 2);
    return value & 0x7FFF;  // 5-5-5: the top bit is unused
  };
  EXPECT_EQ(at(2, 3), 0x0000);
  // The painted rectangle leaves out its right and bottom edges, so (4, 5) is its last black pixel
  // and (5, 5) is still white.
  EXPECT_EQ(at(4, 5), 0x0000);
  EXPECT_EQ(at(5, 5), 0x7FFF);
  EXPECT_EQ(at(100, 9), 0x7FFF);
  XDeleteOffBitMap(offscreen);
  XQD::SetPort(previous);
}

TEST(BitCopy, DrawWindowsBitmapCopiesAtItsOwnSize) {
  MemoryPort port(80, 80);
  HBITMAP bitmap = MakeBitmap(32, 32, std::vector<uint32_t>(32 * 32, 0x000000));
  // The rectangle is 64 by 64, twice the bitmap's size. Just its top left corner counts: the
  // drawing ends at 4 + 32 = 36.
  const XNRect rect = Rect(4, 4, 68, 68);
  XQD::DrawWindowsBitmap(bitmap, &rect, SRCCOPY);
  const auto expected = toolbox_test::MaskOf(80, 80, [](int x, int y) {
    return toolbox_test::InRect(x, y, 4, 4, 36, 36);
  });
  EXPECT_EQ(port.Drawn(), expected);
  DeleteObject(bitmap);
}

TEST(BitCopy, CopyBitsStretchesWithTheModesRasterOperation) {
  MemoryPort port(40, 20);
  // 2 by 1: red then white.
  HBITMAP bitmap = MakeBitmap(2, 1, {0xFF0000, 0xFFFFFF});
  const XNRect source = Rect(0, 0, 2, 1);
  const XNRect copyTo = Rect(0, 0, 20, 10);
  XQD::CopyBits(bitmap, nullptr, &source, &copyTo, 0, nullptr);
  // Each source pixel is stretched over ten columns, so x = 5 and x = 15 lie well inside the red
  // and the white half.
  EXPECT_EQ(port.Pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(port.Pixel(15, 5), 0xFFFFFFu);
  const XNRect invertTo = Rect(20, 10, 40, 20);
  XQD::CopyBits(bitmap, nullptr, &source, &invertTo, 4, nullptr);  // not source copy
  // Mode 4 draws the source inverted: red FF0000 becomes 00FFFF and white becomes black.
  EXPECT_EQ(port.Pixel(25, 15), 0x00FFFFu);
  EXPECT_EQ(port.Pixel(35, 15), 0x000000u);
  EXPECT_EQ(XQD::GetCursor(1), nullptr);
  DeleteObject(bitmap);
}

TEST(BitCopy, ScrollRectMovesContentAndErasesTheUncoveredBand) {
  MemoryPort port(30, 40);
  XNRect line = Rect(0, 0, 30, 2);
  XQD::PaintRect(&line);  // rows 0 and 1 black
  const XNRect area = Rect(0, 0, 30, 40);
  XNRgnHandle uncovered = XQD::NewRgn();
  // The content moves down by 10, so rows 0 to 9 are uncovered and the region receives exactly
  // that band.
  XQD::ScrollRect(&area, 0, 10, uncovered);
  RECT box{};
  GetRgnBox(uncovered, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 30);
  EXPECT_EQ(box.bottom, 10);
  // The black line has moved from rows 0 and 1 to 10 and 11. Its old place must be erased, or rows
  // 0 and 1 would show up here too.
  const auto expected = toolbox_test::MaskOf(30, 40, [](int, int y) { return y == 10 || y == 11; });
  EXPECT_EQ(port.Drawn(), expected) << toolbox_test::Describe(port.Drawn());
  XQD::DisposeRgn(uncovered);
}

}  // namespace
