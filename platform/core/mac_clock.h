// The Macintosh clock: unsigned 32-bit seconds since 00:00:00 local time,
// 1 January 1904, covering 1904 to 6 February 2040. Conversions between clock
// values and date-time records use integer arithmetic in which every fourth
// year is a leap year; the clock's range holds no century exception (2000 is
// a leap year), so the results agree with the Gregorian calendar throughout.
#pragma once
#include <cstdint>


// A broken-down clock value.
struct XNDateTimeRec {
  int16_t year;       // full year, e.g. 1998
  int16_t month;      // 1 to 12
  int16_t day;        // 1 to 31
  int16_t hour;       // 0 to 23
  int16_t minute;
  int16_t second;
  int16_t dayOfWeek;  // see the clock functions for the numbering each uses
};
static_assert(sizeof(XNDateTimeRec) == 14, "XNDateTimeRec is seven 16-bit values");

namespace tabulo {

// The clock value of a record; the day of week is not read. Out-of-range
// fields are not refused: the arithmetic runs as it stands and the result is
// kept as 32-bit unsigned.
void Date2Secs(const XNDateTimeRec* record, uint32_t* seconds);

// The record of a clock value; day of week 1 = Sunday to 7 = Saturday.
void SecondsToDate(uint32_t seconds, XNDateTimeRec* record);

// The packed date and time words of the system's file dates: date = year
// counted from 1980 in bits 9-15, month in bits 5-8, day in bits 0-4; time =
// hour in bits 11-15, minute in bits 5-10, seconds / 2 in bits 0-4.
uint16_t PackFileDate(const XNDateTimeRec* record);
uint16_t PackFileTime(const XNDateTimeRec* record);

}  // namespace tabulo
