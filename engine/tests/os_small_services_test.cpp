// Number text and length-prefixed string helpers of the file layer.
#include "os/os_small_services.h"

#include <gtest/gtest.h>

#include <string>

namespace tabulo::engine {
namespace {

// Byte 0 is the length and the characters start at byte 1; no closing zero is needed.
std::string Text(const unsigned char* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The value may have at most 255 characters, as the length is one byte, and the buffer needs one
// byte more than the value.
void SetText(unsigned char* text, const std::string& value) {
  text[0] = uint8_t(value.size());
  memcpy(text + 1, value.data(), value.size());
}

TEST(SmallServices, NumberToText) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {-45, "-45"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  for (auto& [number, text] : cases) {
    unsigned char out[16];
    OSNumToString(number, out);
    EXPECT_EQ(Text(out), text);
  }
}

// Leading blanks and one sign are accepted, and reading stops at the first other character: "+8x9"
// gives 8, not 89. Without digits the result is 0, and 99 beforehand shows it was written.
TEST(SmallServices, TextToNumber) {
  const std::pair<const char*, int32_t> cases[] = {
      {"12ab", 12}, {"", 0}, {"  -31", -31}, {"+8x9", 8}, {"abc", 0}, {"2147483647", 2147483647}};
  for (auto& [text, number] : cases) {
    unsigned char in[32];
    SetText(in, text);
    int32_t out = 99;
    OSStringToNum(in, &out);
    EXPECT_EQ(out, number) << text;
  }
}

TEST(SmallServices, CopyOfAnEmptyTextCopiesTwoBytes) {
  unsigned char source[2] = {0, 'q'};
  unsigned char destination[4] = {9, 9, 9, 9};
  OSCopyStr(source, destination);
  // The length byte and one byte after it are copied even for length 0; the third byte must stay
  // untouched.
  EXPECT_EQ(destination[0], 0);
  EXPECT_EQ(destination[1], 'q');
  EXPECT_EQ(destination[2], 9);
}

TEST(SmallServices, StringEdits) {
  unsigned char text[256];
  SetText(text, "acd");
  // Positions count from 1 and the insertion goes before the given one; 5 in a text of four
  // characters appends.
  InsertPCharAt(text, 'b', 2);
  EXPECT_EQ(Text(text), "abcd");
  unsigned char insert[8];
  SetText(insert, "XY");
  InsertPText(text, insert, 5);
  EXPECT_EQ(Text(text), "abcdXY");
  EXPECT_EQ(FindPChar(text, 'X', 1), 5);
  // The search starts at the third argument, so the X at 5 is missed from 6. 0 can mean "not
  // found" because no position is 0.
  EXPECT_EQ(FindPChar(text, 'X', 6), 0);
  EXPECT_EQ(FindPChar(text, 'z', 1), 0);
  unsigned char joined[256];
  ConcatPTexts(joined, text, insert, insert);
  EXPECT_EQ(Text(joined), "abcdXYXYXY");
  std::string full(250, 'f');
  SetText(text, full);
  // 10 + 250 characters would make 260; the inserted text stays whole and five of the f's fall off
  // the end.
  InsertPText(text, joined, 1);  // cut at 255 characters
  EXPECT_EQ(text[0], 255);
  EXPECT_EQ(Text(text).substr(0, 5), "abcdX");
}

}  // namespace
}  // namespace tabulo::engine
