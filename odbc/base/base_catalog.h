// Catalog results of a statement: what SQLTables, SQLColumns, SQLStatistics,
// SQLSpecialColumns and SQLGetTypeInfo answer. A result is held in memory
// whole: the fixed layout of its columns, its rows (nulls, numbers and
// texts) and the position of the row last delivered. The statement serves
// it through its ordinary fetch and SQLGetData path instead of the engine.
// Also the rows of a connection's data type table and the rules that derive
// sizes, scales and radixes of a type where the engine gives none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base_out_string.h"
#include "qe_status.h"

struct BaseCatalogColumn {
  const char* name;
  SQLSMALLINT sqlType;
  SQLSMALLINT nullable;
  SQLULEN length;  // described length of character columns, else 0
};

struct BaseCatalogValue {
  bool isNull = true;
  bool isText = false;
  int32_t number = 0;
  std::string text;

  static BaseCatalogValue ofText(std::string value) {
    BaseCatalogValue result;
    result.isNull = false;
    result.isText = true;
    result.text = std::move(value);
    return result;
  }
  static BaseCatalogValue ofNumber(int32_t value) {
    BaseCatalogValue result;
    result.isNull = false;
    result.number = value;
    return result;
  }
};
using BaseCatalogRow = std::vector<BaseCatalogValue>;

enum BaseCatalogKind : int32_t {
  kCatalogGetTypes = 0,
  kCatalogColumns = 2,
  kCatalogSpecialColumns = 7,
  kCatalogStatistics = 8,
  kCatalogTables = 10,
  // The key, column privilege and procedure functions: the databases have none.
  kCatalogNoObjects = 11,
  kCatalogTablePrivileges = 12,
  kCatalogPrimaryKeys = 13,
};

// One name argument of a catalog function as the application gave it, with
// its kind (the SQLGetInfo limit of its length), whether it is a search
// pattern and whether it may not be null.
struct BaseCatalogName {
  SQLCHAR* text;
  SQLSMALLINT length;
  uint16_t kind;
  bool pattern;
  bool required;
};

// One name argument after normalisation: the literal name (escapes
// removed) and, for search-pattern arguments, the pattern. An absent
// argument matches everything.
struct BaseCatalogArgument {
  bool present = false;
  std::string value;
  bool hasPattern = false;
  std::string pattern;
};

// Modes of SQLTables.
enum BaseTablesMode : int32_t {
  kTablesList = 0,
  kTablesSchemas = 1,
  kTablesCatalogs = 2,
  kTablesTypes = 3,
};

class BaseCatalogInfo {
 public:
  BaseCatalogInfo(BaseCatalogKind kind, const BaseCatalogColumn* layout, uint16_t columnCount)
      : kind(kind), layout(layout), columnCount(columnCount) {}

  // The next row: end once every row was delivered.
  QeStatus nextRow(bool& end);
  // Row `row` (from 1); SQL_ROW_NOROW beyond the last.
  QeStatus setRow(SQLLEN row, uint16_t& status);
  // One column of the current row through the output, from `pieceOffset`.
  QeStatus getData(uint16_t column, SQLSMALLINT cType, BaseOutString& out, SQLLEN pieceOffset, bool odbc3) const;

  BaseCatalogKind kind;
  const BaseCatalogColumn* layout;
  uint16_t columnCount;
  BaseCatalogArgument catalog;
  BaseCatalogArgument schema;
  BaseCatalogArgument table;
  BaseCatalogArgument column;
  // SQLTables: the mode and the table types asked for (bit 0x80: the
  // base layer's own call, no types).
  BaseTablesMode mode = kTablesList;
  uint32_t typeMask = 0;
  // SQLStatistics: SQL_INDEX_UNIQUE or SQL_INDEX_ALL.
  uint16_t unique = SQL_INDEX_ALL;
  // SQLSpecialColumns' arguments as the application gave them.
  uint16_t identifierType = SQL_BEST_ROWID;
  uint16_t scope = 0;
  uint16_t nullable = SQL_NULLABLE;
  std::vector<BaseCatalogRow> rows;
  SQLLEN position = 0;  // row last delivered, from 1; 0 before the first
};

// The result layouts.
extern const BaseCatalogColumn kTablesLayout[5];
extern const BaseCatalogColumn kColumnsLayout[18];
extern const BaseCatalogColumn kStatisticsLayout[13];
extern const BaseCatalogColumn kSpecialColumnsLayout[8];
extern const BaseCatalogColumn kTypeInfoLayout[19];

// One row of a connection's data type table.
struct BaseTypeInfo {
  const char* typeName;
  uint16_t localTypeName;  // driver string, 0 none
  int16_t sqlType;
  int32_t columnSize;  // 0 gives null
  const char* literalPrefix;
  const char* literalSuffix;
  uint16_t createParams;  // driver string, 0 none
  int16_t nullable;
  int16_t searchable;
  uint8_t flags;  // bit 0 unsigned, bit 2 case sensitive, bit 3 fixed precision and scale, bit 4 auto unique
  int16_t minimumScale;
  int16_t maximumScale;
  int16_t intervalPrecision;
};
constexpr uint8_t kTypeUnsigned = 0x1;
constexpr uint8_t kTypeCaseSensitive = 0x4;
constexpr uint8_t kTypeFixedPrecScale = 0x8;
constexpr uint8_t kTypeAutoUnique = 0x10;

// No scale, no radix: the column gives null.
constexpr int32_t kCatalogNoValue = 0x7FFF;

// Derivations for a type where the source gives 0 (mode 2: BIGINT keeps
// its size).
int32_t deducePrecision(SQLSMALLINT sqlType, int32_t size, int mode);
int32_t deduceBufferLength(SQLSMALLINT sqlType, int32_t size, int32_t scale, int32_t givenLength);
int32_t deduceScale(SQLSMALLINT sqlType, int32_t scale);
int32_t deduceRadix(SQLSMALLINT sqlType, int32_t radix);
// SQL_DATA_TYPE and SQL_DATETIME_SUB of a concise type (null: 0 sub).
SQLSMALLINT catalogVerboseType(SQLSMALLINT sqlType);
SQLSMALLINT catalogDatetimeSub(SQLSMALLINT sqlType);
// Dates, times and timestamps as ODBC 2 applications know them.
SQLSMALLINT catalogOdbc2Type(SQLSMALLINT sqlType, bool odbc3);
