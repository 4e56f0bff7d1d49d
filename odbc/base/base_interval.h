// Intervals: the thirteen interval codes (1 YEAR to 13 MINUTE TO SECOND),
// their text form "INTERVAL '...' qualifier", and conversion between codes of
// the same class. Values are the standard SQL_INTERVAL_STRUCT.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base_odbc.h"
#include "qe_status.h"

enum BaseIntervalClass : int16_t { kIntervalNoClass = 0, kIntervalYearMonth = 1, kIntervalDayTime = 2 };

enum BaseIntervalField : uint16_t {
  kFieldSecond = 0x1, kFieldMinute = 0x2, kFieldHour = 0x4, kFieldDay = 0x8, kFieldMonth = 0x10, kFieldYear = 0x20,
};

// The C interval types 101 to 113 and the SQL interval types 101 to 113 map
// to codes 1 to 13; any other type gives 0.
int16_t baseCTypeToIntervalCode(SQLSMALLINT cType);
int16_t baseSqlTypeToIntervalCode(SQLSMALLINT sqlType);

void getMeaningfulIntervalFields(int16_t code, int16_t* intervalClass, uint16_t* fieldSet);

// Reads a decimal number after white space; null when there is no digit or the
// value passes 4294967295, else the position after the number.
const char* getNumFromString(const char* text, uint32_t* value);

QeStatus BaseConvertStringToInterval(int16_t code, const char* text, SQL_INTERVAL_STRUCT* out);
// Writes the terminated text into out (outSize bytes; 22003 when too small).
QeStatus BaseConvertIntervalToString(int16_t code, const SQL_INTERVAL_STRUCT& interval, char* out, size_t outSize,
                                     int leadingPrecision, int secondsPrecision);
QeStatus BaseConvertInterval(int16_t fromCode, const SQL_INTERVAL_STRUCT& value, int16_t toCode,
                             SQL_INTERVAL_STRUCT* out);
