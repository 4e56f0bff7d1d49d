// The key, privilege and procedure catalog functions. The application's
// databases declare no primary or foreign keys, no column privileges and
// hold no procedures: each function checks and normalises its arguments as
// the other catalog functions do and answers its result columns, as ODBC
// names them, without rows. A table's privileges are the engine's answer.
#include <algorithm>
#include <tuple>

#include "base_catalog.h"
#include "base_statement.h"

namespace {

// Answers the catalog functions for keys, privileges and procedures. Foreign keys, column
// privileges and procedures go through emptyCatalogResult, which checks the names and returns
// described columns without rows. SQLPrimaryKeysA and SQLTablePrivilegesA follow the same path but
// call an execute step between the checks and the finish, then pad and sort the rows it left.
// Every function enters with standardEntrance and enterCatalogFunction, and once entered it leaves
// through catalogExit, which resets the statement on failure.
constexpr SQLSMALLINT kYes = SQL_NULLABLE;
constexpr SQLSMALLINT kNo = SQL_NO_NULLS;
// These numbers are the information types under which prepareCatalogArgument asks the connection
// for a name's length limit. They also choose its too-long message; the procedure kind has no case
// of its own there and gets the default one.
constexpr uint16_t kKindCatalog = 34;
constexpr uint16_t kKindSchema = 32;
constexpr uint16_t kKindTable = 35;
constexpr uint16_t kKindColumn = 30;
constexpr uint16_t kKindProcedure = 33;

}  // namespace

// SQLPrimaryKeysA sorts by KEY_SEQ through its fixed index 4, so moving that column means changing
// the sort as well.
const BaseCatalogColumn kPrimaryKeysLayout[6] = {
    {"TABLE_CAT", SQL_VARCHAR, kYes, 128},  {"TABLE_SCHEM", SQL_VARCHAR, kYes, 128},
    {"TABLE_NAME", SQL_VARCHAR, kNo, 128},  {"COLUMN_NAME", SQL_VARCHAR, kNo, 128},
    {"KEY_SEQ", SQL_SMALLINT, kNo, 0},      {"PK_NAME", SQL_VARCHAR, kYes, 128},
};

const BaseCatalogColumn kForeignKeysLayout[13] = {
    {"PKTABLE_CAT", SQL_VARCHAR, kYes, 128},   {"PKTABLE_SCHEM", SQL_VARCHAR, kYes, 128},
    {"PKTABLE_NAME", SQL_VARCHAR, kNo, 128},   {"PKCOLUMN_NAME", SQL_VARCHAR, kNo, 128},
    {"FKTABLE_CAT", SQL_VARCHAR, kYes, 128},   {"FKTABLE_SCHEM", SQL_VARCHAR, kYes, 128},
    {"FKTABLE_NAME", SQL_VARCHAR, kNo, 128},   {"FKCOLUMN_NAME", SQL_VARCHAR, kNo, 128},
    {"KEY_SEQ", SQL_SMALLINT, kNo, 0},         {"UPDATE_RULE", SQL_SMALLINT, kYes, 0},
    {"DELETE_RULE", SQL_SMALLINT, kYes, 0},    {"FK_NAME", SQL_VARCHAR, kYes, 128},
    {"PK_NAME", SQL_VARCHAR, kYes, 128},
};

const BaseCatalogColumn kColumnPrivilegesLayout[8] = {
    {"TABLE_CAT", SQL_VARCHAR, kYes, 128}, {"TABLE_SCHEM", SQL_VARCHAR, kYes, 128},
    {"TABLE_NAME", SQL_VARCHAR, kNo, 128}, {"COLUMN_NAME", SQL_VARCHAR, kNo, 128},
    {"GRANTOR", SQL_VARCHAR, kYes, 128},   {"GRANTEE", SQL_VARCHAR, kNo, 128},
    {"PRIVILEGE", SQL_VARCHAR, kNo, 128},  {"IS_GRANTABLE", SQL_VARCHAR, kYes, 3},
};

