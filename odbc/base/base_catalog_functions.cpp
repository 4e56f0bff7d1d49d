// SQLTables, SQLColumns, SQLStatistics and SQLGetTypeInfo: the arguments
// are normalised, the engine gives its rows for them, and the base layer
// completes the derived columns, keeps the rows that match the search
// patterns and sorts them into the order ODBC defines.
#include <algorithm>
#include <cstring>

#include "base_logon_connection.h"
#include "base_statement.h"
#include "qe_text.h"

namespace {

constexpr uint16_t kKindCatalog = 34;
constexpr uint16_t kKindSchema = 32;
constexpr uint16_t kKindTable = 35;
constexpr uint16_t kKindColumn = 30;
constexpr uint16_t kInfoNullCollation = 85;
// Lies outside the seven type bits of kMaskAllTypes, so an internal listing can be told apart from
// any mask a type list gives; 0x80 & 0x7F is 0.
constexpr uint32_t kMaskInternal = 0x80;
constexpr uint32_t kMaskAllTypes = 0x7F;
constexpr uint32_t kWa2ReverseTypeOrder = 0x4;

// SQL_NTS makes the text be measured up to its terminator, so it must not be null then; any other
// negative length counts as zero characters.
size_t rawLength(const SQLCHAR* text, SQLSMALLINT length) {
  if (length == SQL_NTS) return std::strlen(reinterpret_cast<const char*>(text));
  return length < 0 ? 0 : static_cast<size_t>(length);
}
// A null pointer is not a percent. "%" matches with length 1 and with SQL_NTS, while "%%" or "%A"
// stays an ordinary pattern.
bool isExactlyPercent(const SQLCHAR* text, SQLSMALLINT length) {
  return text != nullptr && rawLength(text, length) == 1 && text[0] == '%';
}
// Null and empty are kept apart: a null argument gives false here, so it never selects one of the
// special listings that need an empty string.
bool isEmptyName(const SQLCHAR* text, SQLSMALLINT length) {
  return text != nullptr && rawLength(text, length) == 0;
}

// The deducing helpers and the type table mark a missing value with a number; the caller passes
// that marker as none and it becomes a null cell.
BaseCatalogValue numberOrNull(int32_t number, int32_t none) {
  return number == none ? BaseCatalogValue{} : BaseCatalogValue::ofNumber(number);
}
// Null reads as 0, so the tests and sorts built on this cannot tell a null cell from a stored 0.
int32_t numberOf(const BaseCatalogValue& value) { return value.isNull ? 0 : value.number; }

// Names compare in the international order; a null before any text.
int compareNames(const BaseCatalogValue& left, const BaseCatalogValue& right) {
  // Two nulls are equal and a single null is the smaller one, which keeps the ordering consistent
  // for the sorts.
  if (left.isNull || right.isNull) return left.isNull == right.isNull ? 0 : (left.isNull ? -1 : 1);
  return strCompareIntl(left.text.data(), left.text.size(), right.text.data(), right.text.size());
}
// Plain byte order, with nulls treated as in compareNames. It orders the table types and decides
// whether two rows belong to the same table, where a difference in case counts.
int compareBytes(const BaseCatalogValue& left, const BaseCatalogValue& right) {
  if (left.isNull || right.isNull) return left.isNull == right.isNull ? 0 : (left.isNull ? -1 : 1);
  return left.text.compare(right.text);
}

// The seven table types of a type list and their mask bits.
struct TableType {
  // The spelling looked for in an application's type list and in the engine's rows.
  const char* listName;
  // The spelling put into the rows of the type listing; it differs from listName only by the
  // underscore in the two temporary types.
  const char* rowName;
  uint32_t bit;
};
constexpr TableType kTableTypes[] = {
    {"TABLE", "TABLE", 0x1},        {"SYSTEM TABLE", "SYSTEM TABLE", 0x4},
    {"SYNONYM", "SYNONYM", 0x10},   {"VIEW", "VIEW", 0x2},
    {"ALIAS", "ALIAS", 0x8},        {"GLOBAL TEMPORARY", "GLOBAL_TEMPORARY", 0x20},
    {"LOCAL TEMPORARY", "LOCAL_TEMPORARY", 0x40},
};

// Turns a comma separated type list into mask bits. No list, a zero length or an empty terminated
// string asks for all seven types. The match is case-sensitive and unknown names add no bit:
// "'TABLE', VIEW" gives 0x1 | 0x2 = 0x3, and a list of unknown names alone gives 0.
uint32_t tableTypeMask(const SQLCHAR* types, SQLSMALLINT length) {
  if (types == nullptr || length == 0 || (length == SQL_NTS && types[0] == 0)) return kMaskAllTypes;
  std::string list(reinterpret_cast<const char*>(types), rawLength(types, length));
  uint32_t mask = 0;
  size_t start = 0;
  // The test admits start == list.size(), so a trailing comma yields one last empty item; it
  // matches no type, and the search for a further comma then ends the loop.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t first = item.find_first_not_of(" \t");
    size_t last = item.find_last_not_of(" \t");
    item = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
    // Blanks go first so that the quotes stand at the ends. The size test keeps a lone quote from
    // serving as both the opening and the closing one.
    if (item.size() >= 2 && item.front() == '\'' && item.back() == '\'') item = item.substr(1, item.size() - 2);
    for (const TableType& type : kTableTypes) {
      if (item == type.listName) mask |= type.bit;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return mask;
}

// Whether a row's type is one of the known names whose bit is clear.
bool isUnaskedType(const BaseCatalogValue& type, uint32_t mask) {
  // A null type, like a name not in kTableTypes, is never unasked, so types particular to a data
  // source pass whatever the list says. With mask 0x3 a SYNONYM row is unasked because bit 0x10 is
  // clear.
  if (type.isNull) return false;
  for (const TableType& tableType : kTableTypes) {
    if (type.text == tableType.listName) return (mask & tableType.bit) == 0;
  }
  return false;
}

}  // namespace

// ---- SQLTables ----

QeStatus BaseStatement::tablesInternal(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                       SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                       SQLCHAR* types, SQLSMALLINT typesLength, bool internal,
                                       std::unique_ptr<BaseCatalogInfo>& result) {
  // Picks the listing from the raw arguments, has executeTables fill info.rows, then filters,
  // sorts and removes duplicates. The result object exists even when a later step fails, so
  // callers must go by the returned status and not by the pointer.
  result = std::make_unique<BaseCatalogInfo>(kCatalogTables, kTablesLayout, 5);
  BaseCatalogInfo& info = *result;
  // The special listings need explicit empty strings: "%", "", "" asks for catalogs, "", "%", ""
  // for schemas, and three empty names with types "%" for table types. If one of the names is null
  // instead, the call is an ordinary table listing.
  if (isExactlyPercent(catalog, catalogLength) && isEmptyName(schema, schemaLength) &&
      isEmptyName(table, tableLength)) {
    info.mode = kTablesCatalogs;
    // A zero for this information type means the data source has no catalogs to list, so the call
    // ends before the engine is asked. The schema branch does the same.
    if (catalogInfoNumber(kKindCatalog) == 0) {
      addOdbcError(kStateHYC00);
      return kQeFailure;
    }
  } else if (isEmptyName(catalog, catalogLength) && isExactlyPercent(schema, schemaLength) &&
             isEmptyName(table, tableLength)) {
    info.mode = kTablesSchemas;
    if (catalogInfoNumber(kKindSchema) == 0) {
      addOdbcError(kStateHYC00);
      return kQeFailure;
    }
  } else if (isEmptyName(catalog, catalogLength) && isEmptyName(schema, schemaLength) &&
             isEmptyName(table, tableLength) && isExactlyPercent(types, typesLength)) {
    info.mode = kTablesTypes;
  } else {
    info.mode = kTablesList;
    if (prepareCatalogArgument(catalog, catalogLength, kKindCatalog, true, false, info.catalog) != kQeSuccess ||
        prepareCatalogArgument(schema, schemaLength, kKindSchema, true, true, info.schema) != kQeSuccess ||
        prepareCatalogArgument(table, tableLength, kKindTable, true, true, info.table) != kQeSuccess)
      return kQeFailure;
    // An internal call ignores the type list. Its mask holds none of the seven type bits, and the
    // filter below lets every type through for it.
    info.typeMask = internal ? kMaskInternal : tableTypeMask(types, typesLength);
  }
  if (executeTables(info) != kQeSuccess) return kQeFailure;
  std::vector<BaseCatalogRow> rows;
  // The engine's rows are moved aside so that info.rows starts empty and collects only what is
  // kept.
  rows.swap(info.rows);
  // In a type listing, any of the seven bits left in the mask makes the rows come from kTableTypes
  // and the engine's rows are dropped. With none set, the engine's own rows supply the types
  // through the loop below.
  if (info.mode == kTablesTypes && (info.typeMask & kMaskAllTypes) != 0) {
    for (const TableType& type : kTableTypes) {
      if ((info.typeMask & type.bit) == 0) continue;
      BaseCatalogRow row(5);
      row[3] = BaseCatalogValue::ofText(type.rowName);
      info.rows.push_back(std::move(row));
    }
  } else {
    for (BaseCatalogRow& row : rows) {
      // Guarantees that the indexes 0 to 4 used below exist, however many cells the engine filled.
      row.resize(5);
      switch (info.mode) {
        case kTablesList:
          // The continue acts on the row loop and drops the row, while the break statements only
          // leave the switch and lead to the push_back.
          if (!matchCatalogPattern(row[1], info.schema, false) || !matchCatalogPattern(row[2], info.table, true))
            continue;
          // Either of these two mask bits switches the type filter off; otherwise only rows of a
          // known type that was not asked for are dropped.
          if ((info.typeMask & (kMaskInternal | 0x100)) == 0 && isUnaskedType(row[3], info.typeMask)) continue;
          break;
        case kTablesSchemas:
          // Clearing every cell but the schema makes the rows of one schema equal, so the
          // duplicate removal at the end reduces them to one. The next two cases do the same for
          // catalogs and types.
          row[0] = row[2] = row[3] = row[4] = BaseCatalogValue{};
          break;
        case kTablesCatalogs:
          row[1] = row[2] = row[3] = row[4] = BaseCatalogValue{};
          break;
        case kTablesTypes:
          row[0] = row[1] = row[2] = row[4] = BaseCatalogValue{};
          break;
      }
      info.rows.push_back(std::move(row));
    }
  }
  // Type, catalog, schema, then name. The remarks in cell 4 take no part, so rows that differ only
  // there count as duplicates.
  auto less = [](const BaseCatalogRow& left, const BaseCatalogRow& right) {
    int order = compareBytes(left[3], right[3]);
    if (order == 0) order = compareNames(left[0], right[0]);
    if (order == 0) order = compareNames(left[1], right[1]);
    if (order == 0) order = compareNames(left[2], right[2]);
    return order < 0;
  };
  // The sort must come before the duplicate removal, since std::unique compares neighbours only.
  // Being stable, it leaves the engine's first row of a duplicate group in front, and that is the
  // one kept.
  std::stable_sort(info.rows.begin(), info.rows.end(), less);
  // Built from the sort's own comparison so that equality and order cannot disagree: two rows are
  // the same when neither sorts before the other.
  auto same = [&less](const BaseCatalogRow& left, const BaseCatalogRow& right) {
    return !less(left, right) && !less(right, left);
  };
  info.rows.erase(std::unique(info.rows.begin(), info.rows.end(), same), info.rows.end());
  return kQeSuccess;
}

SQLRETURN BaseStatement::SQLTablesA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                    SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                    SQLCHAR* types, SQLSMALLINT typesLength) {
  standardEntrance(SQL_API_SQLTABLES);
  // A failed entry leaves through standardExit. Once the entry has succeeded, every path goes
  // through catalogExit instead; the other catalog functions keep the same pairing.
  if (enterCatalogFunction() != kQeSuccess) return standardExit(SQL_ERROR);
  std::unique_ptr<BaseCatalogInfo> result;
  QeStatus status = tablesInternal(catalog, catalogLength, schema, schemaLength, table, tableLength, types,
                                   typesLength, false, result);
  // Ownership of the rows passes on only after success; after a failure the unique_ptr frees them
  // on return.
  if (status == kQeSuccess) status = finishCatalogExecute(std::move(result));
  return catalogExit(status);
}

