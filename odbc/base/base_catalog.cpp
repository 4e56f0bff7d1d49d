// Serving a catalog result row by row, its fixed layouts, and the rules
// that derive a type's size, scale and radix where the source gives none.
#include "base_catalog.h"

#include "base_column_convert.h"
#include "base_error.h"

namespace {
// Holds the column layouts of the catalog results and serves a result's rows from memory. A
// BaseCatalogInfo pairs a layout with its rows; nextRow or setRow moves the shared position, and
// getData converts one cell of that row, so a move must come before any read. Cells and layout
// entries are matched by index alone. The free functions below work without that state: they
// derive sizes, lengths, scales, radixes and type codes from an SQL type code.
constexpr SQLSMALLINT kYes = SQL_NULLABLE;
constexpr SQLSMALLINT kNo = SQL_NO_NULLS;

bool isCharacterOrBinary(SQLSMALLINT type) {
  return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR || type == SQL_BINARY ||
         type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}
bool isDateOrTime(SQLSMALLINT type) {
  return type == SQL_DATE || type == SQL_TIME || type == SQL_TYPE_DATE || type == SQL_TYPE_TIME;
}
// Covers the concise ODBC interval codes, from 101 for a year to 113 for minute to second.
bool isInterval(SQLSMALLINT type) { return type >= 101 && type <= 113; }
}  // namespace

const BaseCatalogColumn kTablesLayout[5] = {
    {"TABLE_CAT", SQL_VARCHAR, kYes, 128}, {"TABLE_SCHEM", SQL_VARCHAR, kYes, 128},
    {"TABLE_NAME", SQL_VARCHAR, kYes, 128}, {"TABLE_TYPE", SQL_VARCHAR, kYes, 128},
    {"REMARKS", SQL_VARCHAR, kYes, 254},
};

// Rows must be filled in exactly this order, since getData takes the type of cell n from entry n.
// An entry added in the middle would shift the meaning of every later cell.
const BaseCatalogColumn kColumnsLayout[18] = {
    {"TABLE_CAT", SQL_VARCHAR, kYes, 128},     {"TABLE_SCHEM", SQL_VARCHAR, kYes, 128},
    {"TABLE_NAME", SQL_VARCHAR, kNo, 128},     {"COLUMN_NAME", SQL_VARCHAR, kNo, 128},
    {"DATA_TYPE", SQL_SMALLINT, kNo, 0},       {"TYPE_NAME", SQL_VARCHAR, kNo, 128},
    {"COLUMN_SIZE", SQL_INTEGER, kYes, 0},     {"BUFFER_LENGTH", SQL_INTEGER, kYes, 0},
    {"DECIMAL_DIGITS", SQL_SMALLINT, kYes, 0}, {"NUM_PREC_RADIX", SQL_SMALLINT, kYes, 0},
    {"NULLABLE", SQL_SMALLINT, kNo, 0},        {"REMARKS", SQL_VARCHAR, kYes, 254},
    {"COLUMN_DEF", SQL_VARCHAR, kYes, 254},    {"SQL_DATA_TYPE", SQL_SMALLINT, kNo, 0},
    {"DATETIME_CODE", SQL_INTEGER, kYes, 0},   {"CHAR_OCTET_LENGTH", SQL_INTEGER, kYes, 0},
    {"ORDINAL_POSITION", SQL_INTEGER, kNo, 0}, {"IS_NULLABLE", SQL_VARCHAR, kYes, 254},
};

const BaseCatalogColumn kStatisticsLayout[13] = {
    {"TABLE_CAT", SQL_VARCHAR, kYes, 128},       {"TABLE_SCHEM", SQL_VARCHAR, kYes, 128},
    {"TABLE_NAME", SQL_VARCHAR, kNo, 128},       {"NON_UNIQUE", SQL_SMALLINT, kYes, 0},
    {"INDEX_QUALIFIER", SQL_VARCHAR, kYes, 128}, {"INDEX_NAME", SQL_VARCHAR, kYes, 128},
    {"TYPE", SQL_SMALLINT, kNo, 0},              {"ORDINAL_POSITION", SQL_SMALLINT, kYes, 0},
    {"COLUMN_NAME", SQL_VARCHAR, kYes, 128},     {"ASC_OR_DESC", SQL_CHAR, kYes, 1},
    {"CARDINALITY", SQL_INTEGER, kYes, 0},       {"PAGES", SQL_INTEGER, kYes, 0},
    {"FILTER_CONDITION", SQL_VARCHAR, kYes, 128},
};

