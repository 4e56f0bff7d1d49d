// Day numbers: day 1 is 1 January of year 1 in the proleptic Gregorian
// calendar, and years 1 to 3000 are valid. Dates travel as day numbers in
// calculations and as counts in the engine's integer conversions.
#include "value_text_support.h"

namespace {

constexpr int kDaysBeforeMonthCommon[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kDaysBeforeMonthLeap[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

constexpr int kDaysIn400Years = 146097;
constexpr int kDaysIn100Years = 36524;
constexpr int kDaysIn4Years = 1461;
constexpr int kDaysInYear = 365;
constexpr int kLastValidYear = 3000;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

void SetInvalidDate(DateRec* date) {
  date->month = 0;
  date->day = 0;
  date->year = 0;
  date->status = kDateInvalid;
  date->fourDigitYear = 0;
  date->separator = 0;
}

}  // namespace

int32_t Intl_DRecToDays(const DateRec* date) {
  // Divisions truncate toward zero: the zeros of an empty or invalid date give -365.
  const int32_t y = int32_t(date->year) - 1;
  int32_t days = 365 * y + y / 4 - y / 100 + y / 400;
  const int month = date->month;
  if (month >= 1 && month <= 12) {
    days += kDaysBeforeMonthCommon[month - 1];
    if (month > 2 && IsLeapYear(date->year)) days += 1;
  }
  return days + date->day;
}

void Intl_DaysToDRec(int32_t days, DateRec* date) {
  int32_t n = (days < 0 ? 0 : days) - 1;
  const int32_t cycles = n / kDaysIn400Years;
  n -= cycles * kDaysIn400Years;
  int32_t centuries = n / kDaysIn100Years;
  if (centuries > 3) centuries = 3;
  n -= centuries * kDaysIn100Years;
  int32_t spans = n / kDaysIn4Years;
  if (spans > 24) spans = 24;
  n -= spans * kDaysIn4Years;
  int32_t years = n / kDaysInYear;
  if (years > 3) years = 3;
  n -= years * kDaysInYear;
  const int32_t year = 400 * cycles + 100 * centuries + 4 * spans + years + 1;
  const int32_t dayOfYear = n + 1;
  if (dayOfYear <= 0 || year < 1 || year > kLastValidYear) return SetInvalidDate(date);

  const int* before = IsLeapYear(year) ? kDaysBeforeMonthLeap : kDaysBeforeMonthCommon;
  int month = 12;
  while (month > 1 && before[month - 1] >= dayOfYear) --month;
  date->month = int16_t(month);
  date->day = int16_t(dayOfYear - before[month - 1]);
  date->year = int16_t(year);
  date->status = kDateValid;
  date->fourDigitYear = 1;
  date->separator = 0;
}
