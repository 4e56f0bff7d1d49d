// Cell values of a workbook as text: numbers in plain decimal notation of 15
// significant digits, dates and times in the user's locale order and
// separators, error codes by their names, and the RK encoding of numbers.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::importers {

struct WorkbookLocale {
  char decimalSeparator = '.';
  uint8_t dateOrder = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  char dateSeparator = '/';
  char timeSeparator = ':';
};

enum class FormatKind : uint8_t { kNumber = 0, kDate = 1, kTime = 2 };

// A number as text: 15 significant digits (rounded), no exponent, trailing
// zeros dropped; "?" when longer than 255 characters, "ERR" for positive
// and "NA" for negative infinity. `hundredths` places the decimal point two
// places left and keeps 13 of the digits (an RK value marked as divided by 100).
std::string NumberText(double value, const WorkbookLocale& locale, bool hundredths = false);
// A day count (1 for 1 January 1900, or for 2 January 1904 in the 1904
// system) as a date in the locale's order; empty past the year 3000.
std::string DateText(double value, bool dateMode1904, const WorkbookLocale& locale);
// A fraction of days as hours, minutes and seconds ("30:00:00" for 1.25).
std::string TimeText(double value, const WorkbookLocale& locale);
// A number by the kind of its cell's format.
std::string ValueText(double value, FormatKind kind, bool dateMode1904, const WorkbookLocale& locale);
std::string ErrorCodeText(uint8_t code);

// An RK value: the number and whether it is marked as divided by 100.
struct RkNumber {
  double value = 0;
  bool hundredths = false;
};
RkNumber DecodeRk(uint32_t rk);
// The RK's text by its cell's format (a date or time is divided by 100 by
// multiplying; a plain number exactly, by its digits).
std::string RkText(uint32_t rk, FormatKind kind, bool dateMode1904, const WorkbookLocale& locale);

// The kind a number format's text gives ("d-mmm-yy" a date, "hh:mm" a time,
// "0.00;[Red]0.00" a number); of the built-in formats 0 to 59 by index.
FormatKind KindOfFormatText(const std::string& lowBytes);
FormatKind KindOfBuiltInFormat(uint16_t index);

}  // namespace tabulo::importers
