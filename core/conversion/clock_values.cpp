// Clock records into date and time values and texts. The local time of "now"
// comes from the C library, which on every platform reads the same local
// clock that the toolbox clock reads.
#include "clock_values.h"


#include "core/calendar.h"
#include "core/mac_clock.h"

namespace tabulo::core {
namespace {

int16_t FillValueText(const XNDateTimeRec* clock, int16_t dataType, const TFileFormatRec* format, uint8_t* text) {
  // Emptied before the type is looked at, so number fields and unknown types both leave a valid
  // empty text. Only the result tells them apart, 0 against 1.
  text[0] = 0;
  switch (dataType) {
    case kValueDate:
      DateTimeToDateText(clock, text, format);
      return 0;
    case kValueTime:
      DateTimeToTimeText(clock, text, format);
      return 0;
    case kValueNumber:
      return 0;
    default:
      return 1;
  }
}

}  // namespace

void LocalNow(XNDateTimeRec* clock) {
  const calendar::LocalTime now = calendar::LocalNow();
  clock->year = int16_t(now.year);
  clock->month = int16_t(now.month);
  clock->day = int16_t(now.day);
  clock->hour = int16_t(now.hour);
  clock->minute = int16_t(now.minute);
  clock->second = int16_t(now.second);
  // The record's weekday is one higher than the calendar's, so a calendar 0 is stored as 1.
  clock->dayOfWeek = int16_t(now.dayOfWeek + 1);
}

// The status is set to valid without testing the fields, so the clock must already hold a real
// date.
void DateTimeToDRec(const XNDateTimeRec* clock, DateRec* date) {
  date->month = clock->month;
  date->day = clock->day;
  date->year = clock->year;
  date->status = kDateValid;
  date->fourDigitYear = 1;
  date->separator = 0;
}

void DateTimeToTRec(const XNDateTimeRec* clock, TimeRec* time, const TFileFormatRec* format) {
  time->hours = clock->hour;
  time->minutes = clock->minute;
  time->seconds = clock->second;
  time->precision = kTimeSeconds;
  // The null test comes first, so a missing format is never read and counts as the 12-hour clock.
  time->status = format == nullptr || format->twelveHourClock ? kTimeClock : kTimeClock24;
}

void DateTimeToDateText(const XNDateTimeRec* clock, uint8_t* text, const TFileFormatRec* format) {
  DateRec date;
  DateTimeToDRec(clock, &date);
  Intl_DRecToDateStr(&date, text, format);
}

// The format is used twice: it chooses the clock status of the time record and then guides the
// text made from it.
void DateTimeToTimeText(const XNDateTimeRec* clock, uint8_t* text, const TFileFormatRec* format) {
  TimeRec time;
  DateTimeToTRec(clock, &time, format);
  Intl_TRecToTimeStr(&time, text, format);
}

// Only the date fields count, so every time on one day gives the same number.
void DateTimeToDays(const XNDateTimeRec* clock, int32_t* days) {
  DateRec date;
  DateTimeToDRec(clock, &date);
  *days = Intl_DRecToDays(&date);
}

// The date plays no part. 23:59:59 gives 82800 + 3540 + 59 = 86399, the highest result for a
// normal time.
void DateTimeToSeconds(const XNDateTimeRec* clock, int32_t* seconds) {
  *seconds = int32_t(clock->hour) * 3600 + int32_t(clock->minute) * 60 + clock->second;
}

// Differs from NowToValueText only in where the clock record comes from. Both end in
// FillValueText, so a data type gives the same kind of text and result either way.
int16_t SecondsToValueText(const TFileFormatRec* format, uint32_t clockSeconds, int16_t dataType, uint8_t* text) {
  XNDateTimeRec clock;
  tabulo::SecondsToDate(clockSeconds, &clock);
  return FillValueText(&clock, dataType, format, text);
}

int16_t NowToValueText(int16_t dataType, const TFileFormatRec* format, uint8_t* text) {
  XNDateTimeRec clock;
  LocalNow(&clock);
  return FillValueText(&clock, dataType, format, text);
}

}  // namespace tabulo::core
