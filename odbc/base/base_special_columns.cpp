// SQLSpecialColumns: the columns that identify a row. The engine may answer
// itself; otherwise a request for row-version columns is empty and any
// other is answered from the data source's own SQLStatistics and SQLColumns:
// the columns of the first unique index whose columns all exist (and, when
// the caller wants no nullable columns, none of which is nullable).
#include <algorithm>

#include "base_logon_connection.h"
#include "base_statement.h"

namespace {

constexpr uint32_t kWaNoEngineSpecialColumns = 0x200;

// One candidate row of the emulation: the index it comes from and the
// eight result columns.
struct Candidate {
  std::string indexName;
  bool hasColumn = false;
  bool hasType = false;
  BaseCatalogRow row = BaseCatalogRow(8);
};

}  // namespace

QeStatus BaseStatement::specialColumnsInternal(SQLUSMALLINT identifierType, SQLCHAR* catalog,
                                               SQLSMALLINT catalogLength, SQLCHAR* schema, SQLSMALLINT schemaLength,
                                               SQLCHAR* table, SQLSMALLINT tableLength, SQLUSMALLINT scope,
                                               SQLUSMALLINT nullable, std::unique_ptr<BaseCatalogInfo>& result) {
  if (table == nullptr) {
    addOdbcError(kStateHY009);
    return kQeFailure;
  }
  result = std::make_unique<BaseCatalogInfo>(kCatalogSpecialColumns, kSpecialColumnsLayout, 8);
  BaseCatalogInfo& info = *result;
  if (prepareCatalogArgument(catalog, catalogLength, 34, false, false, info.catalog) != kQeSuccess ||
      prepareCatalogArgument(schema, schemaLength, 32, false, false, info.schema) != kQeSuccess ||
      prepareCatalogArgument(table, tableLength, 35, false, false, info.table) != kQeSuccess)
    return kQeFailure;
  info.identifierType = identifierType;
  info.scope = scope;
  info.nullable = nullable;
  bool handled = false;
  if ((connection_->workArounds() & kWaNoEngineSpecialColumns) == 0 &&
      executeSpecial(info, handled) != kQeSuccess)
    return kQeFailure;
  if (handled) {
    bool odbc3 = isOdbc3();
    for (BaseCatalogRow& row : info.rows) {
      row.resize(8);
      if (!row[2].isNull) row[2].number = catalogOdbc2Type(static_cast<SQLSMALLINT>(row[2].number), odbc3);
    }
    std::stable_sort(info.rows.begin(), info.rows.end(), [](const BaseCatalogRow& left, const BaseCatalogRow& right) {
      return left[0].number < right[0].number;
    });
    return kQeSuccess;
  }
  info.rows.clear();
  if (identifierType == SQL_ROWVER) return kQeSuccess;

  // Candidates: every column of every unique index, in SQLStatistics order.
  std::unique_ptr<BaseCatalogInfo> statistics;
  if (statisticsInternal(catalog, catalogLength, schema, schemaLength, table, tableLength, SQL_INDEX_UNIQUE,
                         statistics) != kQeSuccess)
    return kQeFailure;
  std::vector<Candidate> candidates;
  for (const BaseCatalogRow& row : statistics->rows) {
    if (row[5].isNull) continue;
    Candidate candidate;
    candidate.indexName = row[5].text;
    candidate.row[0] = BaseCatalogValue::ofNumber(SQL_SCOPE_SESSION);
    if (!row[8].isNull) {
      candidate.row[1] = row[8];
      candidate.hasColumn = true;
    }
    candidates.push_back(std::move(candidate));
  }
  if (candidates.empty()) return kQeSuccess;

  // Completion from the columns as SQLColumns delivers them.
  std::unique_ptr<BaseCatalogInfo> columns;
  if (columnsInternal(catalog, catalogLength, schema, schemaLength, table, tableLength, nullptr, 0, columns) !=
      kQeSuccess)
    return kQeFailure;
  for (const BaseCatalogRow& column : columns->rows) {
    for (Candidate& candidate : candidates) {
      if (!candidate.hasColumn || candidate.row[1].text != column[3].text) continue;
      candidate.row[2] = column[4];
      candidate.row[3] = column[5];
      candidate.hasType = !column[5].isNull;
      candidate.row[4] = column[6];
      candidate.row[5] = column[7];
      candidate.row[6] = column[8];
      candidate.row[7] = BaseCatalogValue::ofNumber(SQL_PC_NOT_PSEUDO);
      if (nullable != SQL_NULLABLE && column[10].number != SQL_NO_NULLS) {
        // A nullable column disqualifies its whole index.
        std::string index = candidate.indexName;
        for (Candidate& other : candidates) {
          if (other.indexName == index) other.hasColumn = false;
        }
      }
    }
  }
  // The index of the first candidate that kept its column, with the
  // candidates of it that found their column.
  const std::string* chosen = nullptr;
  for (const Candidate& candidate : candidates) {
    if (candidate.hasColumn && candidate.hasType) {
      chosen = &candidate.indexName;
      break;
    }
  }
  if (chosen == nullptr) return kQeSuccess;
  for (const Candidate& candidate : candidates) {
    if (candidate.hasColumn && candidate.hasType && candidate.indexName == *chosen) info.rows.push_back(candidate.row);
  }
  return kQeSuccess;
}

SQLRETURN BaseStatement::SQLSpecialColumnsA(SQLUSMALLINT identifierType, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                            SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table,
                                            SQLSMALLINT tableLength, SQLUSMALLINT scope, SQLUSMALLINT nullable) {
  standardEntrance(SQL_API_SQLSPECIALCOLUMNS);
  if (enterCatalogFunction() != kQeSuccess) return standardExit(SQL_ERROR);
  std::unique_ptr<BaseCatalogInfo> result;
  QeStatus status = specialColumnsInternal(identifierType, catalog, catalogLength, schema, schemaLength, table,
                                           tableLength, scope, nullable, result);
  if (status == kQeSuccess) status = finishCatalogExecute(std::move(result));
  return catalogExit(status);
}
