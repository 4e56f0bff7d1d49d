// The conversion matrices as predicates over type codes. Types are grouped
// the way the matrices group them: numbers, the eight sized integers,
// single-field, year-month and day-time intervals.
#include "base_type_matrix.h"

#include "base_error.h"

namespace {

// Answers whether an SQL type and a C type convert into each other by sorting both codes into
// groups. The fetch and parameter predicates first let text, binary and default types through,
// then test numbers, then dates and intervals; a code that fits no group ends as false. The two
// check functions at the end wrap these predicates and queue the error for a refused pair. The
// mappings to an internal type and to a default C type are separate lookups, and nothing here
// keeps state of its own.
bool isTextSqlType(SQLSMALLINT t) {
  return t == SQL_CHAR || t == SQL_VARCHAR || t == SQL_LONGVARCHAR || t == SQL_WCHAR || t == SQL_WVARCHAR ||
         t == SQL_WLONGVARCHAR;
}

// These codes fix their own sign. LONG, SHORT and TINYINT leave it open and are added in
// isIntegerLikeCType.
bool isSizedIntegerCType(SQLSMALLINT c) {
  switch (c) {
    case SQL_C_SSHORT: case SQL_C_SLONG: case SQL_C_USHORT: case SQL_C_ULONG: case SQL_C_SBIGINT:
    case SQL_C_STINYINT: case SQL_C_UBIGINT: case SQL_C_UTINYINT:
      return true;
    default:
      return false;
  }
}

// NUMERIC belongs here because, like the integers, it converts to and from single-field intervals.
// FLOAT, DOUBLE and BIT do not, which is the whole difference from isNumberCType.
bool isIntegerLikeCType(SQLSMALLINT c) {
  return c == SQL_C_NUMERIC || c == SQL_C_LONG || c == SQL_C_SHORT || c == SQL_C_TINYINT || isSizedIntegerCType(c);
}

// ODBC gives the C intervals the same codes as the SQL intervals, so these four tests serve either
// side of a pair.
bool isIntervalCode(SQLSMALLINT t) { return t >= 101 && t <= 113; }
// Codes 101 to 106 are year, month, day, hour, minute and second; from 107 on an interval spans
// several fields.
bool isSingleFieldInterval(SQLSMALLINT t) { return t >= 101 && t <= 106; }
bool isYearMonthInterval(SQLSMALLINT t) { return t == 101 || t == 102 || t == 107; }
// The range test has to be there: the negation alone would take SQL_CHAR or any other non-interval
// code for a day-time interval. What remains is 103 to 106 and 108 to 113.
bool isDayTimeInterval(SQLSMALLINT t) { return isIntervalCode(t) && !isYearMonthInterval(t); }

bool isExactNumericSqlType(SQLSMALLINT t) {
  return t == SQL_NUMERIC || t == SQL_DECIMAL || t == SQL_INTEGER || t == SQL_SMALLINT || t == SQL_TINYINT ||
         t == SQL_BIGINT;
}

// BIT sits with the approximate types because none of them can be fetched into an interval.
bool isApproximateOrBitSqlType(SQLSMALLINT t) {
  return t == SQL_FLOAT || t == SQL_REAL || t == SQL_DOUBLE || t == SQL_BIT;
}

// NUMERIC, LONG, SHORT, FLOAT, DOUBLE, the sized integers, BIT and TINYINT.
bool isNumberCType(SQLSMALLINT c) {
  return isIntegerLikeCType(c) || c == SQL_C_FLOAT || c == SQL_C_DOUBLE || c == SQL_C_BIT;
}

}  // namespace

