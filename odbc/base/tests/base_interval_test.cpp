// Interval codes, texts and conversions, and the 128-bit numeric magnitude.
#include <cstring>
#include <string>

#include "base_interval.h"
#include "base_numeric_struct.h"
#include "convert_fixture.h"

namespace {

// Builds a day-to-second value from its magnitudes. The fields are unsigned, so a negative
// interval is told by interval_sign alone, and the fraction counts billionths of a second.
SQL_INTERVAL_STRUCT dayToSecond(SQLUINTEGER day, SQLUINTEGER hour, SQLUINTEGER minute, SQLUINTEGER second,
                                SQLUINTEGER fraction, bool negative = false) {
  SQL_INTERVAL_STRUCT value;
  // Clears the whole union and the padding before the fields are set, so no stray bytes are left
  // in the value.
  std::memset(&value, 0, sizeof value);
  value.interval_type = SQL_IS_DAY_TO_SECOND;
  value.interval_sign = negative ? SQL_TRUE : SQL_FALSE;
  value.intval.day_second = {day, hour, minute, second, fraction};
  return value;
}

}  // namespace

TEST_F(ConvertTest, IntervalCodesClassesAndFields) {
  struct Case { int16_t code; int16_t intervalClass; uint16_t fields; };
  // The fields form a mask: year 0x20, month 0x10, day 8, hour 4, minute 2, second 1. A range is
  // the sum of its fields, so code 9, day to minute, is 8 + 4 + 2 = 14. Class 1 is year-month and
  // class 2 day-time; codes 0 and 14 lie outside 1 to 13 and get neither.
  const Case cases[] = {{1, 1, 0x20}, {2, 1, 0x10}, {3, 2, 8}, {4, 2, 4}, {5, 2, 2}, {6, 2, 1}, {7, 1, 0x30},
                        {8, 2, 12}, {9, 2, 14}, {10, 2, 15}, {11, 2, 6}, {12, 2, 7}, {13, 2, 3}, {0, 0, 0}, {14, 0, 0}};
  for (const Case& c : cases) {
    // Neither -1 nor the 99 below is an expected answer, so the zeros for codes 0 and 14 must have
    // been written by the call.
    int16_t intervalClass = -1;
    uint16_t fields = 99;
    getMeaningfulIntervalFields(c.code, &intervalClass, &fields);
    EXPECT_EQ(intervalClass, c.intervalClass) << c.code;
    EXPECT_EQ(fields, c.fields) << c.code;
  }
  EXPECT_EQ(baseCTypeToIntervalCode(SQL_C_INTERVAL_MINUTE_TO_SECOND), 13);
  EXPECT_EQ(baseSqlTypeToIntervalCode(SQL_INTERVAL_YEAR), 1);
  // SQL_INTEGER is itself 4, the interval code of HOUR; a type that is no interval must still give
  // 0.
  EXPECT_EQ(baseSqlTypeToIntervalCode(SQL_INTEGER), 0);
  uint32_t number = 0;
  // Leading blanks are skipped and the result points at the first character after the digits.
  // 4294967295 is the largest 32-bit value; one more, or a sign, gives null.
  EXPECT_STREQ(getNumFromString("  4294967295x", &number), "x");
  EXPECT_EQ(number, 4294967295u);
  EXPECT_EQ(getNumFromString("4294967296", &number), nullptr);
  EXPECT_EQ(getNumFromString(" -1", &number), nullptr);
}

