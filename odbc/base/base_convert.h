// Conversions between the internal forms of values. Every value that crosses
// between the application and the driver, and every value the SQL engine
// converts for itself, is tagged with an InternalType and converted here.
// Numbers pass through one decimal intermediate form (BaseDecimalNumber);
// dates are Julian day numbers of the proleptic Gregorian calendar.
// Failures queue one diagnostic on the thread's current list and return 1.
#pragma once
#include <cstdint>

#include "base_odbc.h"
#include "qe_status.h"

enum InternalType : int32_t {
  kInternalBinary = 0,
  kInternalChar = 1,      // ANSI text, no terminator needed
  kInternalBit = 2,
  kInternalSTinyInt = 3,
  kInternalUTinyInt = 4,
  kInternalSShort = 5,
  kInternalUShort = 6,
  kInternalSLong = 7,
  kInternalULong = 8,
  kInternalSBigInt = 9,
  kInternalUBigInt = 10,
  kInternalPacked = 11,   // (precision + 2) / 2 bytes; the scale travels beside it
  kInternalDecimal = 12,  // BaseDecimalNumber, 8 + digit count bytes
  kInternalFloat = 13,
  kInternalDouble = 14,
  kInternalDate = 15,     // DATE_STRUCT
  kInternalTime = 16,     // TIME_STRUCT
  kInternalTimestamp = 17,
  kInternalWChar = 19,    // UTF-16 text
};

constexpr int kDecimalMaxDigits = 80;

// The intermediate of every numeric conversion. Digits are ASCII, without
// leading or trailing zeros; zero is the single digit 0 with exponent 1.
struct BaseDecimalNumber {
  int16_t exponent;      // digits before the decimal point; 0 or negative below 1
  uint16_t digitCount;
  uint32_t flags;
  char digits[kDecimalMaxDigits];
};
static_assert(sizeof(BaseDecimalNumber) == 88, "decimal number is 8 bytes of header and 80 digits");

enum BaseDecimalFlags : uint32_t {
  kDecimalNegative = 0x1,
  kDecimalFromFloat = 0x2,  // allows exponent notation in text; digits may be inexact
};

enum BaseTruncationMode : uint16_t {
  kTruncateSilently = 0,
  kTruncateWarns = 1,
  kTruncateWarnsOrFails = 2,
};

enum BaseDirectionFlags : uint32_t {
  kConvertOdbc2 = 0x1,
  kConvertOdbc3 = 0x2,
  kConvertToApplication = 0x4,
  kConvertFromApplication = 0x8,
};

// length: for character text the byte count (negative: terminated text).
// lengthOption: for character targets the room, for packed and decimal targets
// the precision; scale: digits after the point for exact targets, fraction
// digits for timestamp text. outLength receives the bytes written.
// A decimal-number target is read first: when its flags already hold
// kDecimalFromFloat it takes every digit without precision checks, so callers
// clear the target unless they want that.
QeStatus BaseConvertNum(InternalType fromType, const void* data, SQLLEN length, InternalType toType, void* out,
                        SQLLEN* outLength, SQLLEN lengthOption, int16_t scale, uint16_t truncationMode,
                        uint32_t directionFlags);
// As BaseConvertNum; handles every pair with a date, time or timestamp on
// either side (other pairs go to BaseConvertNum).
QeStatus BaseConvertDateTime(InternalType fromType, const void* data, SQLLEN length, InternalType toType,
                             void* out, SQLLEN* outLength, SQLLEN lengthOption, int16_t scale,
                             uint16_t truncationMode, uint32_t directionFlags);

// Dates and days.
QeStatus BaseValidateDate(int year, int month, int day);  // queues 22007 when refused
int32_t BaseDateToJulian(int year, int month, int day);
void BaseJulianToDate(int32_t dayNumber, SQLSMALLINT* year, SQLUSMALLINT* month, SQLUSMALLINT* day);

// Text to dates and times; flags are the direction flags of the conversion.
QeStatus BaseStrToDate(const char* text, DATE_STRUCT* out, uint32_t flags);  // 10 characters
QeStatus BaseStrToTime(const char* text, TIME_STRUCT* out, uint32_t flags);  // at least 8 characters
QeStatus BaseStrToTimestamp(const char* text, SQLLEN length, TIMESTAMP_STRUCT* out, uint32_t flags);
int16_t isValidTime(const char* text, SQLLEN length);

// Today's date as the operating system gives it (local time).
DATE_STRUCT baseToday();
