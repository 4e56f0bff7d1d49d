// Engine dates to and from text. The parser accepts the loose forms people
// type (one- or two-digit fields, two-digit years, an optional time) and
// reports each fault with the engine's own message.
#include "flat_dates.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/calendar.h"
#include "base_convert.h"
#include "base_error.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

QeStatus dateFault(uint16_t message, const char* text, SQLLEN length) {
  // The text is copied by its length and needs no terminator. The length must not be negative
  // here; parseDateText replaces a negative one before it can report a fault.
  addOdbcError(kState42000, message) << std::string(text, static_cast<size_t>(length));
  return kQeFailure;
}

}  // namespace

void JulianToYrMoDy(double date, SQLSMALLINT* year, SQLUSMALLINT* month, SQLUSMALLINT* day) {
  if (date == kFlatBlankDate) {
    *year = 0;
    *month = 0;
    *day = 0;
    return;
  }
  // The whole part of the number is the day and the fraction is the time of day, so floor drops
  // the time.
  BaseJulianToDate(static_cast<int32_t>(std::floor(date)), year, month, day);
}

void JulianToString(double date, int16_t format, char separator, char* out) {
  bool blank = date == kFlatBlankDate;
  SQLSMALLINT year = 0;
  SQLUSMALLINT month = 0, day = 0;
  JulianToYrMoDy(date, &year, &month, &day);
  // The format carries two choices: 10 and above asks for a four-digit year, and the last digit
  // picks the order (1 day first, 2 year first, others month first). Format 12 with no separator
  // writes 5 March 2024 as 20240305; the longest result, with separators, needs 11 bytes in out.
  bool longYear = format >= 10;
  char yearText[8], monthText[4], dayText[4];
  // A blank date is written as spaces of the same width as the digits, with the separators still
  // in place, so the text keeps its length.
  if (blank) {
    std::strcpy(yearText, longYear ? "    " : "  ");
    std::strcpy(monthText, "  ");
    std::strcpy(dayText, "  ");
  } else {
    std::snprintf(yearText, sizeof yearText, longYear ? "%04d" : "%02d", longYear ? year : year % 100);
    std::snprintf(monthText, sizeof monthText, "%02u", unsigned{month} % 100);
    std::snprintf(dayText, sizeof dayText, "%02u", unsigned{day} % 100);
  }
  const char* parts[3];
  switch (format % 10) {
    case 1: parts[0] = dayText; parts[1] = monthText; parts[2] = yearText; break;
    case 2: parts[0] = yearText; parts[1] = monthText; parts[2] = dayText; break;
    default: parts[0] = monthText; parts[1] = dayText; parts[2] = yearText; break;
  }
  char* at = out;
  for (int i = 0; i < 3; ++i) {
    size_t size = std::strlen(parts[i]);
    std::memcpy(at, parts[i], size);
    at += size;
    if (i < 2 && separator != 0) *at++ = separator;
  }
  *at = '\0';
}

TIMESTAMP_STRUCT flatTimestampOf(double date) {
  TIMESTAMP_STRUCT stamp{};
  if (date == kFlatBlankDate) return stamp;
  // Split at the nearest second: the fraction of a day carries rounding
  // noise, and taking its floor would show 20:30:41 as 20:30:40.
  double day = std::floor(date);
  long long seconds = std::llround((date - day) * 86400.0);
  // Rounding can reach a full day: a fraction of 0.999999 is 86399.91 seconds, which rounds to
  // 86400. That becomes 00:00:00 of the next day, so hour 24 never appears.
  if (seconds >= 86400) {
    seconds -= 86400;
    day += 1;
  }
  BaseJulianToDate(static_cast<int32_t>(day), &stamp.year, &stamp.month, &stamp.day);
  stamp.hour = static_cast<SQLUSMALLINT>(seconds / 3600);
  stamp.minute = static_cast<SQLUSMALLINT>(seconds / 60 % 60);
  stamp.second = static_cast<SQLUSMALLINT>(seconds % 60);
  return stamp;
}

bool flatDateToStruct(double date, SQLSMALLINT sqlType, InternalType* type, std::string* bytes) {
  // Every number column's value passes here: only a date type's is split.
  if (date == kFlatBlankDate || !flatIsDateTimeType(sqlType)) return false;
  TIMESTAMP_STRUCT stamp = flatTimestampOf(date);
  auto keep = [&](InternalType kind, const auto& value) {
    *type = kind;
    // The string is a plain byte container here: it holds the raw image of the structure, zero
    // bytes included. When the function returns false, neither output has been touched.
    bytes->assign(reinterpret_cast<const char*>(&value), sizeof value);
    return true;
  };
  switch (sqlType) {
    case SQL_TYPE_DATE: case SQL_DATE: return keep(kInternalDate, DATE_STRUCT{stamp.year, stamp.month, stamp.day});
    case SQL_TYPE_TIME: case SQL_TIME: return keep(kInternalTime, TIME_STRUCT{stamp.hour, stamp.minute, stamp.second});
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: return keep(kInternalTimestamp, stamp);
    default: return false;
  }
}

