// GIF to picture: files made by ImageMagick and giflib tools against the pixels
// ImageMagick decodes from them, the record layout, and damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "gif_to_pict.h"
#include "pict_reader.h"
#include "test_files.h"

namespace {

// Builds GIF bytes in memory or reads them from test files, converts them to a picture record and
// parses that record back, so the tests compare decoded pixels, colour tables and opcodes rather
// than raw output. Convert is the common path for input that must succeed; HandMadeGif supplies
// streams whose LZW codes are chosen one by one. Tests that expect failure call GIFtoPICT or
// ConvertGIFBytes directly, because Convert reports a null picture as a test failure. Whoever
// receives a handle disposes of it.
PictPicture Convert(const std::vector<uint8_t>& gif, std::vector<uint8_t>* bytes = nullptr) {
  XHandle input = HandleFrom(gif);
  XHandle picture = GIFtoPICT(input);
  EXPECT_EQ(tabulo::BytesOfHandle(input), gif) << "the input must not change";
  XDisposeHandle(input);
  PictPicture parsed;
  // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
  // and an empty picture is returned. Callers therefore check pixMaps.size() before they index it.
  if (picture == nullptr) {
    ADD_FAILURE() << "no picture";
    return parsed;
  }
  std::vector<uint8_t> pictBytes = tabulo::BytesOfHandle(picture);
  XDisposeHandle(picture);
  std::string error;
  EXPECT_TRUE(ReadPict(pictBytes, &parsed, &error)) << error;
  EXPECT_EQ(parsed.endOffset, pictBytes.size());
  // The size field holds only the low 16 bits of the length: a record of 70,000 bytes would store
  // 4,464.
  EXPECT_EQ(parsed.sizeField, static_cast<uint16_t>(pictBytes.size()));
  if (bytes != nullptr) *bytes = pictBytes;
  return parsed;
}

// A GIF with one image of `width` x `height` pixels, no global table, a local table of
// four colours and LZW data that is one clear code followed by `codes` (3-bit codes).
std::vector<uint8_t> HandMadeGif(int width, int height, const std::vector<int>& codes, bool interlaced = false) {
  // Sizes go into the low byte of each 16-bit field and the high byte stays 0, so width and height
  // must not exceed 255. The header is 13 bytes long, which puts the image descriptor at offset
  // 13, where the status test patches it.
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', uint8_t(width), 0, uint8_t(height), 0, 0x00, 0, 0};
  // In the flags, 0x80 announces a local table and the low bits 1 give it 2 << 1 = 4 entries; 0x40
  // marks interlaced rows.
  gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, uint8_t(width), 0, uint8_t(height), 0, uint8_t(0x81 | (interlaced ? 0x40 : 0))});
  gif.insert(gif.end(), {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
  gif.push_back(2); // minimum code size
  std::vector<uint8_t> data;
  uint32_t bits = 0;
  // With a minimum code size of 2, codes 0 to 3 are colours, 4 is clear, 5 is end and 6 is the
  // first free entry, so codes start 3 bits wide.
  int count = 0, width3 = 3, nextFree = 6;
  // Codes are packed from the lowest bit up. width3 is captured by reference, so a change of width
  // applies from the next code on.
  auto put = [&](int code) {
    bits |= uint32_t(code) << count;
    count += width3;
    while (count >= 8) {
      data.push_back(uint8_t(bits));
      bits >>= 8;
      count -= 8;
    }
  };
  put(4);
  bool first = true;
  for (int code : codes) {
    put(code);
    if (code == 4) {
      width3 = 3;
      nextFree = 6;
      first = true;
      continue;
    }
    // Follows the decoder's table: the first code after a clear adds no entry, each later one adds
    // one, and the width grows when the next free code no longer fits. For {1, 0, 1, 5} the second
    // and third codes raise nextFree to 7 and 8, so the 5 is written with 4 bits; with 3 the
    // decoder would lose its place.
    if (!first && nextFree < 4096 && ++nextFree == (1 << width3) && width3 < 12) ++width3;
    first = false;
  }
  if (count > 0) data.push_back(uint8_t(bits));
  // All data goes into a single sub-block with a one-byte length, so the packed codes must stay
  // within 255 bytes.
  gif.push_back(uint8_t(data.size()));
  gif.insert(gif.end(), data.begin(), data.end());
  // The zero ends the image data and 0x3B ends the file. The status test relies on 0x3B being the
  // very last byte.
  gif.insert(gif.end(), {0, 0x3B});
  return gif;
}

} // namespace

class GifFileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GifFileTest, PixelsEqualImageMagicksDecoding) {
  std::string name = GetParam();
  PictPicture picture = Convert(ReadTestFile(name + ".gif"));
  std::vector<uint8_t> expected = ReadTestFile(name + ".rgb");
  std::vector<uint8_t> rendered = RenderPict(picture);
  ASSERT_EQ(rendered.size(), expected.size());
  EXPECT_TRUE(rendered == expected);
}

INSTANTIATE_TEST_SUITE_P(Files, GifFileTest, ::testing::Values("local_tables", "wide", "narrow_interlaced"));

TEST(GifToPictTest, NoGlobalTableGivesWhiteBackgroundAndLocalTables) {
  std::vector<uint8_t> bytes;
  PictPicture picture = Convert(ReadTestFile("local_tables.gif"), &bytes);
  EXPECT_EQ(picture.frame.Height(), 9);
  EXPECT_EQ(picture.frame.Width(), 13);
  EXPECT_TRUE(picture.painted);
  EXPECT_EQ(picture.backgroundColor[0], 0xFFFF);
  EXPECT_EQ(picture.backgroundColor[2], 0xFFFF);
  EXPECT_EQ(picture.foreColor[0], 0); // black again after the paint
  ASSERT_EQ(picture.pixMaps.size(), 2u);
  // Width 5: row bytes 6, unpacked under 0x0090; width 3: row bytes 4.
  EXPECT_EQ(picture.pixMaps[0].opcode, 0x0090);
  EXPECT_EQ(picture.pixMaps[0].rowBytes, 6);
  EXPECT_EQ(picture.pixMaps[0].bounds.top, 2);
  EXPECT_EQ(picture.pixMaps[0].bounds.left, 1);
  EXPECT_EQ(picture.pixMaps[0].bounds.bottom, 8);
  EXPECT_EQ(picture.pixMaps[0].bounds.right, 6);
  EXPECT_EQ(picture.pixMaps[0].colorTable.size(), 4u * 4);
  // Each table entry takes four values: index, red, green, blue. A byte becomes 16 bits by
  // repetition, so 10 * 257 is 0x0A0A.
  EXPECT_EQ(picture.pixMaps[0].colorTable[1], 10 * 257);
  EXPECT_EQ(picture.pixMaps[1].colorTable.size(), 2u * 4);
  EXPECT_EQ(picture.pixMaps[1].colorTable[4 + 1], 200 * 257);
  // Header constants before the records.
  EXPECT_EQ(bytes[52] << 8 | bytes[53], 0x001A);
  EXPECT_EQ(bytes[60] << 8 | bytes[61], 0x0031);
  EXPECT_EQ(bytes[78] << 8 | bytes[79], 0x0000);
}

TEST(GifToPictTest, RowByteWidthsChooseTheRowEncoding) {
  PictPicture wide = Convert(ReadTestFile("wide.gif"));
  ASSERT_EQ(wide.pixMaps.size(), 1u);
  EXPECT_EQ(wide.pixMaps[0].opcode, 0x0098);
  EXPECT_EQ(wide.pixMaps[0].rowBytes, 300);
  PictPicture narrow = Convert(ReadTestFile("narrow_interlaced.gif"));
  ASSERT_EQ(narrow.pixMaps.size(), 1u);
  EXPECT_EQ(narrow.pixMaps[0].opcode, 0x0098);
  // Eight row bytes already take the packed opcode 0x0098, while the 6 row bytes of the local
  // table test stay under 0x0090.
  EXPECT_EQ(narrow.pixMaps[0].rowBytes, 8);
}

