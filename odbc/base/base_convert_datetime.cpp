// BaseConvertDateTime: dates, times and timestamps to and from their text,
// and among themselves. Pairs that take a date or time as a number (day
// numbers, seconds of the day) and all other pairs go to BaseConvertNum.
#include <cstdio>
#include <cstring>
#include <string>

#include "base_convert_internal.h"
#include "base_decimal.h"
#include "base_error.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Strips blanks at both ends, because parseText picks the format by exact length: " 2024-05-17 "
// has 12 characters and is taken as a date only once it is down to 10. Text of nothing but blanks
// comes back empty and still valid. When *valid is false the caller must not use the result.
std::string trimmedText(InternalType type, const void* data, SQLLEN length, bool* valid) {
  std::string text;
  *valid = baseSourceText(type, data, length, &text);
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  // A zero byte inside the text would end it early for the readers below.
  if (text.find('\0', begin) < end) *valid = false;
  return text.substr(begin, end - begin);
}

// Joins a date and a time into the one form that every path of this file works on; a missing half
// is supplied by the caller, as zeros or as today's date.
TIMESTAMP_STRUCT stampOf(const DATE_STRUCT& date, const TIME_STRUCT& time, SQLUINTEGER fraction) {
  TIMESTAMP_STRUCT stamp;
  stamp.year = date.year;
  stamp.month = date.month;
  stamp.day = date.day;
  stamp.hour = time.hour;
  stamp.minute = time.minute;
  stamp.second = time.second;
  stamp.fraction = fraction;
  return stamp;
}

struct DateTimeValue {
  TIMESTAMP_STRUCT stamp;
  bool hasDate;
  bool hasTime;
};

// Reads a date, time or timestamp source into one timestamp.
DateTimeValue readStructure(InternalType type, const void* data) {
  DateTimeValue value{};
  if (type == kInternalDate) {
    DATE_STRUCT date;
    // Copied rather than read through a cast pointer, as the source address need not be aligned
    // for the structure.
    std::memcpy(&date, data, sizeof date);
    value.stamp = stampOf(date, TIME_STRUCT{0, 0, 0}, 0);
    value.hasDate = true;
  } else if (type == kInternalTime) {
    TIME_STRUCT time;
    std::memcpy(&time, data, sizeof time);
    // A time turned into a timestamp takes the current date, which is the ODBC rule. For a time or
    // text target the date is never written out.
    value.stamp = stampOf(baseToday(), time, 0);
    value.hasTime = true;
  } else {
    std::memcpy(&value.stamp, data, sizeof value.stamp);
    value.hasDate = value.hasTime = true;
  }
  return value;
}

