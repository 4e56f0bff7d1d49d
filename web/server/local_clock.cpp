// The local clock of the logs; see local_clock.h.
#include "local_clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace tabulo::web {

LogClock LocalLogClock() {
#ifdef _WIN32
  SYSTEMTIME now;
  GetLocalTime(&now);
  TIME_ZONE_INFORMATION zone;
  const DWORD kind = GetTimeZoneInformation(&zone);
  long bias = zone.Bias;
  if (kind == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  else if (kind == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  return LogClock{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, int(bias)};
#else
  const time_t seconds = time(nullptr);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return LogClock{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min,         parts.tm_sec,     int(-parts.tm_gmtoff / 60)};
#endif
}

}  // namespace tabulo::web
