// Field values as display text: numbers, dates and times formatted with the
// number, date and time formats of a field's style, as the record display,
// printing and the format samples show them. Texts come in and go out in
// the file's character set; the document's settings (separators, date order,
// names) and the resource texts of signs and brackets are handed in.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::browse {

// The document's format settings the formatters read.
struct DocFormats {
  char decimal = '.';
  char thousands = ',';
  // The separators stored number texts were written with, when not the two above (0: the same).
  char storedDecimal = 0, storedThousands = 0;
  char dateSeparator = '/';
  int dateOrder = 0;  // 0 m-d-y, 1 d-m-y, 2 y-m-d, 3 m-y-d, 4 d-y-m, 5 y-d-m
  char timeSeparator = ':';
  bool leadingZero = true;
  // Signs: the minus, two pairs of enclosing characters, the trailing text, the percent sign.
  std::string minus = "-", brackets = "()", angles = "<>", trailingText = " CR", percent = "%";
  const char* const* monthNames = nullptr;    // 12 names, or null for English
  const char* const* weekdayNames = nullptr;  // 7 names from Sunday, or null for English
};

// Number format flags.
enum : uint16_t {
  kNumberAsEntered = 0x0001, kNumberThousands = 0x0002, kNumberSymbol = 0x0004, kNumberFixed = 0x0008,
  kNumberPercent = 0x0010, kNumberBoolean = 0x0020, kNumberExponent = 0x0100, kNumberSignFirst = 0x0400,
  kNumberSymbolLeads = 0x0800, kNumberNegativeColour = 0x1000, kNumberZeroEmpty = 0x2000
};
// Time format flags.
enum : uint16_t {
  kTimeHours = 0x01, kTimeMinutes = 0x02, kTimeSeconds = 0x04, kTimeAsEntered = 0x08, kTime24 = 0x10,
  kTime24SuffixLeads = 0x20, kTimeNoonTextLeads = 0x40
};

// The formats read from the 36-, 50- and 34-byte records in memory order.
std::string FormatNumberValue(const std::string& text, const uint8_t* numberFormat, const DocFormats& doc,
                              bool* negativeColour);
std::string FormatDateValue(const std::string& text, const uint8_t* dateFormat, const DocFormats& doc);
std::string FormatTimeValue(const std::string& text, const uint8_t* timeFormat, const DocFormats& doc);
// By data type (2 number, 3 date, 4 time; others unchanged); formatted false
// shows every value as entered. The negative colour flag of numbers.
bool FormatValueByType(std::string* text, const uint8_t* fieldStyle, uint8_t dataType, bool formatted,
                       const DocFormats& doc);

// Rounds a digit string "ddd.ddd" (no sign) to `places` fraction digits,
// half up; a negative count rounds inside the integer digits.
std::string RoundDigits(const std::string& digits, int places);
// Parses a number text as the document writes it into "[-]ddd.ddd"; false when none.
bool ParseNumberText(const std::string& text, const DocFormats& doc, std::string* canonical);
// Parses a date in the document's order; false when not a date.
bool ParseDateText(const std::string& text, const DocFormats& doc, int* year, int* month, int* day);
// Parses h[:m[:s]] with an optional AM/PM; seconds, false when not a time.
bool ParseTimeText(const std::string& text, const DocFormats& doc, int64_t* seconds);

}  // namespace tabulo::browse
