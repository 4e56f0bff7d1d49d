// Which sample a field shows: the list by its type and the item by its
// key's bytes (the first raised by the repetition), worked out by hand.
#include <gtest/gtest.h>

#include "fields/field_area.h"
#include "sample_text.h"

namespace tabulo::browse {
namespace {

TEST(SampleTextTest, ListByTypeItemByKey) {
  struct Case {
    uint8_t type;
    uint8_t key[6];
    int repetition;
    bool variant, formatSamples;
    int16_t list;
    int item;
  } cases[] = {
      {core::kTextType, {2, 0x01, 0x05}, 1, false, false, kSampleTextList, 4},         // 2 + 5 = 7
      {core::kTextType, {2, 0x01, 0x05}, 2, false, false, kSampleTextList, 1},         // 3 + 5 = 8
      {core::kTextType, {2, 0x01, 0x05}, 1, true, false, kSampleTextList, 8},          // the other set
      {core::kNumberType, {1, 0x02}, 1, true, false, kSampleNumberList, 4},            // 3; no other set
      {core::kNumberType, {1, 0x02}, 1, false, true, kFormatSampleNumberList, 4},
      {core::kDateType, {3, 0xFF, 0xFF, 0xFF}, 1, false, false, kSampleDateList, 3},   // 256 + 510 = 766
      {core::kTimeType, {0}, 1, false, false, kSampleTimeList, 1},                     // an empty key: 0
      {core::kTimeType, {5, 1, 2, 3, 4, 5}, 1, false, false, kSampleTimeList, 1},      // 16
      {core::kContainerType, {2, 0x01, 0x05}, 1, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    const SampleChoice choice = ChooseSampleText(c.type, c.key, c.repetition, c.variant, c.formatSamples);
    EXPECT_EQ(choice.list, c.list) << int(c.type) << " rep " << c.repetition;
    EXPECT_EQ(choice.item, c.item) << int(c.type) << " rep " << c.repetition;
  }
}

// A 16-bit sum that overflows to a negative number is made positive first.
TEST(SampleTextTest, NegativeSumsCountFromTheirMagnitude) {
  uint8_t key[6] = {5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // 5 x 255 + 32766 repetitions: 34041, as 16 bits -31495; 31495 % 4 = 3.
  EXPECT_EQ(ChooseSampleText(core::kTextType, key, 32766, false, false).item, 4);
}

}  // namespace
}  // namespace tabulo::browse