TEST(GifToPictTest, InterlacedThreeRowsArriveAsRowsZeroTwoOne) {
  // Literal codes 0, 1, 2 fill the rows in stream order: one pixel per row.
  PictPicture picture = Convert(HandMadeGif(1, 3, {0, 1, 2, 5}, true));
  ASSERT_EQ(picture.pixMaps.size(), 1u);
  // The interlace order is rows 0, 8, ..., then 4, 12, ..., then 2, 6, ..., then the odd rows.
  // With three rows that leaves 0, 2, 1, so the second stream pixel lands in row 2.
  EXPECT_EQ(picture.pixMaps[0].indexes, (std::vector<uint8_t>{0, 2, 1}));
}

TEST(GifToPictTest, ColourTableEndsAtTheHighestPixel) {
  PictPicture picture = Convert(HandMadeGif(2, 2, {1, 0, 1, 5}));
  ASSERT_EQ(picture.pixMaps.size(), 1u);
  // Three codes fill three of the four pixels; the last one keeps the value 0.
  EXPECT_EQ(picture.pixMaps[0].indexes, (std::vector<uint8_t>{1, 0, 1, 0}));
  // The file's table has four colours, but the highest pixel is 1, so two entries are written.
  EXPECT_EQ(picture.pixMaps[0].colorTable.size(), 2u * 4);
}

TEST(GifToPictTest, KwKwKCodeAndMissingPixels) {
  // 1, then code 6 (not yet in the table: "1" + "1"), then the end code; the image has
  // room for 6 pixels, so the last three stay 0.
  PictPicture picture = Convert(HandMadeGif(3, 2, {1, 6, 5}));
  ASSERT_EQ(picture.pixMaps.size(), 1u);
  EXPECT_EQ(picture.pixMaps[0].indexes, (std::vector<uint8_t>{1, 1, 1, 0, 0, 0}));
}

TEST(GifToPictTest, DamagedCodesEndTheImageWithoutFailing) {
  // Code 7 cannot stand for anything after one literal; decoding stops there.
  PictPicture picture = Convert(HandMadeGif(2, 1, {3, 7, 1, 1}));
  ASSERT_EQ(picture.pixMaps.size(), 1u);
  // After one literal the next free code is 6, so 6 is the only undefined code a decoder can
  // resolve. The 7 stops it after the first pixel and the valid codes behind it are ignored.
  EXPECT_EQ(picture.pixMaps[0].indexes, (std::vector<uint8_t>{3, 0}));
}

TEST(GifToPictTest, EveryTruncationGivesNoPicture) {
  for (const char* name : {"local_tables.gif", "narrow_interlaced.gif"}) {
    std::vector<uint8_t> gif = ReadTestFile(name);
    // Runs up to size - 1 bytes, so even a file that lacks only its final byte must be refused.
    for (size_t length = 0; length < gif.size(); ++length) {
      std::vector<uint8_t> cut(gif.begin(), gif.begin() + length);
      XHandle input = HandleFrom(cut);
      XHandle picture = GIFtoPICT(input);
      EXPECT_EQ(picture, nullptr) << name << " cut at " << length;
      XDisposeHandle(picture);
      XDisposeHandle(input);
    }
  }
}

