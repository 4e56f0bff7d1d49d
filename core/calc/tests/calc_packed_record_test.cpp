// The packed calculation record: a record made of parts reads back as
// those parts, laid out as Python's struct packs the header; records whose
// lengths or offsets leave the bytes read as no record.
#include "calc_packed_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace tabulo::core {
namespace {

// The type takes byte 0 and byte 1 stays 0. The four values follow from byte 2, highest byte
// first, so a codeLength of 5 fills bytes 10 to 13 with 0, 0, 0, 5.
std::vector<uint8_t> Header(uint8_t type, uint32_t textLength, uint32_t textOffset, uint32_t codeLength,
                            uint32_t codeOffset) {
  std::vector<uint8_t> head(kPackedCalcHead, 0);
  head[0] = type;
  const uint32_t values[] = {textLength, textOffset, codeLength, codeOffset};
  for (int v = 0; v < 4; ++v)
    for (int n = 0; n < 4; ++n) head[size_t(2 + 4 * v + n)] = uint8_t(values[v] >> (24 - 8 * n));
  return head;
}

TEST(PackedCalcRecord, PartsReadBackAndTheTextLiesBeforeTheCode) {
  PackedCalc calc;
  calc.resultType = 2;
  // The text starts with a zero byte, so its length is given; without it the string would be
  // empty.
  calc.text = std::string("\0\x02\x01\x03 + 1", 7);
  calc.code = {7, 2, 1, 3, 6};
  const std::vector<uint8_t> record = PackCalcRecord(calc);
  // Offsets count from the end of the header: the 7 bytes of text lie at 0 and the code right
  // behind them at 7.
  std::vector<uint8_t> expected = Header(2, 7, 0, 5, 7);
  expected.insert(expected.end(), calc.text.begin(), calc.text.end());
  expected.insert(expected.end(), calc.code.begin(), calc.code.end());
  EXPECT_EQ(record, expected);
  PackedCalc read;
  ASSERT_TRUE(UnpackCalcRecord(record.data(), record.size(), &read));
  EXPECT_EQ(read.resultType, 2);
  EXPECT_EQ(read.text, calc.text);
  EXPECT_EQ(read.code, calc.code);
}

// A part may end exactly at the end of the body, and one of length 0 may start there. The offset
// 0xFFFFFFFF plus the length 3 would wrap to 2 in 32 bits and seem to fit the 5 bytes, so the sum
// must not be taken that way.
TEST(PackedCalcRecord, LengthsAndOffsetsThatLeaveTheBytesReadAsNone) {
  struct Case {
    const char* what;
    std::vector<uint8_t> head;
    size_t body;
    bool reads;
  } cases[] = {
      {"the code behind the text", Header(1, 3, 0, 2, 3), 5, true},
      {"the code in front of the text", Header(1, 3, 2, 2, 0), 5, true},
      {"no code", Header(1, 3, 0, 0, 3), 3, true},
      {"text past the end", Header(1, 6, 0, 2, 3), 5, false},
      {"code past the end", Header(1, 3, 0, 3, 3), 5, false},
      {"an offset near 4 GB", Header(1, 3, 0xFFFFFFFF, 2, 3), 5, false},
      {"a length near 4 GB", Header(1, 0xFFFFFFF0, 0, 2, 3), 5, false},
      {"a header cut short", std::vector<uint8_t>(17, 0), 0, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.head;
    bytes.resize(bytes.size() + c.body, 'x');
    PackedCalc read;
    EXPECT_EQ(UnpackCalcRecord(bytes.data(), bytes.size(), &read), c.reads) << c.what;
  }
  PackedCalc read;
  // A null pointer reads as no record even when the size given would hold a header.
  EXPECT_FALSE(UnpackCalcRecord(nullptr, 40, &read));
}

// The odd type alone does not refuse the record: it still reads, with the type replaced by 1. A
// bare header with both lengths 0 is enough for that.
TEST(PackedCalcRecord, AnUnknownResultTypeReadsAsText) {
  for (uint8_t type : {0, 6, 255}) {
    std::vector<uint8_t> bytes = Header(type, 0, 0, 0, 0);
    PackedCalc read;
    ASSERT_TRUE(UnpackCalcRecord(bytes.data(), bytes.size(), &read));
    EXPECT_EQ(read.resultType, 1) << int(type);
  }
}

}  // namespace
}  // namespace tabulo::core
