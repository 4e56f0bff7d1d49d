// The driver statement's answers to the catalog functions: the tables its
// catalog can open, their fields with the type names of the driver's data
// type table, and their indexes. The engine answers generously (names
// matched without letter case, the base layer's escapes already removed);
// the base layer then keeps only the rows that match exactly.
#include <algorithm>

#include "base_catalog.h"
#include "base_error.h"
#include "base_logon_connection.h"
#include "driver_sql_statement.h"
#include "flat_shared_desc.h"
#include "qe_like.h"
#include "qe_text.h"

namespace {

// The driver's own name of the type, else the standard one.
const char* typeNameFor(const BaseLogonConnection* connection, int16_t sqlType) {
  // Zero until dataTypeTable sets it through the reference, so a table with no entries skips the
  // loop and the standard name is used.
  uint16_t count = 0;
  const BaseTypeInfo* table = connection->dataTypeTable(count);
  for (uint16_t i = 0; i < count; ++i) {
    // The first entry wins: where two types of the table share one SQL type code, the name of the
    // earlier one is reported for both.
    if (table[i].sqlType == sqlType) return table[i].typeName;
  }
  return driverSqlTypeName(sqlType);
}

// Used for table names by matchingTables and for field names by executeColumns. An absent argument
// matches everything, while one that is present but empty still goes through the pattern match.
// Case is ignored, so "cust%" takes "CUSTOMER" as well as "customers"; the exact comparison is
// left to the base layer.
bool nameMatches(const std::string& name, const BaseCatalogArgument& pattern) {
  if (!pattern.present) return true;
  return strLike(name.data(), name.size(), pattern.value.data(), pattern.value.size(), '%', '_', '\\',
                 kQeLikeIgnoreCase | kQeLikeExactBlanks) != 0;
}

}  // namespace

// The gate that the catalog functions pass before they list or open a table. A catalog or schema
// name that is present and not empty ends the call with HYC00, because the tables here have
// neither. An absent or an empty name both pass.
QeStatus DriverSqlStatement::refuseQualifierAndOwner(const BaseCatalogInfo& request) {
  if ((request.catalog.present && !request.catalog.value.empty()) ||
      (request.schema.present && !request.schema.value.empty())) {
    addOdbcError(kStateHYC00);
    return kQeFailure;
  }
  return kQeSuccess;
}

// Here the argument is a pattern, unlike in findTable. The caller's list is cleared after the
// listing has succeeded, so on failure it keeps its former content.
QeStatus DriverSqlStatement::matchingTables(const BaseCatalogArgument& table, std::vector<std::string>* names) {
  std::vector<std::string> all;
  if (catalog_->listTables(&all) != kQeSuccess) return kQeFailure;
  names->clear();
  for (std::string& name : all) {
    // The match must come before the move, which empties the string. Moving is allowed because the
    // list it comes from is local.
    if (nameMatches(name, table)) names->push_back(std::move(name));
  }
  return kQeSuccess;
}

// Looks for one table by its plain name, without wildcards. There are three outcomes: failure when
// the listing or the opening fails, success with a source when the table was found, and success
// with a null source when no table has that name. Callers must therefore test the status first and
// the source second.
QeStatus DriverSqlStatement::findTable(const BaseCatalogArgument& table, std::unique_ptr<FlatTableSource>* source,
                                       std::string* name) {
  // Emptied first, so that a null source after success reliably means that no table was found.
  source->reset();
  std::vector<std::string> all;
  if (catalog_->listTables(&all) != kQeSuccess) return kQeFailure;
  for (const std::string& candidate : all) {
    // With the flag set, "Orders" finds "ORDERS"; without it the two are different tables. The
    // first match in the order of the listing wins.
    bool same = connection()->hasFlag(kFlagCatalogCaseFree)
                    ? strCompareCi(candidate.data(), candidate.size(), table.value.data(), table.value.size()) == 0
                    : candidate == table.value;
    if (!same) continue;
    *source = catalog_->openTable(candidate);
    // A table that is listed but cannot be opened is a failure, which keeps it apart from a name
    // that does not exist.
    if (*source == nullptr) return kQeFailure;
    *name = candidate;
    return kQeSuccess;
  }
  return kQeSuccess;
}

