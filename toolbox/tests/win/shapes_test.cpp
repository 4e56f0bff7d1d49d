// Lines and shapes drawn into memory ports, read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "colors_patterns.h"
#include "pixel_test_support.h"

namespace {

using toolbox_test::Describe;
using toolbox_test::InRect;
using toolbox_test::MaskOf;
using toolbox_test::MemoryPort;
using toolbox_test::Rect;

// Right and bottom are exclusive: columns and rows 10 to 19 are painted, and 20 is not.
TEST(Shapes, PaintRectCoversExactlyItsHundredPixels) {
  MemoryPort memory(32, 32);
  const XNRect rect = Rect(10, 10, 20, 20);
  XQD::PaintRect(&rect);
  const auto expected = MaskOf(32, 32, [](int x, int y) { return InRect(x, y, 10, 10, 20, 20); });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
  EXPECT_EQ(memory.Drawn().Count(), 100);
  EXPECT_EQ(memory.Pixel(10, 10), 0x000000u);
}

TEST(Shapes, UnFudgeLeavesOutOneRowAndColumnOnce) {
  MemoryPort memory(32, 32);
  const XNRect rect = Rect(10, 10, 20, 20);
  // The flag applies to the next shape and is then used up. The first rectangle shrinks to 9 x 9 =
  // 81 pixels, and the second is back to 100 without a call to reset it.
  XQD::SetUnFudge(TRUE);
  XQD::PaintRect(&rect);
  EXPECT_EQ(memory.Drawn().Count(), 81);
  memory.Clear();
  XQD::PaintRect(&rect);
  EXPECT_EQ(memory.Drawn().Count(), 100);
}

TEST(Shapes, LineOfElevenPixelsIncludesItsEndPoint) {
  MemoryPort memory(32, 32);
  XQD::MoveTo(10, 10);
  XQD::LineTo(20, 10);
  // Both ends count, 10 to 20 inclusive. GDI's own LineTo leaves out the last pixel, so that one
  // has to come from the toolbox.
  const auto expected = MaskOf(32, 32, [](int x, int y) { return y == 10 && x >= 10 && x <= 20; });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
  XNPoint pen{};
  XQD::GetPen(&pen);
  EXPECT_EQ(pen.h, 20);
  EXPECT_EQ(pen.v, 10);
}

// The pen hangs to the right of and below the path. A horizontal line to 15 with a pen 3 wide
// therefore ends at 15 + 3 = 18, and its rows run from 5 to 5 + 2 = 7.
TEST(Shapes, WidePensSweepTheirRectangle) {
  MemoryPort memory(40, 40);
  XQD::PenSize(3, 2);
  XQD::MoveTo(5, 5);
  XQD::LineTo(15, 5);  // horizontal: (5,5) to (18,7)
  auto expected = MaskOf(40, 40, [](int x, int y) { return InRect(x, y, 5, 5, 18, 7); });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
  memory.Clear();
  XQD::PenSize(2, 3);
  XQD::MoveTo(30, 20);
  // Drawing upwards does not turn the pen over: it still hangs below, so the lower end is 20 + 3 =
  // 23 while the top stays at 20 - 10 = 10.
  XQD::Line(0, -10);  // vertical, upwards: (30,10) to (32,23)
  expected = MaskOf(40, 40, [](int x, int y) { return InRect(x, y, 30, 10, 32, 23); });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
  memory.Clear();
  // The last line left the pen at (30,10), so the next one would leave a visible diagonal if the
  // pen had any size.
  XQD::PenSize(0, 0);
  XQD::LineTo(0, 0);  // a pen without size only moves
  EXPECT_EQ(memory.Drawn().Count(), 0);
}

// The 3 by 2 pen must be complete at both ends, at (0,0) and at (10,5). Between them only a few
// points outside the sweep are checked, so the test does not depend on how the slanted edges are
// rounded.
TEST(Shapes, DiagonalWidePenCoversBothEndRectangles) {
  MemoryPort memory(40, 40);
  XQD::PenSize(3, 2);
  XQD::MoveTo(0, 0);
  XQD::LineTo(10, 5);
  const auto drawn = memory.Drawn();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(drawn.At(x, y)) << x << "," << y << Describe(drawn);
  for (int y = 5; y < 7; ++y)
    for (int x = 10; x < 13; ++x) EXPECT_TRUE(drawn.At(x, y)) << x << "," << y << Describe(drawn);
  // These three points lie below the start, above the end and just right of the end rectangle,
  // whose last column is 12.
  EXPECT_FALSE(drawn.At(0, 4));
  EXPECT_FALSE(drawn.At(12, 0));
  EXPECT_FALSE(drawn.At(13, 5));
}

TEST(Shapes, XorPenInvertsAndADoubleLineLeavesNoTrace) {
  MemoryPort memory(32, 32);
  // The left half is black, so the line crosses a colour border at column 16 and shows inversion
  // both ways: columns 10 to 15 turn white and 16 to 20 turn black.
  const XNRect half = Rect(0, 0, 16, 32);
  XQD::PaintRect(&half);
  XQD::PenMode(10);  // pattern xor
  XQD::MoveTo(10, 5);
  XQD::LineTo(20, 5);
  for (int x = 10; x <= 20; ++x)
    EXPECT_EQ(memory.Pixel(x, 5), x < 16 ? 0xFFFFFFu : 0x000000u) << x;
  // The first line moved the pen to its end, so it is set back to cover the same pixels. Inverting
  // them a second time restores them.
  XQD::MoveTo(10, 5);
  XQD::LineTo(20, 5);
  const auto expected = MaskOf(32, 32, [](int x, int) { return x < 16; });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
}

TEST(Shapes, UnknownPenModeDrawsNothing) {
  MemoryPort memory(32, 32);
  // Neither the line nor the rectangle may fall back to some default mode; both have to leave the
  // bitmap untouched.
  XQD::PenMode(0);
  XQD::MoveTo(1, 1);
  XQD::LineTo(20, 1);
  const XNRect rect = Rect(2, 2, 9, 9);
  XQD::PaintRect(&rect);
  EXPECT_EQ(memory.Drawn().Count(), 0);
}

TEST(Shapes, NotPatternCopyPaintsWhiteOnBlack) {
  MemoryPort memory(32, 32);
  const XNRect all = Rect(0, 0, 32, 32);
  XQD::PaintRect(&all);
  XQD::PenMode(12);  // not pattern copy: the black pen paints white
  const XNRect rect = Rect(4, 4, 8, 8);
  XQD::PaintRect(&rect);
  // The white square takes 4 x 4 = 16 of the 1,024 black pixels.
  EXPECT_EQ(memory.Drawn().Count(), 32 * 32 - 16);
  EXPECT_EQ(memory.Pixel(5, 5), 0xFFFFFFu);
}

TEST(Shapes, PenModeIsHandedToTheDeviceOnlyOnChange) {
  MemoryPort memory(8, 8);
  XQD::PenMode(8);
  // The raster operation is changed behind the port's back as a probe. If it survives the next
  // PenMode(8), that call compared the mode with the port's own record and skipped the DC. Code
  // that changes the operation directly must therefore put it back itself.
  SetROP2(memory.dc(), R2_BLACK);
  XQD::PenMode(8);  // unchanged: the DC is left alone
  EXPECT_EQ(GetROP2(memory.dc()), R2_BLACK);
  XQD::PenMode(9);
  EXPECT_EQ(GetROP2(memory.dc()), R2_MASKPEN);
}

TEST(Shapes, FrameRectWithThickPen) {
  MemoryPort memory(32, 32);
  XQD::PenSize(2, 2);
  const XNRect rect = Rect(5, 5, 15, 13);
  XQD::FrameRect(&rect);
  const auto expected = MaskOf(32, 32, [](int x, int y) {
    // The frame lies wholly inside its rectangle: the hole runs from 5 + 2 = 7 to 15 - 2 = 13
    // across and from 7 to 13 - 2 = 11 down.
    return InRect(x, y, 5, 5, 15, 13) && !InRect(x, y, 7, 7, 13, 11);
  });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
}

TEST(Shapes, FrameRectWithUnevenPatternedPen) {
  MemoryPort memory(32, 32);
  XQD::PenSize(3, 2);
  const XNRect rect = Rect(4, 4, 20, 14);
  XQD::FrameRect(&rect);
  const auto expected = MaskOf(32, 32, [](int x, int y) {
    // The sides are three columns thick and the top and bottom two rows: 4 + 3 = 7 and 20 - 3 = 17
    // across, 4 + 2 = 6 and 14 - 2 = 12 down.
    return InRect(x, y, 4, 4, 20, 14) && !InRect(x, y, 7, 6, 17, 12);
  });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
}

// The pen is 3 wide but the rectangle has a single column, so the frame may not spill into the
// columns beside it.
TEST(Shapes, FrameRectOnePixelWideIsAOnePixelLine) {
  MemoryPort memory(32, 32);
  XQD::PenSize(3, 4);
  const XNRect rect = Rect(10, 5, 11, 20);
  XQD::FrameRect(&rect);
  const auto drawn = memory.Drawn();
  // Without this check the loop below would also pass on an empty bitmap.
  EXPECT_GT(drawn.Count(), 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (drawn.At(x, y)) {
        EXPECT_EQ(x, 10) << Describe(drawn);
      }
  // However the frame was fitted into one column, the port's own pen size has to read as it was
  // set.
  XNPoint size = XQD::GetPenSize();
  EXPECT_EQ(size.h, 3);
  EXPECT_EQ(size.v, 4);
}

TEST(Shapes, EraseRectUsesTheBackgroundPattern) {
  MemoryPort memory(16, 16);
  const XNRect all = Rect(0, 0, 16, 16);
  XQD::PaintRect(&all);
  const XNRect rect = Rect(2, 2, 6, 6);
  XQD::EraseRect(&rect);
  // The port was opened with a white background, so erasing 4 x 4 pixels takes 16 away from the
  // 256 black ones.
  EXPECT_EQ(memory.Drawn().Count(), 256 - 16);
}

TEST(Shapes, InvertRectTwiceRestores) {
  MemoryPort memory(16, 16);
  const XNRect rect = Rect(2, 3, 9, 7);
  XQD::InvertRect(&rect);
  EXPECT_EQ(memory.Drawn(),
            MaskOf(16, 16, [](int x, int y) { return InRect(x, y, 2, 3, 9, 7); }));
  XQD::InvertRect(&rect);
  EXPECT_EQ(memory.Drawn().Count(), 0);
}

TEST(Shapes, PaintOvalStaysInsideItsGrownRectangleAndIsSymmetric) {
  MemoryPort memory(40, 40);
  const XNRect rect = Rect(5, 5, 25, 21);
  XQD::PaintOval(&rect);
  const auto drawn = memory.Drawn();
  // The limits start outside the bitmap on the wrong side, so the first drawn pixel replaces all
  // four. If nothing is drawn, left stays 40 and the checks below fail.
  int left = 40, top = 40, right = -1, bottom = -1;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (!drawn.At(x, y)) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  // The oval is drawn with right and bottom grown by one pixel; how much of
  // that last column and row GDI fills is the rasteriser's business.
  EXPECT_EQ(left, 5);
  EXPECT_EQ(top, 5);
  EXPECT_GE(right, 24);
  EXPECT_LE(right, 25);
  EXPECT_GE(bottom, 20);
  EXPECT_LE(bottom, 21);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      // Mirroring uses the measured limits and not the rectangle, so it holds whether or not the
      // extra column is filled: with left 5 and right 24, column 5 pairs with 5 + 24 - 5 = 24.
      EXPECT_EQ(drawn.At(x, y), drawn.At(left + right - x, y)) << x << "," << y << Describe(drawn);
      EXPECT_EQ(drawn.At(x, y), drawn.At(x, top + bottom - y)) << x << "," << y << Describe(drawn);
    }
  }
  EXPECT_FALSE(drawn.At(5, 5));  // corners stay empty
  EXPECT_TRUE(drawn.At(15, 13));
}

