// The driver's statement over the SQL engine: the text is compiled into an
// operator tree by the SELECT compiler, executing opens the tree and each
// fetch moves its root to the next row. The tables come from a catalog the
// connection chooses; until the application's databases are reachable that
// is the test data source of CSV files in a folder.
#pragma once
#include <memory>

#include "base_statement.h"
#include "flat_result_set.h"
#include "flat_select_compiler.h"

constexpr SQLINTEGER kAttrPlanReport = 1052;

class DriverSqlStatement : public BaseStatement {
 public:
  // The catalog must outlive the statement.
  DriverSqlStatement(BaseLogonConnection* connection, FlatTableCatalog* catalog)
      : BaseStatement(connection), catalog_(catalog) {}

  QeStatus prepareCompile(const BaseSqlString& text) override;
  QeStatus executePreparedStmt() override;
  QeStatus fetchRow(bool& endOfData) override;
  QeStatus getData(uint16_t column, SQLSMALLINT cType, BaseOutString& out) override;
  QeStatus rowCount(SQLLEN& count) override;
  // Statement attribute 1052 reads the plan report of the compiled query
  // (empty before a query is prepared); the others are the base layer's.
  QeStatus getStmtOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                         SQLINTEGER* stringLength) override;

 private:
  FlatTableCatalog* catalog_;
  // The compiled query; the tree refers to the info, which owns it.
  std::unique_ptr<FlatResultSetGlobalInfo> query_;
  bool onRow_ = false;
};
