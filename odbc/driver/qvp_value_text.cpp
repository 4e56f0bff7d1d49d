// Strict reading of the plug-ins' number, date and time texts.
#include "qvp_value_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Reads the unsigned decimal number at text[*at...], at most maxDigits digits.
bool readDigits(const std::string& text, size_t* at, size_t maxDigits, int* value) {
  size_t start = *at;
  int read = 0;
  // The cast is needed because isdigit is undefined for negative values, which a plain char above
  // 127 may become.
  while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at])) && *at - start < maxDigits) {
    read = read * 10 + (text[*at] - '0');
    ++*at;
  }
  // A digit left over after maxDigits makes the number too long rather than splitting it: "123"
  // read with a limit of 2 fails. *at has moved by then, so callers give up on false instead of
  // trying another form.
  if (*at == start || (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at])))) return false;
  *value = read;
  return true;
}

bool expect(const std::string& text, size_t* at, char wanted) {
  if (*at >= text.size() || text[*at] != wanted) return false;
  ++*at;
  return true;
}

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; qvpReadDateText checks that before it calls.
int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool qvpReadNumberText(const std::string& text, double* number) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(start, &end);
  // strtod also accepts "inf" and "nan", which isfinite refuses. ERANGE may be set for numbers too
  // small as well as too large; the comparison with 1.0 lets the tiny ones through as the value
  // strtod gave.
  if (end == start || !std::isfinite(value) || (errno == ERANGE && std::fabs(value) > 1.0)) return false;
  *number = value;
  return true;
}

bool qvpReadDateText(const std::string& text, QvpDate* date) {
  size_t at = 0;
  int month = 0, day = 0, year = 0;
  // The last condition refuses text after the year.
  if (!readDigits(text, &at, 2, &month) || !expect(text, &at, '/') || !readDigits(text, &at, 2, &day) ||
      !expect(text, &at, '/') || !readDigits(text, &at, 4, &year) || at != text.size())
    return false;
  // The month test must stand before daysInMonth. 2/29/2020 passes, while 2/29/2021 fails because
  // 29 > 28.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
  *date = QvpDate{year, month, day};
  return true;
}

bool qvpReadTimeText(const std::string& text, QvpTime* time) {
  size_t at = 0;
  int hour = 0, minute = 0, second = 0;
  if (!readDigits(text, &at, 2, &hour) || !expect(text, &at, ':') || !readDigits(text, &at, 2, &minute) ||
      !expect(text, &at, ':') || !readDigits(text, &at, 2, &second))
    return false;
  std::string rest = text.substr(at);
  // Just one space may precede the suffix, so "1:02:03PM" and "1:02:03 pm" both read, but two
  // spaces fail.
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  for (char& c : rest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (rest == "AM" || rest == "PM") {
    if (hour < 1 || hour > 12) return false;
    // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives 12
    // and 3 PM gives 15.
    hour = hour % 12 + (rest == "PM" ? 12 : 0);
  } else if (!rest.empty()) {
    return false;
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  *time = QvpTime{hour, minute, second};
  return true;
}
