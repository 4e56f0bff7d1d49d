// JPEG to picture and bitmap to JPEG: frames from densities, scaling for a
// target, colour reduction, the error picture and damaged data. JPEG inputs are
// made with BitmapToJPEG (checked against cjpeg by the image oracle test) and
// patched where a density is needed, or come from cjpeg (testdata).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <jerror.h>

#include "jpeg_managers.h"
#include "jpeg_to_pict.h"
#include "pict_reader.h"
#include "test_files.h"

namespace {

// A 24-bit bitmap of `width` x `height` with a colour ramp, as JPEG data.
std::vector<uint8_t> ColourJpeg(int width, int height) {
  // Rows are packed without padding. The pixel bytes are blue, green, red, so the constant third
  // byte is the red channel that later tests look for.
  int rowBytes = width * 3;
  std::vector<uint8_t> pixels(size_t(rowBytes) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &pixels[size_t(y) * rowBytes + size_t(x) * 3];
      p[0] = uint8_t(x * 255 / width), p[1] = uint8_t(y * 255 / height), p[2] = 200;
    }
  // The fields are pixels, colour table, row bytes, depth, width and height. A 24-bit map needs no
  // table.
  OffBitMap bitmap{pixels.data(), nullptr, rowBytes, 24, width, height};
  XHandle jpeg = BitmapToJPEG(&bitmap);
  std::vector<uint8_t> bytes = tabulo::BytesOfHandle(jpeg);
  XDisposeHandle(jpeg);
  return bytes;
}

// Patches the JFIF header in place: the unit is at offset 13 and the two densities follow as
// big-endian words. The signature check includes its closing zero byte; when it fails, only this
// helper returns and the calling test goes on.
void SetDensity(std::vector<uint8_t>& jpeg, uint8_t unit, uint16_t x, uint16_t y) {
  ASSERT_EQ(std::memcmp(&jpeg[6], "JFIF", 5), 0);
  jpeg[13] = unit;
  jpeg[14] = uint8_t(x >> 8), jpeg[15] = uint8_t(x);
  jpeg[16] = uint8_t(y >> 8), jpeg[17] = uint8_t(y);
}

struct Decoded {
  PictPicture picture;
  std::vector<uint8_t> bytes;
};

// Runs one conversion and parses the result. Failed conversions also produce a parsable picture,
// so this accepts error pictures too; callers tell them apart by pixMaps and text. A null target
// or depth leaves out the scaling or the colour reduction.
Decoded Decode(const std::vector<uint8_t>& jpeg, const XRect* target = nullptr, const int16_t* depth = nullptr) {
  XHandle input = HandleFrom(jpeg);
  XHandle picture = JPEGtoPICT(input, target, depth);
  EXPECT_EQ(tabulo::BytesOfHandle(input), jpeg);
  XDisposeHandle(input);
  Decoded result;
  result.bytes = tabulo::BytesOfHandle(picture);
  XDisposeHandle(picture);
  std::string error;
  EXPECT_TRUE(ReadPict(result.bytes, &result.picture, &error)) << error;
  return result;
}

XRect Rect(int bottom, int right) {
  XRect r{};
  r.bottom = int16_t(bottom);
  r.right = int16_t(right);
  return r;
}

XRect FrameOf(const std::vector<uint8_t>& jpeg) {
  XHandle input = HandleFrom(jpeg);
  XRect frame;
  JPEGRect(input, &frame);
  XDisposeHandle(input);
  return frame;
}

void ExpectErrorPicture(const Decoded& decoded, const std::string& text) {
  EXPECT_EQ(decoded.picture.text, text);
  EXPECT_EQ(decoded.picture.frame.Height(), 16);
  EXPECT_EQ(decoded.picture.frame.Width(), 200);
  EXPECT_TRUE(decoded.picture.pixMaps.empty());
  // The padding keeps the total even: the 14 characters of "JPEG error #52" give 14 + 62 = 76
  // bytes, and 15 characters would give 15 + 61 = 76 as well.
  size_t expectedSize = text.size() + (text.size() % 2 ? 61 : 62);
  EXPECT_EQ(decoded.bytes.size(), expectedSize);
  EXPECT_EQ(decoded.picture.sizeField, expectedSize);
  // Parsing an error picture ends two bytes before the end of the data, unlike image pictures,
  // where endOffset equals the size.
  EXPECT_EQ(decoded.picture.endOffset + 2, expectedSize);
}

} // namespace