// ---- SQLColumns ----

QeStatus BaseStatement::columnsInternal(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                        SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                        SQLCHAR* column, SQLSMALLINT columnLength,
                                        std::unique_ptr<BaseCatalogInfo>& result) {
  // Takes the engine's column rows, adds those of tables it left out, and builds a completed
  // 18-cell row for each column that matches. The two enumeration forms of SQLTables succeed with
  // no rows and without asking the engine.
  result = std::make_unique<BaseCatalogInfo>(kCatalogColumns, kColumnsLayout, 18);
  BaseCatalogInfo& info = *result;
  // Catalogs alone or schemas alone have no columns.
  if ((isExactlyPercent(catalog, catalogLength) && isEmptyName(schema, schemaLength) &&
       isEmptyName(table, tableLength)) ||
      (isEmptyName(catalog, catalogLength) && isExactlyPercent(schema, schemaLength) &&
       isEmptyName(table, tableLength)))
    return kQeSuccess;
  if (prepareCatalogArgument(catalog, catalogLength, kKindCatalog, false, false, info.catalog) != kQeSuccess ||
      prepareCatalogArgument(schema, schemaLength, kKindSchema, true, true, info.schema) != kQeSuccess ||
      prepareCatalogArgument(table, tableLength, kKindTable, true, true, info.table) != kQeSuccess ||
      prepareCatalogArgument(column, columnLength, kKindColumn, true, true, info.column) != kQeSuccess)
    return kQeFailure;
  if (executeColumns(info) != kQeSuccess) return kQeFailure;
  std::vector<BaseCatalogRow> rows;
  rows.swap(info.rows);
  if (!connection_->hasFlag(kFlagCompleteColumns)) {
    // Tables named exactly are answered by the engine alone; otherwise the
    // tables the engine gave no columns for are described by a query.
    auto exact = [](const BaseCatalogArgument& argument) {
      // An underscore counts as a wildcard here: ORDERS is exact, while ORDER_ITEMS is not and so
      // goes on to the query path.
      return argument.present && argument.value.find_first_of("%_") == std::string::npos;
    };
    // The engine's answer is taken as complete only if it gave rows and the arguments can name
    // just one table. The schema need not be exact where the data source reports no schema
    // support.
    bool answered = !rows.empty() && exact(info.table) && (catalogInfoNumber(kKindSchema) == 0 || exact(info.schema));
    // The raw arguments are passed, not the prepared ones, because tablesInternal prepares them
    // itself. New rows are appended behind the engine's.
    if (!answered && describeUnlistedTables(catalog, catalogLength, schema, schemaLength, table, tableLength, rows) !=
                         kQeSuccess)
      return kQeFailure;
  }
  bool odbc3 = isOdbc3();
  // Rows of one table arrive together; a column without an ordinal takes
  // its place within its table.
  int32_t place = 0;
  const BaseCatalogRow* previous = nullptr;
  for (BaseCatalogRow& row : rows) {
    row.resize(18);
    // Identity is tested by bytes against the row just before, so the count restarts at 1 whenever
    // catalog, schema or table changes.
    bool sameTable = previous != nullptr && compareBytes((*previous)[0], row[0]) == 0 &&
                     compareBytes((*previous)[1], row[1]) == 0 && compareBytes((*previous)[2], row[2]) == 0;
    place = sameTable ? place + 1 : 1;
    // Set before the pattern test, so filtered columns still count: for columns A, B, C and the
    // pattern B, B gets place 2. The pointer stays good because rows does not grow in this loop
    // and the cells are copied out, not moved.
    previous = &row;
    if (!matchCatalogPattern(row[1], info.schema, false) || !matchCatalogPattern(row[2], info.table, true) ||
        !matchCatalogPattern(row[3], info.column, false))
      continue;
    auto type = static_cast<SQLSMALLINT>(numberOf(row[4]));
    int32_t size = numberOf(row[6]);
    int32_t digits = numberOf(row[8]);
    int32_t nullable = numberOf(row[10]);
    BaseCatalogRow done(18);
    done[0] = row[0];
    done[1] = row[1];
    done[2] = row[2];
    done[3] = row[3];
    // Only the reported code depends on the application's ODBC version; the derived cells below
    // work from the engine's own type code.
    done[4] = BaseCatalogValue::ofNumber(catalogOdbc2Type(type, odbc3));
    done[5] = row[5];
    done[6] = BaseCatalogValue::ofNumber(deducePrecision(type, size, 2));
    done[7] = BaseCatalogValue::ofNumber(deduceBufferLength(type, size, digits, numberOf(row[7])));
    // Scale and radix have no meaning for some types; kCatalogNoValue marks that and becomes null,
    // whereas a real 0 stays 0.
    done[8] = numberOrNull(deduceScale(type, digits), kCatalogNoValue);
    done[9] = numberOrNull(deduceRadix(type, numberOf(row[9])), kCatalogNoValue);
    done[10] = BaseCatalogValue::ofNumber(nullable);
    done[11] = row[11];
    done[12] = row[12];
    done[13] = BaseCatalogValue::ofNumber(catalogVerboseType(type));
    done[14] = numberOrNull(catalogDatetimeSub(type), 0);
    // The range -4 to -1 covers the long binary, variable binary, binary and long character types.
    bool characterOrBinary = type == SQL_CHAR || type == SQL_VARCHAR || (type <= SQL_LONGVARCHAR && type >= -4);
    // The engine's octet length wins. Without one, character and binary types take the column
    // size, so a CHAR of size 20 reports 20, and other types report null.
    done[15] = !row[15].isNull ? row[15] : characterOrBinary ? BaseCatalogValue::ofNumber(size) : BaseCatalogValue{};
    int32_t ordinal = numberOf(row[16]);
    // A null or zero ordinal is replaced by the place counted above, so this cell always holds a
    // number and the sort below can read it directly.
    done[16] = BaseCatalogValue::ofNumber(ordinal != 0 ? ordinal : place);
    // Unknown nullability gives an empty string, neither YES nor NO.
    done[17] = !row[17].isNull ? row[17]
               : BaseCatalogValue::ofText(nullable == SQL_NO_NULLS ? "NO" : nullable == SQL_NULLABLE ? "YES" : "");
    info.rows.push_back(std::move(done));
  }
  // Table names follow the international order, and within one table the columns stand by ordinal.
  std::stable_sort(info.rows.begin(), info.rows.end(), [](const BaseCatalogRow& left, const BaseCatalogRow& right) {
    int order = compareNames(left[0], right[0]);
    if (order == 0) order = compareNames(left[1], right[1]);
    if (order == 0) order = compareNames(left[2], right[2]);
    if (order == 0) return left[16].number < right[16].number;
    return order < 0;
  });
  return kQeSuccess;
}