// Text to a date, time or timestamp; sets *dropped when a part of the text's
// value does not survive.
QeStatus parseText(const std::string& text, InternalType toType, uint32_t direction, DateTimeValue* value,
                   bool* dropped) {
  SQLLEN length = static_cast<SQLLEN>(text.size());
  *dropped = false;
  if (toType == kInternalDate) {
    DATE_STRUCT date;
    // Ten characters are read as a plain date, and any other length must be a full timestamp.
    // "2024-05-17 08:30:00" gives the date with *dropped set, while "2024-05-17 00:00:00" loses
    // nothing and leaves it false.
    if (length == 10) {
      if (BaseStrToDate(text.c_str(), &date, direction) != kQeSuccess) return kQeFailure;
      value->stamp = stampOf(date, TIME_STRUCT{0, 0, 0}, 0);
      return kQeSuccess;
    }
    if (BaseStrToTimestamp(text.c_str(), length, &value->stamp, direction) != kQeSuccess) return kQeFailure;
    *dropped = value->stamp.hour != 0 || value->stamp.minute != 0 || value->stamp.second != 0 || value->stamp.fraction != 0;
    return kQeSuccess;
  }
  if (toType == kInternalTime) {
    TIME_STRUCT time;
    // Text that is not a time by itself must be a full timestamp. Its date cannot survive in a
    // time, so *dropped is set whatever the values are.
    if (isValidTime(text.c_str(), length)) {
      if (BaseStrToTime(text.c_str(), &time, direction) != kQeSuccess) return kQeFailure;
      // The zero date is only a filler: writeStructure copies just hour, minute and second for a
      // time target.
      value->stamp = stampOf(DATE_STRUCT{0, 0, 0}, time, 0);
      return kQeSuccess;
    }
    if (BaseStrToTimestamp(text.c_str(), length, &value->stamp, direction) != kQeSuccess) return kQeFailure;
    *dropped = true;
    return kQeSuccess;
  }
  // A timestamp target accepts three shapes: a date, which gets midnight; a time, which gets
  // today's date; and a full timestamp. None of them sets *dropped, because the target has a field
  // for each part.
  if (length == 10) {
    DATE_STRUCT date;
    if (BaseStrToDate(text.c_str(), &date, direction) != kQeSuccess) return kQeFailure;
    value->stamp = stampOf(date, TIME_STRUCT{0, 0, 0}, 0);
    return kQeSuccess;
  }
  if (isValidTime(text.c_str(), length)) {
    TIME_STRUCT time;
    if (BaseStrToTime(text.c_str(), &time, direction) != kQeSuccess) return kQeFailure;
    value->stamp = stampOf(baseToday(), time, 0);
    return kQeSuccess;
  }
  return BaseStrToTimestamp(text.c_str(), length, &value->stamp, direction);
}

// Copies only the fields the target has and reports its size. The room in `out` is not checked, so
// the caller must provide the whole structure; `outLength` may be null. It cannot fail, which is
// why the callers ignore its status.
QeStatus writeStructure(const TIMESTAMP_STRUCT& stamp, InternalType toType, void* out, SQLLEN* outLength) {
  SQLLEN written = 0;
  if (toType == kInternalDate) {
    DATE_STRUCT date{stamp.year, stamp.month, stamp.day};
    std::memcpy(out, &date, sizeof date);
    written = sizeof date;
  } else if (toType == kInternalTime) {
    TIME_STRUCT time{stamp.hour, stamp.minute, stamp.second};
    std::memcpy(out, &time, sizeof time);
    written = sizeof time;
  } else {
    std::memcpy(out, &stamp, sizeof stamp);
    written = sizeof stamp;
  }
  if (outLength != nullptr) *outLength = written;
  return kQeSuccess;
}

// Writes the text without a terminator; its length goes out through `outLength`. `fixed` is the
// part that must fit or the call fails, `whole` the full length wanted. Only a timestamp has a
// difference between the two, its fraction, which may be cut to the room with *loss set.
QeStatus writeText(const DateTimeValue& value, InternalType fromType, char* out, SQLLEN* outLength, SQLLEN room,
                   int16_t scale, uint32_t direction, bool* loss) {
  const TIMESTAMP_STRUCT& s = value.stamp;
  char text[40];
  int fixed;
  int whole;
  if (fromType == kInternalDate) {
    fixed = whole = std::snprintf(text, sizeof text, "%04d-%02u-%02u", s.year, s.month, s.day);
  } else if (fromType == kInternalTime) {
    fixed = whole = std::snprintf(text, sizeof text, "%02u:%02u:%02u", s.hour, s.minute, s.second);
  } else {
    fixed = std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u.%09lu", s.year, s.month, s.day, s.hour,
                          s.minute, s.second, static_cast<unsigned long>(s.fraction));
    // Replaces the printed count: 19 is the length up to the seconds, as in "2024-05-17 08:30:00",
    // and the fraction after it is optional.
    fixed = 19;
    int fractionDigits = scale < 1 ? 0 : (scale > 9 ? 9 : scale);
    // The 20 includes the decimal point, so scale 3 gives 23 characters. Scale 0 drops the point
    // too and stays at 19.
    whole = fractionDigits == 0 ? 19 : 20 + fractionDigits;
  }
  // A date in a room of 9 fails here, as a date or time cut short would read as another value.
  // Nothing has been written to `out` yet.
  if (room < fixed) {
    addOdbcError(isOdbc3(direction) && fromApplication(direction) ? kState22001 : kState22003);
    return kQeFailure;
  }
  // With scale 3 and a room of 21, `whole` is 23 and 21 characters go out: the seconds, the point
  // and one fraction digit.
  int written = room < whole ? static_cast<int>(room) : whole;
  if (written < whole) *loss = true;
  std::memcpy(out, text, static_cast<size_t>(written));
  if (outLength != nullptr) *outLength = written;
  return kQeSuccess;
}

}  // namespace