const BaseCatalogColumn kSpecialColumnsLayout[8] = {
    {"SCOPE", SQL_SMALLINT, kYes, 0},        {"COLUMN_NAME", SQL_VARCHAR, kNo, 128},
    {"DATA_TYPE", SQL_SMALLINT, kNo, 0},     {"TYPE_NAME", SQL_VARCHAR, kNo, 128},
    {"COLUMN_SIZE", SQL_INTEGER, kYes, 0},   {"BUFFER_LENGTH", SQL_INTEGER, kYes, 0},
    {"DECIMAL_DIGITS", SQL_SMALLINT, kYes, 0}, {"PSEUDO_COLUMN", SQL_SMALLINT, kYes, 0},
};

const BaseCatalogColumn kTypeInfoLayout[19] = {
    {"TYPE_NAME", SQL_VARCHAR, kNo, 128},         {"DATA_TYPE", SQL_SMALLINT, kNo, 0},
    {"COLUMN_SIZE", SQL_INTEGER, kYes, 0},        {"LITERAL_PREFIX", SQL_VARCHAR, kYes, 128},
    {"LITERAL_SUFFIX", SQL_VARCHAR, kYes, 128},   {"CREATE_PARAMS", SQL_VARCHAR, kYes, 128},
    {"NULLABLE", SQL_SMALLINT, kNo, 0},           {"CASE_SENSITIVE", SQL_SMALLINT, kNo, 0},
    {"SEARCHABLE", SQL_SMALLINT, kNo, 0},         {"UNSIGNED_ATTRIBUTE", SQL_SMALLINT, kYes, 0},
    {"FIXED_PREC_SCALE", SQL_SMALLINT, kNo, 0},   {"AUTO_UNIQUE", SQL_SMALLINT, kYes, 0},
    {"LOCAL_TYPE_NAME", SQL_VARCHAR, kYes, 128},  {"MINIMUM_SCALE", SQL_SMALLINT, kYes, 0},
    {"MAXIMUM_SCALE", SQL_SMALLINT, kYes, 0},     {"SQL_DATA_TYPE", SQL_SMALLINT, kNo, 0},
    {"SQL_DATETIME_SUB", SQL_SMALLINT, kYes, 0},  {"NUM_PREC_RADIX", SQL_INTEGER, kYes, 0},
    {"INTERVAL_PRECISION", SQL_SMALLINT, kYes, 0},
};

// At the end the position stays on the last row instead of passing it. With two rows it goes 0, 1,
// 2, and the third call sets end and leaves 2. An empty result ends at once with the position
// still 0.
QeStatus BaseCatalogInfo::nextRow(bool& end) {
  end = position >= static_cast<SQLLEN>(rows.size());
  if (!end) ++position;
  return kQeSuccess;
}

QeStatus BaseCatalogInfo::setRow(SQLLEN row, uint16_t& status) {
  // A row outside the result is reported through the status, not as a failure, and the position
  // does not move.
  if (row < 1 || row > static_cast<SQLLEN>(rows.size())) {
    status = SQL_ROW_NOROW;
    return kQeSuccess;
  }
  position = row;
  status = SQL_ROW_SUCCESS;
  return kQeSuccess;
}

QeStatus BaseCatalogInfo::getData(uint16_t column, SQLSMALLINT cType, BaseOutString& out, SQLLEN pieceOffset,
                                  bool odbc3) const {
  // Position 0 means that no row was fetched yet, so there is no current row to read.
  if (position < 1 || position > static_cast<SQLLEN>(rows.size())) {
    addOdbcError(kState24000);
    return kQeFailure;
  }
  if (column < 1 || column > columnCount) {
    addOdbcError(kState07009);
    return kQeFailure;
  }
  const BaseCatalogRow& row = rows[static_cast<size_t>(position - 1)];
  SQLSMALLINT sqlType = layout[column - 1].sqlType;
  // A row may hold fewer cells than the layout has columns; the cells it lacks read as null.
  const BaseCatalogValue* value = column <= row.size() ? &row[column - 1] : nullptr;
  if (value == nullptr || value->isNull)
    return baseValueToApplication(kInternalChar, nullptr, 0, sqlType, cType, out, pieceOffset, odbc3);
  if (value->isText)
    return baseValueToApplication(kInternalChar, value->text.data(), static_cast<SQLLEN>(value->text.size()),
                                  sqlType, cType, out, pieceOffset, odbc3);
  if (sqlType == SQL_SMALLINT) {
    // The number is narrowed into a variable of its own because the conversion receives its
    // address and size, which must agree with the two-byte internal type.
    auto number = static_cast<int16_t>(value->number);
    return baseValueToApplication(kInternalSShort, &number, sizeof number, sqlType, cType, out, pieceOffset, odbc3);
  }
  int32_t number = value->number;
  return baseValueToApplication(kInternalSLong, &number, sizeof number, sqlType, cType, out, pieceOffset, odbc3);
}

