// FormatHTTPDate (see http_date.h): the day and month names come from fixed
// three-letter lists, whatever the system's language, as HTTP requires.
#include "http_date.h"

#include <cstdio>
#include <ctime>

namespace tabulo::web {

namespace {

constexpr char kDayNames[] = "SunMonTueWedThuFriSat";

bool InRange(const HttpDateParts& parts) {
  return parts.month >= 1 && parts.month <= 12 && parts.day_of_week <= 6 && parts.day >= 1 && parts.day <= 31 &&
         parts.year <= 9999 && parts.hour <= 23 && parts.minute <= 59 && parts.second <= 60;
}

HttpDateParts CurrentUtcParts() {
  const std::time_t now = std::time(nullptr);
  std::tm broken{};
#ifdef _WIN32
  gmtime_s(&broken, &now);
#else
  gmtime_r(&now, &broken);
#endif
  return HttpDateParts{uint16_t(broken.tm_year + 1900), uint16_t(broken.tm_mon + 1), uint16_t(broken.tm_wday),
                       uint16_t(broken.tm_mday),        uint16_t(broken.tm_hour),    uint16_t(broken.tm_min),
                       uint16_t(broken.tm_sec)};
}

}  // namespace

std::string FormatHTTPDate(const HttpDateParts* given) {
  const HttpDateParts parts = given ? *given : CurrentUtcParts();
  if (!InRange(parts)) return std::string();
  char text[64];  // room for any 16-bit values; the checks above keep it to 29
  std::snprintf(text, sizeof text, "%.3s, %02u %.3s %04u %02u:%02u:%02u GMT", kDayNames + 3 * parts.day_of_week,
                unsigned(parts.day), kEnglishMonthNames + 3 * (parts.month - 1), unsigned(parts.year), unsigned(parts.hour),
                unsigned(parts.minute), unsigned(parts.second));
  return std::string(text, kHttpDateLength);
}

}  // namespace tabulo::web