TEST(JpegFrameTest, DensityUnitsGiveTheFrameInPoints) {
  std::vector<uint8_t> jpeg = ColourJpeg(600, 300);
  struct Case {
    uint8_t unit;
    uint16_t x, y;
    // The expected height comes first, although the densities are listed x before y. For the
    // centimetre case, 600 * 72 / 254 and 300 * 72 / 127 both round down to 170.
    int height, width;
  } cases[] = {
      {1, 300, 300, 72, 144},          // dots per inch
      {2, 100, 50, 300 * 72 / 127, 600 * 72 / 254}, // dots per centimetre: 254 and 127 dpi
      {0, 300, 300, 300, 600},         // aspect ratio only: 72 dpi
      {1, 0, 0, 300, 600},             // no density: 72 dpi rather than a division by zero
      {3, 300, 300, 300, 600},
  };
  for (const auto& c : cases) {
    // The same data is patched again for each case, so only the density differs between the runs.
    SetDensity(jpeg, c.unit, c.x, c.y);
    XRect frame = FrameOf(jpeg);
    EXPECT_EQ(frame.bottom, c.height) << int(c.unit);
    EXPECT_EQ(frame.right, c.width) << int(c.unit);
    Decoded decoded = Decode(jpeg);
    EXPECT_EQ(decoded.picture.frame.Height(), c.height);
    EXPECT_EQ(decoded.picture.frame.Width(), c.width);
    ASSERT_EQ(decoded.picture.pixMaps.size(), 1u);
    // The density changes only the destination rectangle; the pixel map keeps all 600 columns.
    EXPECT_EQ(decoded.picture.pixMaps[0].bounds.Width(), 600);
    EXPECT_EQ(decoded.picture.pixMaps[0].destination.Width(), c.width);
  }
}

TEST(JpegToPictTest, ColourImageBecomesADirectPixelMap) {
  Decoded decoded = Decode(ColourJpeg(37, 11));
  ASSERT_EQ(decoded.picture.pixMaps.size(), 1u);
  const PictPixMap& map = decoded.picture.pixMaps[0];
  EXPECT_EQ(map.opcode, 0x009A);
  // Row bytes count four bytes for each pixel, here 148, while the stored data holds three: 37 *
  // 11 * 3 = 1,221. Pack type 2 is the form that leaves out the unused byte.
  EXPECT_EQ(map.rowBytes, 4 * 37);
  EXPECT_EQ(map.packType, 2);
  EXPECT_EQ(map.pixelSize, 32);
  EXPECT_EQ(map.packSize, 37u * 11 * 3);
  EXPECT_EQ(decoded.picture.sizeField, static_cast<uint16_t>(decoded.bytes.size()));
  EXPECT_EQ(decoded.picture.endOffset, decoded.bytes.size());
  // The bitmap's third byte, 200 everywhere, is red.
  EXPECT_NEAR(map.rgb[0], 200, 12);
  // Offset 3 * 36 is the last pixel of the first row. The tolerance is needed because JPEG does
  // not keep exact values.
  EXPECT_NEAR(map.rgb[3 * 36], 200, 12);
}