// The types with a fixed size ignore the given one: INTEGER is 10 whatever the source said. Types
// not listed, such as the character types and NUMERIC, keep the given size.
int32_t deducePrecision(SQLSMALLINT sqlType, int32_t size, int mode) {
  switch (sqlType) {
    case SQL_INTEGER:
    case SQL_DATE:
    case SQL_TYPE_DATE:
      return 10;
    case SQL_SMALLINT:
      return 5;
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return 15;
    case SQL_REAL:
      return 7;
    case SQL_TIME:
    case SQL_TYPE_TIME:
      return 8;
    case SQL_BIT:
      return 1;
    case SQL_TINYINT:
      return 3;
    case SQL_BIGINT:
      // Mode 0 counts the 19 digits alone and mode 2 trusts the source; any other mode gives 20.
      return mode == 2 ? size : (mode == 0 ? 19 : 20);
    default:
      return size;
  }
}

// Character and binary types take their size as the length, and the fixed types ignore what was
// given. The given length counts only for NUMERIC and DECIMAL, when it is not 0, and for types not
// listed.
int32_t deduceBufferLength(SQLSMALLINT sqlType, int32_t size, int32_t scale, int32_t givenLength) {
  if (isCharacterOrBinary(sqlType)) return size;
  if (isInterval(sqlType)) return 28;
  switch (sqlType) {
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      if (givenLength != 0) return givenLength;
      // The length is that of the number written as text. Size 5 with scale 2 gives 7, for the
      // digits, a sign and a point. Scale 0 needs no point and gives 6. Scale -3 gives 5 + 3 + 1 =
      // 9, since three zeros follow the digits.
      return scale > 0 ? size + 2 : size - scale + 1;
    case SQL_INTEGER:
    case SQL_REAL:
      return 4;
    case SQL_SMALLINT:
      return 2;
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return 8;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
      return 6;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
      return 16;
    case SQL_BIT:
    case SQL_TINYINT:
      return 1;
    case SQL_BIGINT:
      return 20;
    default:
      return givenLength;
  }
}

// Exact whole-number types have the scale 0, while types to which a scale does not apply get
// kCatalogNoValue, which stands for null. NUMERIC, DECIMAL, timestamps and intervals keep the
// scale they came with.
int32_t deduceScale(SQLSMALLINT sqlType, int32_t scale) {
  if (isCharacterOrBinary(sqlType) || isDateOrTime(sqlType)) return kCatalogNoValue;
  switch (sqlType) {
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
      return kCatalogNoValue;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_BIGINT:
      return 0;
    default:
      return scale;
  }
}

int32_t deduceRadix(SQLSMALLINT sqlType, int32_t radix) {
  switch (sqlType) {
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_BIGINT:
      return 10;
    default:
      break;
  }
  if (isCharacterOrBinary(sqlType) || isDateOrTime(sqlType) || sqlType == SQL_TIMESTAMP ||
      sqlType == SQL_TYPE_TIMESTAMP)
    return kCatalogNoValue;
  // Reached by intervals and by types not named above.
  return radix;
}

SQLSMALLINT catalogVerboseType(SQLSMALLINT sqlType) {
  // The codes 91 to 93 are the ODBC 3 date, time and timestamp. The older codes 9 to 11 are not
  // translated here and come back unchanged.
  if (sqlType >= 91 && sqlType <= 93) return SQL_DATETIME;
  if (isInterval(sqlType)) return SQL_INTERVAL;
  return sqlType;
}

SQLSMALLINT catalogDatetimeSub(SQLSMALLINT sqlType) {
  // The subcode is the distance from the base of its group: timestamp 93 gives 3, and interval 101
  // gives 1.
  if (sqlType >= 91 && sqlType <= 93) return static_cast<SQLSMALLINT>(sqlType - 90);
  if (isInterval(sqlType)) return static_cast<SQLSMALLINT>(sqlType - 100);
  return 0;
}

SQLSMALLINT catalogOdbc2Type(SQLSMALLINT sqlType, bool odbc3) {
  // Subtracting 82 turns 91, 92 and 93 into 9, 10 and 11, the ODBC 2 codes for date, time and
  // timestamp.
  if (!odbc3 && sqlType >= 91 && sqlType <= 93) return static_cast<SQLSMALLINT>(sqlType - 82);
  return sqlType;
}