// SQLTablePrivilegesA reads these columns by index: 1 for the schema, 2 for the table and 5 for
// the privilege. The order here and the indexes there must change together.
const BaseCatalogColumn kTablePrivilegesLayout[7] = {
    {"TABLE_CAT", SQL_VARCHAR, kYes, 128}, {"TABLE_SCHEM", SQL_VARCHAR, kYes, 128},
    {"TABLE_NAME", SQL_VARCHAR, kNo, 128}, {"GRANTOR", SQL_VARCHAR, kYes, 128},
    {"GRANTEE", SQL_VARCHAR, kNo, 128},    {"PRIVILEGE", SQL_VARCHAR, kNo, 128},
    {"IS_GRANTABLE", SQL_VARCHAR, kYes, 3},
};

const BaseCatalogColumn kProceduresLayout[8] = {
    {"PROCEDURE_CAT", SQL_VARCHAR, kYes, 128},  {"PROCEDURE_SCHEM", SQL_VARCHAR, kYes, 128},
    {"PROCEDURE_NAME", SQL_VARCHAR, kNo, 128},  {"NUM_INPUT_PARAMS", SQL_INTEGER, kNo, 0},
    {"NUM_OUTPUT_PARAMS", SQL_INTEGER, kNo, 0}, {"NUM_RESULT_SETS", SQL_INTEGER, kNo, 0},
    {"REMARKS", SQL_VARCHAR, kYes, 254},        {"PROCEDURE_TYPE", SQL_SMALLINT, kYes, 0},
};

const BaseCatalogColumn kProcedureColumnsLayout[19] = {
    {"PROCEDURE_CAT", SQL_VARCHAR, kYes, 128},  {"PROCEDURE_SCHEM", SQL_VARCHAR, kYes, 128},
    {"PROCEDURE_NAME", SQL_VARCHAR, kNo, 128},  {"COLUMN_NAME", SQL_VARCHAR, kNo, 128},
    {"COLUMN_TYPE", SQL_SMALLINT, kNo, 0},      {"DATA_TYPE", SQL_SMALLINT, kNo, 0},
    {"TYPE_NAME", SQL_VARCHAR, kNo, 128},       {"COLUMN_SIZE", SQL_INTEGER, kYes, 0},
    {"BUFFER_LENGTH", SQL_INTEGER, kYes, 0},    {"DECIMAL_DIGITS", SQL_SMALLINT, kYes, 0},
    {"NUM_PREC_RADIX", SQL_SMALLINT, kYes, 0},  {"NULLABLE", SQL_SMALLINT, kNo, 0},
    {"REMARKS", SQL_VARCHAR, kYes, 254},        {"COLUMN_DEF", SQL_VARCHAR, kYes, 254},
    {"SQL_DATA_TYPE", SQL_SMALLINT, kNo, 0},    {"SQL_DATETIME_SUB", SQL_SMALLINT, kYes, 0},
    {"CHAR_OCTET_LENGTH", SQL_INTEGER, kYes, 0}, {"ORDINAL_POSITION", SQL_SMALLINT, kYes, 0},
    {"IS_NULLABLE", SQL_VARCHAR, kYes, 254},
};

// The layout arrives as a bare pointer, so columnCount must equal the number of its entries;
// finishCatalogExecute reads that many.
SQLRETURN BaseStatement::emptyCatalogResult(uint16_t function, const BaseCatalogColumn* layout, uint16_t columnCount,
                                            const std::vector<BaseCatalogName>& names) {
  standardEntrance(function);
  // catalogExit would reset the statement here, and with it the open cursor that made the entry
  // fail.
  if (enterCatalogFunction() != kQeSuccess) return standardExit(SQL_ERROR);
  auto result = std::make_unique<BaseCatalogInfo>(kCatalogNoObjects, layout, columnCount);
  for (const BaseCatalogName& name : names) {
    // Tested apart from the normalisation, which accepts a null name unless the metadata-id option
    // is set and a length limit is known.
    if (name.required && name.text == nullptr) {
      addOdbcError(kStateHY009);
      return catalogExit(kQeFailure);
    }
    // The normalised name is thrown away. The call is made for its errors, so that a name that is
    // too long fails here as it does in the functions that return rows.
    BaseCatalogArgument argument;
    // The pattern flag is passed twice, the second time as the wish to remove escapes. A search
    // pattern is thus measured by its literal name, without the escapes.
    if (prepareCatalogArgument(name.text, name.length, name.kind, name.pattern, name.pattern, argument) != kQeSuccess)
      return catalogExit(kQeFailure);
  }
  return catalogExit(finishCatalogExecute(std::move(result)));
}

