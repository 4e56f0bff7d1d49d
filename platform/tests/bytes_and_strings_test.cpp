// Tests of byte comparison and swapping, length-prefixed string helpers and
// 16.16 fixed point.
#include "core/xcore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

std::string Text(const unsigned char* pascal) {
  return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// Writes no terminator. The length must fit in one byte, so texts are at most 255 bytes.
void SetPascal(unsigned char* out, const std::string& text) {
  out[0] = static_cast<unsigned char>(text.size());
  std::memcpy(out + 1, text.data(), text.size());
}

TEST(CompareBytes, UnsignedOrderAndProperPrefixFirst) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"abc", "abc", 0}, {"abc", "abd", -1}, {"abd", "abc", 1}, {"ab", "abc", -1},
      {"abc", "ab", 1},  {"", "", 0},        {"", "a", -1},     {"\x7F", "\x80", -1},
      {"\xFF", "\x01", 1},
  };
  // The rows with bytes from 0x80 up fail under a signed comparison, where 0x80 would be -128 and
  // sort before 0x7F.
  for (const Case& c : cases) {
    int result = XCompareBytes(c.a, c.b, static_cast<XSize>(std::strlen(c.a)), static_cast<XSize>(std::strlen(c.b)));
    // Reduced to its sign, so the size of the result is left open.
    EXPECT_EQ(c.expected, (result > 0) - (result < 0)) << c.a << " vs " << c.b;
  }
}

TEST(ResourceTypeName, FourCharacterCodeInTextOrderPaddedWithNuls) {
  struct Case {
    uint32_t code;
    const char* name;
  } cases[] = {{0x5354525Fu, "STR_"}, {0x54455854u, "TEXT"}, {0x4D415020u, "MAP "}};
  for (const Case& c : cases) {
    char out[8];
    // Filled with 'x' so that the nuls expected in bytes 4 to 7 must have been written by the
    // call.
    std::memset(out, 'x', sizeof out);
    XResTypeToNResType(out, c.code);
    EXPECT_EQ(0, std::memcmp(out, c.name, 4)) << c.name;
    for (int i = 4; i < 8; ++i) EXPECT_EQ('\0', out[i]) << c.name;
  }
}

TEST(Swaps, ReverseByteOrder) {
  EXPECT_EQ(0x3412, XSwapBytes(0x1234));
  EXPECT_EQ(0x78563412u, XSwapLong(0x12345678u));
  // The bytes of 1.5 do not read the same both ways, so a swap that did nothing would fail.
  double value = 1.5;
  unsigned char before[8];
  std::memcpy(before, &value, 8);
  XSwapDouble(&value);
  unsigned char after[8];
  std::memcpy(after, &value, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(before[i], after[7 - i]);
}

TEST(PascalStrings, NumberToStringAndBack) {
  for (int32_t value : {0, 7, -7, 1234567, INT32_MAX, INT32_MIN}) {
    unsigned char text[256];
    XNumToString(value, text);
    EXPECT_EQ(std::to_string(value), Text(text));
    // Starts at a value not in the list, so a call that stored nothing is noticed.
    int32_t back = 12345;
    XStringToNum(text, &back);
    EXPECT_EQ(value, back);
  }
}

TEST(PascalStrings, StringThatIsNotANumberGivesZero) {
  for (const char* text : {"12a", "", "-", "1 2", "+"}) {
    unsigned char pascal[256];
    SetPascal(pascal, text);
    // Starts at 99: a text that is no number must store 0, not leave the variable alone.
    int32_t value = 99;
    XStringToNum(pascal, &value);
    EXPECT_EQ(0, value) << text;
  }
  unsigned char pascal[256];
  SetPascal(pascal, "+42");
  int32_t value = 0;
  XStringToNum(pascal, &value);
  EXPECT_EQ(42, value);
}

TEST(PascalStrings, CopyAndPosition) {
  unsigned char text[256];
  unsigned char out[256];
  SetPascal(text, "hello world");
  // Positions count from 1, so the 'w' of "hello world" is at 7. A start past the end, such as 20
  // below, gives an empty string.
  XPascalStrCpy(out, text, 7, 5);
  EXPECT_EQ("world", Text(out));
  XPascalStrCpy(out, text, 7, 50);  // cut to what is there
  EXPECT_EQ("world", Text(out));
  XPascalStrCpy(out, text, 20, 3);
  EXPECT_EQ("", Text(out));
  unsigned char pattern[256];
  SetPascal(pattern, "o");
  // The first of the two matches, at 5 and 8, is the one returned; 0 means not found.
  EXPECT_EQ(5, XPascalStrPos(pattern, text));
  SetPascal(pattern, "world");
  EXPECT_EQ(7, XPascalStrPos(pattern, text));
  SetPascal(pattern, "worlds");
  EXPECT_EQ(0, XPascalStrPos(pattern, text));
}

TEST(PascalStrings, InPlaceConversionsAndTheLengthBound) {
  char buffer[400];
  std::strcpy(buffer, "abc");
  unsigned char* pascal = _CtoPstr(buffer);
  EXPECT_EQ("abc", Text(pascal));
  EXPECT_STREQ("abc", _PtoCstr(pascal));
  std::string longText(300, 'x');
  std::strcpy(buffer, longText.c_str());
  // The length byte holds at most 255; 300 must be cut to that and not wrap to 44.
  EXPECT_EQ(255, _CtoPstr(buffer)[0]);
  unsigned char out[256];
  _CtoPstr("copy", out);
  char back[256];
  _PtoCstr(out, back);
  EXPECT_STREQ("copy", back);
}

TEST(FixedPoint, MultiplyAndDivide) {
  const XFixed one = 0x10000;
  // The raw product 0x20000 * 0x30000 is 0x600000000, beyond 32 bits before it is scaled back to
  // 0x60000.
  EXPECT_EQ(6 * one, FixMul(2 * one, 3 * one));
  EXPECT_EQ(one / 4, FixMul(one / 2, one / 2));
  EXPECT_EQ(-3 * one, FixMul(-one, 3 * one));
  EXPECT_EQ(one / 2, FixDiv(one, 2 * one));
  EXPECT_EQ(-one * 3, FixDiv(-one * 6, 2 * one));
  // 1/3 rounds to the nearest 1/65536.
  EXPECT_EQ(static_cast<XFixed>(std::lround(65536.0 / 3)), FixDiv(one, 3 * one));
  // Division by zero gives the limit on the dividend's side.
  EXPECT_EQ(INT32_MAX, FixDiv(one, 0));
  EXPECT_EQ(INT32_MIN, FixDiv(-one, 0));
  // 30000 fits in 16.16, but its square, 900000000, is far above the largest whole part, 32767, so
  // the result stops at the limit.
  EXPECT_EQ(INT32_MAX, FixMul(30000 * one, 30000 * one));
}

}  // namespace