// Answers four kinds of request. The modes for types, schemas and catalogs add no rows here: the
// first reports its answer in typeMask, the other two have nothing to report. The list mode goes
// on to build one row for each matching table.
QeStatus DriverSqlStatement::executeTables(BaseCatalogInfo& request) {
  switch (request.mode) {
    case kTablesTypes:
      // The same bit that the list mode tests below before it returns any table.
      request.typeMask |= 0x1;
      return kQeSuccess;
    case kTablesSchemas:
    case kTablesCatalogs:
      return kQeSuccess;
    case kTablesList:
      break;
  }
  if (refuseQualifierAndOwner(request) != kQeSuccess) return kQeFailure;
  // Every table is of the type TABLE; the base layer's own call asks for none.
  if ((request.typeMask & 0x1) == 0) return kQeSuccess;
  std::vector<std::string> names;
  if (matchingTables(request.table, &names) != kQeSuccess) return kQeFailure;
  for (const std::string& name : names) {
    // Cells count from 0 and ODBC's result columns from 1, so the table name, column 3, goes into
    // cell 2. Cells that are not set keep the row's initial value.
    BaseCatalogRow row(5);
    row[2] = BaseCatalogValue::ofText(name);
    row[3] = BaseCatalogValue::ofText("TABLE");
    request.rows.push_back(std::move(row));
  }
  return kQeSuccess;
}

// Opens each matching table in turn to read its fields and closes it at the end of its round, so
// one table is open at a time. If one of them cannot be opened the whole call fails, even when the
// column pattern would have taken none of its fields.
QeStatus DriverSqlStatement::executeColumns(BaseCatalogInfo& request) {
  if (refuseQualifierAndOwner(request) != kQeSuccess) return kQeFailure;
  std::vector<std::string> names;
  if (matchingTables(request.table, &names) != kQeSuccess) return kQeFailure;
  for (const std::string& name : names) {
    std::unique_ptr<FlatTableSource> source = catalog_->openTable(name);
    if (source == nullptr) return kQeFailure;
    const std::vector<FlatColumnDesc>& fields = source->columns();
    for (size_t i = 0; i < fields.size(); ++i) {
      const FlatColumnDesc& field = fields[i];
      // The counter runs on over skipped fields, so the ordinal below is the place in the table
      // and not in the result: if just the third field matches, its row says 3.
      if (!nameMatches(field.name, request.column)) continue;
      BaseCatalogRow row(18);
      row[2] = BaseCatalogValue::ofText(name);
      row[3] = BaseCatalogValue::ofText(field.name);
      row[4] = BaseCatalogValue::ofNumber(field.sqlType);
      row[5] = BaseCatalogValue::ofText(typeNameFor(connection(), field.sqlType));
      // The precision is unsigned and may be wider than the 32-bit cell. Without the cap,
      // 4294967295 would come out of the cast as -1; with it the cell holds 2147483647.
      row[6] = BaseCatalogValue::ofNumber(static_cast<int32_t>(std::min<SQLULEN>(field.precision, 0x7FFFFFFF)));
      row[8] = BaseCatalogValue::ofNumber(0);
      row[10] = BaseCatalogValue::ofNumber(SQL_NULLABLE);
      row[16] = BaseCatalogValue::ofNumber(static_cast<int32_t>(i + 1));
      request.rows.push_back(std::move(row));
    }
  }
  return kQeSuccess;
}

// Gives one row for the table itself and then one row for each key field of each index that
// qualifies. The table is found by findTable, so its name is no pattern here.
QeStatus DriverSqlStatement::executeStatistics(BaseCatalogInfo& request) {
  if (refuseQualifierAndOwner(request) != kQeSuccess) return kQeFailure;
  std::unique_ptr<FlatTableSource> source;
  std::string name;
  if (findTable(request.table, &source, &name) != kQeSuccess) return kQeFailure;
  // An unknown table gives an empty result and not an error.
  if (source == nullptr) return kQeSuccess;
  // The rows carry the name as the caller wrote it. With kFlagCatalogCaseFree the catalog's
  // spelling may differ, and the base layer keeps just the rows that match exactly.
  BaseCatalogValue tableName = BaseCatalogValue::ofText(request.table.value);
  BaseCatalogRow statistics(13);
  statistics[2] = tableName;
  statistics[6] = BaseCatalogValue::ofNumber(SQL_TABLE_STAT);
  request.rows.push_back(std::move(statistics));
  const std::vector<FlatColumnDesc>& fields = source->columns();
  for (size_t i = 0; i < source->indexCount(); ++i) {
    const FlatIndexInfo* index = source->indexInfo(i);
    bool unique = (index->flags & 0x2) != 0;
    // Any value other than SQL_INDEX_ALL restricts the answer to unique indexes.
    if (request.unique != SQL_INDEX_ALL && !unique) continue;
    for (size_t part = 0; part < index->keyFields.size(); ++part) {
      // Key fields are numbers from 0 into the table's fields. An index over fields 2 and 0 gives
      // two rows, position 1 naming the third field and position 2 the first. A number beyond the
      // fields still gives its row, with the column name left unset.
      uint16_t field = index->keyFields[part];
      BaseCatalogRow row(13);
      row[2] = tableName;
      // The cell asks whether the index is not unique, hence the reversed values.
      row[3] = BaseCatalogValue::ofNumber(unique ? 0 : 1);
      row[5] = BaseCatalogValue::ofText(index->name);
      row[6] = BaseCatalogValue::ofNumber(index->kind);
      row[7] = BaseCatalogValue::ofNumber(static_cast<int32_t>(part + 1));
      if (field < fields.size()) row[8] = BaseCatalogValue::ofText(fields[field].name);
      // An index that only finds equal keys keeps no order.
      if (!index->equalityOnly) row[9] = BaseCatalogValue::ofText("A");
      request.rows.push_back(std::move(row));
    }
  }
  return kQeSuccess;
}

