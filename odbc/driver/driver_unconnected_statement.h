// The shipped driver's statement until the connection to the running
// application exists: every statement is refused with one clear error, so an
// ODBC application never mistakes a made-up answer for its data.
#pragma once
#include "base_statement.h"

class DriverUnconnectedStatement : public BaseStatement {
 public:
  explicit DriverUnconnectedStatement(BaseLogonConnection* connection) : BaseStatement(connection) {}

  QeStatus prepareCompile(const BaseSqlString& text) override;
  QeStatus executePreparedStmt() override { return refuse(); }
  QeStatus fetchRow(bool& endOfData) override;
  QeStatus fetchRandomRow(SQLLEN row, uint16_t& status, bool lock) override;
  QeStatus getData(uint16_t column, SQLSMALLINT cType, BaseOutString& out) override;
  QeStatus rowCount(SQLLEN& count) override;
  QeStatus getNumRows(SQLLEN& count) override;

 private:
  QeStatus refuse();
};

// The text of the refusal.
extern const char kNoApplicationConnectionText[];