// Angles start at the top and run clockwise, so 0 to 90 is the upper right quarter and a sweep of
// -90 goes the other way, to the upper left. The centre is (20,20), and the limits allow one pixel
// of rounding.
TEST(Shapes, FrameArcQuarters) {
  MemoryPort memory(40, 40);
  const XNRect rect = Rect(0, 0, 40, 40);
  XQD::FrameArc(&rect, 0, 90);
  auto drawn = memory.Drawn();
  EXPECT_GT(drawn.Count(), 10);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (drawn.At(x, y)) {
        EXPECT_TRUE(x >= 19 && y <= 20) << "upper right only" << Describe(drawn);
      }
  memory.Clear();
  XQD::FrameArc(&rect, 0, -90);
  drawn = memory.Drawn();
  EXPECT_GT(drawn.Count(), 10);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (drawn.At(x, y)) {
        EXPECT_TRUE(x <= 20 && y <= 20) << "upper left only" << Describe(drawn);
      }
}

TEST(Shapes, PaintArcIsAWedge) {
  MemoryPort memory(40, 40);
  const XNRect rect = Rect(0, 0, 40, 40);
  // One point in each quarter is enough to tell a filled wedge from a full oval or from a wedge in
  // the wrong place.
  XQD::PaintArc(&rect, 90, 90);  // the lower right quarter
  const auto drawn = memory.Drawn();
  EXPECT_TRUE(drawn.At(30, 30));
  EXPECT_FALSE(drawn.At(10, 30));
  EXPECT_FALSE(drawn.At(30, 10));
  EXPECT_FALSE(drawn.At(10, 10));
}

