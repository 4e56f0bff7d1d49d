// Day numbers against sqlite3's julianday (testdata/day_numbers.tsv, written
// by make_day_numbers.py), date validation, and time-of-day texts.
#include <cmath>
#include <cstdio>
#include <string>

#include "convert_fixture.h"
#include "table_file.h"

// Each row goes through three paths: date to whole day number, day number back to date, and
// timestamp to double and back. The size check makes a missing or shortened table fail instead of
// passing with a loop that runs over few rows or none.
TEST_F(ConvertTest, DayNumbersMatchSqlite) {
  std::vector<TableRow> rows = readTable(std::string(TABULO_TEST_DATA_DIR) + "/day_numbers.tsv");
  ASSERT_GT(rows.size(), 300u);
  for (const TableRow& row : rows) {
    const std::string& line = row.line;
    SCOPED_TRACE(line);
    int y, mo, d, h, mi, s;
    double expected;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d-%d-%d %d:%d:%d\t%lf", &y, &mo, &d, &h, &mi, &s, &expected), 7);
    int32_t day = BaseDateToJulian(y, mo, d);
    // The whole part of the expected value is the day and the fraction is the time since midnight,
    // so floor removes the time. For 2000-01-01 12:00:00 the value is 2451545.5 and the day
    // 2451545.
    EXPECT_EQ(day, static_cast<int32_t>(std::floor(expected)));
    SQLSMALLINT year;
    SQLUSMALLINT month, dayOfMonth;
    BaseJulianToDate(day, &year, &month, &dayOfMonth);
    EXPECT_EQ(year, y);
    EXPECT_EQ(month, mo);
    EXPECT_EQ(dayOfMonth, d);

    TIMESTAMP_STRUCT stamp{static_cast<SQLSMALLINT>(y), static_cast<SQLUSMALLINT>(mo), static_cast<SQLUSMALLINT>(d),
                           static_cast<SQLUSMALLINT>(h), static_cast<SQLUSMALLINT>(mi), static_cast<SQLUSMALLINT>(s), 0};
    double value = 0;
    ASSERT_EQ(BaseConvertNum(kInternalTimestamp, &stamp, sizeof stamp, kInternalDouble, &value, nullptr, 0, 0,
                             kTruncateWarns, kFetchOdbc3),
              kQeSuccess);
    // The tolerance of 1e-8 days is just under a millisecond, which is finer than the whole
    // seconds the table holds.
    EXPECT_NEAR(value, expected, 1e-8);
    // And back: the day number with its fraction gives the same timestamp.
    TIMESTAMP_STRUCT back{};
    ASSERT_EQ(BaseConvertNum(kInternalDouble, &value, 8, kInternalTimestamp, &back, nullptr, 0, 0, kTruncateWarns,
                             kFetchOdbc3),
              kQeSuccess);
    EXPECT_EQ(back.year, y);
    EXPECT_EQ(back.day, d);
    // A double of this size cannot hold every second exactly, so the way back may land just below
    // one. The fraction is in nanoseconds and is rounded into the sum: 11 seconds with 999999990
    // nanoseconds count as 12.
    long seconds = back.hour * 3600L + back.minute * 60L + back.second + std::lround(back.fraction / 1e9);
    EXPECT_EQ(seconds, h * 3600L + mi * 60L + s);
  }
}

// Days start at midnight here, so noon is half a day in; the astronomical count, which starts at
// noon, would give 2451545.0. One half is exact in binary, which allows comparison without a
// tolerance.
TEST_F(ConvertTest, NoonOfTheFirstDayOf2000) {
  TIMESTAMP_STRUCT stamp{2000, 1, 1, 12, 0, 0, 0};
  double value = 0;
  ASSERT_EQ(BaseConvertNum(kInternalTimestamp, &stamp, sizeof stamp, kInternalDouble, &value, nullptr, 0, 0, 1,
                           kFetchOdbc3),
            kQeSuccess);
  EXPECT_EQ(value, 2451545.5);
  EXPECT_EQ(BaseDateToJulian(1, 1, 1), 1721426);
}

