// Bitmaps written as PICT: the PackBits packer (decoded again by the
// picture reader's unpacker), the one-bit and pixel-map layouts with their
// packing thresholds and length sizes, and the white-first, black-last
// colour table.
#include <gtest/gtest.h>

#include <vector>

#include "packbits.h"
#include "pict_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

int Word(const Bytes& bytes, size_t at) { return bytes[at] << 8 | bytes[at + 1]; }

TEST(PictWriter, PackedRowsUnpackToTheRow) {
  Bytes distinct(300);
  for (size_t i = 0; i < distinct.size(); ++i) distinct[i] = static_cast<uint8_t>(i * 7 + 1);
  const struct {
    Bytes row;
    Bytes packed;  // empty: only the round trip and the size are checked
  } cases[] = {
      {{5, 5, 5, 5, 1, 2, 3, 9, 9}, {0xFD, 5, 2, 1, 2, 3, 0xFF, 9}},
      {Bytes(200, 0xAA), {0x82, 0xAA, 0xB8, 0xAA}},  // 127 + 73
      {{1, 2, 3, 4, 5, 6, 7, 8}, {7, 1, 2, 3, 4, 5, 6, 7, 8}},  // not shorter: plain literal
      {distinct, {}},
  };
  for (const auto& c : cases) {
    const Bytes packed = toolbox::PackRow(c.row.data(), c.row.size());
    if (!c.packed.empty()) {
      EXPECT_EQ(packed, c.packed);
    }
    Bytes back(c.row.size(), 0);
    ASSERT_TRUE(toolbox::UnpackBits(packed.data(), packed.size(), back.data(), back.size(), 1));
    EXPECT_EQ(back, c.row);
    EXPECT_LE(packed.size(), c.row.size() + (c.row.size() + 126) / 127);
  }
  // An incompressible row: packets of 127 and one shorter.
  const Bytes packed = toolbox::PackRow(distinct.data(), distinct.size());
  EXPECT_EQ(packed.size(), 303u);
  EXPECT_EQ(packed[0], 126);
  EXPECT_EQ(packed[128], 126);
  EXPECT_EQ(packed[256], 45);
}

Bytes WhiteRows(int height, size_t stride) { return Bytes(static_cast<size_t>(height) * stride, 0xFF); }

TEST(PictWriter, OneBitPicturesPackFromEightRowBytes) {
  const struct {
    int width;
    int opcode;
    int lengthBytes;  // 0: unpacked
  } cases[] = {{48, 0x90, 0}, {49, 0x98, 1}, {2000, 0x98, 1}, {2001, 0x98, 2}};
  for (const auto& c : cases) {
    const size_t stride = static_cast<size_t>((c.width + 31) / 32 * 4);
    const Bytes rows = WhiteRows(3, stride);
    toolbox::PictBitmapSource source;
    source.width = c.width;
    source.height = 3;
    source.depth = 1;
    source.resolution = 144;
    source.rowStride = stride;
    source.rows = rows.data();
    const Bytes picture = toolbox::WritePictFromBitmap(source);
    ASSERT_GT(picture.size(), 53u);
    const size_t rowBytes = 2 * ((static_cast<size_t>(c.width) + 15) / 16);
    EXPECT_EQ(Word(picture, 0), static_cast<int>(picture.size() & 0xFFFF));
    EXPECT_EQ(Word(picture, 6), 2) << "frame height in points at 144 dpi";       // 3 x 72 / 144 rounded
    EXPECT_EQ(Word(picture, 8), (c.width * 72 * 2 + 144) / 288) << c.width;
    EXPECT_EQ(picture[10], 0x11);
    EXPECT_EQ(picture[23], c.opcode) << c.width;
    EXPECT_EQ(Word(picture, 24), static_cast<int>(rowBytes));
    EXPECT_EQ(picture.back(), 0xFF);
    // White pixels become 0 bits; every row says so.
    size_t at = 52;
    for (int row = 0; row < 3; ++row) {
      Bytes unpacked(rowBytes, 1);
      if (c.lengthBytes == 0) {
        unpacked.assign(picture.begin() + static_cast<long>(at), picture.begin() + static_cast<long>(at + rowBytes));
        at += rowBytes;
      } else {
        const size_t length = c.lengthBytes == 1 ? picture[at] : static_cast<size_t>(Word(picture, at));
        at += static_cast<size_t>(c.lengthBytes);
        ASSERT_TRUE(toolbox::UnpackBits(&picture[at], length, unpacked.data(), unpacked.size(), 1));
        at += length;
      }
      EXPECT_EQ(unpacked, Bytes(rowBytes, 0)) << c.width;
    }
    EXPECT_EQ(at + 1, picture.size()) << c.width;
  }
}