// The columns of the tables SQLTables lists for the arguments that the
// engine's SQLColumns rows left out, from the result columns of SELECT * over
// each; a table that cannot be read that way has no columns.
QeStatus BaseStatement::describeUnlistedTables(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                               SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                               std::vector<BaseCatalogRow>& rows) {
  // Lists the matching tables, skips those with engine rows, and compiles a SELECT * for each of
  // the others on this same statement to read its result descriptor. It only appends to rows,
  // leaving patterns and derived cells to columnsInternal.
  std::unique_ptr<BaseCatalogInfo> tables;
  // The internal flag lifts the type filter, so tables of every type are considered.
  if (tablesInternal(catalog, catalogLength, schema, schemaLength, table, tableLength, nullptr, 0, true, tables) !=
      kQeSuccess)
    return kQeFailure;
  char quote = '`';
  connection_->getInfoChar(SQL_IDENTIFIER_QUOTE_CHAR, quote);
  BaseInfoValue separator;
  if (connection_->getInfo(SQL_CATALOG_NAME_SEPARATOR, separator) != kQeSuccess) separator.text = ".";
  uint32_t location = catalogInfoNumber(SQL_CATALOG_LOCATION);
  auto sameTable = [](const BaseCatalogRow& left, const BaseCatalogRow& right) {
    return compareBytes(left[0], right[0]) == 0 && compareBytes(left[1], right[1]) == 0 &&
           compareBytes(left[2], right[2]) == 0;
  };
  // Fixed before the loop appends anything, so a listed table is compared with the engine's rows
  // only and not with those added here.
  size_t engineRows = rows.size();
  for (const BaseCatalogRow& listed : tables->rows) {
    if (listed.size() < 3 || listed[2].isNull) continue;
    bool known = false;
    for (size_t i = 0; i < engineRows && !known; ++i) known = sameTable(rows[i], listed);
    if (known) continue;
    std::string text = "SELECT * FROM ";
    bool hasCatalog = !listed[0].isNull && !listed[0].text.empty();
    // The reported location decides whether the catalog goes in front of the name or behind it; if
    // it is neither start nor end, the catalog is left out.
    if (hasCatalog && location == SQL_CL_START) text += listed[0].text + separator.text;
    if (!listed[1].isNull && !listed[1].text.empty()) text += baseQuotedIdentifier(listed[1].text, quote) + ".";
    text += listed[2].text;
    if (hasCatalog && location == SQL_CL_END) text += separator.text + listed[0].text;
    // Remembers how many errors were there already, so that a table that fails to compile removes
    // just its own and the caller's earlier errors survive.
    size_t before = errors_.count();
    BaseSqlString sql(text);
    // A space as identifier quote means that the data source has none; the scanner is then given
    // the double quote.
    sql.setQuoteChars('\'', quote == ' ' ? '"' : quote, '`');
    if (sql.scanSql() != kQeSuccess || prepareCompile(sql) != kQeSuccess) {
      while (errors_.count() > before) errors_.removeLast();
      continue;
    }
    for (uint16_t column = 1; column <= numResultCols_; ++column) {
      const BaseDescRecord& record = ird_->record(column);
      BaseCatalogRow row(18);
      row[0] = listed[0];
      row[1] = listed[1];
      row[2] = listed[2];
      // The underlying column name is preferred; the result column's name serves when the
      // descriptor has no base name.
      row[3] = BaseCatalogValue::ofText(record.baseColumnName.empty() ? record.name : record.baseColumnName);
      row[4] = BaseCatalogValue::ofNumber(record.conciseType);
      row[5] = BaseCatalogValue::ofText(record.typeName);
      SQLSMALLINT type = record.conciseType;
      // For character and binary types the descriptor's length is the size, and it also fills the
      // octet length in cell 15. Other types use the precision, and their cell 15 stays null.
      bool sized = type == SQL_CHAR || type == SQL_VARCHAR || (type <= SQL_LONGVARCHAR && type >= SQL_LONGVARBINARY);
      row[6] = BaseCatalogValue::ofNumber(static_cast<int32_t>(sized ? record.length : record.precision));
      if (sized) row[15] = BaseCatalogValue::ofNumber(static_cast<int32_t>(record.length));
      row[8] = BaseCatalogValue::ofNumber(record.scale);
      row[10] = BaseCatalogValue::ofNumber(record.nullable);
      // Descriptor records count from 1, so the index is the ordinal itself. Cells 7, 9 and 17
      // stay null and are derived later in columnsInternal.
      row[16] = BaseCatalogValue::ofNumber(column);
      rows.push_back(std::move(row));
    }
    // The statement was borrowed for the compile, so its state and result columns are cleared
    // before the next table and before the catalog result is put on it.
    setToAllocatedState(0);
    setResultColumns(0);
  }
  return kQeSuccess;
}

