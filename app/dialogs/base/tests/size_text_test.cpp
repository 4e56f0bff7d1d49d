// The custom size text read and written by the font size dialog, as a table.
#include <gtest/gtest.h>

#include <string>

#include "size_text.h"

namespace {

std::string Pascal(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }
// The pointer is valid only while the string lives. A temporary passed in a call below lasts until
// that full expression ends, which is long enough.
const unsigned char* Bytes(const std::string& counted) { return reinterpret_cast<const unsigned char*>(counted.data()); }

// Leading spaces are skipped and reading stops behind the first run of digits, so "12 pt 5" gives
// 12. 99999 is still read exactly, while 100000 and more give kSizeTextCap.
TEST(SizeText, ReadsTheNumberAtTheStart) {
  struct Case {
    std::string text;
    int32_t want;
  } cases[] = {{"13 pt", 13}, {"  72", 72}, {"500", 500}, {"pt 12", 0}, {"", 0}, {"12 pt 5", 12},
               {"99999999999", kSizeTextCap}, {"100000", kSizeTextCap}, {"99999", 99999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, SizeTextNumber(Bytes(Pascal(c.text))));
  }
  EXPECT_EQ(0, SizeTextNumber(nullptr));
}

TEST(SizeText, WritesTheNumberWithItsSuffixAndAZeroBehind) {
  struct Case {
    int32_t size;
    std::string suffix;
    // The size counts the length byte too: 5 leaves four characters, so "7 Point" becomes "7 Po".
    // "7 pt" fills those five bytes, and the zero behind it fits only from 6.
    size_t textSize;
    std::string want;
    bool zeroBehind;
  } cases[] = {
      {13, " pt", 256, "13 pt", true},
      {500, "", 256, "500", true},
      {7, " Point", 5, "7 Po", false},  // cut to the destination: no room for the zero
      {7, " pt", 5, "7 pt", false},
      {7, " pt", 6, "7 pt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    unsigned char text[300];
    // The fill is not zero, so a zero behind the text must have been written, and a byte changed
    // past the destination is noticed. The array is larger than the largest textSize, 256, which
    // keeps text[c.textSize] inside it.
    std::fill(text, text + sizeof text, 0xEE);
    WriteSizeText(c.size, Bytes(Pascal(c.suffix)), text, c.textSize);
    EXPECT_EQ(c.want, std::string(reinterpret_cast<char*>(text + 1), text[0]));
    if (c.zeroBehind) {
      EXPECT_EQ(0, text[text[0] + 1]);
    }
    EXPECT_EQ(0xEE, text[c.textSize]);  // nothing past the destination
  }
}

}  // namespace