int32_t baseInternalTypeForCType(SQLSMALLINT cType, bool unsignedFlag) {
  switch (cType) {
    case SQL_C_CHAR: return kInternalChar;
    case SQL_C_NUMERIC: return kInternalDecimal;
    // The flag matters only for the three codes that leave the sign open: LONG with the flag set
    // gives kInternalULong, while SLONG further down stays signed whatever the flag says.
    case SQL_C_LONG: return unsignedFlag ? kInternalULong : kInternalSLong;
    case SQL_C_SHORT: return unsignedFlag ? kInternalUShort : kInternalSShort;
    case SQL_C_TINYINT: return unsignedFlag ? kInternalUTinyInt : kInternalSTinyInt;
    case SQL_C_FLOAT: return kInternalFloat;
    case SQL_C_DOUBLE: return kInternalDouble;
    case SQL_C_TYPE_DATE: return kInternalDate;
    case SQL_C_TYPE_TIME: return kInternalTime;
    case SQL_C_TYPE_TIMESTAMP: return kInternalTimestamp;
    case SQL_C_UTINYINT: return kInternalUTinyInt;
    case SQL_C_STINYINT: return kInternalSTinyInt;
    case SQL_C_USHORT: return kInternalUShort;
    case SQL_C_SSHORT: return kInternalSShort;
    case SQL_C_ULONG: return kInternalULong;
    case SQL_C_SLONG: return kInternalSLong;
    case SQL_C_UBIGINT: return kInternalUBigInt;
    case SQL_C_SBIGINT: return kInternalSBigInt;
    case SQL_C_BIT: return kInternalBit;
    default: return -1;
  }
}

SQLSMALLINT BaseMapSqlTypeToCType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_INTEGER: return SQL_C_LONG;
    case SQL_SMALLINT: return SQL_C_SHORT;
    case SQL_FLOAT: case SQL_DOUBLE: return SQL_C_DOUBLE;
    case SQL_REAL: return SQL_C_FLOAT;
    // The C codes of these three types equal their SQL codes, so the code can be returned as it
    // is; the same holds for the intervals in the default branch.
    case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_TYPE_TIMESTAMP: return sqlType;
    case SQL_BIT: return SQL_C_BIT;
    case SQL_TINYINT: return SQL_C_TINYINT;
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY: return SQL_C_BINARY;
    // DECIMAL, NUMERIC, BIGINT and the text types, wide ones included, end here as SQL_C_CHAR.
    default: return isIntervalCode(sqlType) ? sqlType : SQL_C_CHAR;
  }
}

bool baseFetchConversionAllowed(SQLSMALLINT sqlType, SQLSMALLINT cType) {
  // A text column may go to any C type, since only the value itself can show whether it converts.
  // SQL_C_DEFAULT can pass unresolved because BaseMapSqlTypeToCType picks an allowed type for each
  // SQL type.
  if (cType == SQL_C_CHAR || cType == SQL_C_DEFAULT || cType == SQL_C_BINARY || isTextSqlType(sqlType)) return true;
  // INTEGER may be fetched as SQL_C_INTERVAL_DAY (103) but not as day-to-hour (108), because one
  // number cannot fill two fields.
  if (isExactNumericSqlType(sqlType)) return isNumberCType(cType) || isSingleFieldInterval(cType);
  if (isApproximateOrBitSqlType(sqlType)) return isNumberCType(cType);
  switch (sqlType) {
    case SQL_TYPE_DATE: return cType == SQL_C_TYPE_DATE || cType == SQL_C_TYPE_TIMESTAMP;
    case SQL_TYPE_TIME: return cType == SQL_C_TYPE_TIME || cType == SQL_C_TYPE_TIMESTAMP;
    case SQL_TYPE_TIMESTAMP:
      return cType == SQL_C_TYPE_DATE || cType == SQL_C_TYPE_TIME || cType == SQL_C_TYPE_TIMESTAMP;
    case SQL_INTERVAL_YEAR: case SQL_INTERVAL_MONTH:
      // A single-field interval is one number, so SQL_INTERVAL_YEAR can be fetched as SQL_C_LONG
      // or into any year-month interval, but not as SQL_C_DOUBLE.
      return isIntegerLikeCType(cType) || isYearMonthInterval(cType);
    case SQL_INTERVAL_DAY: case SQL_INTERVAL_HOUR: case SQL_INTERVAL_MINUTE: case SQL_INTERVAL_SECOND:
      return isIntegerLikeCType(cType) || isDayTimeInterval(cType);
    case SQL_INTERVAL_YEAR_TO_MONTH: return isYearMonthInterval(cType);
    // The day-time intervals of several fields arrive here, and so does every SQL type not handled
    // above; the first test turns the latter away.
    default: return isDayTimeInterval(sqlType) && isDayTimeInterval(cType);
  }
}

