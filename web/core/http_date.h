// The date form of HTTP headers ("Date:", "Last-Modified:"): 29 characters,
// "Sun, 06 Nov 1994 08:49:37 GMT". The parts come as a Windows system time
// record (16-bit fields, month 1-12, day of the week 0 = Sunday), always in
// UTC; without a record the current UTC time is taken.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::web {

struct HttpDateParts {
  uint16_t year;
  uint16_t month;        // 1-12
  uint16_t day_of_week;  // 0 = Sunday
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
};

constexpr size_t kHttpDateLength = 29;

// "Jan" to "Dec" in a row, the month names of HTTP dates and log time stamps,
// whatever the system's language.
inline constexpr char kEnglishMonthNames[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

// The date text of `parts`, or of the current UTC time when `parts` is null.
// A record with a month, day of the week or field outside its range gives an
// empty text rather than reading past the name lists.
std::string FormatHTTPDate(const HttpDateParts* parts);

}  // namespace tabulo::web
