// Compiling, running and reading a SELECT through the engine's operators.
#include "driver_sql_statement.h"

#include "base_error.h"
#include "base_logon_connection.h"
#include "flat_statement_kind.h"

namespace {

const char* typeNameOf(int16_t sqlType) {
  switch (sqlType) {
    case SQL_INTEGER: return "INTEGER";
    case SQL_DOUBLE: return "DOUBLE";
    case SQL_TYPE_DATE: return "DATE";
    default: return "VARCHAR";
  }
}

}  // namespace

QeStatus DriverSqlStatement::prepareCompile(const BaseSqlString& text) {
  query_.reset();
  onRow_ = false;
  // Only queries are compiled over the test tables; the statements that
  // change data have no table cursor that could take their changes.
  FlatDispatchContext dispatch;
  dispatch.noIndexDefinitionNow = (connection()->flags() & kFlagTransactionOpen) != 0;
  FlatStatementKind kind = FlatStatementKind::kQuery;
  if (flatStatementKind(text.text(), dispatch, &kind) != kQeSuccess) return kQeFailure;
  if (kind != FlatStatementKind::kQuery) {
    addOdbcError(kStateHYC00);
    return kQeFailure;
  }
  auto query = std::make_unique<FlatResultSetGlobalInfo>(catalog_);
  // Text compares exactly, letter case included.
  query->context.flags = kFlatExactComparison;
  // A cursor that scrolls reads rows by number.
  unsigned compileOptions = options().cursorType != SQL_CURSOR_FORWARD_ONLY ? unsigned{kCompileRowNumbers} : 0u;
  if (query->compileQuery(text.text(), compileOptions) != kQeSuccess) return kQeFailure;
  const FlatResultSet& root = *query->root();
  if (root.visibleColumns > root.columns.size() || root.visibleColumns > 0xFFFF) {
    addOdbcError(kStateHY000);
    return kQeFailure;
  }
  auto count = static_cast<uint16_t>(root.visibleColumns);
  setResultColumns(count);
  for (uint16_t i = 0; i < count; ++i) {
    const FlatColumnDesc& column = root.columns[i];
    BaseDescRecord& record = ird()->record(i + 1u);
    record.name = column.name;
    record.baseColumnName = column.name;
    record.tableName = column.table;
    record.conciseType = column.sqlType;
    record.intervalCode = baseIntervalCode(column.sqlType);
    record.length = column.precision;
    record.scale = 0;
    record.nullable = SQL_NULLABLE;
    record.typeName = typeNameOf(column.sqlType);
  }
  query_ = std::move(query);
  return kQeSuccess;
}

QeStatus DriverSqlStatement::executePreparedStmt() {
  onRow_ = false;
  if (query_ == nullptr) {
    addOdbcError(kStateHY010);
    return kQeFailure;
  }
  return query_->execute();
}

QeStatus DriverSqlStatement::fetchRow(bool& endOfData) {
  onRow_ = false;
  endOfData = true;
  if (query_ == nullptr) return kQeSuccess;
  if (query_->root()->fetch(&endOfData) != kQeSuccess) return kQeFailure;
  onRow_ = !endOfData;
  return kQeSuccess;
}

FlatOrdinalResultSet* DriverSqlStatement::numberedRoot() const {
  return query_ == nullptr ? nullptr : dynamic_cast<FlatOrdinalResultSet*>(query_->root());
}

QeStatus DriverSqlStatement::fetchRandomRow(SQLLEN row, uint16_t& status, bool) {
  onRow_ = false;
  status = SQL_ROW_NOROW;
  FlatOrdinalResultSet* root = numberedRoot();
  if (root == nullptr) {
    // The cursor type changed after the statement was prepared.
    addOdbcError(kStateHY106);
    return kQeFailure;
  }
  if (row < 1 || static_cast<uint64_t>(row) >= UINT32_MAX) return kQeSuccess;
  int found = kRowBeyondEnd;
  if (root->getRandomRow(static_cast<uint32_t>(row), &found) != kQeSuccess) return kQeFailure;
  onRow_ = found == kRowFound;
  if (onRow_) status = SQL_ROW_SUCCESS;
  return kQeSuccess;
}

QeStatus DriverSqlStatement::getNumRows(SQLLEN& count) {
  FlatOrdinalResultSet* root = numberedRoot();
  if (root == nullptr) return BaseStatement::getNumRows(count);
  // Reading past the end records every row and leaves the current one.
  int found = kRowFound;
  if (root->getRandomRow(UINT32_MAX, &found) != kQeSuccess) return kQeFailure;
  count = static_cast<SQLLEN>(root->numRecorded());
  return kQeSuccess;
}

QeStatus DriverSqlStatement::getData(uint16_t column, SQLSMALLINT cType, BaseOutString& out) {
  if (!onRow_ || query_ == nullptr) {
    addOdbcError(kState24000);
    return kQeFailure;
  }
  const FlatResultSet& root = *query_->root();
  if (column < 1 || column > root.visibleColumns || column > root.row().size()) {
    addOdbcError(kState07009);
    return kQeFailure;
  }
  const FlatRowValue& value = root.row()[column - 1];
  SQLSMALLINT sqlType = root.columns[column - 1].sqlType;
  // A NULL goes out as a null pointer, which the conversion reports as such.
  const void* data = value.isNull ? nullptr : value.bytes.data();
  auto length = static_cast<SQLLEN>(value.isNull ? 0 : value.bytes.size());
  return baseValueToApplication(value.internalType, data, length, sqlType, cType, out, pieceOffset(), isOdbc3());
}

QeStatus DriverSqlStatement::rowCount(SQLLEN& count) {
  count = -1;
  return kQeSuccess;
}
