// Clock value conversions (see mac_clock.h). Date2Secs divides signed values
// truncating toward zero and keeps the low 32 bits; SecondsToDate works on
// unsigned values. The month arithmetic maps day-of-year offsets to months
// through the factors 3917/128 and 3919/128 (close to 30.6 days a month
// counted from March), which is why January and February are handled apart.
#include "core/mac_clock.h"

namespace tabulo {

void Date2Secs(const XNDateTimeRec* record, uint32_t* seconds) {
  const int64_t year = record->year;
  int64_t monthIndex = record->month - 1;
  int64_t leapExtra = 0;
  if (monthIndex > 1) {
    monthIndex = record->month - 3;
    leapExtra = (year % 4 != 0) ? 59 : 60;
  }
  const int64_t days = (monthIndex * 3917 + 52) / 128 + leapExtra + (year * 1461 - 2781741) / 4 +
                       (record->day - 1);
  const int64_t total = ((days * 24 + record->hour) * 60 + record->minute) * 60 + record->second;
  *seconds = static_cast<uint32_t>(static_cast<uint64_t>(total));
}

void SecondsToDate(uint32_t seconds, XNDateTimeRec* record) {
  const uint32_t days = seconds / 86400;
  record->dayOfWeek = static_cast<int16_t>((days + 5) % 7 + 1);  // 1 Jan 1904 was a Friday
  const uint32_t secondOfDay = seconds % 86400;
  record->hour = static_cast<int16_t>(secondOfDay / 3600);
  record->minute = static_cast<int16_t>((secondOfDay % 3600) / 60);
  record->second = static_cast<int16_t>(secondOfDay % 60);
  const uint32_t year = days * 4 / 1461 + 1904;
  record->year = static_cast<int16_t>(year);
  const uint32_t dayOfYear = ((days * 4) % 1461) / 4;
  const uint32_t lastDayOfFebruary = (year % 4 != 0) ? 58 : 59;
  uint32_t dayInPeriod = dayOfYear;
  uint32_t firstMonth = 1;
  if (dayOfYear > lastDayOfFebruary) {
    dayInPeriod = dayOfYear - lastDayOfFebruary - 1;
    firstMonth = 3;
  }
  const uint32_t scaled = dayInPeriod * 128 + 71;
  record->month = static_cast<int16_t>(firstMonth + scaled / 3919);
  record->day = static_cast<int16_t>((scaled % 3919) / 128 + 1);
}

uint16_t PackFileDate(const XNDateTimeRec* record) {
  return static_cast<uint16_t>(((record->year - 1980) & 0x7F) << 9 | (record->month & 0x0F) << 5 |
                               (record->day & 0x1F));
}

uint16_t PackFileTime(const XNDateTimeRec* record) {
  return static_cast<uint16_t>((record->hour & 0x1F) << 11 | (record->minute & 0x3F) << 5 |
                               ((record->second / 2) & 0x1F));
}

}  // namespace tabulo
