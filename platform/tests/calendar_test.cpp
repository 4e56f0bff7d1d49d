// The calendar against a table Python's datetime wrote at build time
// (make_expected_calendar_cases.py): day numbers both ways, leap years and
// month lengths; then every day from before year 1 to after the engine's
// last year 3000 comes back as itself, one day after the other; the date
// validity rule takes every one of Python's dates and refuses the day after
// each month's end; the local clock gives a valid date whose weekday is the
// one its day number gives.
#include "core/calendar.h"

#include <gtest/gtest.h>

#include "expected_calendar_cases.h"

namespace {

using namespace tabulo::calendar;

TEST(Calendar, DayNumbersLeapYearsAndMonthLengthsMatchPython) {
  ASSERT_GT(sizeof kCalendarCases / sizeof kCalendarCases[0], 1000u);
  for (const CalendarCase& c : kCalendarCases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.dayNumber);
    int64_t year = 0;
    int month = 0, day = 0;
    DateOfDayNumber(c.dayNumber, &year, &month, &day);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(IsLeapYear(c.year), c.leap != 0);
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.monthDays);
    EXPECT_EQ(DaysBeforeYear(c.year) + DaysBeforeMonth(c.year, c.month) + c.day, c.dayNumber);
    EXPECT_TRUE(IsValidDate(c.year, c.month, c.day));
    EXPECT_FALSE(IsValidDate(c.year, c.month, c.monthDays + 1));
    EXPECT_FALSE(IsValidDate(c.year, c.month, 0));
    EXPECT_FALSE(IsValidDate(c.year, 0, c.day));
    EXPECT_FALSE(IsValidDate(c.year, 13, c.day));
  }
}

TEST(Calendar, TheLocalClockGivesAValidDateWithItsWeekday) {
  const LocalTime now = LocalNow();
  EXPECT_TRUE(IsValidDate(now.year, now.month, now.day));
  // Day 1 (1 January of year 1) was a Monday.
  EXPECT_EQ(now.dayOfWeek, int(DayNumber(now.year, now.month, now.day) % 7));
  EXPECT_LT(now.hour, 24);
  EXPECT_LT(now.minute, 60);
  EXPECT_LT(now.second, 61);
  EXPECT_LE(now.biasMinutes < 0 ? -now.biasMinutes : now.biasMinutes, 14 * 60);
}

TEST(Calendar, EveryDayFollowsTheOneBeforeItAcrossTheWholeRange) {
  // From 1 January of year -400 to 31 December of 3200: across year 1 and
  // the engine's whole range.
  const int64_t first = DayNumber(-400, 1, 1), last = DayNumber(3200, 12, 31);
  int64_t year = 0;
  int month = 0, day = 0;
  DateOfDayNumber(first, &year, &month, &day);
  ASSERT_EQ(year, -400);
  ASSERT_EQ(month, 1);
  ASSERT_EQ(day, 1);
  for (int64_t n = first + 1; n <= last; ++n) {
    int64_t y = 0;
    int m = 0, d = 0;
    DateOfDayNumber(n, &y, &m, &d);
    bool nextDay = y == year && m == month && d == day + 1;
    bool nextMonth = y == year && m == month + 1 && d == 1 && day == DaysInMonth(year, month);
    bool nextYear = y == year + 1 && m == 1 && d == 1 && month == 12 && day == 31;
    ASSERT_TRUE(nextDay || nextMonth || nextYear) << "day " << n << ": " << y << "-" << m << "-" << d;
    ASSERT_EQ(DayNumber(y, m, d), n);
    year = y, month = m, day = d;
  }
  EXPECT_EQ(year, 3200);
  // The ends of the driver's 16-bit years.
  for (int64_t end : {int64_t(-32768), int64_t(32767)}) {
    DateOfDayNumber(DayNumber(end, 12, 31), &year, &month, &day);
    EXPECT_EQ(year, end);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(day, 31);
  }
}

TEST(Calendar, MonthsOutsideTheYearCarryIntoTheYearsAround) {
  EXPECT_EQ(DayNumber(2000, 0, 1), DayNumber(1999, 12, 1));
  EXPECT_EQ(DayNumber(2000, 13, 1), DayNumber(2001, 1, 1));
  EXPECT_EQ(DayNumber(2000, -11, 1), DayNumber(1999, 1, 1));
  EXPECT_EQ(DayNumber(2000, 3, 0), DayNumber(2000, 2, 29));
  EXPECT_EQ(DaysInMonth(2000, 0), 0);
  EXPECT_EQ(DaysBeforeMonth(2000, 13), 0);
  EXPECT_EQ(DayNumber(1, 1, 1) + kJulianDayOffset, 1721426);
}

}  // namespace