SQLRETURN BaseStatement::SQLColumnsA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                     SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                     SQLCHAR* column, SQLSMALLINT columnLength) {
  standardEntrance(SQL_API_SQLCOLUMNS);
  if (enterCatalogFunction() != kQeSuccess) return standardExit(SQL_ERROR);
  std::unique_ptr<BaseCatalogInfo> result;
  QeStatus status = columnsInternal(catalog, catalogLength, schema, schemaLength, table, tableLength, column,
                                    columnLength, result);
  if (status == kQeSuccess) status = finishCatalogExecute(std::move(result));
  return catalogExit(status);
}

// ---- SQLStatistics ----

QeStatus BaseStatement::statisticsInternal(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                           SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                           SQLUSMALLINT unique, std::unique_ptr<BaseCatalogInfo>& result) {
  // The null collation is fetched first because it decides where the table's own statistics row is
  // sorted. The rows are then trimmed by kind and ordered; no pattern matching is applied here.
  BaseInfoValue collation;
  if (connection_->getInfo(kInfoNullCollation, collation) != kQeSuccess) return kQeFailure;
  result = std::make_unique<BaseCatalogInfo>(kCatalogStatistics, kStatisticsLayout, 13);
  BaseCatalogInfo& info = *result;
  if (prepareCatalogArgument(catalog, catalogLength, kKindCatalog, false, false, info.catalog) != kQeSuccess ||
      prepareCatalogArgument(schema, schemaLength, kKindSchema, false, false, info.schema) != kQeSuccess ||
      prepareCatalogArgument(table, tableLength, kKindTable, false, false, info.table) != kQeSuccess)
    return kQeFailure;
  info.unique = unique;
  if (executeStatistics(info) != kQeSuccess) return kQeFailure;
  std::vector<BaseCatalogRow> rows;
  rows.swap(info.rows);
  for (BaseCatalogRow& row : rows) {
    row.resize(13);
    // SQL_TABLE_STAT is 0, so a row with a null type is also handled as a table row.
    bool tableRow = numberOf(row[6]) == SQL_TABLE_STAT;
    // When only unique indexes are wanted, rows marked non-unique are dropped, but the table's own
    // row stays.
    if (unique == SQL_INDEX_UNIQUE && numberOf(row[3]) == 1 && !tableRow) continue;
    // The two kinds of row fill different cells: a table row loses those that describe an index,
    // an index row loses cells 10 and 11.
    if (tableRow) {
      for (int column : {3, 4, 5, 7, 8, 9, 12}) row[column] = BaseCatalogValue{};
    } else {
      row[10] = row[11] = BaseCatalogValue{};
    }
    info.rows.push_back(std::move(row));
  }
  // A table row has a null in the leading sort column, so it goes where the data source sorts
  // nulls: last for the high and end collations, first for the others.
  bool tableRowLast = collation.number == SQL_NC_HIGH || collation.number == SQL_NC_END;
  std::stable_sort(info.rows.begin(), info.rows.end(),
                   [tableRowLast](const BaseCatalogRow& left, const BaseCatalogRow& right) {
                     bool leftTable = numberOf(left[6]) == SQL_TABLE_STAT;
                     bool rightTable = numberOf(right[6]) == SQL_TABLE_STAT;
                     // When just one side is a table row, it alone decides. With tableRowLast set,
                     // left comes first exactly if right is the table row.
                     if (leftTable != rightTable) return tableRowLast ? rightTable : leftTable;
                     // Unique indexes (0) come before the others (1), then index type, qualifier,
                     // name and finally the column's position within the index.
                     if (numberOf(left[3]) != numberOf(right[3])) return numberOf(left[3]) < numberOf(right[3]);
                     if (numberOf(left[6]) != numberOf(right[6])) return numberOf(left[6]) < numberOf(right[6]);
                     int order = compareNames(left[4], right[4]);
                     if (order == 0) order = compareNames(left[5], right[5]);
                     if (order != 0) return order < 0;
                     return numberOf(left[7]) < numberOf(right[7]);
                   });
  return kQeSuccess;
}

