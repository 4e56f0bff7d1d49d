// The neutral format record of normalised values, byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "neutral_format.h"

namespace tabulo::web {
namespace {

// Comparing the raw bytes pins the record's size at 50 as well as each offset, so a moved, resized
// or added member fails here even if its value is right.
TEST(NeutralFormat, HoldsTheFixedConventionsAtTheirPlaces) {
  const TFileFormatRec format = InitNeutralFormat();
  uint8_t bytes[sizeof format];
  std::memcpy(bytes, &format, sizeof format);
  std::string expected(50, '\0');
  expected[0] = 0x31;
  expected[2] = expected[3] = ',';
  expected[4] = '.';
  expected[6] = '/';
  expected[7] = ':';
  expected[30] = expected[31] = expected[32] = expected[33] = 1;
  // A length byte of 4, then the four letters: this fills 38 to 42, and 43 stays zero, as 49 does
  // after the next string.
  expected.replace(38, 5, "\x04YyTt");
  expected.replace(44, 5, "\x04NnFf");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes), expected);
}

}  // namespace
}  // namespace tabulo::web
