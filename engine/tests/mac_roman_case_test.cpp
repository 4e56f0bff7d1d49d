// The case folding used to match time suffixes, against Python's mac_roman
// and cp1252 codecs (testdata/mac_roman_case.txt): two one-byte texts match
// exactly when their upper cases there are the same byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "value_text_support.h"

namespace tabulo {
namespace {

TEST(MacRomanCase, BytesMatchExactlyWhenPythonGivesThemOneUpperCase) {
  std::ifstream in(TABULO_TEST_DATA_DIR "/mac_roman_case.txt");
  ASSERT_TRUE(in);
  std::string line;
  unsigned upperOf[256];
  int read = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    unsigned byte, upper;
    ASSERT_EQ(2, std::sscanf(line.c_str(), "%x %x", &byte, &upper));
    ASSERT_LT(byte, 256u);
    upperOf[byte] = upper;
    ++read;
  }
  ASSERT_EQ(256, read);
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned b = 0; b < 256; ++b) {
      uint8_t textA = uint8_t(a), textB = uint8_t(b);
      bool expected = upperOf[a] == upperOf[b];
      if (EqualIgnoringCase(&textA, 1, &textB, 1) != expected)
        ADD_FAILURE() << std::hex << a << " vs " << b << " expected " << expected;
    }
  }
}

TEST(MacRomanCase, LongerTextsCompareEveryByteAndTheLength) {
  const uint8_t evening[] = {'p', 0x8E, 'M'};  // "pém"
  const uint8_t eveningUpper[] = {'P', 0x83, 'm'};
  const uint8_t plain[] = {'P', 'E', 'M'};
  EXPECT_TRUE(EqualIgnoringCase(evening, 3, eveningUpper, 3));
  EXPECT_FALSE(EqualIgnoringCase(evening, 3, plain, 3));  // the accent still counts
  EXPECT_FALSE(EqualIgnoringCase(evening, 2, eveningUpper, 3));
  EXPECT_TRUE(EqualIgnoringCase(evening, 0, plain, 0));
}

}  // namespace
}  // namespace tabulo
