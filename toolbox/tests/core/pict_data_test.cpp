// PackBits rows, picture regions, scaling and the picture font table.
#include <gtest/gtest.h>

#include <vector>

#include "packbits.h"
#include "pict_font_table.h"
#include "pict_region.h"
#include "pict_scaling.h"

namespace {

TEST(PackBits, ByteAndWordRuns) {
  const struct {
    std::vector<uint8_t> packed;
    size_t unit;
    size_t outSize;
    bool ok;
    std::vector<uint8_t> expected;
  } cases[] = {
      {{0x02, 1, 2, 3, 0xFE, 9}, 1, 6, true, {1, 2, 3, 9, 9, 9}},
      {{0xFF, 7, 0x00, 8}, 1, 3, true, {7, 7, 8}},
      {{0x01, 1, 2, 3, 4, 0xFF, 5, 6}, 2, 8, true, {1, 2, 3, 4, 5, 6, 5, 6}},
      {{0x05, 1, 2}, 1, 8, false, {0, 0, 0, 0, 0, 0, 0, 0}},        // literal past the input
      {{0xFD, 4}, 1, 3, false, {0, 0, 0}},                          // run past the output
      {{0x80, 1}, 1, 200, true, std::vector<uint8_t>(129, 1)},      // longest run
      {{0xFF}, 2, 4, false, {0, 0, 0, 0}},                          // run without its word
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(c.outSize, 0);
    EXPECT_EQ(toolbox::UnpackBits(c.packed.data(), c.packed.size(), out.data(), out.size(), c.unit), c.ok);
    if (c.ok) {
      out.resize(c.expected.size());
      EXPECT_EQ(out, c.expected);
    }
  }
}

std::vector<uint8_t> Words(std::initializer_list<int> words) {
  std::vector<uint8_t> bytes;
  for (int w : words) {
    bytes.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
    bytes.push_back(static_cast<uint8_t>(w & 0xFF));
  }
  return bytes;
}

TEST(PictRegion, ScanLinesBecomeRuns) {
  // An L shape: columns 0-10 on rows 0-5, columns 0-4 on rows 5-10.
  const std::vector<uint8_t> data = Words({
      0, 0, 0, 10, 10,          // size patched below, box
      0, 0, 10, 0x7FFF,         // v 0: points 0 and 10
      5, 4, 10, 0x7FFF,         // v 5: toggle 4 and 10
      10, 0, 4, 0x7FFF,         // v 10: both off
      0x7FFF});
  std::vector<uint8_t> bytes = data;
  bytes[0] = 0;
  bytes[1] = static_cast<uint8_t>(bytes.size());
  toolbox::PictStream stream(bytes.data(), bytes.size());
  toolbox::PictRegion region;
  ASSERT_TRUE(toolbox::ReadPictRegion(stream, &region));
  ASSERT_EQ(region.runs.size(), 2u);
  EXPECT_EQ(region.runs[0].left, 0);
  EXPECT_EQ(region.runs[0].right, 10);
  EXPECT_EQ(region.runs[0].top, 0);
  EXPECT_EQ(region.runs[0].bottom, 5);
  EXPECT_EQ(region.runs[1].right, 4);
  EXPECT_EQ(region.runs[1].top, 5);
  EXPECT_EQ(region.runs[1].bottom, 10);
  EXPECT_EQ(stream.position(), bytes.size());
}

TEST(PictRegion, DamagedRegionsStop) {
  const std::vector<std::vector<uint8_t>> damaged = {
      Words({8, 0, 0, 10, 10}),                            // size below 10
      Words({30, 0, 0, 10, 10, 0, 50, 0x7FFF, 0x7FFF}),    // point outside the box
      Words({14, 0, 0, 10, 10, 0, 2}),                     // line runs past the size
      Words({40, 0, 0, 10, 10, 0, 2}),                     // size past the data
      Words({20, 0, 10, 10, 0, 0x7FFF}),                   // box with negative width
  };
  for (const auto& bytes : damaged) {
    toolbox::PictStream stream(bytes.data(), bytes.size());
    toolbox::PictRegion region;
    EXPECT_FALSE(toolbox::ReadPictRegion(stream, &region));
    EXPECT_TRUE(stream.failed());
  }
}

TEST(PictScaling, HalfSizeDestination) {
  toolbox::PictScaling scaling;
  scaling.Set(XNRect{0, 0, 100, 200}, XNRect{10, 10, 60, 110});
  EXPECT_EQ(scaling.H(200), 110);
  EXPECT_EQ(scaling.H(101), 61);   // 60.5 rounds away from zero
  EXPECT_EQ(scaling.V(50), 35);
  EXPECT_EQ(scaling.LengthH(1), 1);  // would be 0.5: a non-zero length stays non-zero
  EXPECT_EQ(scaling.LengthH(0), 0);
  EXPECT_EQ(scaling.LengthV(8), 4);
  scaling.Set(XNRect{0, 0, 0, 0}, XNRect{0, 0, 10, 10});  // empty frame: no division by zero
  EXPECT_EQ(scaling.H(1), 10);
  EXPECT_EQ(toolbox::MulDiv32(5, 3, 2), 8);
  EXPECT_EQ(toolbox::MulDiv32(-5, 3, 2), -8);
  EXPECT_EQ(toolbox::MulDiv32(1, 2, 0), -1);
}

TEST(PictFontTable, BuiltInsSubstitutesAndRing) {
  toolbox::PictFontTable table;
  table.Init([](const uint8_t* name) -> int16_t {
    const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    if (text == "Times New Roman") return 7;
    if (text == "Arial") return 5;
    return 0;
  });
  EXPECT_EQ(table.Map(3), 5);
  EXPECT_EQ(table.Map(2), 7);
  EXPECT_EQ(table.Map(0), 0);    // missing font 0 gives 0
  EXPECT_EQ(table.Map(999), 1);  // any other missing number gives 1
  table.Record(500, 0);          // not installed: drawn with Times New Roman
  EXPECT_EQ(table.Map(500), 7);
  table.Record(500, 9);          // found later: the newer pair wins
  EXPECT_EQ(table.Map(500), 9);
  table.Record(500, 0);          // a miss does not undo a found font
  EXPECT_EQ(table.Map(500), 9);
  for (int i = 0; i < 60; ++i) table.Record(static_cast<int16_t>(1000 + i), 4);
  EXPECT_EQ(table.count(), toolbox::PictFontTable::kCapacity);
  EXPECT_EQ(table.Map(1059), 4);
  EXPECT_EQ(table.Map(3), 1);  // overwritten by the ring
}

}  // namespace
