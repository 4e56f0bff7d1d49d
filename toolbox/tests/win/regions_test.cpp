// Region algebra and region drawing, compared pixel by pixel with an in-test
// rasterisation of the same rectangles.
#include <gtest/gtest.h>

#include "pixel_test_support.h"

namespace {

using toolbox_test::Describe;
using toolbox_test::InRect;
using toolbox_test::MaskOf;
using toolbox_test::MemoryPort;
using toolbox_test::Rect;

// Owns one region from construction to destruction, so a test that stops early still disposes it.
// Pass the handle around and do not copy the object, since both copies would dispose the same
// handle. A default-constructed one serves as the destination of an operation.
struct Region {
  Region() : handle(XQD::NewRgn()) {}
  Region(int left, int top, int right, int bottom) : handle(XQD::NewRgn()) {
    // Coordinates are narrowed to 16 bits, so they must lie between -32768 and 32767.
    XQD::SetRectRgn(handle, static_cast<int16_t>(left), static_cast<int16_t>(top),
                    static_cast<int16_t>(right), static_cast<int16_t>(bottom));
  }
  ~Region() { XQD::DisposeRgn(handle); }
  XNRgnHandle handle;
};

// The rectangles overlap in columns 10 to 19 and rows 8 to 11, and that area must be painted like
// the rest.
TEST(Regions, UnionPaintsBothRectangles) {
  MemoryPort memory(40, 40);
  Region a(2, 2, 20, 12), b(10, 8, 30, 30), result;
  XQD::UnionRgn(a.handle, b.handle, result.handle);
  XQD::PaintRgn(result.handle);
  const auto expected = MaskOf(40, 40, [](int x, int y) {
    return InRect(x, y, 2, 2, 20, 12) || InRect(x, y, 10, 8, 30, 30);
  });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
}

TEST(Regions, DifferenceIntoTheFirstSource) {
  MemoryPort memory(40, 40);
  Region a(2, 2, 30, 30), b(10, 10, 20, 40);
  // The destination is also the first source, so the result must be the same as with a separate
  // destination. The second rectangle reaches below the first, to 40 against 30, and that surplus
  // must add nothing.
  XQD::DiffRgn(a.handle, b.handle, a.handle);
  XQD::PaintRgn(a.handle);
  const auto expected = MaskOf(40, 40, [](int x, int y) {
    return InRect(x, y, 2, 2, 30, 30) && !InRect(x, y, 10, 10, 20, 40);
  });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
}

TEST(Regions, OffsetMovesEveryPixel) {
  MemoryPort memory(40, 40);
  Region a(2, 2, 12, 8), b(6, 6, 10, 20), result;
  XQD::UnionRgn(a.handle, b.handle, result.handle);
  XQD::OffsetRgn(result.handle, 7, -1);
  XQD::PaintRgn(result.handle);
  const auto expected = MaskOf(40, 40, [](int x, int y) {
    // The mask undoes the move instead of shifting the rectangles: pixel (9,1) is looked up at (9
    // - 7, 1 + 1) = (2,2), the first corner.
    return InRect(x - 7, y + 1, 2, 2, 12, 8) || InRect(x - 7, y + 1, 6, 6, 10, 20);
  });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
}

TEST(Regions, SectAndXor) {
  MemoryPort memory(32, 32);
  Region a(0, 0, 20, 20), b(10, 10, 30, 30), section, exclusive;
  XQD::SectRgn(a.handle, b.handle, section.handle);
  XQD::XorRgn(a.handle, b.handle, exclusive.handle);
  XQD::PaintRgn(exclusive.handle);
  auto expected = MaskOf(32, 32, [](int x, int y) {
    // Comparing two truth values with != is exclusive or, which leaves out the 10 by 10 overlap.
    return InRect(x, y, 0, 0, 20, 20) != InRect(x, y, 10, 10, 30, 30);
  });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
  // The bitmap is wiped so that the intersection is compared alone.
  memory.Clear();
  XQD::PaintRgn(section.handle);
  expected = MaskOf(32, 32, [](int x, int y) { return InRect(x, y, 10, 10, 20, 20); });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
}

TEST(Regions, Queries) {
  // The first region is 15 rows high but has no width, since left equals right, and that makes it
  // empty.
  Region empty(5, 5, 5, 20), rect(0, 0, 10, 10), same(0, 0, 10, 10), copy;
  EXPECT_EQ(XQD::EmptyRgn(empty.handle), 1);
  EXPECT_EQ(XQD::EmptyRgn(rect.handle), 0);
  EXPECT_EQ(XQD::EqualRgn(rect.handle, same.handle), 1);
  XQD::CopyRgn(rect.handle, copy.handle);
  EXPECT_EQ(XQD::EqualRgn(rect.handle, copy.handle), 1);
  XQD::SetEmptyRgn(copy.handle);
  // A null handle is accepted and ignored.
  XQD::SetEmptyRgn(nullptr);
  EXPECT_EQ(XQD::EmptyRgn(copy.handle), 1);
  EXPECT_EQ(XQD::PtInRgn(XNPoint{9, 9}, rect.handle), 1);
  // XNPoint takes v before h, so this point lies on the bottom edge, row 10, which is outside.
  EXPECT_EQ(XQD::PtInRgn(XNPoint{10, 5}, rect.handle), 0);
  // The first rectangle overlaps the region only in columns and rows 8 and 9, and that is enough
  // for a hit. The second starts at column 10, so it touches the edge without sharing a pixel.
  const XNRect inside = Rect(8, 8, 30, 30), outside = Rect(10, 0, 30, 10);
  EXPECT_EQ(XQD::RectInRgn(&inside, rect.handle), 1);
  EXPECT_EQ(XQD::RectInRgn(&outside, rect.handle), 0);
  // Swapped corners give an empty region and are not put in order.
  XNRect inverted = Rect(10, 10, 0, 0);
  XQD::RectRgn(copy.handle, &inverted);
  EXPECT_EQ(XQD::EmptyRgn(copy.handle), 1);
  XQD::InsetRgn(rect.handle, 2, 2);  // accepted, changes nothing
  EXPECT_EQ(XQD::EqualRgn(rect.handle, same.handle), 1);
}

TEST(Regions, FrameRgnUsesPenWidthAndHeight) {
  MemoryPort memory(32, 32);
  Region frame(4, 4, 24, 20);
  XQD::PenSize(2, 3);
  XQD::FrameRgn(frame.handle);
  const auto expected = MaskOf(32, 32, [](int x, int y) {
    // The pen's width is taken off the sides and its height off top and bottom: 4 + 2 = 6, 4 + 3 =
    // 7, 24 - 2 = 22 and 20 - 3 = 17.
    return InRect(x, y, 4, 4, 24, 20) && !InRect(x, y, 6, 7, 22, 17);
  });
  EXPECT_EQ(memory.Drawn(), expected) << Describe(memory.Drawn());
}

TEST(Regions, InvertAndEraseRgn) {
  MemoryPort memory(16, 16);
  Region a(2, 2, 10, 10);
  XQD::InvertRgn(a.handle);
  // Inverting white gives 8 x 8 = 64 black pixels, of which the erase below removes 2 x 2 = 4.
  EXPECT_EQ(memory.Drawn().Count(), 64);
  Region b(4, 4, 6, 6);
  XQD::EraseRgn(b.handle);
  EXPECT_EQ(memory.Drawn().Count(), 60);
}

}  // namespace
