// Point and rectangle arithmetic and hexadecimal stuffing.
#include <gtest/gtest.h>

#include <cstring>

#include "geometry.h"

namespace {

// Arguments run top, left, bottom, right, the field order of XNRect. Taking int and casting here
// lets the cases use plain literals, which a braced int16_t field would reject if they came from
// int variables.
XNRect R(int top, int left, int bottom, int right) {
  return XNRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
}

// Compares raw bytes, which equals a field-by-field comparison only while XNRect has no padding.
bool Same(const XNRect& a, const XNRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Geometry, SectRectCases) {
  const struct {
    XNRect a, b;
    unsigned char result;
    XNRect expected;
  } cases[] = {
      {R(0, 0, 10, 10), R(5, 5, 15, 15), 1, R(5, 5, 10, 10)},
      {R(0, 0, 10, 10), R(0, 10, 10, 20), 0, R(0, 0, 0, 0)},   // share an edge only
      {R(0, 0, 10, 10), R(10, 0, 20, 10), 0, R(0, 0, 0, 0)},
      {R(0, 0, 10, 10), R(2, 2, 4, 4), 1, R(2, 2, 4, 4)},      // contained
      {R(10, 10, 0, 0), R(0, 0, 10, 10), 0, R(0, 0, 0, 0)},    // inverted source
      {R(-5, -5, 5, 5), R(-10, 0, 0, 10), 1, R(-5, 0, 0, 5)},
  };
  for (const auto& c : cases) {
    // Starts from a non-zero rectangle, so the cases with result 0 prove that the output is set to
    // zeros and not left untouched.
    XNRect out = R(9, 9, 9, 9);
    EXPECT_EQ(toolbox::SectRect(&c.a, &c.b, &out), c.result);
    EXPECT_TRUE(Same(out, c.expected));
  }
}

// The output is also the first source, so no source field may be needed after it has been
// overwritten.
TEST(Geometry, SectRectIntoASource) {
  XNRect a = R(0, 0, 10, 10);
  const XNRect b = R(5, 5, 15, 15);
  EXPECT_EQ(toolbox::SectRect(&a, &b, &a), 1);
  EXPECT_TRUE(Same(a, R(5, 5, 10, 10)));
}

// Zero height (top and bottom both 10) or negative width (left 20, right 10) makes a rectangle
// empty; one unit each way is enough not to be.
TEST(Geometry, EmptyRectCases) {
  XNRect flat = R(10, 10, 10, 20);
  XNRect inverted = R(10, 20, 20, 10);
  XNRect normal = R(10, 10, 11, 11);
  EXPECT_EQ(toolbox::EmptyRect(&flat), 1);
  EXPECT_EQ(toolbox::EmptyRect(&inverted), 1);
  EXPECT_EQ(toolbox::EmptyRect(&normal), 0);
}

TEST(Geometry, UnionInsetOffsetAndPt2Rect) {
  XNRect a = R(0, 0, 10, 10), b = R(20, -5, 30, 5), out{};
  toolbox::UnionRect(&a, &b, &out);
  EXPECT_TRUE(Same(out, R(0, -5, 30, 10)));
  // The horizontal amount comes first: 2 moves left and right to 2 and 8, 3 moves top and bottom
  // to 3 and 7. The negative call below grows the rectangle back, and OffsetRect then relies on
  // that restored value.
  toolbox::InsetRect(&a, 2, 3);
  EXPECT_TRUE(Same(a, R(3, 2, 7, 8)));
  toolbox::InsetRect(&a, -2, -3);
  EXPECT_TRUE(Same(a, R(0, 0, 10, 10)));
  toolbox::OffsetRect(&a, 5, -1);
  EXPECT_TRUE(Same(a, R(-1, 5, 9, 15)));
  // The corners arrive as bottom-left and top-right, so each edge must come from the smaller or
  // larger coordinate: v 30 and 10 give top 10 and bottom 30.
  toolbox::Pt2Rect(XNPoint{30, 4}, XNPoint{10, 40}, &out);
  EXPECT_TRUE(Same(out, R(10, 4, 30, 40)));
}

TEST(Geometry, PointsAndPtInRect) {
  XNPoint p{};
  // SetPt takes h before v, while a braced XNPoint lists v first. Adding {1, 2} therefore gives h
  // 7 + 2 = 9 and v 3 + 1 = 4.
  toolbox::SetPt(&p, 7, 3);
  EXPECT_EQ(p.h, 7);
  EXPECT_EQ(p.v, 3);
  toolbox::AddPt(XNPoint{1, 2}, &p);
  EXPECT_EQ(p.h, 9);
  EXPECT_EQ(p.v, 4);
  toolbox::SubPt(XNPoint{4, 9}, &p);
  EXPECT_EQ(toolbox::EqualPt(p, XNPoint{0, 0}), 1);
  const XNRect r = R(0, 0, 10, 10);
  EXPECT_EQ(toolbox::M_PtInRect(XNPoint{0, 0}, &r), 1);
  EXPECT_EQ(toolbox::M_PtInRect(XNPoint{9, 9}, &r), 1);
  EXPECT_EQ(toolbox::M_PtInRect(XNPoint{10, 5}, &r), 0);  // bottom edge is outside
  EXPECT_EQ(toolbox::M_PtInRect(XNPoint{5, 10}, &r), 0);  // right edge is outside
}

TEST(Geometry, MapRectScalesAndRounds) {
  const XNRect source = R(0, 0, 100, 100);
  // Half as high and twice as wide as the source, so swapped axes would show: bottom 10 becomes 5
  // and right 10 becomes 20.
  const XNRect destination = R(0, 0, 50, 200);
  XNRect r = R(0, 0, 10, 10);
  toolbox::MapRect(&r, &source, &destination);
  EXPECT_TRUE(Same(r, R(0, 0, 5, 20)));
  XNRect corner = R(1, 0, 3, 0);  // v = 1 maps to 0.5 and rounds away from zero
  toolbox::MapRect(&corner, &source, &destination);
  EXPECT_EQ(corner.top, 1);
  EXPECT_EQ(corner.bottom, 2);  // 1.5 rounds to 2
  XNRect negative = R(-1, -1, -3, -3);  // -0.5 rounds to -1
  toolbox::MapRect(&negative, &source, &destination);
  EXPECT_EQ(negative.top, -1);
  EXPECT_EQ(negative.bottom, -2);
  // With no source width there is no horizontal ratio, and both sides land on the destination's
  // left edge. The vertical axis still scales: 10 * 50 / 100 = 5.
  const XNRect zeroWidth = R(0, 5, 100, 5);
  XNRect mapped = R(10, 30, 20, 40);
  toolbox::MapRect(&mapped, &zeroWidth, &destination);
  EXPECT_EQ(mapped.left, 0);
  EXPECT_EQ(mapped.right, 0);
  EXPECT_EQ(mapped.top, 5);
}

TEST(Geometry, StuffHexCases) {
  const struct {
    const char* digits;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"3", {0x30}},
      {"4a", {0x4A}},
      {"4A", {0x4A}},
      {"00FF7e", {0x00, 0xFF, 0x7E}},
      {"zz1", {0x00, 0x10}},  // other characters count 0
  };
  for (const auto& c : cases) {
    unsigned char text[256];
    // StuffHex takes a string with its length in the first byte and no terminator, so the literal
    // is converted here.
    text[0] = static_cast<unsigned char>(std::strlen(c.digits));
    std::memcpy(text + 1, c.digits, text[0]);
    unsigned char out[8];
    // The fill byte reveals a write beyond the expected bytes. The buffer must stay longer than
    // the longest case, as the byte after the last expected one is read too.
    std::memset(out, 0xCC, sizeof out);
    toolbox::StuffHex(out, text);
    for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(out[i], c.bytes[i]) << c.digits;
    EXPECT_EQ(out[c.bytes.size()], 0xCC) << "wrote past the bytes for " << c.digits;
  }
}

}  // namespace