// Each of the three paths handled here goes through a timestamp and collects lost parts in `loss`.
// The truncation mode is applied last, when the value is already in `out`, so a warning still
// comes with a usable result.
QeStatus BaseConvertDateTime(InternalType fromType, const void* data, SQLLEN length, InternalType toType,
                             void* out, SQLLEN* outLength, SQLLEN lengthOption, int16_t scale,
                             uint16_t truncationMode, uint32_t directionFlags) {
  bool fromText = fromType == kInternalChar || fromType == kInternalWChar;
  bool structureToStructure = isDateTimeType(fromType) && isDateTimeType(toType);
  bool textToStructure = fromText && isDateTimeType(toType);
  bool structureToText = isDateTimeType(fromType) && toType == kInternalChar;
  // Only kInternalChar counts as a text target, so a date or time going to wide text is passed on
  // as well.
  if (!structureToStructure && !textToStructure && !structureToText)
    return BaseConvertNum(fromType, data, length, toType, out, outLength, lengthOption, scale, truncationMode,
                          directionFlags);

  bool loss = false;
  if (textToStructure) {
    bool valid = true;
    std::string text = trimmedText(fromType, data, length, &valid);
    // Reached for wide text outside ASCII or a zero byte within the text; the SQLSTATE depends on
    // the ODBC version of the caller's behaviour.
    if (!valid) {
      addOdbcError(isOdbc3(directionFlags) ? kState22018 : kState22008);
      return kQeFailure;
    }
    DateTimeValue value{};
    bool dropped = false;
    if (parseText(text, toType, directionFlags, &value, &dropped) != kQeSuccess) return kQeFailure;
    writeStructure(value.stamp, toType, out, outLength);
    loss = dropped;
  } else if (structureToText) {
    DateTimeValue value = readStructure(fromType, data);
    if (writeText(value, fromType, static_cast<char*>(out), outLength, lengthOption, scale, directionFlags, &loss) !=
        kQeSuccess)
      return kQeFailure;
  } else {
    // A date and a time have no field in common, so the pair is refused before the source is read.
    if ((fromType == kInternalDate && toType == kInternalTime) ||
        (fromType == kInternalTime && toType == kInternalDate)) {
      addOdbcError(kState07006);
      return kQeFailure;
    }
    DateTimeValue value = readStructure(fromType, data);
    const TIMESTAMP_STRUCT& s = value.stamp;
    bool droppedPart = false;
    if (fromType == kInternalTimestamp && toType == kInternalDate)
      droppedPart = s.hour != 0 || s.minute != 0 || s.second != 0 || s.fraction != 0;
    // Any real date counts as dropped: 2024-05-17 08:30:00 to a time loses the year 2024, even
    // though its fraction is 0.
    if (fromType == kInternalTimestamp && toType == kInternalTime)
      droppedPart = s.year != 0 || s.month != 0 || s.day != 0 || s.fraction != 0;
    // An ODBC 3 application sending such a value gets an error with `out` untouched. In the other
    // cases the shortened value is written and the truncation mode decides.
    if (droppedPart && isOdbc3(directionFlags) && fromApplication(directionFlags)) {
      addOdbcError(kState22008);
      return kQeFailure;
    }
    writeStructure(s, toType, out, outLength);
    loss = droppedPart;
  }
  return loss ? baseFractionLoss(truncationMode, directionFlags) : kQeSuccess;
}
