// PackBits rows and the picture header.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "picture_writer.h"

namespace {

// Checks the row packer and the header writer against exact expected values. Pack and Unpack are
// the shared helpers: short rows are compared byte for byte with hand-worked output, while long
// and random rows are also decoded again and compared with their source.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& row) {
  // PackBitsRow writes through a bare pointer, so the buffer gets its worst-case size first and is
  // cut to the returned length afterwards.
  std::vector<uint8_t> packed(PackBitsBound(row.size()));
  packed.resize(PackBitsRow(row.data(), row.size(), packed.data()));
  return packed;
}

// The standard PackBits decoder.
std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed) {
  std::vector<uint8_t> row;
  for (size_t i = 0; i < packed.size();) {
    int8_t flag = static_cast<int8_t>(packed[i++]);
    if (flag >= 0) {
      row.insert(row.end(), packed.begin() + i, packed.begin() + i + flag + 1);
      i += flag + 1;
    } else {
      row.insert(row.end(), 1 - flag, packed[i++]);
    }
  }
  return row;
}

} // namespace

TEST(PackBitsTest, RunOf200EqualBytesIsTwoRuns) {
  std::vector<uint8_t> row(200, 0x5A);
  // Runs stop at 127 bytes, so 200 splits into 127 + 73, each with the flag 1 - count.
  EXPECT_EQ(Pack(row), (std::vector<uint8_t>{static_cast<uint8_t>(1 - 127), 0x5A, static_cast<uint8_t>(1 - 73), 0x5A}));
}

TEST(PackBitsTest, TenDistinctBytesAreOneLiteralRun) {
  std::vector<uint8_t> row = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<uint8_t> expected = {9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(Pack(row), expected);
}

TEST(PackBitsTest, LiteralStopsBeforeAPair) {
  std::vector<uint8_t> row = {1, 2, 3, 3, 3, 3, 3, 3, 4, 5};
  // Flag 1 covers the literals 1 and 2, -5 gives six 3s, and another 1 covers 4 and 5.
  std::vector<uint8_t> expected = {1, 1, 2, static_cast<uint8_t>(-5), 3, 1, 4, 5};
  EXPECT_EQ(Pack(row), expected);
}

TEST(PackBitsTest, RowThatWouldGrowIsWrittenAsLiterals) {
  // Runs would give 3 + 2 + 8 = 13 bytes, reaching 12 + 1: plain literals instead.
  std::vector<uint8_t> row = {1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<uint8_t> expected = {11, 1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(Pack(row), expected);
}

TEST(PackBitsTest, IncompressibleRowIsWrittenAsRunsOf127) {
  std::vector<uint8_t> row(300);
  // Neighbours differ by 7 or 8 modulo 256, so no two equal bytes meet and no run can form.
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 7 + i / 256);
  std::vector<uint8_t> packed = Pack(row);
  // 300 = 127 + 127 + 46 literals plus three flags, which sit at 0, 128 and 256.
  ASSERT_EQ(packed.size(), 303u);
  EXPECT_EQ(packed[0], 126);
  EXPECT_EQ(packed[128], 126);
  EXPECT_EQ(packed[256], 300 - 254 - 1);
  EXPECT_EQ(Unpack(packed), row);
}

TEST(PackBitsTest, RandomRowsRoundTripWithinBound) {
  std::mt19937 random(1234);
  for (int trial = 0; trial < 2000; ++trial) {
    size_t length = 1 + random() % 400;
    std::vector<uint8_t> row(length);
    // One to four distinct values make rows range from a single long run to short mixed ones.
    int alphabet = 1 + random() % 4;
    for (auto& byte : row) byte = static_cast<uint8_t>(random() % alphabet);
    std::vector<uint8_t> packed = Pack(row);
    // At worst one flag per 127 bytes, rounded up: 400 bytes may take 404.
    EXPECT_LE(packed.size(), length + (length + 126) / 127);
    ASSERT_EQ(Unpack(packed), row) << trial;
  }
}

TEST(PictureHeaderTest, FieldsAtTheirOffsets) {
  PictureWriter out;
  WritePictureHeader(out, 16, 200, 0x00960000, 0x00480000);
  ASSERT_EQ(out.Size(), 52u);
  EXPECT_EQ(out.WordAt(6), 16);
  EXPECT_EQ(out.WordAt(8), 200);
  EXPECT_EQ(out.WordAt(10), 0x0011);
  EXPECT_EQ(out.WordAt(12), 0x02FF);
  EXPECT_EQ(out.WordAt(14), 0x0C00);
  EXPECT_EQ(out.WordAt(16), 0xFFFE);
  EXPECT_EQ(out.WordAt(20), 0x0096);
  EXPECT_EQ(out.WordAt(24), 0x0048);
  EXPECT_EQ(out.WordAt(32), 16);
  EXPECT_EQ(out.WordAt(34), 200);
  EXPECT_EQ(out.WordAt(40), 0x0001);
  // The region size counts itself, so the region ends at 42 + 10 = 52, the size of the whole
  // header.
  EXPECT_EQ(out.WordAt(42), 10);
  EXPECT_EQ(out.WordAt(48), 16);
  EXPECT_EQ(out.WordAt(50), 200);
}