// The privileges come from the connection's information and not from the tables, so each matching
// table gets the same list.
QeStatus DriverSqlStatement::executeTablePrivileges(BaseCatalogInfo& request) {
  if (refuseQualifierAndOwner(request) != kQeSuccess) return kQeFailure;
  BaseInfoValue user, operations, readOnly;
  if (connection()->getInfo(SQL_USER_NAME, user) != kQeSuccess ||
      connection()->getInfo(SQL_POS_OPERATIONS, operations) != kQeSuccess ||
      connection()->getInfo(SQL_DATA_SOURCE_READ_ONLY, readOnly) != kQeSuccess)
    return kQeFailure;
  // Exactly "Y" makes the source read-only; any other text counts as writable.
  bool writable = readOnly.text != "Y";
  std::vector<const char*> granted = {"SELECT"};
  // The three changing privileges need a writable source and their own operation bit. A writable
  // source with the bits for add and delete grants SELECT, INSERT and DELETE, so two matching
  // tables give six rows.
  if (writable && (operations.number & SQL_POS_ADD) != 0) granted.push_back("INSERT");
  if (writable && (operations.number & SQL_POS_UPDATE) != 0) granted.push_back("UPDATE");
  if (writable && (operations.number & SQL_POS_DELETE) != 0) granted.push_back("DELETE");
  std::vector<std::string> names;
  if (matchingTables(request.table, &names) != kQeSuccess) return kQeFailure;
  for (const std::string& name : names) {
    for (const char* privilege : granted) {
      BaseCatalogRow row(7);
      row[2] = BaseCatalogValue::ofText(name);
      row[4] = BaseCatalogValue::ofText(user.text);
      row[5] = BaseCatalogValue::ofText(privilege);
      row[6] = BaseCatalogValue::ofText("NO");
      request.rows.push_back(std::move(row));
    }
  }
  return kQeSuccess;
}

// Finds the table as executeStatistics does, with the same empty result for an unknown name, and
// reports the fields of the indexes flagged as primary key.
QeStatus DriverSqlStatement::executePrimaryKeys(BaseCatalogInfo& request) {
  if (refuseQualifierAndOwner(request) != kQeSuccess) return kQeFailure;
  std::unique_ptr<FlatTableSource> source;
  std::string name;
  if (findTable(request.table, &source, &name) != kQeSuccess) return kQeFailure;
  if (source == nullptr) return kQeSuccess;
  const std::vector<FlatColumnDesc>& fields = source->columns();
  for (size_t i = 0; i < source->indexCount(); ++i) {
    const FlatIndexInfo* index = source->indexInfo(i);
    if ((index->flags & kIndexPrimaryKey) == 0) continue;
    for (size_t part = 0; part < index->keyFields.size(); ++part) {
      // A key field outside the table is left out here, but the numbering does not close up: key
      // fields 0, 9 and 1 in a table of three fields give the positions 1 and 3.
      if (index->keyFields[part] >= fields.size()) continue;
      BaseCatalogRow row(6);
      row[2] = BaseCatalogValue::ofText(request.table.value);
      row[3] = BaseCatalogValue::ofText(fields[index->keyFields[part]].name);
      row[4] = BaseCatalogValue::ofNumber(static_cast<int32_t>(part + 1));
      row[5] = BaseCatalogValue::ofText(index->name);
      request.rows.push_back(std::move(row));
    }
  }
  return kQeSuccess;
}