TEST_F(ConvertTest, ValidateDate) {
  struct Case { int y, m, d; bool valid; };
  // The century rule is covered from both sides: 2000 divides by 400 and has a 29 February, 1900
  // does not. The accepted years run from 1 to 9999, and zero is refused for the year, the month
  // and the day.
  const Case cases[] = {{2000, 2, 29, true}, {1900, 2, 29, false}, {2004, 2, 29, true}, {2001, 2, 29, false},
                        {2000, 2, 30, false}, {2000, 4, 31, false}, {2000, 6, 31, false}, {2000, 9, 31, false},
                        {2000, 11, 31, false}, {2000, 12, 31, true}, {2000, 13, 1, false}, {2000, 0, 1, false},
                        {0, 1, 1, false}, {1, 1, 1, true}, {9999, 12, 31, true}, {10000, 1, 1, false},
                        {2000, 1, 0, false}, {2000, 1, 32, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(BaseValidateDate(c.y, c.m, c.d), c.valid ? kQeSuccess : kQeFailure) << c.y << "-" << c.m << "-" << c.d;
    // A refused date leaves exactly one state to take. The empty string after a valid date also
    // shows that nothing remains from the refused row before it.
    EXPECT_EQ(takeState(), c.valid ? "" : "22007");
  }
}

TEST_F(ConvertTest, TimeTextsAndTodaysDate) {
  EXPECT_EQ(isValidTime("10:30:00", 8), 1);
  EXPECT_EQ(isValidTime("10:30:00.5", 10), 1);
  EXPECT_EQ(isValidTime("10:30:00x", 9), 0);
  EXPECT_EQ(isValidTime("10:30", 5), 0);
  // The length of 8 is right for hh:mm:ss but the colons are misplaced, so length alone does not
  // make a time valid.
  EXPECT_EQ(isValidTime("1030:00:", 8), 0);
  const char text[] = "  07:08:09 ";
  TIMESTAMP_STRUCT stamp{};
  // A time without a date is completed with the current date. Midnight may pass during the
  // conversion, so today's date is read before and after it, and the result may match either.
  DATE_STRUCT before = baseToday();
  ASSERT_EQ(BaseConvertDateTime(kInternalChar, text, sizeof text - 1, kInternalTimestamp, &stamp, nullptr, 0, 0, 1,
                                kParamOdbc3),
            kQeSuccess);
  DATE_STRUCT after = baseToday();
  EXPECT_EQ(stamp.hour, 7);
  EXPECT_EQ(stamp.minute, 8);
  EXPECT_EQ(stamp.second, 9);
  bool today = (stamp.year == before.year && stamp.month == before.month && stamp.day == before.day) ||
               (stamp.year == after.year && stamp.month == after.month && stamp.day == after.day);
  EXPECT_TRUE(today);
  TIME_STRUCT time{23, 0, 0};
  ASSERT_EQ(BaseConvertDateTime(kInternalTime, &time, sizeof time, kInternalTimestamp, &stamp, nullptr, 0, 0, 1,
                                kParamOdbc3),
            kQeSuccess);
  EXPECT_EQ(stamp.hour, 23);
  EXPECT_GT(stamp.year, 2000);
}

TEST_F(ConvertTest, TimestampTextRules) {
  TIMESTAMP_STRUCT stamp{};
  EXPECT_EQ(BaseStrToTimestamp("2000-01-01 10:11:12.5", -1, &stamp, kFetchOdbc3), kQeSuccess);
  // Fractions are kept in nanoseconds, so .5 becomes 500000000. In the ten-digit text further
  // down, the last digit does not fit and the result is 123456789.
  EXPECT_EQ(stamp.fraction, 500000000u);
  EXPECT_EQ(BaseStrToTimestamp("2000-01-0", -1, &stamp, kFetchOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22018");
  EXPECT_EQ(BaseStrToTimestamp("2000-01-01 10:11:12x5", -1, &stamp, kFetchOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22018");
  EXPECT_EQ(BaseStrToTimestamp("2000-01-01 10:11:12.5a", -1, &stamp, kFetchOdbc2), kQeFailure);
  EXPECT_EQ(takeState(), "22008");
  EXPECT_EQ(BaseStrToTimestamp("2000-01-01 10:11:12.1234567891", -1, &stamp, 0), kQeSuccess);
  EXPECT_EQ(stamp.fraction, 123456789u);
  EXPECT_TRUE(takeStates().empty());  // no direction flags: dropped silently
  // The text has the right shape but names a day that does not exist, so the state is 22007, as
  // from the date validation, and not the 22018 of a malformed text.
  EXPECT_EQ(BaseStrToTimestamp("2000-02-30 10:11:12", -1, &stamp, kFetchOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22007");
}

// A date holds no time of day to extract, so the pair is refused with 07006. Time to timestamp is
// different: there the missing date is filled in from today.
TEST_F(ConvertTest, DateAndTimeAreNotInterchangeable) {
  DATE_STRUCT date{2000, 1, 1};
  TIME_STRUCT time{};
  EXPECT_EQ(BaseConvertDateTime(kInternalDate, &date, sizeof date, kInternalTime, &time, nullptr, 0, 0, 1, kFetchOdbc3),
            kQeFailure);
  EXPECT_EQ(takeState(), "07006");
}

TEST_F(ConvertTest, DayNumbersBeyondTheDateStructureAreOutOfRange) {
  DATE_STRUCT date{};
  // Taken as a day number, INT32_MAX falls millions of years ahead, while the year field is a
  // 16-bit SQLSMALLINT. The conversion must fail with 22003 and not store a wrapped year.
  int32_t distant = INT32_MAX;
  EXPECT_EQ(BaseConvertNum(kInternalSLong, &distant, 4, kInternalDate, &date, nullptr, 0, 0, 1, kFetchOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
  // The last day of year 32767 still converts, so the limit here is the width of the year field
  // and not the year 9999 at which date validation stops.
  int32_t last = BaseDateToJulian(32767, 12, 31);
  ASSERT_EQ(BaseConvertNum(kInternalSLong, &last, 4, kInternalDate, &date, nullptr, 0, 0, 1, kFetchOdbc3), kQeSuccess);
  EXPECT_EQ(date.year, 32767);
  double distantDay = 1e9;
  TIMESTAMP_STRUCT stamp{};
  EXPECT_EQ(BaseConvertNum(kInternalDouble, &distantDay, 8, kInternalTimestamp, &stamp, nullptr, 0, 0, 1, kFetchOdbc3),
            kQeFailure);
  EXPECT_EQ(takeState(), "22003");
}