TEST(PictWriter, PixelDataStartsWhereTheLayoutSays) {
  const struct {
    int depth;
    size_t firstRow;
    Bytes row;       // as given (a width of 2, or 1 for 24 bits)
    Bytes expected;  // as written
  } cases[] = {
      {4, 254, {0x12, 0, 0, 0}, {0x12, 0}},
      {8, 2174, {7, 9, 0, 0}, {7, 9}},
      {24, 122, {0x30, 0x20, 0x10, 0}, {0x10, 0x20, 0x30}},  // blue, green, red -> red, green, blue planes
  };
  for (const auto& c : cases) {
    toolbox::PictBitmapSource source;
    source.width = c.depth == 24 ? 1 : 2;
    source.height = 1;
    source.depth = c.depth;
    source.rowStride = 4;
    source.rows = c.row.data();
    // A grey colour table: neither white nor black moves anything.
    if (c.depth != 24) source.colours.assign(static_cast<size_t>(4 << c.depth), 0x80);
    const Bytes picture = toolbox::WritePictFromBitmap(source);
    ASSERT_GE(picture.size(), c.firstRow + c.expected.size() + 2) << c.depth;
    EXPECT_EQ(Bytes(picture.begin() + static_cast<long>(c.firstRow),
                    picture.begin() + static_cast<long>(c.firstRow + c.expected.size())),
              c.expected)
        << c.depth;
    EXPECT_EQ(picture.size() % 2, 0u);
    EXPECT_EQ(Word(picture, picture.size() - 2), 0x00FF);
  }
}

// A picture's coordinates are 16-bit and a row's byte count has 14 bits
// (its top bits are flags): a bitmap beyond either is not written, rather
// than written with counts that wrapped.
TEST(PictWriter, RowsAndSidesBeyondThePicturesCountsAreRefused) {
  const struct {
    int depth, width, height;
    bool written;
    size_t rowBytesAt;  // of a pixel map
    int rowBytes;
  } cases[] = {
      {24, 4095, 1, true, 58, 16380}, {24, 4096, 1, false, 0, 0},  // 4 bytes a pixel
      {8, 16382, 1, true, 54, 16382}, {8, 16383, 1, false, 0, 0},
      {4, 32764, 1, true, 54, 16382}, {4, 32765, 1, false, 0, 0},
      {1, 32767, 1, true, 0, 0},      {1, 32768, 1, false, 0, 0},  // 16-bit sides
      {24, 1, 32767, true, 58, 4},    {24, 1, 32768, false, 0, 0},
  };
  for (const auto& c : cases) {
    toolbox::PictBitmapSource source;
    source.width = c.width;
    source.height = c.height;
    source.depth = c.depth;
    source.rowStride = (static_cast<size_t>(c.width) * static_cast<size_t>(c.depth) + 31) / 32 * 4;
    const Bytes rows(source.rowStride * static_cast<size_t>(c.height), 0x80);
    source.rows = rows.data();
    if (c.depth != 24) source.colours.assign(static_cast<size_t>(4 << c.depth), 0x80);
    const Bytes picture = toolbox::WritePictFromBitmap(source);
    EXPECT_EQ(!picture.empty(), c.written) << c.depth << " bits, " << c.width << " x " << c.height;
    EXPECT_EQ(toolbox::PictBitmapFits(c.width, c.height, c.depth), c.written) << c.depth << " bits, " << c.width;
    if (c.rowBytesAt != 0 && picture.size() > c.rowBytesAt + 2) {
      EXPECT_EQ(Word(picture, c.rowBytesAt), 0x8000 | c.rowBytes) << c.depth << " bits, " << c.width;
    }
  }
}

TEST(PictWriter, WhiteGoesFirstAndBlackLast) {
  Bytes colours(256 * 4, 0x80);
  for (int i = 0; i < 3; ++i) {
    colours[static_cast<size_t>(i)] = 0x00;                  // black at 0
    colours[255 * 4 + static_cast<size_t>(i)] = 0xFF;        // white at 255
    colours[5 * 4 + static_cast<size_t>(i)] = 0x11 * (i + 1);  // a colour that stays
  }
  const Bytes row = {0, 255, 5, 0};
  toolbox::PictBitmapSource source;
  source.width = 3;
  source.height = 1;
  source.depth = 8;
  source.rowStride = 4;
  source.rows = row.data();
  source.colours = colours;
  const Bytes picture = toolbox::WritePictFromBitmap(source);
  const size_t table = 100 + 8;  // seed, flags and size first
  auto entry = [&](int index) {
    const size_t at = table + static_cast<size_t>(index) * 8;
    return std::vector<int>{Word(picture, at), Word(picture, at + 2), Word(picture, at + 4), Word(picture, at + 6)};
  };
  EXPECT_EQ(Word(picture, 100 + 6), 255);
  EXPECT_EQ(entry(0), (std::vector<int>{0, 0xFFFF, 0xFFFF, 0xFFFF}));
  EXPECT_EQ(entry(255), (std::vector<int>{255, 0, 0, 0}));
  EXPECT_EQ(entry(5), (std::vector<int>{5, 0x3333, 0x2222, 0x1111}));
  EXPECT_EQ(Bytes(picture.begin() + 2174, picture.begin() + 2178), (Bytes{255, 0, 5, 255})) << "the pad too";
}

}  // namespace