SQLRETURN BaseStatement::SQLStatisticsA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                        SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                        SQLUSMALLINT unique, SQLUSMALLINT) {
  standardEntrance(SQL_API_SQLSTATISTICS);
  if (enterCatalogFunction() != kQeSuccess) return standardExit(SQL_ERROR);
  // The table name is mandatory here, unlike in the other two functions. The check stands after
  // the successful entry and so leaves through catalogExit.
  if (table == nullptr) {
    addOdbcError(kStateHY009);
    return catalogExit(kQeFailure);
  }
  std::unique_ptr<BaseCatalogInfo> result;
  QeStatus status =
      statisticsInternal(catalog, catalogLength, schema, schemaLength, table, tableLength, unique, result);
  if (status == kQeSuccess) status = finishCatalogExecute(std::move(result));
  return catalogExit(status);
}

// ---- SQLGetTypeInfo ----

QeStatus BaseStatement::typeInfoInternal(SQLSMALLINT sqlType, std::unique_ptr<BaseCatalogInfo>& result) {
  // Builds one row for each matching entry of the connection's type table. The rows gather in a
  // local vector and reach the result only after sorting, so a failure leaves no rows in it.
  bool odbc3 = isOdbc3();
  // An ODBC 2 application asks for date, time and timestamp as 9, 10 and 11; adding 82 gives the
  // ODBC 3 codes 91, 92 and 93 to compare with the table. catalogOdbc2Type chooses the code
  // reported back.
  if (!odbc3 && sqlType >= SQL_DATE && sqlType <= SQL_TIMESTAMP) sqlType = static_cast<SQLSMALLINT>(sqlType + 82);
  result = std::make_unique<BaseCatalogInfo>(kCatalogGetTypes, kTypeInfoLayout, 19);
  uint16_t count = 0;
  const BaseTypeInfo* table = connection_->dataTypeTable(count);
  bool reverse = (connection_->workArounds2() & kWa2ReverseTypeOrder) != 0;
  // Carries the two sort keys beside the row, so that the sort need not read them back from cells.
  struct Ordered {
    int32_t reported;
    int32_t key;
    BaseCatalogRow row;
  };
  std::vector<Ordered> ordered;
  for (uint16_t i = 0; i < count; ++i) {
    const BaseTypeInfo& type = table[i];
    if (sqlType != SQL_ALL_TYPES && type.sqlType != sqlType) continue;
    auto driverText = [this](uint16_t number) {
      // Resource number 0 stands for no text and gives null, not an empty string.
      if (number == 0) return BaseCatalogValue{};
      char buffer[512] = {};
      connection_->getDriverResourceStr(number, buffer);
      return BaseCatalogValue::ofText(buffer);
    };
    auto literal = [](const char* text) { return text == nullptr ? BaseCatalogValue{} : BaseCatalogValue::ofText(text); };
    bool numeric = (type.sqlType >= SQL_NUMERIC && type.sqlType <= SQL_DOUBLE) || type.sqlType == SQL_TINYINT ||
                   type.sqlType == SQL_BIGINT;
    // Types whose stored scales are meaningful: the exact numerics, timestamps and the interval
    // codes 101 to 113.
    bool scaled = type.sqlType == SQL_NUMERIC || type.sqlType == SQL_DECIMAL || type.sqlType == SQL_TYPE_TIMESTAMP ||
                  (type.sqlType >= 101 && type.sqlType <= 113);
    bool zeroScale = type.sqlType == SQL_INTEGER || type.sqlType == SQL_SMALLINT || type.sqlType == SQL_BIT ||
                     type.sqlType == SQL_TINYINT || type.sqlType == SQL_BIGINT;
    // With the flag set, the stored scale is used for every type, and the bit pattern 0x8000, that
    // is -32768, means null. Without it the type decides: a DECIMAL gives its stored scale, an
    // INTEGER gives 0 and a VARCHAR gives null.
    auto scale = [&](int16_t stored) {
      if (connection_->hasFlag(kFlagEveryInfoAsked))
        return stored == static_cast<int16_t>(0x8000) ? BaseCatalogValue{} : BaseCatalogValue::ofNumber(stored);
      if (scaled) return BaseCatalogValue::ofNumber(stored);
      return zeroScale ? BaseCatalogValue::ofNumber(0) : BaseCatalogValue{};
    };
    SQLSMALLINT reported = catalogOdbc2Type(type.sqlType, odbc3);
    BaseCatalogRow row(19);
    row[0] = BaseCatalogValue::ofText(type.typeName);
    row[1] = BaseCatalogValue::ofNumber(reported);
    row[2] = numberOrNull(type.columnSize, 0);
    row[3] = literal(type.literalPrefix);
    row[4] = literal(type.literalSuffix);
    row[5] = driverText(type.createParams);
    row[6] = BaseCatalogValue::ofNumber(type.nullable);
    row[7] = BaseCatalogValue::ofNumber((type.flags & kTypeCaseSensitive) != 0 ? 1 : 0);
    row[8] = BaseCatalogValue::ofNumber(type.searchable);
    // Null for types that are not numeric, where signedness has no meaning; the auto-unique cell
    // follows the same rule.
    row[9] = numeric ? BaseCatalogValue::ofNumber((type.flags & kTypeUnsigned) != 0 ? 1 : 0) : BaseCatalogValue{};
    row[10] = BaseCatalogValue::ofNumber((type.flags & kTypeFixedPrecScale) != 0 ? 1 : 0);
    row[11] = numeric ? BaseCatalogValue::ofNumber((type.flags & kTypeAutoUnique) != 0 ? 1 : 0) : BaseCatalogValue{};
    row[12] = driverText(type.localTypeName);
    row[13] = scale(type.minimumScale);
    row[14] = scale(type.maximumScale);
    row[15] = BaseCatalogValue::ofNumber(catalogVerboseType(type.sqlType));
    row[16] = numberOrNull(catalogDatetimeSub(type.sqlType), 0);
    row[17] = numberOrNull(deduceRadix(type.sqlType, kCatalogNoValue), kCatalogNoValue);
    row[18] = type.sqlType >= 101 && type.sqlType <= 113 ? BaseCatalogValue::ofNumber(type.intervalPrecision)
                                                         : BaseCatalogValue{};
    // The complement turns the order round without needing the count: indexes 0, 1, 2 become -1,
    // -2, -3, so the last entry has the smallest key.
    ordered.push_back({reported, reverse ? ~static_cast<int32_t>(i) : static_cast<int32_t>(i), std::move(row)});
  }
  // Having no rows is an error only for some codes. A standard type the data source lacks, or an
  // empty table for SQL_ALL_TYPES, succeeds with an empty result. Codes below -99 are tested first
  // and give HYC00, so -150 gives that, while an unknown code such as 50 gives HY004.
  if (ordered.empty()) {
    bool known = (sqlType >= 1 && sqlType <= 10) || sqlType == 12 || (sqlType >= 91 && sqlType <= 93) ||
                 (sqlType >= 101 && sqlType <= 113) || (sqlType >= -7 && sqlType <= -1) || sqlType == SQL_ALL_TYPES;
    if (sqlType < -99) {
      addOdbcError(kStateHYC00);
      return kQeFailure;
    }
    if (!known) {
      addOdbcError(kStateHY004);
      return kQeFailure;
    }
  }
  // Ordered by reported type code; types that share a code keep the table's order, or its reverse
  // when the workaround is set.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Ordered& left, const Ordered& right) {
    return left.reported != right.reported ? left.reported < right.reported : left.key < right.key;
  });
  for (Ordered& entry : ordered) result->rows.push_back(std::move(entry.row));
  return kQeSuccess;
}

SQLRETURN BaseStatement::SQLGetTypeInfo(SQLSMALLINT sqlType) {
  standardEntrance(SQL_API_SQLGETTYPEINFO);
  if (enterCatalogFunction() != kQeSuccess) return standardExit(SQL_ERROR);
  std::unique_ptr<BaseCatalogInfo> result;
  QeStatus status = typeInfoInternal(sqlType, result);
  if (status == kQeSuccess) status = finishCatalogExecute(std::move(result));
  return catalogExit(status);
}