// Builds a polygon block: a 16-bit total size, eight zero bytes, then each point as two 32-bit
// numbers, x first. Three points give 10 + 8 * 3 = 34 bytes. The size has to fit 16 signed bits,
// so 4,094 points is the limit. The caller frees the block with GlobalFree.
HGLOBAL MakePolygon(const std::vector<POINT>& points) {
  const int16_t size = static_cast<int16_t>(10 + 8 * points.size());
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  // A moveable block has no fixed address until it is locked, so the pointer is valid only up to
  // GlobalUnlock.
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  std::memcpy(bytes, &size, 2);
  std::memset(bytes + 2, 0, 8);
  for (size_t i = 0; i < points.size(); ++i) {
    const int32_t xy[2] = {points[i].x, points[i].y};
    // The points start at offset 10, which is not a multiple of four, so they are copied as bytes
    // and not stored through an int32_t pointer.
    std::memcpy(bytes + 10 + 8 * i, xy, 8);
  }
  GlobalUnlock(block);
  return block;
}

TEST(Shapes, FramePolyLeavesAnOpenTriangleOpen) {
  MemoryPort memory(32, 32);
  HGLOBAL triangle = MakePolygon({{5, 5}, {25, 5}, {5, 25}});
  XQD::FramePoly(triangle);
  const auto drawn = memory.Drawn();
  for (int x = 5; x <= 25; ++x) EXPECT_TRUE(drawn.At(x, 5)) << x;
  // Column 5 is where an edge from the last point (5,25) back to the first (5,5) would run.
  EXPECT_FALSE(drawn.At(5, 15)) << "the third side stays open" << Describe(drawn);
  EXPECT_TRUE(drawn.At(15, 15));  // on the diagonal
  GlobalFree(triangle);
}

