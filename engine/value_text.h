// Conversions between the text a user types or sees and the internal forms of
// numbers, dates and times, and the byte-comparable index forms that word
// indexes, finds and sort keys store.
//
// Texts are length-prefixed (a length byte, then at most 255 bytes) in the
// Macintosh character set; output texts are caller-supplied 256-byte buffers.
// Bytes 0x20 and 0xCA (the non-breaking space) are both spaces. A non-empty text
// whose first byte is 0 marks an invalid value and always parses as invalid.
// Nothing here allocates, keeps state or returns an error: bad input ends in the
// status byte of the record produced, or in the invalid index form. The only
// outside read is the local clock, for the year of a date typed without one.
#pragma once
#include <cstdint>

#include "file_format.h"

constexpr int kNumRecMaxDigits = 120;

// A number as canonical text: optional "-", decimal digits, at most one ".".
struct NumRec {
  uint8_t digits[kNumRecMaxDigits + 1];  // length-prefixed
  uint8_t status;                        // one of TNumStatus
};

enum TNumStatus : uint8_t {
  kNumValid = 0,
  kNumValidParenthesized = 1,  // negative, typed in parentheses and written so again
  kNumEmpty = 2,
  kNumNotClean = 3,            // digits holds what was found (or 1/0 for a boolean letter)
  kNumInvalid = 4,             // written as "?"
};

struct DateRec {
  int16_t month;
  int16_t day;
  int16_t year;           // the full year
  uint8_t status;         // one of TDateStatus; at 2 or more month, day and year are 0
  uint8_t fourDigitYear;  // typed with four digits, or made from a day number
  uint8_t separator;      // the separator the text used, 0 when none
};

enum TDateStatus : uint8_t {
  kDateValid = 0,
  kDateValidCurrentYear = 1,  // the year was not typed
  kDateEmpty = 2,
  kDateZeros = 3,             // typed as a date of zeros
  kDateInvalid = 4,
};

struct TimeRec {
  int16_t hours;    // a negative duration has all three parts negative
  int16_t minutes;
  int16_t seconds;
  uint8_t status;     // one of TTimeStatus
  uint8_t precision;  // one of TTimePrecision
};

enum TTimeStatus : uint8_t {
  kTimeDuration = 0,     // typed without a suffix, written as a duration
  kTimeClock = 1,        // typed with the morning or evening suffix
  kTimeClock24 = 2,      // typed with the 24-hour suffix
  kTimeEmpty = 3,
  kTimeInvalid = 4,
};

enum TTimePrecision : uint8_t {
  kTimeHours = 0,
  kTimeMinutes = 1,
  kTimeSeconds = 2,
};

// Field data types that select a conversion.
enum TValueType : int16_t {
  kValueNumber = 2,
  kValueDate = 3,
  kValueTime = 4,
};

// Empty and invalid time records hold this hour count.
constexpr int16_t kTimeInvalidHours = -32767;

void Intl_NumStrToNRec(const uint8_t* text, NumRec* number, const TFileFormatRec* format);
void Intl_NRecToNumStr(const NumRec* number, uint8_t* text, const TFileFormatRec* format);
void Intl_NRecToIndex(const NumRec* number, uint8_t* index);
void Intl_IndexToNRec(const uint8_t* index, NumRec* number);

void Intl_DateStrToDRec(const uint8_t* text, DateRec* date, const TFileFormatRec* format,
                        uint8_t twoDigitYears1900, uint8_t requireFourDigitYear);
void Intl_DRecToDateStr(const DateRec* date, uint8_t* text, const TFileFormatRec* format);
void Intl_DaysToDRec(int32_t days, DateRec* date);
int32_t Intl_DRecToDays(const DateRec* date);
void Intl_DRecToIndex(const DateRec* date, uint8_t* index);
void Intl_IndexToDRec(const uint8_t* index, DateRec* date);

void Intl_TimeStrToTRec(const uint8_t* text, TimeRec* time, const TFileFormatRec* format, uint8_t strict);
void Intl_TRecToTimeStr(const TimeRec* time, uint8_t* text, const TFileFormatRec* format);
void Intl_SecondsToTRec(int32_t seconds, TimeRec* time);
int32_t Intl_TRecToSeconds(const TimeRec* time);
void Intl_TRecToIndex(const TimeRec* time, uint8_t* index);
void Intl_IndexToTRec(const uint8_t* index, TimeRec* time);

void Intl_StrToIndex(int16_t type, const uint8_t* text, const TFileFormatRec* format, uint8_t* index);
void Intl_IndexToStr(int16_t type, const uint8_t* index, const TFileFormatRec* format, uint8_t* text);
void Intl_StrToInt(int16_t type, const uint8_t* text, const TFileFormatRec* format, int32_t* value);
void Intl_IntToStr(int16_t type, int32_t value, const TFileFormatRec* format, uint8_t* text);
void Intl_XlatString(int16_t type, const TFileFormatRec* source, const TFileFormatRec* target, uint8_t* text,
                     uint8_t twoDigitYears1900);