// The engine names the key columns of the one table asked for, in the
// key's order.
SQLRETURN BaseStatement::SQLPrimaryKeysA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                         SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength) {
  standardEntrance(SQL_API_SQLPRIMARYKEYS);
  if (enterCatalogFunction() != kQeSuccess) return standardExit(SQL_ERROR);
  // The table is required here whatever the metadata-id option says.
  if (table == nullptr) {
    addOdbcError(kStateHY009);
    return catalogExit(kQeFailure);
  }
  auto result = std::make_unique<BaseCatalogInfo>(kCatalogPrimaryKeys, kPrimaryKeysLayout, 6);
  // The reference is valid only until the result is moved into finishCatalogExecute at the end.
  BaseCatalogInfo& info = *result;
  // The chain stops at its first failure, so the key columns are asked for only once all three
  // names are good. None of the names is a pattern: a "%" in the table name is an ordinary
  // character.
  if (prepareCatalogArgument(catalog, catalogLength, kKindCatalog, false, false, info.catalog) != kQeSuccess ||
      prepareCatalogArgument(schema, schemaLength, kKindSchema, false, false, info.schema) != kQeSuccess ||
      prepareCatalogArgument(table, tableLength, kKindTable, false, false, info.table) != kQeSuccess ||
      executePrimaryKeys(info) != kQeSuccess)
    return catalogExit(kQeFailure);
  // Must come before the sort, whose comparison reads cell 4 of each row. Cells added here are
  // null and hold the number 0.
  for (BaseCatalogRow& row : info.rows) row.resize(6);
  // Rows with the same KEY_SEQ keep the order in which they were delivered.
  std::stable_sort(info.rows.begin(), info.rows.end(),
                   [](const BaseCatalogRow& a, const BaseCatalogRow& b) { return a[4].number < b[4].number; });
  return catalogExit(finishCatalogExecute(std::move(result)));
}

SQLRETURN BaseStatement::SQLForeignKeysA(SQLCHAR* pkCatalog, SQLSMALLINT pkCatalogLength, SQLCHAR* pkSchema,
                                         SQLSMALLINT pkSchemaLength, SQLCHAR* pkTable, SQLSMALLINT pkTableLength,
                                         SQLCHAR* fkCatalog, SQLSMALLINT fkCatalogLength, SQLCHAR* fkSchema,
                                         SQLSMALLINT fkSchemaLength, SQLCHAR* fkTable, SQLSMALLINT fkTableLength) {
  // Neither table is marked as required, so a call that names only one side of the relation is
  // accepted. All six names are plain values, not patterns.
  return emptyCatalogResult(SQL_API_SQLFOREIGNKEYS, kForeignKeysLayout, 13,
                            {{pkCatalog, pkCatalogLength, kKindCatalog, false, false},
                             {pkSchema, pkSchemaLength, kKindSchema, false, false},
                             {pkTable, pkTableLength, kKindTable, false, false},
                             {fkCatalog, fkCatalogLength, kKindCatalog, false, false},
                             {fkSchema, fkSchemaLength, kKindSchema, false, false},
                             {fkTable, fkTableLength, kKindTable, false, false}});
}

SQLRETURN BaseStatement::SQLColumnPrivilegesA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                              SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                              SQLCHAR* column, SQLSMALLINT columnLength) {
  // Only the table must be given, and only the column is a search pattern. A null column therefore
  // passes, unless the metadata-id option forbids it.
  return emptyCatalogResult(SQL_API_SQLCOLUMNPRIVILEGES, kColumnPrivilegesLayout, 8,
                            {{catalog, catalogLength, kKindCatalog, false, false},
                             {schema, schemaLength, kKindSchema, false, false},
                             {table, tableLength, kKindTable, false, true},
                             {column, columnLength, kKindColumn, true, false}});
}

