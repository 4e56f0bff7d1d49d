// The TIFF reader against ImageMagick: files ImageMagick writes (LZW with and
// without the horizontal predictor, 16-bit samples of either byte order,
// PackBits, palette) read to the same RGB bytes ImageMagick reads from them;
// cut and damaged LZW files refused without reading or writing out of
// bounds (the native build runs under the address sanitizer); and the LZW
// decoder on hand-made code streams.
#include "tiff_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tiff_codecs.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class TiffImageTest : public testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tiff_image_test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    // A picture with many colours, so that the LZW table fills and is cleared.
    ASSERT_EQ(Run("convert -size 240x160 -seed 5 plasma: " + folder_ + "/source.png"), 0);
  }
  void TearDown() override { Run("rm -rf " + folder_); }
  static int Run(const std::string& command) { return std::system(command.c_str()); }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
};

struct WrittenCase {
  const char* name;
  const char* options;
};

const WrittenCase kWrittenCases[] = {
    {"lzw_rgb8", "-type TrueColor -depth 8 -compress LZW"},
    {"lzw_rgb8_predictor", "-type TrueColor -depth 8 -compress LZW -define tiff:predictor=2"},
    {"lzw_rgb8_msb_strips", "-type TrueColor -depth 8 -compress LZW -define tiff:endian=msb -define tiff:rows-per-strip=7"},
    {"lzw_grey8_predictor", "-type Grayscale -depth 8 -compress LZW -define tiff:predictor=2"},
    {"lzw_palette", "-colors 200 -type Palette -compress LZW"},
    {"rgb16_lsb", "-type TrueColor -depth 16 -compress None"},
    {"rgb16_msb", "-type TrueColor -depth 16 -define tiff:endian=msb -compress None"},
    {"grey16_msb", "-type Grayscale -depth 16 -define tiff:endian=msb -compress None"},
    {"grey16_lsb_packbits", "-type Grayscale -depth 16 -compress RLE"},
    {"lzw_rgb16_lsb_predictor", "-type TrueColor -depth 16 -compress LZW -define tiff:predictor=2"},
    {"lzw_rgb16_msb_predictor",
     "-type TrueColor -depth 16 -compress LZW -define tiff:predictor=2 -define tiff:endian=msb "
     "-define tiff:rows-per-strip=16"},
    {"lzw_grey16_msb", "-type Grayscale -depth 16 -compress LZW -define tiff:endian=msb"},
};

TEST_F(TiffImageTest, ReadsWhatImageMagickReads) {
  for (const WrittenCase& c : kWrittenCases) {
    SCOPED_TRACE(c.name);
    const std::string tiff = Path(std::string(c.name) + ".tif"), rgb = Path(std::string(c.name) + ".rgb");
    ASSERT_EQ(Run("convert " + Path("source.png") + " " + c.options + " TIFF:" + tiff), 0);
    ASSERT_EQ(Run("convert " + tiff + " -depth 8 rgb:" + rgb), 0);
    tiff_image::Pixels pixels;
    ASSERT_EQ(tiff_image::ReadTiffImage(ReadAll(tiff), &pixels), 0);
    EXPECT_EQ(pixels.width, 240u);
    EXPECT_EQ(pixels.height, 160u);
    const std::vector<uint8_t> expected = ReadAll(rgb);
    ASSERT_EQ(expected.size(), 240u * 160u * 3u);
    EXPECT_TRUE(pixels.rgb == expected);
  }
}