namespace {

double dayNumberOf(const TIMESTAMP_STRUCT& stamp, bool hasDate) {
  // The time becomes a fraction of a day: 06:30:00 is 23400 / 86400, about 0.2708. Without a date
  // that fraction is the whole result.
  double time = (stamp.hour * 3600.0 + stamp.minute * 60.0 + stamp.second + stamp.fraction / 1e9) / 86400.0;
  return hasDate ? BaseDateToJulian(stamp.year, stamp.month, stamp.day) + time : time;
}

// The structure of the SQL type's kind, as a timestamp; whether it has a date.
QeStatus readAs(InternalType from, const void* data, SQLLEN length, SQLSMALLINT sqlType, TIMESTAMP_STRUCT* stamp,
                bool* hasDate) {
  DATE_STRUCT date{};
  TIME_STRUCT time{};
  SQLLEN written = 0;
  auto read = [&](InternalType type, void* into, SQLLEN size) {
    return BaseConvertDateTime(from, data, length, type, into, &written, size, 0, kTruncateWarns,
                               kConvertOdbc3 | kConvertFromApplication);
  };
  *hasDate = true;
  // The target SQL type, not the source, decides what is read. A date type leaves the time at
  // zero, a time type leaves the date fields at zero and clears hasDate, and any other type is
  // read as a timestamp.
  switch (sqlType) {
    case SQL_TYPE_DATE: case SQL_DATE:
      if (read(kInternalDate, &date, sizeof date) != kQeSuccess) return kQeFailure;
      *stamp = TIMESTAMP_STRUCT{date.year, date.month, date.day, 0, 0, 0, 0};
      return kQeSuccess;
    case SQL_TYPE_TIME: case SQL_TIME:
      if (read(kInternalTime, &time, sizeof time) != kQeSuccess) return kQeFailure;
      *stamp = TIMESTAMP_STRUCT{0, 0, 0, time.hour, time.minute, time.second, 0};
      *hasDate = false;
      return kQeSuccess;
    default:
      return read(kInternalTimestamp, stamp, sizeof *stamp);
  }
}

}  // namespace

QeStatus flatDateFromText(const std::string& text, SQLSMALLINT sqlType, double* out) {
  TIMESTAMP_STRUCT stamp{};
  bool hasDate = true;
  if (readAs(kInternalChar, text.data(), static_cast<SQLLEN>(text.size()), sqlType, &stamp, &hasDate) != kQeSuccess)
    return kQeFailure;
  *out = dayNumberOf(stamp, hasDate);
  return kQeSuccess;
}

QeStatus flatCheckDateStruct(InternalType type, const void* data, SQLSMALLINT target) {
  TIMESTAMP_STRUCT stamp{};
  // A type that is neither date nor time is taken as a timestamp, and both of its parts are
  // checked.
  bool checkDate = type != kInternalTime, checkTime = type != kInternalDate;
  if (type == kInternalDate) {
    DATE_STRUCT date;
    // Copied rather than cast, so data need not be aligned for the structure.
    std::memcpy(&date, data, sizeof date);
    stamp.year = date.year;
    stamp.month = date.month;
    stamp.day = date.day;
  } else if (type == kInternalTime) {
    TIME_STRUCT time;
    std::memcpy(&time, data, sizeof time);
    stamp.hour = time.hour;
    stamp.minute = time.minute;
    stamp.second = time.second;
  } else {
    std::memcpy(&stamp, data, sizeof stamp);
  }
  bool textTarget = target == SQL_CHAR || target == SQL_VARCHAR || target == SQL_LONGVARCHAR;
  // Seconds stop at 59, so a leap second is refused. The fraction counts billionths of a second.
  bool valid = !checkTime || (stamp.hour <= 23 && stamp.minute <= 59 && stamp.second <= 59 &&
                              stamp.fraction <= 999999999);
  if (checkDate && valid && !tabulo::calendar::IsValidDate(stamp.year, stamp.month, stamp.day)) valid = false;
  if (checkDate && (stamp.year < 1 || stamp.year > 9999)) valid = false;
  if (valid) return kQeSuccess;
  addOdbcError(textTarget ? kState22008 : kState22007);
  return kQeFailure;
}

QeStatus flatDateFromStruct(InternalType type, const void* data, SQLSMALLINT sqlType, double* out) {
  // Checked first, so the conversion below only sees fields that are in range.
  if (flatCheckDateStruct(type, data, sqlType) != kQeSuccess) return kQeFailure;
  // A time also passes with the size of DATE_STRUCT: both structures consist of three 16-bit
  // fields.
  SQLLEN size = type == kInternalTimestamp ? sizeof(TIMESTAMP_STRUCT) : sizeof(DATE_STRUCT);
  TIMESTAMP_STRUCT stamp{};
  bool hasDate = true;
  if (readAs(type, data, size, sqlType, &stamp, &hasDate) != kQeSuccess) return kQeFailure;
  *out = dayNumberOf(stamp, hasDate);
  return kQeSuccess;
}

