// A database file's number, date and time conventions: the 50-byte record kept
// in every file (and, built from the locale, as the application's default).
//
// The record is stored as a length-prefixed value whose length byte is the
// record's own first byte, so its in-memory image is the stored image byte for
// byte: every member is a single byte or a byte string, so no swapping and no
// padding apply. Older files carry a shorter record that ends before the
// boolean letters; readers then fall back to the built-in letters.
#pragma once
#include <cstdint>

struct TFileFormatRec {
  uint8_t recordLength;        // bytes that follow: 49 in the current layout
  uint8_t indexLanguage;       // default index language of new fields
  uint8_t listSeparator;
  uint8_t thousandsSeparator;  // a non-breaking space is stored as 0x20
  uint8_t decimalSeparator;
  uint8_t dateOrder;           // one of TDateOrder
  uint8_t dateSeparator;
  uint8_t timeSeparator;
  uint8_t morningSuffix[6];    // length-prefixed, at most 5 characters
  uint8_t eveningSuffix[6];    // length-prefixed, at most 5 characters
  uint8_t suffix24[10];        // length-prefixed, at most 9 characters
  uint8_t monthLeadingZero;
  uint8_t dayLeadingZero;
  uint8_t showCentury;         // kept from the locale; years are always written with four digits
  uint8_t hourLeadingZero;
  uint8_t twelveHourClock;
  uint8_t keepDateSeparator;   // write a date with the separator it was typed with
  uint8_t codeSet;             // code set of the index language
  uint8_t reserved;
  uint8_t trueLetters[6];      // length-prefixed letters that read as the number 1
  uint8_t falseLetters[6];     // length-prefixed letters that read as the number 0
};
static_assert(sizeof(TFileFormatRec) == 50, "TFileFormatRec is a 50-byte stored record");

// The record length of the current layout; a record this long holds the
// boolean letters.
constexpr uint8_t kFileFormatRecordLength = 49;

enum TDateOrder : uint8_t {
  kDateOrderMonthDayYear = 0,
  kDateOrderDayMonthYear = 1,
  kDateOrderYearMonthDay = 2,
  kDateOrderMonthYearDay = 3,
  kDateOrderDayYearMonth = 4,
  kDateOrderYearDayMonth = 5,
};

// The plain conventions used where a file has no record of its own: comma
// lists and thousands, a decimal point, month/day/year with '/' and ':'.
inline TFileFormatRec PlainFileFormat() {
  TFileFormatRec format{};
  format.recordLength = kFileFormatRecordLength;
  format.listSeparator = ',';
  format.thousandsSeparator = ',';
  format.decimalSeparator = '.';
  format.dateOrder = kDateOrderMonthDayYear;
  format.dateSeparator = '/';
  format.timeSeparator = ':';
  return format;
}
