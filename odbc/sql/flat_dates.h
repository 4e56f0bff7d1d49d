// Dates inside the engine: doubles whose integer part is the day number of
// the base layer (1 January of year 1 is day 1721426) and whose fraction is
// the time of day. 1.0e100 is the blank date: present but empty, not null.
#pragma once
#include <cstdint>
#include <string>

#include "base_convert.h"
#include "base_odbc.h"
#include "qe_status.h"

constexpr double kFlatBlankDate = 1.0e100;

// DATE, TIME and TIMESTAMP, in their ODBC 2 and ODBC 3 codes.
inline bool flatIsDateTimeType(SQLSMALLINT sqlType) {
  return sqlType == SQL_TYPE_DATE || sqlType == SQL_TYPE_TIME || sqlType == SQL_TYPE_TIMESTAMP ||
         sqlType == SQL_DATE || sqlType == SQL_TIME || sqlType == SQL_TIMESTAMP;
}

// The blank date gives 0, 0, 0.
void JulianToYrMoDy(double date, SQLSMALLINT* year, SQLUSMALLINT* month, SQLUSMALLINT* day);

// format % 10: 1 day-month-year, 2 year-month-day, else month-day-year;
// format >= 10 writes four year digits. The separator (0 for none) goes
// between the parts. out needs 11 bytes; the text is terminated.
void JulianToString(double date, int16_t format, char separator, char* out);

// The date and time of an engine date, split at the nearest second (the
// blank date gives all zeros).
TIMESTAMP_STRUCT flatTimestampOf(double date);
// A date, time or timestamp value of the SQL type as the base layer's
// structure of that type (the kind and its bytes), which the conversions to
// the application's types read; false for the blank date and other types.
bool flatDateToStruct(double date, SQLSMALLINT sqlType, InternalType* type, std::string* bytes);

// Format 1: yyyymmddhhmmss (14 characters); any other: mm/dd/yy hh:mm:ss AM
// (20 characters). out needs 21 bytes.
// Text of a date ("yyyy-mm-dd"), a time ("hh:mm:ss") or a timestamp read as
// the base layer reads it into a value of the SQL type, as an engine date;
// a fault has queued the conversion's diagnostic.
QeStatus flatDateFromText(const std::string& text, SQLSMALLINT sqlType, double* out);
// An application's date, time or timestamp structure (the internal type and
// its bytes) checked as a parameter is: a date of the years 1 to 9999 that
// exists, hours to 23, minutes and seconds to 59, a fraction below one
// second, else 22007 (22008 when the value is bound for a text, which takes
// its text). Then read into a value of the SQL type as an engine date: a
// part that type drops must be zero (22008), a date is no time (07006).
QeStatus flatCheckDateStruct(InternalType type, const void* data, SQLSMALLINT target);
QeStatus flatDateFromStruct(InternalType type, const void* data, SQLSMALLINT sqlType, double* out);
void TimestampToString(double date, int16_t format, char* out);

// Reads a date (and optionally a time) of three fields in the given order
// (0 month-day-year, 1 day-month-year, 2 year-month-day) divided by the
// separator. Faults queue a syntax error (42000) naming the text.
QeStatus parseDateText(const char* text, SQLLEN length, int16_t order, char separator, double* out);
