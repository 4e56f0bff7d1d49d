// The texts of numbers, dates, times and error codes of workbook cells.
#include "workbook_values.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tabulo::importers {
namespace {

constexpr size_t kTextLimit = 255;
constexpr int kSignificantDigits = 15;
// Added to a serial to give its day number: 693594 is 30 December 1899, and 695056, serial 0 of
// the 1904 system, is 1 January 1904.
constexpr int32_t kDaysTo1900 = 693594;  // day 1 is 1 January of year 1
constexpr int32_t kDaysTo1904 = 695056;

// Row 1 serves leap years. An entry is the count of days before the month with that 0-based index,
// and the last is the year's length.
const int16_t kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

bool IsLeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

}  // namespace

// Lays out 15 significant digits without an exponent: 1234.5 has `point` 4 and gives "1234" and
// "5"; 0.05 has `point` -1, so one zero goes before its digits. With `hundredths` the value is
// divided by 100 by moving the point, not by arithmetic.
std::string NumberText(double value, const WorkbookLocale& locale, bool hundredths) {
  if (std::isnan(value)) return "?";
  if (std::isinf(value)) return value > 0 ? "ERR" : "NA";
  if (value == 0) return "0";
  // The 15 rounded digits and the decimal point's place, as _ecvt gives them.
  char scientific[40];
  std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1, std::fabs(value));
  std::string digits;
  digits += scientific[0];
  // Starting at offset 2 steps over the decimal point, whichever single-byte character the C
  // locale prints there.
  digits.append(scientific + 2, kSignificantDigits - 1);
  int point = std::atoi(std::strchr(scientific, 'e') + 1) + 1;
  // 12345 has `point` 5, which becomes 3 and gives 123.45. The last two of the 15 digits are cut
  // off, not rounded.
  if (hundredths) digits.resize(kSignificantDigits - 2), point -= 2;

  std::string text = value < 0 ? "-" : "";
  std::string fraction;
  if (point <= 0) {
    text += '0';
    fraction = std::string(size_t(-point), '0') + digits;
  } else if (size_t(point) >= digits.size()) {
    text += digits + std::string(size_t(point) - digits.size(), '0');
  } else {
    text += digits.substr(0, size_t(point));
    fraction = digits.substr(size_t(point));
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += locale.decimalSeparator + fraction;
  // Very large and very small values both end here: 1e300 needs 301 digits, and 1e-300 nearly as
  // many zeros after the point.
  return text.size() > kTextLimit ? "?" : text;
}

std::string DateText(double value, bool dateMode1904, const WorkbookLocale& locale) {
  // The 1900 date system counts a 29 February 1900 that never was: its
  // serials before 60 are a day later than the day count from 30 December
  // 1899 gives (1 is 1 January 1900), and 60 reads as 28 February.
  const double leapDay = !dateMode1904 && value < 60 ? 1 : 0;
  const double shifted = std::trunc(value + leapDay + (dateMode1904 ? kDaysTo1904 : kDaysTo1900));
  // Written as a negation so that NaN fails too. The upper bound is rough and keeps the cast to
  // int32_t in range; the year test further down sets the exact limit.
  if (!(shifted >= 1 && shifted <= 3000.0 * 366)) return "";
  // From here `days` counts from 0 and is split into 400-year, 100-year, 4-year and single years.
  // Serial 45292 of the 1900 system gives 738885: 5 cycles, 0 centuries, 5 quads and 3 years with
  // 0 days left, so 1 January 2024.
  int32_t days = int32_t(shifted) - 1;
  const int32_t cycles = days / 146097;
  days %= 146097;
  int32_t centuries = days / 36524;
  // The last day of a 400-year cycle, 146096, divides to 4 centuries, yet belongs to the fourth,
  // whose index is 3.
  if (centuries > 3) centuries = 3;
  days -= centuries * 36524;
  int32_t quads = days / 1461;
  if (quads > 24) quads = 24;
  days -= quads * 1461;
  int32_t years = days / 365;
  // Likewise day 1460, the 31 December of a leap year, would otherwise start a fifth year.
  if (years > 3) years = 3;
  days -= years * 365;
  const int32_t year = cycles * 400 + centuries * 100 + quads * 4 + years + 1;
  if (year > 3000) return "";
  // With `days` 59 a leap year stops at month 2 and gives the 29th; any other year moves on to 1
  // March.
  const int16_t* before = kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
  int month = 1;
  while (month < 12 && days >= before[month]) ++month;
  const int day = days - before[month - 1] + 1;

  char yearText[16];
  std::snprintf(yearText, sizeof yearText, "%04d", int(year));
  const std::string parts[3] = {std::to_string(month), std::to_string(day), yearText};
  static const int kOrder[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
  // A date order above 2 falls back to month, day, year.
  const int* order = kOrder[locale.dateOrder < 3 ? locale.dateOrder : 0];
  return parts[order[0]] + locale.dateSeparator + parts[order[1]] + locale.dateSeparator + parts[order[2]];
}

// Shows the whole value as elapsed time, so hours do not wrap at 24: 1.5 gives 36 hours, 00
// minutes, 00 seconds.
std::string TimeText(double value, const WorkbookLocale& locale) {
  const bool negative = value < 0;
  // Half a second is added first, so that the truncations below round to the nearest second and a
  // carry reaches the minutes and hours.
  const double x = (std::fabs(value) + 0.5 / 86400) * 24;
  // Turns away NaN and infinity, and holds the hours to 16 digits at most so that the text fits
  // its buffer.
  if (!(x < 1e15)) return "?";
  const double hours = std::trunc(x);
  const double minutesAndMore = (x - hours) * 60;
  const double minutes = std::trunc(minutesAndMore);
  const double seconds = std::trunc((minutesAndMore - minutes) * 60);
  char text[48];
  std::snprintf(text, sizeof text, "%s%.0f%c%02d%c%02d", negative ? "-" : "", hours, locale.timeSeparator,
                int(minutes), locale.timeSeparator, int(seconds));
  return text;
}

// A date format shows the day alone, dropping the fraction of the serial, and a serial DateText
// cannot place gives an empty text.
std::string ValueText(double value, FormatKind kind, bool dateMode1904, const WorkbookLocale& locale) {
  switch (kind) {
    case FormatKind::kDate: return DateText(value, dateMode1904, locale);
    case FormatKind::kTime: return TimeText(value, locale);
    case FormatKind::kNumber: break;
  }
  return NumberText(value, locale);
}

std::string ErrorCodeText(uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
  }
  return "#ERR!";
}