void TimestampToString(double date, int16_t format, char* out) {
  bool blank = date == kFlatBlankDate;
  TIMESTAMP_STRUCT stamp = flatTimestampOf(date);
  // The day of the rounded time (a time just before midnight rounds into the next day).
  if (!blank) date = BaseDateToJulian(stamp.year, stamp.month, stamp.day);
  // Format 1 gives 14 characters, year to second without separators. Any other gives 20, such as
  // 03/05/24 02:07:09 PM. The caller's buffer needs one more byte for the terminator, and blank
  // dates fill the same widths. The time goes in at out + 8 because the date part is 8 characters
  // long in both forms.
  if (format == 1) {
    JulianToString(date, 12, 0, out);
    if (blank) std::strcat(out, "      ");
    else std::snprintf(out + 8, 7, "%02u%02u%02u", stamp.hour % 100u, stamp.minute % 100u, stamp.second % 100u);
    return;
  }
  JulianToString(date, 0, '/', out);
  if (blank) {
    std::strcat(out, "            ");
    return;
  }
  // On the 12-hour clock hours 0 and 12 both show as 12: 00:05 becomes 12:05 AM and 13:05 becomes
  // 01:05 PM.
  unsigned hour = stamp.hour % 12 == 0 ? 12 : stamp.hour % 12;
  std::snprintf(out + 8, 13, " %02u:%02u:%02u %s", hour, stamp.minute % 100u, stamp.second % 100u,
                stamp.hour >= 12 ? "PM" : "AM");
}

QeStatus parseDateText(const char* text, SQLLEN length, int16_t order, char separator, double* out) {
  if (length < 0) length = static_cast<SQLLEN>(std::strlen(text));
  long fields[6] = {0, 0, 0, 0, 0, 0};
  int count = 0;
  bool inField = false;
  for (SQLLEN at = 0; at < length; ++at) {
    char c = text[at];
    // The first three fields are the date and end at the given separator; the later ones are the
    // time and end at a colon or a point. A separator closes a field even when it has no digits,
    // leaving it 0, while whitespace closes only a field that has some, so a run of blanks counts
    // once.
    bool dateField = count < 3;
    if (c >= '0' && c <= '9') {
      if (count >= 6) return dateFault(3940, text, length);
      // Once a field has reached 100000 further digits are dropped. This keeps a long run of
      // digits from overflowing, and the value is still too large to pass as a year, month or
      // hour.
      if (fields[count] < 100000) fields[count] = fields[count] * 10 + (c - '0');
      inField = true;
    } else if (isSpace(c)) {
      if (inField) {
        ++count;
        inField = false;
      }
    } else if ((dateField && c == separator) || (!dateField && (c == ':' || c == '.'))) {
      if (count >= 6) return dateFault(3940, text, length);
      ++count;
      inField = false;
    } else {
      return dateFault(3940, text, length);
    }
  }
  if (inField) ++count;
  bool allZero = true;
  // Empty text, bare separators and 00/00/00 all leave only zeros and mean the blank date. This
  // must come before the range checks, which would refuse month 0.
  for (long field : fields) allZero = allZero && field == 0;
  if (allZero) {
    *out = kFlatBlankDate;
    return kQeSuccess;
  }
  long month, day, year;
  if (order == 1) {
    day = fields[0]; month = fields[1]; year = fields[2];
  } else if (order == 2 && count != 2) {
    year = fields[0]; month = fields[1]; day = fields[2];
  } else {
    month = fields[0]; day = fields[1]; year = fields[2];
  }
  if (count == 2) {
    // With just two fields the date is a day and month of the current year. That is why order 2
    // falls back to month first above: 3/5 is then 5 March.
    year = baseToday().year;
  } else if (year < 100 && length <= 8) {
    // The length of the whole text tells a short year from a full one: 03/05/24 has 8 characters
    // and means 1924, while 03/05/0024 is longer and stays in year 24.
    year += 1900;
  }
  if (month < 1 || month > 12) return dateFault(3941, text, length);
  // Dates travel as year, month and day fields of 16 bits: years outside
  // 1 to 9999 would come back as other dates.
  if (year < 1 || year > 9999) return dateFault(3940, text, length);
  // The month and year have passed their own checks by now, so this message is left for a day the
  // month does not have, such as 30 February.
  if (!tabulo::calendar::IsValidDate(year, static_cast<int>(month), static_cast<int>(day))) {
    return dateFault(3942, text, length);
  }
  if (fields[3] >= 24) return dateFault(3943, text, length);
  if (fields[4] >= 60) return dateFault(3938, text, length);
  if (fields[5] >= 60) return dateFault(3939, text, length);
  double result = BaseDateToJulian(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
  // The time is read on the 24-hour clock, and time fields not given are 0. 18:00 is 64800 seconds
  // and adds 0.75 to the day number.
  long seconds = fields[3] * 3600 + fields[4] * 60 + fields[5];
  if (seconds != 0) result += seconds / 86400.0;
  *out = result;
  return kQeSuccess;
}
