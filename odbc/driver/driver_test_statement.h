// The driver's statement while the SQL engine is not there yet: it answers
// one query, SELECT * FROM people, with a fixed result of ten rows, through
// the same hooks the engine's statement implements (compile, execute, next
// row, row by number, one column's data). Any other text is refused.
#pragma once
#include "base_statement.h"

class DriverTestStatement : public BaseStatement {
 public:
  explicit DriverTestStatement(BaseLogonConnection* connection) : BaseStatement(connection) {}

  QeStatus prepareCompile(const BaseSqlString& text) override;
  QeStatus executePreparedStmt() override;
  QeStatus fetchRow(bool& endOfData) override;
  QeStatus fetchRandomRow(SQLLEN row, uint16_t& status, bool lock) override;
  QeStatus getData(uint16_t column, SQLSMALLINT cType, BaseOutString& out) override;
  QeStatus rowCount(SQLLEN& count) override;
  QeStatus getNumRows(SQLLEN& count) override;

 private:
  SQLLEN row_ = 0;  // from 1; 0 before the first row
};

// The rows of the fixed result, for the checks.
constexpr int kTestPeopleRows = 10;

