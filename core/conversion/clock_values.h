// Dates and times from the clock: a broken-down clock record turned into the
// date and time records, texts, day numbers and seconds of the value texts,
// and the value text of a clock value or of now for a field of a data type.
#pragma once
#include <cstdint>

#include "core/mac_clock.h"
#include "file_format.h"
#include "value_text.h"

namespace tabulo::core {

// The date with a four-digit year and no separator, status valid.
void DateTimeToDRec(const XNDateTimeRec* clock, DateRec* date);
// The time to the second; a clock time (status 1) when there is no format or
// it uses the 12-hour clock, else a 24-hour time (status 2).
void DateTimeToTRec(const XNDateTimeRec* clock, TimeRec* time, const TFileFormatRec* format);
void DateTimeToDateText(const XNDateTimeRec* clock, uint8_t* text, const TFileFormatRec* format);
void DateTimeToTimeText(const XNDateTimeRec* clock, uint8_t* text, const TFileFormatRec* format);
// The day number (1 January of year 1 is day 1); the seconds since midnight.
void DateTimeToDays(const XNDateTimeRec* clock, int32_t* days);
void DateTimeToSeconds(const XNDateTimeRec* clock, int32_t* seconds);

// The local date and time now.
void LocalNow(XNDateTimeRec* clock);

// The value text of clock seconds (since 1 January 1904) for a date (3), time
// (4) or number (2, empty text) field: 0; any other type: 1 and an empty text.
[[nodiscard]] int16_t SecondsToValueText(const TFileFormatRec* format, uint32_t clockSeconds, int16_t dataType,
                                         uint8_t* text);
// The same for the local time now.
[[nodiscard]] int16_t NowToValueText(int16_t dataType, const TFileFormatRec* format, uint8_t* text);

}  // namespace tabulo::core