TEST(Shapes, PolygonSizeFieldLargerThanItsBlockIsBounded) {
  MemoryPort memory(32, 32);
  HGLOBAL polygon = MakePolygon({{2, 2}, {20, 2}, {20, 20}, {2, 20}});
  auto* bytes = static_cast<uint8_t*>(GlobalLock(polygon));
  // The claim is 32,010 bytes, which still fits 16 bits, while the real block needed 10 + 8 * 4 =
  // 42. The points read must be limited by the block and not by this field.
  const int16_t lie = 10 + 8 * 4000;  // claims 4,000 points
  std::memcpy(bytes, &lie, 2);
  GlobalUnlock(polygon);
  XQD::PaintPoly(polygon);
  const auto drawn = memory.Drawn();
  // The square itself must still be painted: (10,10) is inside it and (25,25) is beyond its corner
  // at 20.
  EXPECT_TRUE(drawn.At(10, 10));
  EXPECT_FALSE(drawn.At(25, 25));
  GlobalFree(polygon);
}


TEST(Shapes, ThickOvalFrameIsARingInsideItsRectangle) {
  MemoryPort memory(40, 40);
  const XNRect rect = Rect(4, 4, 36, 30);
  XQD::PenSize(3, 3);
  XQD::FrameOval(&rect);
  const auto ring = memory.Drawn();
  EXPECT_FALSE(ring.At(20, 17)) << "the middle stays empty" << Describe(ring);
  // Row 17 is the middle, (4 + 30) / 2, where the ring is cut straight across and its three
  // columns 4 to 6 can be checked. Column 7 is left open and 8 has to be empty.
  for (int x = 4; x < 7; ++x) EXPECT_TRUE(ring.At(x, 17)) << x << Describe(ring);
  EXPECT_FALSE(ring.At(8, 17)) << Describe(ring);
  EXPECT_FALSE(ring.At(4, 4)) << Describe(ring);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (ring.At(x, y)) {
        EXPECT_TRUE(InRect(x, y, 4, 4, 36, 30)) << x << "," << y << Describe(ring);
      }
}