// The engine names the privileges of each table it offers; "ALL" stands
// for the five of a table. The rows are matched against the patterns and
// ordered by catalog, schema, table and privilege.
SQLRETURN BaseStatement::SQLTablePrivilegesA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                             SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength) {
  standardEntrance(SQL_API_SQLTABLEPRIVILEGES);
  if (enterCatalogFunction() != kQeSuccess) return standardExit(SQL_ERROR);
  auto result = std::make_unique<BaseCatalogInfo>(kCatalogTablePrivileges, kTablePrivilegesLayout, 7);
  BaseCatalogInfo& info = *result;
  // Schema and table are search patterns and the catalog is a plain value. The loop below
  // therefore tests only the first two.
  if (prepareCatalogArgument(catalog, catalogLength, kKindCatalog, false, false, info.catalog) != kQeSuccess ||
      prepareCatalogArgument(schema, schemaLength, kKindSchema, true, true, info.schema) != kQeSuccess ||
      prepareCatalogArgument(table, tableLength, kKindTable, true, true, info.table) != kQeSuccess ||
      executeTablePrivileges(info) != kQeSuccess)
    return catalogExit(kQeFailure);
  std::vector<BaseCatalogRow> rows;
  // The delivered rows are moved aside so that info.rows can be refilled with just those that
  // match, and with the rows made from "ALL".
  rows.swap(info.rows);
  for (BaseCatalogRow& row : rows) {
    // Short rows are padded with nulls first, because the tests below read cells up to index 5.
    row.resize(7);
    // The last argument is true for the table alone, so the connection's case-free catalog flag
    // loosens the comparison of table names but not of schemas.
    if (!matchCatalogPattern(row[1], info.schema, false) || !matchCatalogPattern(row[2], info.table, true)) continue;
    // Only the exact text "ALL" is expanded. A null privilege, or any other text, goes through as
    // it came.
    if (row[5].isNull || row[5].text != "ALL") {
      info.rows.push_back(std::move(row));
      continue;
    }
    for (const char* privilege : {"SELECT", "INSERT", "UPDATE", "REFERENCES", "DELETE"}) {
      // A copy is needed because the same row serves five times. Grantor, grantee and the
      // grantable mark are repeated in each copy, and only the privilege differs.
      BaseCatalogRow one = row;
      one[5] = BaseCatalogValue::ofText(privilege);
      info.rows.push_back(std::move(one));
    }
  }
  // Null catalogs and schemas count as empty text and so come before named ones.
  auto key = [](const BaseCatalogRow& row) {
    return std::make_tuple(row[0].isNull ? std::string() : row[0].text, row[1].isNull ? std::string() : row[1].text,
                           row[2].text, row[5].text);
  };
  // The sort decides the final order of an expanded "ALL": DELETE, INSERT, REFERENCES, SELECT,
  // UPDATE. The grantee is not part of the key, so rows for the same privilege on one table keep
  // their earlier order.
  std::stable_sort(info.rows.begin(), info.rows.end(),
                   [&](const BaseCatalogRow& a, const BaseCatalogRow& b) { return key(a) < key(b); });
  return catalogExit(finishCatalogExecute(std::move(result)));
}

SQLRETURN BaseStatement::SQLProceduresA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                        SQLSMALLINT schemaLength, SQLCHAR* procedure, SQLSMALLINT procedureLength) {
  // No name is required; schema and procedure are search patterns, so their escapes are removed
  // before the length check.
  return emptyCatalogResult(SQL_API_SQLPROCEDURES, kProceduresLayout, 8,
                            {{catalog, catalogLength, kKindCatalog, false, false},
                             {schema, schemaLength, kKindSchema, true, false},
                             {procedure, procedureLength, kKindProcedure, true, false}});
}

SQLRETURN BaseStatement::SQLProcedureColumnsA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                              SQLSMALLINT schemaLength, SQLCHAR* procedure,
                                              SQLSMALLINT procedureLength, SQLCHAR* column,
                                              SQLSMALLINT columnLength) {
  return emptyCatalogResult(SQL_API_SQLPROCEDURECOLUMNS, kProcedureColumnsLayout, 19,
                            {{catalog, catalogLength, kKindCatalog, false, false},
                             {schema, schemaLength, kKindSchema, true, false},
                             {procedure, procedureLength, kKindProcedure, true, false},
                             {column, columnLength, kKindColumn, true, false}});
}
