// The proleptic Gregorian calendar over day numbers (see calendar.h).
#include "core/calendar.h"

namespace tabulo::calendar {
namespace {

// Converts between calendar dates and day numbers. DayNumber brings the month into range, then
// adds up DaysBeforeYear, DaysBeforeMonth and the day; DateOfDayNumber searches with those same
// two functions, so both directions rest on one leap-year rule.
constexpr int64_t kDaysIn400Years = 146097;
constexpr int kDaysBeforeMonthCommon[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// C++ division truncates toward zero, so one comes off when a remainder exists and the signs
// differ: -1 / 12 gives 0, the floor is -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool IsValidDate(int64_t year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int DaysBeforeMonth(int64_t year, int month) {
  if (month < 1 || month > 12) return 0;
  return kDaysBeforeMonthCommon[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0);
}

int64_t DaysBeforeYear(int64_t year) {
  int64_t y = year - 1;
  return 365 * y + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400);
}

int64_t DayNumber(int64_t year, int month, int day) {
  // Months outside 1 to 12 carry into the years around.
  int64_t shift = FloorDiv(month - 1, 12);
  year += shift;
  // Month 0 gives shift -1 and becomes month 12 of the year before.
  month = int(month - 1 - shift * 12) + 1;
  return DaysBeforeYear(year) + DaysBeforeMonth(year, month) + day;
}

void DateOfDayNumber(int64_t dayNumber, int64_t* year, int* month, int* day) {
  // Whole 400-year cycles first, then the year within the cycle by estimate.
  int64_t zeroBased = dayNumber - 1;
  int64_t cycles = FloorDiv(zeroBased, kDaysIn400Years);
  int64_t y = cycles * 400 + 1;
  int64_t rest = zeroBased - cycles * kDaysIn400Years;  // 0 to 146096
  // No year exceeds 366 days, so the guess is never too high and the loop only steps up: rest 365
  // guesses 0, then moves to 1.
  int64_t guess = rest / 366;
  while (DaysBeforeYear(y + guess + 1) - DaysBeforeYear(y) <= rest) ++guess;
  y += guess;
  int dayOfYear = int(dayNumber - DaysBeforeYear(y));  // 1 to 366
  int m = 12;
  while (m > 1 && DaysBeforeMonth(y, m) >= dayOfYear) --m;
  *year = y;
  *month = m;
  *day = dayOfYear - DaysBeforeMonth(y, m);
}

}  // namespace tabulo::calendar
