// The local clock read once for the whole system: Windows' local time and
// time-zone bias there, the C library's elsewhere.
#include "core/calendar.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace tabulo::calendar {

LocalTime LocalNow() {
  LocalTime now;
#ifdef _WIN32
  SYSTEMTIME local;
  GetLocalTime(&local);
  TIME_ZONE_INFORMATION zone;
  const DWORD kind = GetTimeZoneInformation(&zone);
  long bias = zone.Bias;
  if (kind == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  else if (kind == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  now.year = local.wYear;
  now.month = local.wMonth;
  now.day = local.wDay;
  now.hour = local.wHour;
  now.minute = local.wMinute;
  now.second = local.wSecond;
  now.dayOfWeek = local.wDayOfWeek;
  now.biasMinutes = int(bias);
#else
  const time_t seconds = time(nullptr);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  now.year = parts.tm_year + 1900;
  now.month = parts.tm_mon + 1;
  now.day = parts.tm_mday;
  now.hour = parts.tm_hour;
  now.minute = parts.tm_min;
  now.second = parts.tm_sec;
  now.dayOfWeek = parts.tm_wday;
  now.biasMinutes = int(-parts.tm_gmtoff / 60);
#endif
  return now;
}

}  // namespace tabulo::calendar