// Bit 0 marks a value stored times 100 and bit 1 an integer in the upper 30 bits; without bit 1
// those 30 bits are the top of a double whose other bits are zero. 495 is the integer 123 with
// both flags, so 1.23, and 0x3FF00000 is 1.0.
RkNumber DecodeRk(uint32_t rk) {
  RkNumber number;
  number.hundredths = (rk & 1) != 0;
  if (rk & 2) {
    number.value = double(int32_t(rk) >> 2);
  } else {
    const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&number.value, &bits, sizeof number.value);
  }
  return number;
}

std::string RkText(uint32_t rk, FormatKind kind, bool dateMode1904, const WorkbookLocale& locale) {
  const RkNumber number = DecodeRk(rk);
  // Passing the flag on keeps binary rounding out of the digits; dates and times need the true
  // value, so they multiply by 0.01 instead.
  if (kind == FormatKind::kNumber) return NumberText(number.value, locale, number.hundredths);
  return ValueText(number.hundredths ? number.value * 0.01 : number.value, kind, dateMode1904, locale);
}

FormatKind KindOfFormatText(const std::string& text) {
  // Format codes are read in either case. Quoted text, a character after a
  // backslash (shown as it is), after "*" (a fill) or "_" (a space as wide
  // as it) and brackets ([Red], [$-409]) hold no codes, except that an
  // elapsed time bracket ([h], [mm], [ss]) counts; AM/PM and A/P mark a
  // time of day and are no month.
  std::string codes;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = char(std::tolower(uint8_t(text[i])));
    // An unclosed quote ends the scan, and the codes gathered so far decide.
    if (c == '"') {
      const size_t close = text.find('"', i + 1);
      if (close == std::string::npos) break;
      i = close;
    } else if (c == '\\' || c == '*' || c == '_') {
      ++i;
    } else if (c == '[') {
      const size_t close = text.find(']', i + 1);
      std::string inside = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      for (char& letter : inside) letter = char(std::tolower(uint8_t(letter)));
      // Without this filter the "d" of [Red] would turn a number format into a date.
      if (!inside.empty() && inside.find_first_not_of("hms") == std::string::npos) codes += inside;
      if (close == std::string::npos) break;
      i = close;
    } else if (text.compare(i, 5, "AM/PM") == 0 || text.compare(i, 5, "am/pm") == 0) {
      codes += 'h';
      i += 4;
    } else if ((c == 'a' && i + 2 < text.size() && text[i + 1] == '/' && std::tolower(uint8_t(text[i + 2])) == 'p')) {
      codes += 'h';
      i += 2;
    } else {
      codes += c;
    }
  }
  const auto has = [&codes](char c) { return codes.find(c) != std::string::npos; };
  // The order of these tests settles mixed formats. A "#" makes a number whatever else is there,
  // and "m/d/yy h:mm" is a date because "d" and "y" come before "h". An "m" means minutes beside
  // "h" or "s", so it counts as a month only when neither is found.
  if (has('#')) return FormatKind::kNumber;
  if (has('y') || has('d')) return FormatKind::kDate;
  if (has('h') || has('s')) return FormatKind::kTime;
  if (has('m')) return FormatKind::kDate;
  return FormatKind::kNumber;
}

// An index in neither list is taken for a number, so its serial is shown as a plain figure.
FormatKind KindOfBuiltInFormat(uint16_t index) {
  if ((index >= 14 && index <= 17) || index == 22 || index == 30 || index == 31 || (index >= 55 && index <= 58))
    return FormatKind::kDate;
  if ((index >= 18 && index <= 21) || index == 32 || index == 33 || (index >= 45 && index <= 47))
    return FormatKind::kTime;
  return FormatKind::kNumber;
}

}  // namespace tabulo::importers
