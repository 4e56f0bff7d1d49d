// Patterns row by row, colours, the standard patterns and pattern lists, and
// the brush cache.
#include <gtest/gtest.h>

#include <cstring>

#include "colors_patterns.h"
#include "gdi_caches.h"
#include "pixel_test_support.h"

namespace {

using toolbox_test::Describe;
using toolbox_test::MaskOf;
using toolbox_test::MemoryPort;
using toolbox_test::Rect;

// Checks 8 by 8 pattern fills, colours, pen state and brush reuse by drawing into a MemoryPort and
// reading back its pixels or the state of its DC. Pattern unpacks a 64-bit constant with the top
// byte as row 0, and PatternBit looks pixels up in those rows, so together they give the expected
// image without using the library. The XQD drawing calls take no port and act on the current one,
// so a drawing test creates its MemoryPort first.
XNPattern Pattern(uint64_t bits) {
  XNPattern pattern{};
  for (int i = 0; i < 8; ++i) pattern.pat[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  return pattern;
}

// The tile repeats from (0,0) and the high bit is the leftmost pixel: in a row of 0xAA, x = 0
// shifts by 7 and gives 1, x = 1 shifts by 6 and gives 0. Coordinates must not be negative, since
// % would then give a negative row index.
bool PatternBit(const XNPattern& pattern, int x, int y) {
  return (pattern.pat[y % 8] >> (7 - x % 8)) & 1;
}

TEST(PatternsColors, FilledPatternsMatchRowByRow) {
  // The lopsided patterns catch swapped rows or mirrored columns: the last one has 0x01 in row 0,
  // so only column 7 is set there, where a mirrored fill would set column 0.
  const uint64_t cases[] = {0x0008142A552A1408ull, 0xAA55AA55AA55AA55ull, 0x8040200002040800ull,
                            0xFF000000FF000000ull, 0x0102040810204080ull};
  for (uint64_t bits : cases) {
    // A new port for each pattern starts white again. 24 pixels hold three tiles each way, so the
    // repeat is checked too.
    MemoryPort memory(24, 24);
    const XNPattern pattern = Pattern(bits);
    const XNRect rect = Rect(0, 0, 24, 24);
    XQD::FillRect(&rect, &pattern);
    const auto expected = MaskOf(24, 24, [&](int x, int y) { return PatternBit(pattern, x, y); });
    const auto drawn = memory.Drawn();
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        ASSERT_EQ(drawn.At(x, y), expected.At(x, y))
            << std::hex << bits << " row " << std::dec << y << " column " << x << Describe(drawn);
      }
    }
  }
}