bool baseParameterConversionAllowed(SQLSMALLINT cType, SQLSMALLINT sqlType) {
  // Wide text converts as its ANSI form does.
  if (isTextSqlType(sqlType) || cType == SQL_C_CHAR || cType == SQL_C_WCHAR || cType == SQL_C_DEFAULT ||
      cType == SQL_C_BINARY)
    return true;
  bool exactOrApproximate = isExactNumericSqlType(sqlType) || sqlType == SQL_FLOAT || sqlType == SQL_REAL ||
                            sqlType == SQL_DOUBLE;
  // Among the number types only the integer-like ones may fill an interval: SQL_C_LONG to
  // SQL_INTERVAL_DAY passes, SQL_C_DOUBLE to the same type fails on the next line.
  if (isIntegerLikeCType(cType)) return exactOrApproximate || sqlType == SQL_BIT || isSingleFieldInterval(sqlType);
  if (cType == SQL_C_FLOAT || cType == SQL_C_DOUBLE || cType == SQL_C_BIT) return exactOrApproximate || sqlType == SQL_BIT;
  // Used for interval C types, which convert to exact numbers only: SQL_C_INTERVAL_DAY may go to
  // SQL_INTEGER but not to SQL_DOUBLE or SQL_BIT.
  bool exactOnly = sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL || sqlType == SQL_INTEGER ||
                   sqlType == SQL_SMALLINT || sqlType == SQL_TINYINT || sqlType == SQL_BIGINT;
  switch (cType) {
    case SQL_C_TYPE_DATE: return sqlType == SQL_TYPE_DATE || sqlType == SQL_TYPE_TIMESTAMP;
    case SQL_C_TYPE_TIME: return sqlType == SQL_TYPE_TIME || sqlType == SQL_TYPE_TIMESTAMP;
    case SQL_C_TYPE_TIMESTAMP:
      return sqlType == SQL_TYPE_DATE || sqlType == SQL_TYPE_TIME || sqlType == SQL_TYPE_TIMESTAMP;
    case SQL_C_INTERVAL_YEAR: case SQL_C_INTERVAL_MONTH: return exactOnly || isYearMonthInterval(sqlType);
    case SQL_C_INTERVAL_DAY: case SQL_C_INTERVAL_HOUR: case SQL_C_INTERVAL_MINUTE: case SQL_C_INTERVAL_SECOND:
      return exactOnly || isDayTimeInterval(sqlType);
    case SQL_C_INTERVAL_YEAR_TO_MONTH: return isYearMonthInterval(sqlType);
    default: return isDayTimeInterval(cType) && isDayTimeInterval(sqlType);
  }
}

QeStatus baseCheckFetchConversion(SQLUSMALLINT column, SQLSMALLINT sqlType, SQLSMALLINT cType) {
  if (baseFetchConversionAllowed(sqlType, cType)) return kQeSuccess;
  addOdbcError(kState07006, 6010) << column << sqlType << cType;
  return kQeFailure;
}

QeStatus baseCheckParameterConversion(SQLUSMALLINT parameter, SQLSMALLINT cType, SQLSMALLINT sqlType) {
  if (baseParameterConversionAllowed(cType, sqlType)) return kQeSuccess;
  // The type codes follow the direction of the data: C type first here, SQL type first in the
  // fetch check. The message texts depend on that order.
  addOdbcError(kState07006, 6011) << parameter << cType << sqlType;
  return kQeFailure;
}
