// Merging the types of a union's columns. Text meets text (CHAR of one
// length stays CHAR, anything else becomes VARCHAR of the larger length),
// the exact numbers meet as the wider integer or a DECIMAL with room for
// both, any floating type makes DOUBLE, dates meet dates and timestamps,
// bytes meet bytes; long values meet only themselves.
#include "flat_union_types.h"

#include <algorithm>

#include "flat_parse_table.h"

namespace {

bool isIntegerType(int16_t type) {
  return type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_BIT || type == SQL_TINYINT ||
         type == SQL_BIGINT;
}
bool isDecimalType(int16_t type) { return type == SQL_NUMERIC || type == SQL_DECIMAL; }
bool isFloatingType(int16_t type) { return type == SQL_FLOAT || type == SQL_REAL || type == SQL_DOUBLE; }
bool isCharacterType(int16_t type) {
  return type == SQL_CHAR || type == SQL_VARCHAR || type == kFlatTypeTextConstant;
}
bool isDateType(int16_t type) { return type == SQL_TYPE_DATE || type == SQL_DATE; }
bool isTimeType(int16_t type) { return type == SQL_TYPE_TIME || type == SQL_TIME; }
bool isTimestampType(int16_t type) { return type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP; }

// The integer digits an integer type holds.
SQLULEN integerDigits(int16_t type) {
  switch (type) {
    case SQL_BIGINT: return 20;
    case SQL_INTEGER: return 10;
    case SQL_SMALLINT: return 5;
    case SQL_TINYINT: return 3;
    default: return 1;  // BIT
  }
}

int integerRank(int16_t type) {
  switch (type) {
    case SQL_BIGINT: return 4;
    case SQL_INTEGER: return 3;
    case SQL_SMALLINT: return 2;
    case SQL_TINYINT: return 1;
    default: return 0;  // BIT
  }
}

void becomeDouble(FlatColumnDesc* t) {
  t->sqlType = SQL_DOUBLE;
  t->precision = 15;
}

bool mergeNumeric(FlatColumnDesc* t, const FlatColumnDesc& u) {
  if (isFloatingType(t->sqlType) || isFloatingType(u.sqlType)) {
    if (!(isFloatingType(u.sqlType) || isIntegerType(u.sqlType) || isDecimalType(u.sqlType))) return false;
    becomeDouble(t);
    return true;
  }
  if (isDecimalType(t->sqlType)) {
    // Without a scale in the column description every decimal has scale 0:
    // the larger count of integer digits holds both.
    if (isDecimalType(u.sqlType)) t->precision = std::max(t->precision, u.precision);
    else if (isIntegerType(u.sqlType)) t->precision = std::max(t->precision, integerDigits(u.sqlType));
    else return false;
    return true;
  }
  if (!isIntegerType(t->sqlType)) return false;
  if (isDecimalType(u.sqlType)) {
    t->precision = std::max(u.precision, integerDigits(t->sqlType));
    t->sqlType = SQL_DECIMAL;
    return true;
  }
  if (!isIntegerType(u.sqlType)) return false;
  if (integerRank(u.sqlType) > integerRank(t->sqlType)) t->sqlType = u.sqlType;
  t->precision = std::max(t->precision, u.precision);
  return true;
}

bool mergeBinary(FlatColumnDesc* t, const FlatColumnDesc& u) {
  if (u.sqlType == kFlatTypeTextConstant) {
    // An untyped text constant is hexadecimal text: two digits a byte.
    t->sqlType = SQL_VARBINARY;
    t->precision = std::max(t->precision, u.precision / 2);
    return true;
  }
  if (u.sqlType != SQL_BINARY && u.sqlType != SQL_VARBINARY) return false;
  if (!(t->sqlType == SQL_BINARY && u.sqlType == SQL_BINARY && t->precision == u.precision))
    t->sqlType = SQL_VARBINARY;
  t->precision = std::max(t->precision, u.precision);
  return true;
}

}  // namespace

bool flatMergeUnionType(FlatColumnDesc* t, const FlatColumnDesc& u) {
  if (u.sqlType == kFlatTypeAny) return true;
  if (t->sqlType == kFlatTypeAny) {
    t->sqlType = u.sqlType;
    t->precision = u.precision;
    return true;
  }
  int16_t type = t->sqlType;
  if (type == SQL_CHAR || type == SQL_VARCHAR) {
    if (!isCharacterType(u.sqlType)) return false;
    if (!(type == SQL_CHAR && u.sqlType == SQL_CHAR && t->precision == u.precision)) t->sqlType = SQL_VARCHAR;
    t->precision = std::max(t->precision, u.precision);
    return true;
  }
  if (type == kFlatTypeTextConstant) {
    if (isCharacterType(u.sqlType)) {
      if (u.sqlType != kFlatTypeTextConstant) t->sqlType = SQL_VARCHAR;
      t->precision = std::max(t->precision, u.precision);
      return true;
    }
    if (u.sqlType != SQL_BINARY && u.sqlType != SQL_VARBINARY) return false;
    t->sqlType = SQL_VARBINARY;
    t->precision = std::max(u.precision, t->precision / 2);
    return true;
  }
  if (isIntegerType(type) || isDecimalType(type) || isFloatingType(type)) return mergeNumeric(t, u);
  if (isDateType(type) || isTimeType(type)) {
    bool same = isDateType(type) ? isDateType(u.sqlType) : isTimeType(u.sqlType);
    if (same) return true;
    if (!isTimestampType(u.sqlType)) return false;
    t->sqlType = u.sqlType;
    t->precision = std::max(t->precision, u.precision);
    return true;
  }
  if (isTimestampType(type)) return isDateType(u.sqlType) || isTimestampType(u.sqlType);
  if (type == SQL_BINARY || type == SQL_VARBINARY) return mergeBinary(t, u);
  if (type == SQL_LONGVARCHAR || type == SQL_LONGVARBINARY) return u.sqlType == type;
  return false;
}

void flatResolveColumnType(FlatColumnDesc* column) {
  if (column->sqlType == kFlatTypeAny) {
    column->sqlType = SQL_VARCHAR;
    column->precision = 1;
  } else if (column->sqlType == kFlatTypeTextConstant) {
    column->sqlType = SQL_VARCHAR;
  }
}