TEST(JpegToPictTest, TargetChoosesTheScaleAndKeepsTheFullFrame) {
  std::vector<uint8_t> jpeg = ColourJpeg(1000, 1000);
  // 1,000 pixels at 144 dpi make a frame of 500 points, which has to stay the same for every
  // target.
  SetDensity(jpeg, 1, 144, 144);
  struct Case {
    int target, pixels;
    // Resolutions are 16.16 fixed point. The numbers fit the smallest of the scales 1/8, 1/4, 1/2
    // and 1 whose pixels cover the target: 125 covers 100 but not 200, and 500 would not cover
    // 600. The resolution shrinks along with the pixels, 144 / 8 = 18, so 125 pixels at 18 dpi
    // still span 500 points.
    uint32_t resolution;
  } cases[] = {{100, 125, 18u << 16}, {200, 250, 36u << 16}, {600, 1000, 144u << 16}};
  for (const auto& c : cases) {
    XRect target = Rect(c.target, c.target);
    Decoded decoded = Decode(jpeg, &target);
    ASSERT_EQ(decoded.picture.pixMaps.size(), 1u);
    EXPECT_EQ(decoded.picture.pixMaps[0].bounds.Width(), c.pixels);
    EXPECT_EQ(decoded.picture.pixMaps[0].bounds.Height(), c.pixels);
    EXPECT_EQ(decoded.picture.pixMaps[0].hRes, c.resolution);
    EXPECT_EQ(decoded.picture.hRes, c.resolution);
    EXPECT_EQ(decoded.picture.frame.Width(), 500);
    EXPECT_EQ(decoded.picture.frame.Height(), 500);
  }
}

TEST(JpegToPictTest, GreyImagesAreIndexedWithGreyTables) {
  std::vector<uint8_t> grey = ReadTestFile("grey_9x5.jpg");
  Decoded full = Decode(grey);
  ASSERT_EQ(full.picture.pixMaps.size(), 1u);
  const PictPixMap& map = full.picture.pixMaps[0];
  EXPECT_EQ(map.opcode, 0x0098);
  EXPECT_EQ(map.rowBytes, 9); // odd, not rounded
  ASSERT_EQ(map.colorTable.size(), 256u * 4);
  EXPECT_EQ(map.colorTable[4 * 77 + 0], 77);
  EXPECT_EQ(map.colorTable[4 * 77 + 1], 77 * 257);
  EXPECT_EQ(map.colorTable[4 * 77 + 3], 77 * 257);
  // Depths below 16 reduce the greys to 2, 4 or 16 levels, and 16 keeps the full table. The opcode
  // is not checked for the reduced maps, only the table size.
  int16_t depth = 1;
  Decoded two = Decode(grey, nullptr, &depth);
  ASSERT_EQ(two.picture.pixMaps.size(), 1u);
  EXPECT_EQ(two.picture.pixMaps[0].colorTable.size(), 2u * 4);
  depth = 4;
  EXPECT_EQ(Decode(grey, nullptr, &depth).picture.pixMaps.at(0).colorTable.size(), 4u * 4);
  depth = 15;
  EXPECT_EQ(Decode(grey, nullptr, &depth).picture.pixMaps.at(0).colorTable.size(), 16u * 4);
  depth = 16;
  EXPECT_EQ(Decode(grey, nullptr, &depth).picture.pixMaps.at(0).colorTable.size(), 256u * 4);
}

TEST(JpegToPictTest, ColourReductionByDepth) {
  std::vector<uint8_t> jpeg = ColourJpeg(40, 20);
  int16_t depth = 1;
  Decoded two = Decode(jpeg, nullptr, &depth);
  ASSERT_EQ(two.picture.pixMaps.size(), 1u);
  const PictPixMap& map = two.picture.pixMaps[0];
  EXPECT_EQ(map.opcode, 0x0098);
  ASSERT_EQ(map.colorTable.size(), 2u * 4);
  EXPECT_EQ(map.colorTable[1], 0xFFFF); // entry 0 white
  EXPECT_EQ(map.colorTable[4 + 1], 0);  // entry 1 black
  depth = 8;
  Decoded clut = Decode(jpeg, nullptr, &depth);
  ASSERT_EQ(clut.picture.pixMaps.at(0).colorTable.size(), 256u * 4);
  // Entry 9 is checked through its red value, 0xA6 widened to 0xA6A6 by repetition.
  EXPECT_EQ(clut.picture.pixMaps[0].colorTable[4 * 9 + 1], 0xA6 * 257);
  depth = 5;
  // At this depth the table may hold fewer than 16 colours, hence an upper bound instead of an
  // exact count.
  EXPECT_LE(Decode(jpeg, nullptr, &depth).picture.pixMaps.at(0).colorTable.size(), 16u * 4);
  depth = 16;
  // From depth 16 on, a colour image is a direct pixel map again, with no table.
  EXPECT_EQ(Decode(jpeg, nullptr, &depth).picture.pixMaps.at(0).opcode, 0x009A);
}