TEST(PatternsColors, PenPatternPaintsForegroundOnBackground) {
  MemoryPort memory(16, 16);
  XQD::PenPat(toolbox::kGrayPatternCode);
  XQD::ForeColor(205);  // red
  XQD::BackColor(409);  // blue
  const XNRect rect = Rect(0, 0, 16, 16);
  XQD::PaintRect(&rect);
  EXPECT_EQ(memory.Pixel(0, 0), 0xFF0000u);  // gray row 0 is AA: first bit set
  EXPECT_EQ(memory.Pixel(1, 0), 0x0000FFu);
  EXPECT_EQ(memory.Pixel(0, 1), 0x0000FFu);
  EXPECT_EQ(memory.Pixel(1, 1), 0xFF0000u);
  // Swapping the colours swaps the pixels.
  XQD::ForeColor(409);
  XQD::BackColor(205);
  XQD::PaintRect(&rect);
  EXPECT_EQ(memory.Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(memory.Pixel(1, 0), 0xFF0000u);
}

TEST(PatternsColors, ForeColorReachesTheDevice) {
  MemoryPort memory(8, 8);
  XQD::ForeColor(205);
  XNRGBColor color{};
  XQD::GetForeColor(&color);
  EXPECT_EQ(color.red, 0xFF00);
  EXPECT_EQ(color.green, 0);
  EXPECT_EQ(color.blue, 0);
  // A COLORREF keeps red in its low byte, and the leading 0x02 is the PALETTERGB flag.
  EXPECT_EQ(GetTextColor(memory.dc()), 0x020000FFu);
  EXPECT_EQ(XQD::GetFgColor(), 205);
  // The device gets the high byte of each 16-bit channel: 0x1200 gives 12, 0xFF34 gives FF and
  // 0x0056 gives 00. That reads 0x00FF12 as a COLORREF and 0x12FF00 as a pixel.
  const XNRGBColor green{0x1200, 0xFF34, 0x0056};
  XQD::RGBForeColor(&green);
  EXPECT_EQ(XQD::GetFgColor(), 205) << "RGB colours leave the constant alone";
  EXPECT_EQ(GetTextColor(memory.dc()), 0x0200FF12u);
  const XNRect rect = Rect(0, 0, 8, 8);
  XQD::PaintRect(&rect);
  EXPECT_EQ(memory.Pixel(3, 3), 0x12FF00u);
  XQD::RGBBackColor(&green);
  XNRGBColor back{};
  XQD::GetBackColor(&back);
  // The port hands back all 16 bits, although the device colour holds only the FF.
  EXPECT_EQ(back.green, 0xFF34);
  EXPECT_EQ(GetBkColor(memory.dc()), 0x0200FF12u);
}

TEST(PatternsColors, StandardPatternsAndPatternList) {
  const struct {
    int8_t code;
    uint64_t bits;
  } standard[] = {{0, 0xDD77DD77DD77DD77ull}, {1, 0x8822882288228822ull},
                  {2, 0xAA55AA55AA55AA55ull}, {3, 0xFFFFFFFFFFFFFFFFull}, {4, 0}};
  for (const auto& s : standard) {
    const XNPattern expected = Pattern(s.bits);
    // The cast makes a failure print a number, as an int8_t would be streamed as a character.
    EXPECT_EQ(std::memcmp(XQD::GetQDPattern(s.code), &expected, 8), 0) << int(s.code);
  }
  XNPattern out = Pattern(0x1111111111111111ull);
  // Indexes count from 1, so 38 is the last pattern, and 39 and 0 fall just outside the list.
  XQD::GetIndPattern(&out, 0, 38);
  const XNPattern last = Pattern(0x0008142A552A1408ull);
  EXPECT_EQ(std::memcmp(&out, &last, 8), 0);
  // An index outside the list must leave the caller's pattern as it was, which the 0x11 filling
  // makes visible.
  for (int index : {39, 0, -3}) {
    XNPattern untouched = Pattern(0x1111111111111111ull);
    XQD::GetIndPattern(&untouched, 0, index);
    EXPECT_EQ(untouched.pat[0], 0x11) << index;
  }
  XNPattern missing = Pattern(0x2222222222222222ull);
  XQD::GetIndPattern(&missing, 7, 1);  // no list "PAT#7"
  EXPECT_EQ(missing.pat[0], 0x22);
}

TEST(PatternsColors, PenStateRoundTrip) {
  MemoryPort memory(8, 8);
  XNPenState state{};
  // XNPoint has the vertical value first, so {3, 4} is expected on the device as y = 3 and x = 4.
  state.pnLoc = XNPoint{3, 4};
  state.pnSize = XNPoint{2, 5};
  state.pnMode = 10;
  state.pnPat = Pattern(0x0102040810204080ull);
  XQD::SetPenState(&state);
  XNPenState back{};
  XQD::GetPenState(&back);
  // memcmp also compares any padding, which is why both structures start zeroed.
  EXPECT_EQ(std::memcmp(&back, &state, sizeof state), 0);
  POINT position{};
  GetCurrentPositionEx(memory.dc(), &position);
  EXPECT_EQ(position.x, 4);
  EXPECT_EQ(position.y, 3);
  EXPECT_EQ(GetROP2(memory.dc()), R2_NOTXORPEN);
  XQD::PenNormal();
  EXPECT_EQ(XQD::GetPenMode(), 8);
  EXPECT_EQ(XQD::GetPenSize().v, 1);
}

TEST(PatternsColors, ReleasedBrushIsReusedFromTheCache) {
  MemoryPort memory(8, 8);
  const XNPattern gray = Pattern(0xAA55AA55AA55AA55ull);
  HBRUSH first = toolbox::AcquireBrush(memory.port(), gray);
  ASSERT_NE(first, nullptr);
  toolbox::ReleaseBrush(first);
  HBRUSH again = toolbox::AcquireBrush(memory.port(), gray);
  EXPECT_EQ(again, first);
  // The count is 1 and not 2 because the release gave back the first reference while the brush
  // itself stayed cached.
  EXPECT_EQ(toolbox::CachedBrushCount(again), 1);
  toolbox::ReleaseBrush(again);
  XQD::ForeColor(205);
  HBRUSH red = toolbox::AcquireBrush(memory.port(), gray);
  EXPECT_NE(red, first) << "another colour is another brush";
  toolbox::ReleaseBrush(red);
}

}  // namespace