TEST(GifToPictTest, StatusOfBadStreams) {
  XHandle picture = nullptr;
  std::vector<uint8_t> gif = HandMadeGif(2, 2, {1, 0, 1, 5});
  EXPECT_EQ(ConvertGIFBytes(gif.data(), gif.size(), &picture), kGifNoErr);
  XDisposeHandle(picture);
  std::vector<uint8_t> unknownBlock = gif;
  unknownBlock.back() = 0x99;
  EXPECT_EQ(ConvertGIFBytes(unknownBlock.data(), unknownBlock.size(), &picture), kGifUnknownBlockErr);
  // The variable still held the handle disposed of above, so this shows that a failing conversion
  // sets it to null.
  EXPECT_EQ(picture, nullptr);
  std::vector<uint8_t> notGif = gif;
  notGif[0] = 'J';
  EXPECT_EQ(ConvertGIFBytes(notGif.data(), notGif.size(), &picture), kGifUnknownBlockErr);
  std::vector<uint8_t> trailing = gif;
  trailing.insert(trailing.end(), {1, 2, 3});
  EXPECT_EQ(ConvertGIFBytes(trailing.data(), trailing.size(), &picture), kGifNoErr);
  XDisposeHandle(picture);
  // A 65535 x 65535 image cannot be had from a few bytes.
  std::vector<uint8_t> huge = gif;
  huge[13 + 5] = huge[13 + 6] = huge[13 + 7] = huge[13 + 8] = 0xFF;
  EXPECT_EQ(ConvertGIFBytes(huge.data(), huge.size(), &picture), kGifUnknownBlockErr);
  huge[13 + 5] = 0x00; // 28,672 x 30,000 pixels: more than a conversion may take
  huge[13 + 6] = 0x70;
  huge[13 + 7] = 0x30;
  huge[13 + 8] = 0x75;
  EXPECT_EQ(ConvertGIFBytes(huge.data(), huge.size(), &picture), kGifMemoryErr);
  // 7 x 65,299: few pixels, but rows beyond what a picture's 16-bit coordinates reach.
  std::vector<uint8_t> tall = gif;
  tall[13 + 7] = 0x13;
  tall[13 + 8] = 0xFF;
  EXPECT_EQ(ConvertGIFBytes(tall.data(), tall.size(), &picture), kGifUnknownBlockErr);
  std::vector<uint8_t> wideScreen = gif;
  // Byte 7 is the high byte of the screen width: 0x9002 is 36,866, above the 32,767 a signed
  // 16-bit coordinate can hold.
  wideScreen[7] = 0x90; // screen 36,866 wide
  EXPECT_EQ(ConvertGIFBytes(wideScreen.data(), wideScreen.size(), &picture), kGifUnknownBlockErr);
  EXPECT_EQ(picture, nullptr);
}

TEST(GifRectTest, FrameFromTheScreenDescriptor) {
  XRect frame;
  XHandle gif = HandleFrom(ReadTestFile("wide.gif"));
  GIFRect(gif, &frame);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.bottom, 7);
  EXPECT_EQ(frame.right, 300);
  XDisposeHandle(gif);
  XHandle notGif = HandleFrom({'J', 'F', 'I', 'F', 0, 0, 1, 0, 1, 0});
  // A leftover value is planted so that the zero must come from the call. The bytes after the
  // signature would read as a 1 x 1 screen, so ignoring the signature would show up too.
  frame.bottom = 5;
  GIFRect(notGif, &frame);
  EXPECT_EQ(frame.bottom, 0);
  EXPECT_EQ(frame.right, 0);
  XDisposeHandle(notGif);
}

TEST(GifToPictTest, FuzzCorpusConvertsSafely) {
  // The inputs the fuzzer kept (damaged streams among them), replayed in every build.
  std::filesystem::path corpus = std::filesystem::path(TABULO_SOURCE_DIR) / "graphics" / "fuzz" / "corpus";
  int files = 0, pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream file(entry.path(), std::ios::binary);
    std::vector<uint8_t> gif((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    XHandle picture = nullptr;
    int16_t status = ConvertGIFBytes(gif.data(), gif.size(), &picture);
    // Status and picture must agree: a handle comes back exactly when the status is kGifNoErr.
    EXPECT_EQ(status == kGifNoErr, picture != nullptr) << entry.path();
    if (picture != nullptr) {
      PictPicture parsed;
      std::string error;
      EXPECT_TRUE(ReadPict(tabulo::BytesOfHandle(picture), &parsed, &error)) << entry.path() << ": " << error;
      ++pictures;
    }
    XDisposeHandle(picture);
    ++files;
  }
  // Guards against a missing or emptied corpus, with which the loop would pass without converting
  // anything.
  EXPECT_GT(files, 3);
  EXPECT_GT(pictures, 0);
}