TEST(JpegToPictTest, NotJpegGivesTheErrorPicture) {
  // "Not a JPEG file" is message 52 of the system's numbering.
  ExpectErrorPicture(Decode({'G', 'I', 'F', '8', '9', 'a', 0, 0}), "JPEG error #52");
  ExpectErrorPicture(Decode({}), "JPEG error #52");
  // The text is length-prefixed: the first byte is the count, the characters follow. It still
  // describes the conversion just made, so it must be read before the next one.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(XJpegErrorText()) + 1, XJpegErrorText()[0]), "JPEG error #52");
  // A null input handle also yields a picture rather than null, and the caller has to dispose of
  // it.
  XHandle none = nullptr;
  XHandle picture = JPEGtoPICT(none);
  ASSERT_NE(picture, nullptr);
  XDisposeHandle(picture);
}

TEST(JpegToPictTest, OversizedImagesGiveTheErrorPicture) {
  // A frame header claiming 60,000 x 60,000 pixels: refused before any allocation.
  std::vector<uint8_t> jpeg = ColourJpeg(8, 8);
  // Looks for the baseline frame header, marker 0xFFC0. The segment length and the sample
  // precision follow the marker, then height at +5 and width at +7, both big-endian; 0xEA60 is
  // 60,000.
  for (size_t i = 2; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = 0xEA, jpeg[i + 6] = 0x60, jpeg[i + 7] = 0xEA, jpeg[i + 8] = 0x60;
      break;
    }
  ExpectErrorPicture(Decode(jpeg), "JPEG error #40");
  // 9,000 pixels wide is fine for an indexed map but not for 4 bytes a pixel.
  std::vector<uint8_t> wide = ColourJpeg(9000, 2);
  // Four bytes a pixel would need rows of 36,000 bytes, more than a signed 16-bit value holds.
  // Reduced to depth 8 the same image needs 9,000 and goes through.
  ExpectErrorPicture(Decode(wide), "JPEG error #40");
  int16_t depth = 8;
  EXPECT_EQ(Decode(wide, nullptr, &depth).picture.pixMaps.at(0).rowBytes, 9000);
  // 9,000 pixels at 18 dpi make a frame of 36,000 points: beyond 16-bit coordinates.
  SetDensity(wide, 1, 18, 18);
  ExpectErrorPicture(Decode(wide, nullptr, &depth), "JPEG error #40");
  // JPEGRect has no error picture to hand back, so a frame out of range comes out as zero.
  EXPECT_EQ(FrameOf(wide).right, 0);
}

TEST(JpegToPictTest, TruncatedDataDecodesAsFarAsItGoes) {
  std::vector<uint8_t> jpeg = ColourJpeg(64, 64);
  size_t scanStart = 0;
  // Finds the first start-of-scan marker, 0xFFDA, so that the shortest cut below keeps all the
  // tables and the scan header.
  for (size_t i = 0; i + 1 < jpeg.size() && scanStart == 0; ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scanStart = i;
  ASSERT_GT(scanStart, 0u);
  // Without the end marker, or cut anywhere in the scan: the image is still there.
  for (size_t keep : {jpeg.size() - 2, jpeg.size() - 100, scanStart + 20}) {
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + keep);
    Decoded decoded = Decode(cut);
    ASSERT_EQ(decoded.picture.pixMaps.size(), 1u) << keep;
    EXPECT_EQ(decoded.picture.pixMaps[0].bounds.Width(), 64);
  }
}

