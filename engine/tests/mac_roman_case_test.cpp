// The case folding used to match time suffixes, against Python's mac_roman
// and cp1252 codecs (testdata/mac_roman_case.txt).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "value_text_support.h"

namespace tabulo {
namespace {

TEST(MacRomanCase, UpperCaseOfEveryByteMatchesPython) {
  std::ifstream in(TABULO_TEST_DATA_DIR "/mac_roman_case.txt");
  ASSERT_TRUE(in);
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    unsigned byte, upper;
    ASSERT_EQ(2, std::sscanf(line.c_str(), "%x %x", &byte, &upper));
    EXPECT_EQ(upper, FoldMacRomanCase(uint8_t(byte))) << line;
    ++checked;
  }
  EXPECT_EQ(256, checked);
}

}  // namespace
}  // namespace tabulo
