// Compiling, running and reading a SELECT through the engine's operators.
#include "driver_sql_statement.h"

#include "base_error.h"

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
  auto query = std::make_unique<FlatResultSetGlobalInfo>(catalog_);
  // Text compares exactly, letter case included.
  query->context.flags = kFlatExactComparison;
  if (query->compileQuery(text.text()) != kQeSuccess) return kQeFailure;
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
  return query_->root()->open();
}

QeStatus DriverSqlStatement::fetchRow(bool& endOfData) {
  onRow_ = false;
  endOfData = true;
  if (query_ == nullptr) return kQeSuccess;
  if (query_->root()->fetch(&endOfData) != kQeSuccess) return kQeFailure;
  onRow_ = !endOfData;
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

QeStatus DriverSqlStatement::getStmtOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                           SQLINTEGER* stringLength) {
  if (attribute != kAttrPlanReport) return BaseStatement::getStmtOption(attribute, value, bufferLength, stringLength);
  // The text is cut to the application's buffer (with its terminator); the
  // length is the whole text's, and a cut text is reported with 01004.
  std::string plan = query_ != nullptr ? query_->dump() : std::string();
  SQLLEN length = 0;
  BaseOutString out(value, bufferLength < 0 ? 0 : bufferLength, nullptr, &length);
  QeStatus status = out.setStrValue(plan);
  if (stringLength != nullptr) *stringLength = static_cast<SQLINTEGER>(length);
  return status;
}
