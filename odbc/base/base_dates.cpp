// Day numbers and the text forms of dates and times. Day numbers are the
// system's calendar (core/calendar.h) counted as Julian days, so that
// 1 January of year 1 is day 1721426; any 32-bit day number maps to a date
// and back.
#include <cctype>
#include <cstring>

#include "base_convert_internal.h"
#include "core/calendar.h"
#include "base_decimal.h"
#include "base_error.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Stops at the first character that is no digit, a terminator included, and sets `value` only when
// all `count` digits were read.
bool readDigits(const char* text, int count, int* value) {
  int result = 0;
  for (int i = 0; i < count; ++i) {
    if (!isDigit(text[i])) return false;
    result = result * 10 + (text[i] - '0');
  }
  *value = result;
  return true;
}

// Queues the error itself, unlike the decimal functions, which hand a state index back to their
// caller.
QeStatus notDateOrTime(uint32_t flags) {
  addOdbcError(isOdbc3(flags) ? kState22018 : kState22008);
  return kQeFailure;
}

// Reads hour, minute and second at offsets 0, 3 and 6 without looking at the characters between
// them. `out` is written only once all three are in range.
bool readTimeFields(const char* text, TIME_STRUCT* out) {
  int hour, minute, second;
  if (!readDigits(text, 2, &hour) || !readDigits(text + 3, 2, &minute) || !readDigits(text + 6, 2, &second))
    return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  out->hour = static_cast<SQLUSMALLINT>(hour);
  out->minute = static_cast<SQLUSMALLINT>(minute);
  out->second = static_cast<SQLUSMALLINT>(second);
  return true;
}

}  // namespace

int32_t BaseDateToJulian(int year, int month, int day) {
  return static_cast<int32_t>(tabulo::calendar::DayNumber(year, month, day) + tabulo::calendar::kJulianDayOffset);
}

// The year is narrowed to 16 bits, so callers with a free day number ask baseDayNumberFits first.
// The subtraction is done in 64 bits because the lowest 32-bit day number would overflow.
void BaseJulianToDate(int32_t dayNumber, SQLSMALLINT* year, SQLUSMALLINT* month, SQLUSMALLINT* day) {
  int64_t y = 0;
  int m = 0, d = 0;
  tabulo::calendar::DateOfDayNumber(int64_t(dayNumber) - tabulo::calendar::kJulianDayOffset, &y, &m, &d);
  *year = static_cast<SQLSMALLINT>(y);
  *month = static_cast<SQLUSMALLINT>(m);
  *day = static_cast<SQLUSMALLINT>(d);
}

// The bounds are the first and last day of the years a SQLSMALLINT can hold.
bool baseDayNumberFits(long long dayNumber) {
  return dayNumber >= BaseDateToJulian(-32768, 1, 1) && dayNumber <= BaseDateToJulian(32767, 12, 31);
}

QeStatus BaseValidateDate(int year, int month, int day) {
  bool valid = year >= 1 && year <= 9999 && day >= 1 && day <= tabulo::calendar::DaysInMonth(year, month);
  if (!valid) {
    addOdbcError(kState22007);
    return kQeFailure;
  }
  return kQeSuccess;
}

// The length is tested first, so that offsets 2, 5 and 8 are read only inside the text. Digits are
// not checked: the answer concerns the layout alone.
int16_t isValidTime(const char* text, SQLLEN length) {
  if (length < 8 || text[2] != ':' || text[5] != ':') return 0;
  if (length > 8 && text[8] != '.') return 0;
  return 1;
}

// Needs terminated text and ignores what follows the tenth character. A wrong layout and an
// impossible date fail with different states: the first through notDateOrTime, the second as
// 22007.
QeStatus BaseStrToDate(const char* text, DATE_STRUCT* out, uint32_t flags) {
  int year, month, day;
  if (std::strlen(text) < 10 || !readDigits(text, 4, &year) || !readDigits(text + 5, 2, &month) ||
      !readDigits(text + 8, 2, &day))
    return notDateOrTime(flags);
  if (BaseValidateDate(year, month, day) != kQeSuccess) return kQeFailure;
  out->year = static_cast<SQLSMALLINT>(year);
  out->month = static_cast<SQLUSMALLINT>(month);
  out->day = static_cast<SQLUSMALLINT>(day);
  return kQeSuccess;
}

QeStatus BaseStrToTime(const char* text, TIME_STRUCT* out, uint32_t flags) {
  if (std::strlen(text) < 8 || !readTimeFields(text, out)) return notDateOrTime(flags);
  return kQeSuccess;
}

QeStatus BaseStrToTimestamp(const char* text, SQLLEN length, TIMESTAMP_STRUCT* out, uint32_t flags) {
  if (length < 0) length = static_cast<SQLLEN>(std::strlen(text));
  if (length < 10) return notDateOrTime(flags);
  // 29 characters are the 19 of date and time, the mark and nine fraction digits.
  if (length > 29 && isOdbc3(flags) && fromApplication(flags)) {
    addOdbcError(kState22008);
    return kQeFailure;
  }
  // Shorter texts are completed from a template with a zero time.
  char head[20] = "0000-00-00 00:00:00";
  // "2024-03-05 14" becomes "2024-03-05 14:00:00". At most 19 bytes are copied, which keeps the
  // template's terminator.
  std::memcpy(head, text, static_cast<size_t>(length < 19 ? length : 19));
  DATE_STRUCT date;
  TIME_STRUCT time;
  char datePart[11];
  // BaseStrToDate measures its text with strlen, so the date part needs a terminator of its own.
  std::memcpy(datePart, head, 10);
  datePart[10] = '\0';
  if (BaseStrToDate(datePart, &date, flags) != kQeSuccess) return kQeFailure;
  if (!readTimeFields(head + 11, &time)) return notDateOrTime(flags);
  SQLUINTEGER fraction = 0;
  if (length >= 20) {
    char mark = text[19];
    bool punctuationOrSpace = std::ispunct(static_cast<unsigned char>(mark)) || mark == ' ' || mark == '\t';
    if (!punctuationOrSpace) return notDateOrTime(flags);
    SQLLEN digits = length - 20;
    for (SQLLEN i = 0; i < digits; ++i)
      if (!isDigit(text[20 + i])) return notDateOrTime(flags);
    // The fraction counts nanoseconds, so short ones are filled up to nine digits: "5" gives
    // 500000000. Digits after the ninth are checked above but not used.
    for (SQLLEN i = 0; i < 9; ++i) fraction = fraction * 10 + (i < digits ? static_cast<SQLUINTEGER>(text[20 + i] - '0') : 0);
    bool warns = isOdbc3(flags) || ((flags & kConvertOdbc2) != 0 && fromApplication(flags));
    if (digits > 9 && warns) addOdbcWarning(kState01S07);
  }
  out->year = date.year;
  out->month = date.month;
  out->day = date.day;
  out->hour = time.hour;
  out->minute = time.minute;
  out->second = time.second;
  out->fraction = fraction;
  return kQeSuccess;
}

DATE_STRUCT baseToday() {
  const tabulo::calendar::LocalTime now = tabulo::calendar::LocalNow();
  DATE_STRUCT today;
  today.year = static_cast<SQLSMALLINT>(now.year);
  today.month = static_cast<SQLUSMALLINT>(now.month);
  today.day = static_cast<SQLUSMALLINT>(now.day);
  return today;
}
