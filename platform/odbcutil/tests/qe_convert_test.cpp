// Decimal conversions of 32-bit numbers and the error a bad text queues.
#include <gtest/gtest.h>

#include "qe_convert.h"
#include "qe_error.h"

// Runs number conversions in both directions at the limits of 32 bits and checks how failures are
// reported. A list is made current for the thread first, so that each rejected text leaves a
// record in it, and is given up before the last call.
TEST(QeConvert, TextToNumber) {
  QeErrorList list;
  QeErrorKeeper::setErrorList(&list);
  struct Case { const char* text; bool ok; int32_t value; };
  const Case cases[] = {{"0", true, 0}, {" 42 ", true, 42}, {"-2147483648", true, INT32_MIN},
                        {"+2147483647", true, INT32_MAX}, {"2147483648", false, 0}, {"-2147483649", false, 0},
                        {"", false, 0}, {"-", false, 0}, {"12a", false, 0}, {"1 2", false, 0}, {"0x10", false, 0}};
  for (const Case& c : cases) {
    // No case expects 7, so an output changed by a failed conversion would be noticed.
    int32_t value = 7;
    EXPECT_EQ(convert(c.text, &value), c.ok ? kQeSuccess : kQeFailure) << c.text;
    if (c.ok) EXPECT_EQ(value, c.value) << c.text;
    else EXPECT_EQ(value, 7) << c.text;
  }
  // Seven of the cases fail; records 2 and 4 belong to the empty text and to "12a".
  ASSERT_EQ(list.count(), 7u);
  EXPECT_EQ(list.at(2)->text(), "Invalid numeric value: ");
  EXPECT_EQ(list.at(4)->text(), "Invalid numeric value: 12a");
  QeErrorKeeper::giveUpErrorList();
  int32_t value = 0;
  EXPECT_EQ(convert("bad", &value), kQeFailure);  // no list: nothing queued, still a failure
}

TEST(QeConvert, NumberToText) {
  // Room for the longest result, 11 characters, and the terminator.
  char text[12];
  EXPECT_EQ(convert(INT32_MIN, text, sizeof text), 11u);
  EXPECT_STREQ(text, "-2147483648");
  // Four bytes hold three digits and the terminator, so the number is cut to "123".
  EXPECT_EQ(convert(12345, text, 4), 3u);
  EXPECT_STREQ(text, "123");
}