TEST(JpegToPictTest, EveryTruncationAndCorruptionIsSafe) {
  std::vector<uint8_t> jpeg = ColourJpeg(16, 16);
  for (size_t keep = 0; keep < jpeg.size(); keep += 7) {
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + keep);
    Decoded decoded = Decode(cut);
    // Both outcomes are accepted, an image or an error text. What may not happen is a picture with
    // neither, or a record that ReadPict rejects inside Decode.
    EXPECT_TRUE(decoded.picture.pixMaps.size() == 1 || !decoded.picture.text.empty()) << keep;
  }
  for (size_t at = 0; at < jpeg.size(); at += 5) {
    std::vector<uint8_t> bad = jpeg;
    // XOR with a nonzero value changes the byte in every case, so no run repeats the undamaged
    // data.
    bad[at] ^= 0x5A;
    Decoded decoded = Decode(bad);
    EXPECT_TRUE(decoded.picture.pixMaps.size() == 1 || !decoded.picture.text.empty()) << at;
  }
}

TEST(BitmapToJpegTest, DepthsAndRejections) {
  // 16-bit 5-5-5 pixels of 0x7FFF are (0xF8, 0xF8, 0xF8).
  std::vector<uint16_t> words(8 * 8, 0x7FFF);
  OffBitMap bitmap{words.data(), nullptr, 16, 16, 8, 8};
  XHandle jpeg = BitmapToJPEG(&bitmap);
  ASSERT_NE(jpeg, nullptr);
  Decoded decoded = Decode(tabulo::BytesOfHandle(jpeg));
  XDisposeHandle(jpeg);
  ASSERT_EQ(decoded.picture.pixMaps.size(), 1u);
  for (uint8_t channel : decoded.picture.pixMaps[0].rgb) EXPECT_NEAR(channel, 0xF8, 2);

  // 8-bit indexes through the {blue, green, red, -} table.
  std::vector<uint8_t> indexes(4 * 4, 1);
  const uint8_t table[8] = {0, 0, 0, 0, 0x10, 0x80, 0xF0, 0x99};
  // Index 1 selects table bytes 4 to 7, that is blue 0x10, green 0x80 and red 0xF0; the output
  // lists them as red, green, blue. The fourth byte must have no effect.
  OffBitMap indexed{indexes.data(), table, 4, 8, 4, 4};
  jpeg = BitmapToJPEG(&indexed);
  ASSERT_NE(jpeg, nullptr);
  decoded = Decode(tabulo::BytesOfHandle(jpeg));
  XDisposeHandle(jpeg);
  ASSERT_EQ(decoded.picture.pixMaps.size(), 1u);
  EXPECT_NEAR(decoded.picture.pixMaps[0].rgb[0], 0xF0, 3);
  EXPECT_NEAR(decoded.picture.pixMaps[0].rgb[1], 0x80, 3);
  EXPECT_NEAR(decoded.picture.pixMaps[0].rgb[2], 0x10, 3);

  // Sixteen row bytes are right for four 32-bit pixels, so the depth is the only reason left for
  // refusing this map.
  OffBitMap thirtyTwo{indexes.data(), nullptr, 16, 32, 4, 1};
  EXPECT_EQ(BitmapToJPEG(&thirtyTwo), nullptr);
  OffBitMap noTable{indexes.data(), nullptr, 4, 8, 4, 4};
  EXPECT_EQ(BitmapToJPEG(&noTable), nullptr);
  OffBitMap empty{indexes.data(), table, 4, 8, 0, 4};
  EXPECT_EQ(BitmapToJPEG(&empty), nullptr);
  // Three bytes cannot hold a row of four 8-bit pixels; the map is refused before it is read past
  // its rows.
  OffBitMap shortRows{indexes.data(), table, 3, 8, 4, 4};
  EXPECT_EQ(BitmapToJPEG(&shortRows), nullptr);
}

