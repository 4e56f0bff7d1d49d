// Day numbers: day 1 is 1 January of year 1 in the proleptic Gregorian
// calendar (the system's one calendar, core/calendar.h), and years 1 to 3000
// are valid. Dates travel as day numbers in calculations and as counts in the
// engine's integer conversions.
#include "core/calendar.h"
#include "value_text_support.h"

namespace {

constexpr int kLastValidYear = 3000;

void SetInvalidDate(DateRec* date) {
  date->month = 0;
  date->day = 0;
  date->year = 0;
  date->status = kDateInvalid;
  date->fourDigitYear = 0;
  date->separator = 0;
}

// Years before 1 are no dates: their arithmetic truncates toward zero, as
// the values stored by earlier versions have it, so the zeros of an empty or
// invalid date give -365.
int32_t DaysBeforeNonYear(int32_t year) {
  const int32_t y = year - 1;
  return 365 * y + y / 4 - y / 100 + y / 400;
}

}  // namespace

int32_t Intl_DRecToDays(const DateRec* date) {
  const int32_t before = date->year >= 1 ? int32_t(tabulo::calendar::DaysBeforeYear(date->year))
                                         : DaysBeforeNonYear(date->year);
  return before + tabulo::calendar::DaysBeforeMonth(date->year, date->month) + date->day;
}

void Intl_DaysToDRec(int32_t days, DateRec* date) {
  if (days < 1) return SetInvalidDate(date);
  int64_t year = 0;
  int month = 0, day = 0;
  tabulo::calendar::DateOfDayNumber(days, &year, &month, &day);
  if (year > kLastValidYear) return SetInvalidDate(date);
  date->month = int16_t(month);
  date->day = int16_t(day);
  date->year = int16_t(year);
  date->status = kDateValid;
  date->fourDigitYear = 1;
  date->separator = 0;
}
