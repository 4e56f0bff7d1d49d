// The clipboard's byte layouts: four-character types and private format
// names, the "Mac-PICT" wrapper, length-prefixed blocks whose stated length
// is held against the block, and line-end and character conversion of text
// (the character tables are checked against Python's mac_roman codec in the
// international library's own tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metafile_frame.h"
#include "scrap_formats.h"

namespace {

using Bytes = std::vector<uint8_t>;
using toolbox::FourCharType;

Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(FourCharTypes, AreTheCharactersInMemoryOrder) {
  EXPECT_EQ(FourCharType("TEXT"), 0x54584554u);
  EXPECT_EQ(toolbox::FourCharText(FourCharType("PICT")), "PICT");
  EXPECT_EQ(toolbox::PrivateFormatName(FourCharType("styl")), "Mac-styl");
  // Named by text: the first four characters, missing ones being spaces.
  const struct {
    const char* text;
    const char* type;
  } named[] = {{"PICT", "PICT"}, {"EPS", "EPS "}, {"", "    "}, {"snd longer", "snd "}};
  for (const auto& c : named) EXPECT_EQ(toolbox::FourCharText(toolbox::FourCharTypeOf(c.text)), c.type) << c.text;
}

TEST(FourCharTypes, PrivateFormatNamesMapBack) {
  const struct {
    const char* name;
    bool ok;
    const char* type;
  } cases[] = {
      {"Mac-styl", true, "styl"}, {"MAC-TEXT", true, "TEXT"}, {"mac-ab", true, "ab  "},
      {"Mac-", true, "    "},     {"Mac-LONGNAME", true, "LONG"}, {"Mac", false, ""},
      {"Rich Text Format", false, ""}, {"Max-TEXT", false, ""},
  };
  for (const auto& c : cases) {
    uint32_t type = 0;
    EXPECT_EQ(toolbox::TypeOfPrivateFormatName(c.name, &type), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(toolbox::FourCharText(type), c.type) << c.name;
    }
  }
}

TEST(MacPict, TheWrapperMovesTheFirstWordBehindPict) {
  // A picture whose size word (0x1234) disagrees with its length (12).
  const Bytes picture = {0x12, 0x34, 0, 0, 0, 0, 0, 10, 0, 10, 0x11, 0x01};
  const Bytes wrapped = toolbox::WrapMacPict(picture.data(), picture.size());
  const Bytes expected = {0x00, 0x0C, 0, 0, 0, 0, 0, 10, 0, 10, 0x11, 0x01, 'P', 'I', 'C', 'T', 0x12, 0x34};
  EXPECT_EQ(wrapped, expected);
  Bytes back;
  ASSERT_TRUE(toolbox::UnwrapMacPict(wrapped.data(), wrapped.size(), &back));
  EXPECT_EQ(back, picture);
}

TEST(MacPict, DataWithoutTheWrapperIsLeftAlone) {
  const Bytes cases[] = {
      {0x00, 0x04, 1, 2, 'P', 'I', 'C', 'X', 0, 0},  // no "PICT" at the stated length
      {0x00, 0x20, 1, 2, 'P', 'I', 'C', 'T', 0, 0},  // length beyond the block
      {0x00, 0x04, 1, 2, 'P', 'I', 'C', 'T', 0},     // a byte short of the wrapper
      {0x00},
  };
  for (const Bytes& data : cases) {
    Bytes picture;
    EXPECT_FALSE(toolbox::UnwrapMacPict(data.data(), data.size(), &picture));
  }
}

TEST(LengthPrefixed, TheStatedLengthMustFitTheBlock) {
  const Bytes block = toolbox::MakeLengthPrefixed("abc", 3);
  EXPECT_EQ(block, (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));
  const struct {
    Bytes block;
    bool ok;
    uint32_t length;
  } cases[] = {
      {block, true, 3},
      {{3, 0, 0, 0, 'a', 'b', 'c', 'x'}, true, 3},        // slack after the data is allowed
      {{4, 0, 0, 0, 'a', 'b', 'c'}, false, 0},            // one byte more than the block holds
      {{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false, 0},          // a length that would wrap around
      {{0xFC, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd'}, false, 0},
      {{0, 0, 0}, false, 0},                              // no room for the length itself
      {{0, 0, 0, 0}, true, 0},
  };
  for (const auto& c : cases) {
    const uint8_t* data = nullptr;
    uint32_t length = 99;
    EXPECT_EQ(toolbox::ReadLengthPrefixed(c.block.data(), c.block.size(), &data, &length), c.ok);
    if (c.ok) {
      EXPECT_EQ(length, c.length);
      EXPECT_EQ(data, c.block.data() + 4);
    }
  }
}

TEST(ScrapText, LineEndsAndCharactersConvert) {
  const struct {
    std::string windows;
    std::string mac;
  } cases[] = {
      {"one\r\ntwo\r\n", "one\rtwo\r"},
      {"a\r\rb\n", "a\r\rb\n"},            // only a line feed after a return goes
      {"caf\xE9", "caf\x8E"},              // e-acute
      {"\x80 \xA9", "\xDB \xA9"},          // euro sign, copyright sign
  };
  for (const auto& c : cases) {
    const Bytes windows = B(c.windows);
    EXPECT_EQ(toolbox::WindowsToMacText(windows.data(), windows.size(), true), B(c.mac)) << c.windows;
  }
  const Bytes zeroInside = {'a', 'b', 0, 'c'};
  EXPECT_EQ(toolbox::WindowsToMacText(zeroInside.data(), zeroInside.size(), true), B("ab"));
  const Bytes mac = B("caf\x8E\rx");
  Bytes expected = B("caf\xE9\r\nx");
  expected.push_back(0);
  EXPECT_EQ(toolbox::MacToWindowsText(mac.data(), mac.size(), true), expected);
  Bytes unmapped = B("caf\x8E\r\nx");
  unmapped.push_back(0);
  EXPECT_EQ(toolbox::MacToWindowsText(mac.data(), mac.size(), false), unmapped);
}

}  // namespace

namespace {

TEST(MetafileFrames, PointSizesFollowTheMappingMode) {
  const struct {
    int32_t mapMode, xExt, yExt;
    int16_t width, height, unitsPerInch;
  } cases[] = {
      {2, 254, -127, 72, 36, 254},        // low metric: tenths of a millimetre, y grows upward
      {3, 2540, -1270, 72, 36, 2538},     // high metric
      {4, 100, -50, 72, 36, 100},         // low English
      {5, 1000, -500, 72, 36, 1000},      // high English
      {6, 1440, -721, 72, 36, 1440},      // twips, truncated
      {7, -2000, -1000, 520, 260, 2538},  // smaller side scaled to about 256 (s = 26)
      {8, 2540, 1270, 72, 36, 2538},
      {8, 2540, -1270, 256, 256, 2538},   // mixed signs
      {1, 33, 44, 33, 44, 72},            // text mode: the extents as they stand
      // Extents of damaged or foreign metafiles: sizes held at the 16-bit limits.
      {2, INT32_MAX, INT32_MIN, 32767, 32767, 254},
      {6, INT32_MIN, INT32_MAX, -32768, -32768, 1440},
      {7, INT32_MIN, -1, 32767, 256, 2538},
      {8, 1000000, INT32_MAX, 28346, 32767, 2538},
      {1, 40000, -40000, 32767, -32768, 72},
  };
  for (const auto& c : cases) {
    const toolbox::PointSize size = toolbox::MetafileFrame(c.mapMode, c.xExt, c.yExt);
    EXPECT_EQ(size.width, c.width) << c.mapMode << " " << c.xExt;
    EXPECT_EQ(size.height, c.height) << c.mapMode << " " << c.yExt;
    EXPECT_EQ(toolbox::UnitsPerInchOfMapMode(c.mapMode), c.unitsPerInch) << c.mapMode;
  }
}

}  // namespace