TEST_F(ConvertTest, IntervalTextBothWays) {
  SQL_INTERVAL_STRUCT value;
  // The ".25" is scaled to billionths, hence 250000000 below, and the minus sign goes to
  // interval_sign while the fields stay positive.
  ASSERT_EQ(BaseConvertStringToInterval(10, "INTERVAL '-3 04:05:06.25' DAY TO SECOND", &value), kQeSuccess);
  EXPECT_EQ(value.interval_sign, SQL_TRUE);
  EXPECT_EQ(value.intval.day_second.day, 3u);
  EXPECT_EQ(value.intval.day_second.hour, 4u);
  EXPECT_EQ(value.intval.day_second.second, 6u);
  EXPECT_EQ(value.intval.day_second.fraction, 250000000u);
  char text[80];
  // The last two arguments are the digits allowed for the leading field and for the fraction; both
  // reappear in the text as DAY(2) and SECOND(2).
  ASSERT_EQ(BaseConvertIntervalToString(10, value, text, sizeof text, 2, 2), kQeSuccess);
  EXPECT_STREQ(text, "INTERVAL '-3 04:05:06.25' DAY(2) TO SECOND(2)");
  // The quoted part alone is accepted without the INTERVAL keyword, and so is a blank before the
  // closing quote.
  ASSERT_EQ(BaseConvertStringToInterval(7, "'12-11 '", &value), kQeSuccess);
  EXPECT_EQ(value.intval.year_month.year, 12u);
  EXPECT_EQ(value.intval.year_month.month, 11u);
  ASSERT_EQ(BaseConvertIntervalToString(7, value, text, sizeof text, 4, 0), kQeSuccess);
  EXPECT_STREQ(text, "INTERVAL '12-11' YEAR(4) TO MONTH");
  // 90 is allowed because minutes lead here; a minute after an hour must stay below 60, as
  // IntervalTextFaults shows.
  ASSERT_EQ(BaseConvertStringToInterval(5, "'90'", &value), kQeSuccess);
  ASSERT_EQ(BaseConvertIntervalToString(5, value, text, sizeof text, 2, 0), kQeSuccess);
  EXPECT_STREQ(text, "INTERVAL '90' MINUTE(2)");
  // One digit cannot hold 90, so the leading precision is exceeded.
  EXPECT_EQ(BaseConvertIntervalToString(5, value, text, sizeof text, 1, 0), kQeFailure);
  EXPECT_EQ(takeState(), "22015");
  // The text needs 23 characters and a terminator. A buffer of 10 gives 22003, which sets it apart
  // from the precision fault above.
  EXPECT_EQ(BaseConvertIntervalToString(5, value, text, 10, 2, 0), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
}

TEST_F(ConvertTest, IntervalTextFaults) {
  SQL_INTERVAL_STRUCT value;
  struct Case { int16_t code; const char* text; const char* state; };
  // Two kinds of fault: 22015 when the shape is right but a field does not fit (month 12, minute
  // 60, hour 24, ten fraction digits), 22018 when the text is malformed (no quotes, wrong
  // separator, a point without digits).
  const Case cases[] = {
      {7, "'12-12'", "22015"},      {11, "'1:60'", "22015"},   {8, "'1 24'", "22015"},
      {7, "12-1", "22018"},         {7, "'12 1'", "22018"},    {7, "'12-1", "22018"},
      {10, "'1 2:3:4.1234567891'", "22015"}, {13, "'1:2.'", "22018"}, {4, "'x'", "22018"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaseConvertStringToInterval(c.code, c.text, &value), kQeFailure) << c.text;
    EXPECT_EQ(takeState(), c.state) << c.text;
  }
  SQL_INTERVAL_STRUCT fractional = dayToSecond(0, 0, 0, 1, 123000000);
  char text[80];
  // Two fraction digits would turn .123 into .12; writing text refuses that loss, whereas
  // conversion between codes only warns.
  EXPECT_EQ(BaseConvertIntervalToString(10, fractional, text, sizeof text, 2, 2), kQeFailure);
  EXPECT_EQ(takeState(), "22015");
}

TEST_F(ConvertTest, IntervalConversionBetweenCodes) {
  SQL_INTERVAL_STRUCT minutes;
  std::memset(&minutes, 0, sizeof minutes);
  minutes.interval_type = SQL_IS_MINUTE;
  minutes.intval.day_second.minute = 90;
  SQL_INTERVAL_STRUCT out;
  ASSERT_EQ(BaseConvertInterval(5, minutes, 11, &out), kQeSuccess);
  EXPECT_EQ(out.intval.day_second.hour, 1u);
  EXPECT_EQ(out.intval.day_second.minute, 30u);
  EXPECT_TRUE(takeStates().empty());
  // The 30 minutes left over are dropped, which is a success with the warning 01S07.
  ASSERT_EQ(BaseConvertInterval(5, minutes, 4, &out), kQeSuccess);
  EXPECT_EQ(out.intval.day_second.hour, 1u);
  EXPECT_EQ(takeState(), "01S07");
  ASSERT_EQ(BaseConvertInterval(10, dayToSecond(1, 1, 1, 1, 5, true), 13, &out), kQeSuccess);
  // One day, one hour and one minute fold into the leading field: 1440 + 60 + 1 = 1501. Seconds,
  // fraction and sign carry over.
  EXPECT_EQ(out.intval.day_second.minute, 1501u);
  EXPECT_EQ(out.intval.day_second.second, 1u);
  EXPECT_EQ(out.intval.day_second.fraction, 5u);
  EXPECT_EQ(out.interval_sign, SQL_TRUE);
  // Losing as little as 5 billionths of a second is still reported.
  ASSERT_EQ(BaseConvertInterval(10, dayToSecond(0, 0, 0, 0, 5), 3, &out), kQeSuccess);
  EXPECT_EQ(takeState(), "01S07");
  // 50000 days are 4,320,000,000 seconds, above the 4,294,967,295 that a 32-bit field holds.
  EXPECT_EQ(BaseConvertInterval(10, dayToSecond(50000, 0, 0, 0, 0), 6, &out), kQeFailure);
  EXPECT_EQ(takeState(), "22015");
  // Days cannot become years and months, as a month has no fixed number of days.
  EXPECT_EQ(BaseConvertInterval(10, dayToSecond(1, 0, 0, 0, 0), 7, &out), kQeFailure);
  EXPECT_EQ(takeState(), "07006");
}

TEST_F(ConvertTest, NumericMagnitudeBothWays) {
  struct Case { const char* digits; unsigned char low; unsigned char high; };
  // low and high are bytes 0 and 15 of the little-endian magnitude. For 256 both are 0 because the
  // set bit is in byte 1; the way back to digits proves it is there. The last case is 2^128 - 1,
  // with all sixteen bytes 0xFF.
  const Case cases[] = {{"0", 0, 0}, {"255", 255, 0}, {"256", 0, 0},
                        {"340282366920938463463374607431768211455", 0xFF, 0xFF}};
  for (const Case& c : cases) {
    SQLCHAR magnitude[16];
    ASSERT_EQ(BaseConvertNumStringToHexHuge(c.digits, std::strlen(c.digits), magnitude), kQeSuccess);
    EXPECT_EQ(magnitude[0], c.low) << c.digits;
    EXPECT_EQ(magnitude[15], c.high) << c.digits;
    char back[kHexHugeDigits + 1];
    ASSERT_EQ(BaseConvertHexHugeToNumString(magnitude, back), kQeSuccess);
    EXPECT_STREQ(back, c.digits);
  }
  SQLCHAR magnitude[16];
  // 2^128, the first value that needs a seventeenth byte.
  const char* tooBig = "340282366920938463463374607431768211456";
  EXPECT_EQ(BaseConvertNumStringToHexHuge(tooBig, std::strlen(tooBig), magnitude), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
  EXPECT_EQ(BaseConvertNumStringToHexHuge("12a", 3, magnitude), kQeFailure);
  EXPECT_EQ(takeState(), "22018");
  // 10^21 in little-endian bytes, as Python's int.to_bytes gives it.
  ASSERT_EQ(BaseConvertNumStringToHexHuge("1000000000000000000000", 22, magnitude), kQeSuccess);
  // The elements not listed are zero, so comparing all 16 bytes also checks that the high end was
  // cleared.
  const unsigned char expected[16] = {0x00, 0x00, 0xa0, 0xde, 0xc5, 0xad, 0xc9, 0x35, 0x36};
  EXPECT_EQ(std::memcmp(magnitude, expected, 16), 0);
}
