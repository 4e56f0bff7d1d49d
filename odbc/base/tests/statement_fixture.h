// A statement over a small result of the test's choosing: column 1 an
// INTEGER (the row number), column 2 a VARCHAR text. The statement counts
// the rows it is asked for by number, so that tests see how the base layer
// finds the size of a result. The fixture connects a test connection whose
// information offers forward-only and static cursors, read-only or locking.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base_statement.h"
#include "logon_fixture.h"

// Builds a statement whose rows live in a vector, and a fixture that connects and hands out such
// statements. SQL text passes through prepareCompile, which describes the result; executing resets
// the row position, fetching moves it, and getData converts the current row. The text of the SQL
// and of the rows also selects failures, so a test needs no other switch for them. Static helpers
// wrap the ODBC entry points and read back states and attributes.
inline constexpr BaseInfoEntry kStatementTestInfoEntries[] = {
    {SQL_CURSOR_COMMIT_BEHAVIOR, kInfoShort, SQL_CB_PRESERVE, nullptr, nullptr},
    {SQL_DEFAULT_TXN_ISOLATION, kInfoLong, SQL_TXN_READ_COMMITTED, nullptr, nullptr},
    {SQL_SCROLL_CONCURRENCY, kInfoLong, SQL_SCCO_READ_ONLY | SQL_SCCO_LOCK, nullptr, nullptr},
    {SQL_SCROLL_OPTIONS, kInfoLong, SQL_SO_FORWARD_ONLY | SQL_SO_STATIC, nullptr, nullptr},
    {SQL_GETDATA_EXTENSIONS, kInfoLong, SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND, nullptr, nullptr},
    {SQL_TXN_ISOLATION_OPTION, kInfoLong, SQL_TXN_READ_COMMITTED, nullptr, nullptr},
    {SQL_STATIC_CURSOR_ATTRIBUTES1, kInfoLong, SQL_CA1_NEXT | SQL_CA1_ABSOLUTE | SQL_CA1_RELATIVE, nullptr, nullptr},
};
inline constexpr BaseInfoTable kStatementTestInfo = {
    kStatementTestInfoEntries, sizeof kStatementTestInfoEntries / sizeof kStatementTestInfoEntries[0], nullptr};

// A parameter's value as text: "NULL" for a null, "i<n>" for a 32-bit
// integer, else its bytes.
inline std::string paramValueText(const BaseParamValue& value) {
  // Checked first, so neither the data pointer nor the length is used for a null.
  if (value.isNull) return "NULL";
  if (value.cType == SQL_C_SLONG) {
    int32_t integer = 0;
    // Copying the bytes avoids any demand on the alignment of the application's buffer.
    std::memcpy(&integer, value.data, sizeof integer);
    return "i" + std::to_string(integer);
  }
  return std::string(static_cast<const char*>(value.data), static_cast<size_t>(value.length));
}

// row_ counts from 1, with 0 meaning before the first row, so text number row_ - 1 belongs to the
// current row. Every execution starts over at 0, and the texts stay the same for the life of the
// statement.
class ListStatement : public BaseStatement {
 public:
  ListStatement(BaseLogonConnection* connection, std::vector<std::string> texts)
      : BaseStatement(connection), texts_(std::move(texts)) {}

  QeStatus prepareCompile(const BaseSqlString& text) override {
    // Stored before any check, so a refused text can be inspected too.
    compiled = text.text();
    // Matches anywhere in the text and comes before the UPDATE test, so "UPDATE nowhere" fails as
    // well.
    if (text.text().find("nowhere") != std::string::npos) {
      addNativeError(kState42000, 7, "no such table");
      return kQeFailure;
    }
    // True only when the text begins with UPDATE in capitals. Such a statement gets no result
    // columns, and its count comes from affected.
    if (text.text().rfind("UPDATE", 0) == 0) {
      setResultColumns(0);
      return kQeSuccess;
    }
    // The column count is set first, then the records of the two columns are filled in.
    setResultColumns(2);
    BaseDescRecord& id = ird()->record(1);
    id.name = "ID";
    id.conciseType = SQL_INTEGER;
    id.length = 10;
    id.nullable = SQL_NO_NULLS;
    BaseDescRecord& text2 = ird()->record(2);
    text2.name = "TEXT";
    text2.conciseType = SQL_VARCHAR;
    text2.length = 40;
    text2.nullable = SQL_NULLABLE;
    text2.updatable = SQL_ATTR_WRITE;
    return kQeSuccess;
  }
  QeStatus executePreparedStmt() override {
    row_ = 0;
    ++executions;
    return kQeSuccess;
  }
  QeStatus fetchRow(bool& endOfData) override {
    // With two texts, the first two calls move to rows 1 and 2; the third reports the end and
    // leaves row_ at 2.
    endOfData = row_ >= static_cast<SQLLEN>(texts_.size());
    if (!endOfData) ++row_;
    return kQeSuccess;
  }
  QeStatus fetchRandomRow(SQLLEN row, uint16_t& status, bool) override {
    ++probes;
    // A row outside the result is a status, not an error: with three texts, row 4 gives
    // SQL_ROW_NOROW and the position stays where it was.
    status = row >= 1 && row <= static_cast<SQLLEN>(texts_.size()) ? SQL_ROW_SUCCESS : SQL_ROW_NOROW;
    if (status == SQL_ROW_SUCCESS) row_ = row;
    return kQeSuccess;
  }
  QeStatus getData(uint16_t column, SQLSMALLINT cType, BaseOutString& out) override {
    // Needs a current row, so a successful fetch must come first; with row_ at 0 the index would
    // be out of range.
    const std::string& text = texts_[static_cast<size_t>(row_ - 1)];
    if (column == 1) {
      int32_t id = static_cast<int32_t>(row_);
      return baseValueToApplication(kInternalSLong, &id, 4, SQL_INTEGER, cType, out, pieceOffset());
    }
    // Reached only for the text column, so the row number of such a row can still be read.
    if (text == "fail") {
      addNativeError(kStateHY000, 9, "row cannot be read");
      return kQeFailure;
    }
    // "<null>" stands for NULL.
    return baseValueToApplication(kInternalChar, text == "<null>" ? nullptr : text.data(),
                                  static_cast<SQLLEN>(text.size()), SQL_VARCHAR, cType, out, pieceOffset());
  }
  QeStatus rowCount(SQLLEN& count) override {
    count = affected;
    return kQeSuccess;
  }