TEST(JpegManagersTest, SystemMessageNumbers) {
  // The expected values are those of the system's message list, which the error texts show, so the
  // library's enum value may not simply be passed through.
  EXPECT_EQ(XJpegSystemMessageNumber(JERR_BAD_DCTSIZE), 6);
  EXPECT_EQ(XJpegSystemMessageNumber(JERR_FILE_WRITE), kJpegMessageWriteFailed);
  EXPECT_EQ(XJpegSystemMessageNumber(JERR_OUT_OF_MEMORY), kJpegMessageOutOfMemory);
  EXPECT_EQ(XJpegSystemMessageNumber(JERR_TFILE_WRITE), 65);
  EXPECT_EQ(XJpegSystemMessageNumber(JWRN_JPEG_EOF), kJpegMessageEndOfData);
  EXPECT_EQ(XJpegSystemMessageNumber(JWRN_TOO_MUCH_DATA), kJpegLastSystemMessage);
  EXPECT_EQ(XJpegSystemMessageNumber(JERR_BAD_COMPONENT_ID), 5);
}

TEST(JpegMemoryManagerTest, LargeProgressiveImagesSpillToATemporaryFile) {
  std::vector<uint8_t> jpeg = ReadTestFile("progressive_1100x1000.jpg");
  Decoded decoded = Decode(jpeg);
  // The count belongs to the latest conversion: the small image at the end of this test brings it
  // back to 0. It has to be read before anything else is decoded.
  EXPECT_GT(XJpegBackingStoreOpens(), 0);
  ASSERT_EQ(decoded.picture.pixMaps.size(), 1u);
  const PictPixMap& map = decoded.picture.pixMaps[0];
  ASSERT_EQ(map.bounds.Width(), 1100);
  ASSERT_EQ(map.bounds.Height(), 1000);
  // A vertical gradient from navy to orange.
  EXPECT_NEAR(map.rgb[0], 0, 4);
  EXPECT_NEAR(map.rgb[2], 128, 4);
  // Three bytes a pixel: pixel 999 * 1100 + 1099 = 1,099,999 starts at byte 3,299,997.
  size_t last = (size_t(999) * 1100 + 1099) * 3;
  EXPECT_NEAR(map.rgb[last], 255, 4);
  EXPECT_NEAR(map.rgb[last + 1], 165, 4);
  EXPECT_NEAR(map.rgb[last + 2], 0, 4);
  // Small baseline images stay in memory.
  Decode(ColourJpeg(16, 16));
  EXPECT_EQ(XJpegBackingStoreOpens(), 0);
}

TEST(JpegMemoryManagerTest, TwoPassColourReductionKeepsItsImageBufferInMemory) {
  // 16 colours chosen over the whole image: the image buffer must not page (see the
  // memory manager), and the colours must be those of the gradient, never stray ones.
  int16_t depth = 6;
  Decoded decoded = Decode(ReadTestFile("progressive_1100x1000.jpg"), nullptr, &depth);
  // The image is the one that spills in the test above, but with this depth no temporary file may
  // be opened.
  EXPECT_EQ(XJpegBackingStoreOpens(), 0);
  ASSERT_EQ(decoded.picture.pixMaps.size(), 1u);
  const PictPixMap& map = decoded.picture.pixMaps[0];
  ASSERT_LE(map.colorTable.size(), 16u * 4);
  // Row 5 is navy across its whole width.
  for (int x = 0; x < 1100; ++x) {
    size_t at = (size_t(5) * 1100 + x) * 3;
    // Navy is (0, 0, 128). The limits leave room for a 16-colour palette, yet a stray colour from
    // the orange end, with red near 255, fails at once.
    ASSERT_LT(map.rgb[at], 60) << x;
    ASSERT_GT(map.rgb[at + 2], 90) << x;
  }
}
