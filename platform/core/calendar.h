// The one calendar of the system: the proleptic Gregorian calendar with day
// numbers counted so that 1 January of year 1 is day 1 (the ordinal Python's
// date.toordinal gives). The storage engine keeps dates as these day
// numbers; the ODBC driver's Julian day numbers are the same count moved by
// kJulianDayOffset. The arithmetic divides with floor, so every day number,
// before year 1 as well, maps to one date and back.
#pragma once
#include <cstdint>

namespace tabulo::calendar {

// The Julian day number of day 0 (31 December of year 0).
constexpr int64_t kJulianDayOffset = 1721425;

bool IsLeapYear(int64_t year);
// 28 to 31; 0 for a month outside 1 to 12.
int DaysInMonth(int64_t year, int month);
// The days of the year before the first of the month; 0 for a month outside 1 to 12.
int DaysBeforeMonth(int64_t year, int month);
// The days before 1 January of the year (0 for year 1).
int64_t DaysBeforeYear(int64_t year);

// The day number of a date. The day is counted on from the first of the
// month as given, so day 0 is the last day of the month before.
int64_t DayNumber(int64_t year, int month, int day);
// The date of a day number.
void DateOfDayNumber(int64_t dayNumber, int64_t* year, int* month, int* day);
// Whether the date names a day of the calendar: month 1 to 12 and day 1 to
// the month's length, 29 February in leap years only.
bool IsValidDate(int64_t year, int month, int day);

// A moment of the computer's local clock, broken down.
struct LocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int dayOfWeek = 0;    // 0 Sunday to 6 Saturday
  int biasMinutes = 0;  // universal time minus local time, daylight saving included
};
// The local clock now: the one place the system reads today's date and the
// time of day.
LocalTime LocalNow();

}  // namespace tabulo::calendar
