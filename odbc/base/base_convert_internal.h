// Helpers shared by the conversion files of the base layer.
#pragma once
#include <string>

#include "base_convert.h"

// Applies the truncation mode to dropped fraction digits, a dropped time or
// date part: nothing, warning 01S07, or under ODBC 3 behaviour in mode 2 a
// failure (22001 from the application, 22003 towards it).
QeStatus baseFractionLoss(uint16_t truncationMode, uint32_t direction);

inline bool isDateTimeType(InternalType type) {
  return type == kInternalDate || type == kInternalTime || type == kInternalTimestamp;
}

// Character or wide text as one-byte text (negative length: terminated).
// False when wide text holds a character outside ASCII.
bool baseSourceText(InternalType type, const void* data, SQLLEN length, std::string* text);

// True when the day number's date has a year that DATE_STRUCT can hold
// (-32768 to 32767); others would come back as another date.
bool baseDayNumberFits(long long dayNumber);