  std::string compiled;
  int executions = 0;
  int probes = 0;
  // The row count reported for any statement; a test may change it.
  SQLLEN affected = 3;

 private:
  std::vector<std::string> texts_;
  SQLLEN row_ = 0;
};

// Connects before every test, so a test body starts with an open connection and only has to create
// statements. These hold a pointer to the connection member, and as locals of the test they are
// gone before it is destroyed.
class StatementFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    profile.sources["Sales"]["Driver"] = "Test Driver";
    ASSERT_EQ(connect(), SQL_SUCCESS);
  }
  SQLRETURN connect() {
    char buffer[256];
    SQLSMALLINT length = 0;
    return connection.SQLDriverConnectA(nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>("DSN=Sales")), SQL_NTS,
                                        reinterpret_cast<SQLCHAR*>(buffer), sizeof buffer, &length,
                                        SQL_DRIVER_NOPROMPT);
  }

  // A statement over rows whose texts are given (row numbers from 1).
  std::unique_ptr<ListStatement> statement(std::vector<std::string> texts) {
    auto made = std::make_unique<ListStatement>(&connection, std::move(texts));
    // A failure here is recorded, but the statement is still returned.
    EXPECT_EQ(made->initialize(), kQeSuccess);
    return made;
  }
  // For example, 3 gives "row 1", "row 2" and "row 3", matching the row numbers in column 1.
  static std::vector<std::string> numbered(int count) {
    std::vector<std::string> texts;
    for (int i = 1; i <= count; ++i) texts.push_back("row " + std::to_string(i));
    return texts;
  }

  static SQLRETURN execDirect(BaseStatement& s, const char* text) {
    return s.SQLExecDirectA(reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)), SQL_NTS);
  }
  static SQLRETURN prepare(BaseStatement& s, const char* text) {
    return s.SQLPrepareA(reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)), SQL_NTS);
  }
  static SQLRETURN setAttr(BaseStatement& s, SQLINTEGER attribute, SQLULEN value) {
    // ODBC passes integer attributes inside the pointer argument itself, so the number is cast
    // rather than pointed to.
    return s.SQLSetStmtAttrA(attribute, reinterpret_cast<SQLPOINTER>(value), 0);
  }
  static SQLULEN getAttr(BaseStatement& s, SQLINTEGER attribute) {
    // A recognisable start value, so a getter that leaves the variable alone shows up in the
    // comparison.
    SQLULEN value = 12345;
    EXPECT_EQ(s.SQLGetStmtAttrA(attribute, &value, 0, nullptr), SQL_SUCCESS);
    return value;
  }
  // The SQLSTATEs of the statement's records, in order.
  static std::vector<std::string> states(BaseStatement& s) {
    std::vector<std::string> result;
    // Records count from 1, and the first call that does not succeed marks the end.
    for (SQLSMALLINT i = 1;; ++i) {
      SQLCHAR state[6] = {0};
      SQLCHAR text[512];
      SQLINTEGER native = 0;
      SQLSMALLINT length = 0;
      if (!SQL_SUCCEEDED(s.errorList().SQLGetDiagRecA(i, state, &native, text, sizeof text, &length))) break;
      result.push_back(reinterpret_cast<char*>(state));
    }
    return result;
  }
  static std::string firstState(BaseStatement& s) {
    std::vector<std::string> all = states(s);
    return all.empty() ? std::string() : all.front();
  }

  // Declared in order of need: the connection uses the other two and so comes last.
  BaseEnv env{kTabuloDriverNumber};
  MemoryProfile profile;
  LogonTestConnection connection{&env, profile, &kStatementTestInfo};
};