// Damage of an LZW file: the file cut at a fraction of its length, or bytes
// of its first strip overwritten. Each read ends with a code; none reads or
// writes out of bounds.
TEST_F(TiffImageTest, DamagedLzwEndsTheStrip) {
  const std::string tiff = Path("lzw.tif");
  ASSERT_EQ(Run("convert " + Path("source.png") + " -type TrueColor -depth 8 -compress LZW -define tiff:predictor=2 "
                "-define tiff:endian=msb TIFF:" + tiff), 0);
  const std::vector<uint8_t> whole = ReadAll(tiff);
  ASSERT_GT(whole.size(), 1000u);
  // ImageMagick puts the strips right after the 8-byte header.
  struct Damage {
    const char* name;
    size_t cutTo;  // 0: not cut
    size_t from;   // where `written` goes
    std::vector<uint8_t> written;
  };
  const Damage damages[] = {
      {"cut to a third", whole.size() / 3, 0, {}},
      {"cut after the header", 8, 0, {}},
      {"codes all ones", 0, 200, std::vector<uint8_t>(400, 0xFF)},
      {"codes all zeros", 0, 8, std::vector<uint8_t>(600, 0x00)},
      {"the end code first", 0, 8, {0x80, 0x80}},
      {"clear then a code past the table", 0, 8, {0x80, 0x4B, 0x00}},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::vector<uint8_t> bytes = whole;
    if (d.cutTo) bytes.resize(d.cutTo);
    std::copy(d.written.begin(), d.written.end(), bytes.begin() + d.from);
    tiff_image::Pixels pixels;
    EXPECT_EQ(tiff_image::ReadTiffImage(bytes, &pixels), tiff_image::kNotATiff);
  }
}

// Codes written first bit highest at the given widths.
std::vector<uint8_t> PackCodes(const std::vector<std::pair<uint32_t, uint32_t>>& codes) {
  std::vector<uint8_t> out;
  uint32_t used = 0;
  for (auto [code, width] : codes)
    for (uint32_t b = width; b-- > 0; ++used) {
      if (used % 8 == 0) out.push_back(0);
      out.back() |= uint8_t(((code >> b) & 1) << (7 - used % 8));
    }
  return out;
}

TEST(TiffLzwTest, DecodesHandMadeStreams) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> codes;
    size_t room;
    std::string expected;
  };
  const Case cases[] = {
      // A, B, then 258 (= AB) and 260 (the code being made: ABA... KwKwK).
      {"table codes", {{256, 9}, {'A', 9}, {'B', 9}, {258, 9}, {260, 9}, {257, 9}}, 100, "ABABABA"},
      {"room cuts a code", {{256, 9}, {'A', 9}, {'B', 9}, {258, 9}, {260, 9}, {257, 9}}, 5, "ABABA"},
      {"code past the table ends", {{256, 9}, {'A', 9}, {300, 9}, {'B', 9}}, 100, "A"},
      {"first code after clear must be a byte", {{256, 9}, {258, 9}, {'A', 9}}, 100, ""},
      {"no end code: input's end ends", {{256, 9}, {'X', 9}, {'Y', 9}}, 100, "XY"},
      // After the clear, 258 is the code being made again (C then C), no longer AB.
      {"clear restarts the table", {{'A', 9}, {'B', 9}, {256, 9}, {'C', 9}, {258, 9}}, 100, "ABCCC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> in = PackCodes(c.codes);
    std::vector<uint8_t> out;
    tiff_image::DecodeLzw(in.data(), in.size(), &out, c.room);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.expected);
  }
}

// The code width grows from 9 to 10 bits when the table reaches 511 entries
// (one code early): 253 pairs of fresh bytes after 'a' fill entries 258 to
// 510, and the code after them is read at 10 bits.
TEST(TiffLzwTest, WidensOneCodeEarly) {
  std::vector<std::pair<uint32_t, uint32_t>> codes{{256, 9}};
  std::string expected;
  for (uint32_t i = 0; i < 254; ++i) codes.push_back({i, 9}), expected += char(i);
  codes.push_back({258, 10});  // entry 258: bytes 0 and 1
  expected += std::string("\x00\x01", 2);
  codes.push_back({257, 10});
  const std::vector<uint8_t> in = PackCodes(codes);
  std::vector<uint8_t> out;
  tiff_image::DecodeLzw(in.data(), in.size(), &out, 1000);
  EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

}  // namespace