TEST(Shapes, PatternedThickFrameIsTheDifferenceOfTwoShapes) {
  MemoryPort memory(40, 40);
  const XNPattern black = *XQD::GetQDPattern(3);
  XQD::PenSize(4, 3);  // not square: the ring of outer minus inner shape
  XQD::PenPat(&black);
  const XNRect rect = Rect(2, 2, 38, 30);
  XQD::FrameRoundRect(&rect, 12, 12);
  const auto ring = memory.Drawn();
  // Thick rounded frames get square inner corners: the inner rectangle is empty.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // The hole follows from the pen, 4 wide and 3 high: 2 + 4 = 6, 2 + 3 = 5, 38 - 4 = 34 and 30
      // - 3 = 27.
      if (InRect(x, y, 6, 5, 34, 27)) {
        EXPECT_FALSE(ring.At(x, y)) << x << "," << y << Describe(ring);
      }
      if (!InRect(x, y, 2, 2, 38, 30)) {
        EXPECT_FALSE(ring.At(x, y)) << x << "," << y << Describe(ring);
      }
    }
  EXPECT_TRUE(ring.At(20, 2));   // top edge
  EXPECT_TRUE(ring.At(20, 4));   // three rows high
  EXPECT_TRUE(ring.At(2, 15));   // left edge
  EXPECT_TRUE(ring.At(5, 15));   // four columns wide
  EXPECT_FALSE(ring.At(2, 2));   // rounded outer corner
}

TEST(Shapes, InvertOvalAndArcTwiceRestore) {
  MemoryPort memory(32, 32);
  const XNRect rect = Rect(2, 2, 30, 26);
  XQD::InvertOval(&rect);
  // An oval 28 by 24 covers about 528 pixels and a quarter of it about 132, so 300 here and 50
  // below are loose lower bounds that leave room for rounding at the edge.
  EXPECT_GT(memory.Drawn().Count(), 300);
  XQD::InvertOval(&rect);
  EXPECT_EQ(memory.Drawn().Count(), 0);
  XQD::InvertArc(&rect, 0, 90);
  const auto quarter = memory.Drawn();
  EXPECT_GT(quarter.Count(), 50);
  // The centre is (16,14), so (8,20) lies to the lower left and (22,8) to the upper right.
  EXPECT_FALSE(quarter.At(8, 20)) << "only the upper right quarter" << Describe(quarter);
  EXPECT_TRUE(quarter.At(22, 8)) << Describe(quarter);
  XQD::InvertArc(&rect, 0, 90);
  EXPECT_EQ(memory.Drawn().Count(), 0);
}

TEST(Shapes, FrameGrayOvalWithAThinPenIsDotted) {
  MemoryPort memory(40, 40);
  const XNRect rect = Rect(2, 2, 38, 38);
  // Both ovals use the same rectangle and the same pen, so a smaller count can only come from gaps
  // in the outline.
  XQD::FrameGrayOval(&rect);
  const auto dotted = memory.Drawn();
  memory.Clear();
  XQD::FrameOval(&rect);
  const auto solid = memory.Drawn();
  EXPECT_GT(dotted.Count(), 0);
  EXPECT_LT(dotted.Count(), solid.Count());
}

TEST(Shapes, PatternedArcFrameStaysInItsQuarter) {
  MemoryPort memory(40, 40);
  XQD::PenSize(3, 3);
  // PenPat also accepts a pattern code in place of a pointer to a pattern.
  XQD::PenPat(toolbox::kDarkGrayPatternCode);
  const XNRect rect = Rect(0, 0, 40, 40);
  XQD::FrameArc(&rect, 90, 90);  // lower right
  const auto drawn = memory.Drawn();
  EXPECT_GT(drawn.Count(), 20);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (drawn.At(x, y)) {
        // The centre is (20,20); starting at 19 allows one pixel of rounding on the two straight
        // sides.
        EXPECT_TRUE(x >= 19 && y >= 19) << x << "," << y << Describe(drawn);
      }
}

TEST(Shapes, FillRoundRectAndPolygonsUseTheGivenPattern) {
  MemoryPort memory(32, 32);
  // Even rows are black and odd rows white. Row 8 uses entry 8 mod 8 = 0 and is drawn, and row 9
  // uses entry 1 and is not. The same goes for the polygon, where 22 gives entry 6 and 23 gives
  // entry 7.
  const XNPattern stripes{{0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}};
  const XNRect rect = Rect(0, 0, 32, 16);
  XQD::FillRoundRect(&rect, 4, 4, &stripes);
  EXPECT_TRUE(memory.Drawn().At(16, 8));
  EXPECT_FALSE(memory.Drawn().At(16, 9));
  HGLOBAL square = MakePolygon({{0, 20}, {32, 20}, {32, 32}, {0, 32}});
  XQD::FillPoly(square, &stripes);
  EXPECT_TRUE(memory.Drawn().At(16, 22));
  EXPECT_FALSE(memory.Drawn().At(16, 23));
  // Inverting the polygon swaps its black and white rows, so the two checks change places.
  XQD::InvertPoly(square);
  EXPECT_FALSE(memory.Drawn().At(16, 22));
  EXPECT_TRUE(memory.Drawn().At(16, 23));
  GlobalFree(square);
}

}  // namespace
