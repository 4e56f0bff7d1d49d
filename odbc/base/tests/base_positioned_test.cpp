// Positioned work of the base layer: UPDATE and DELETE ... WHERE CURRENT OF
// (the cursor found by name, its current row turned into a search condition
// whose values are parameters, NULLs written as IS NULL), SQLSetPos's checks,
// positioning and refreshing, SQLBulkOperations' checks and its fetch of
// bookmarked rows, and the refusal of a parameter whose type changed since
// the first execution.
#include <cstring>

#include "statement_fixture.h"

namespace {

// The list statement whose result columns name table columns, and which
// records the values its parameters had at each execution.
class NamedStatement : public ListStatement {
 public:
  using ListStatement::ListStatement;
  QeStatus prepareCompile(const BaseSqlString& text) override {
    if (ListStatement::prepareCompile(text) != kQeSuccess) return kQeFailure;
    compiledTexts.push_back(text.text());
    if (numResultCols() == 2) {
      ird()->record(1).baseColumnName = "ID";
      ird()->record(2).baseColumnName = "TE`XT";
      ird()->record(1).updatable = SQL_ATTR_READWRITE_UNKNOWN;
    }
    return kQeSuccess;
  }
  QeStatus executePreparedStmt() override {
    std::string seen;
    for (uint16_t number = 1;; ++number) {
      BaseParamValue value;
      size_t before = errorList().count();
      if (parameterValue(number, &value) != kQeSuccess) {
        while (errorList().count() > before) errorList().removeLast();
        break;
      }
      seen += (number == 1 ? "" : ",") + paramValueText(value);
    }
    values.push_back(seen);
    return ListStatement::executePreparedStmt();
  }
  std::vector<std::string> compiledTexts;
  std::vector<std::string> values;
};

class Positioned : public StatementFixture {
 protected:
  std::unique_ptr<NamedStatement> named(std::vector<std::string> texts) {
    auto made = std::make_unique<NamedStatement>(&connection, std::move(texts));
    EXPECT_EQ(made->initialize(), kQeSuccess);
    return made;
  }
  // A scrollable cursor named CUR1 over the rows, on its first rowset of
  // `rowset` rows.
  std::unique_ptr<NamedStatement> cursor(std::vector<std::string> texts, const char* select, SQLULEN rowset = 1) {
    auto made = named(std::move(texts));
    EXPECT_EQ(setAttr(*made, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC), SQL_SUCCESS);
    EXPECT_EQ(setAttr(*made, SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK), SQL_SUCCESS);
    EXPECT_EQ(setAttr(*made, SQL_ATTR_ROW_ARRAY_SIZE, rowset), SQL_SUCCESS);
    EXPECT_EQ(made->SQLSetCursorNameA(reinterpret_cast<SQLCHAR*>(const_cast<char*>("Cur1")), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(execDirect(*made, select), SQL_SUCCESS);
    return made;
  }
  static std::string messageOf(BaseStatement& s) {
    SQLCHAR state[6] = {0};
    SQLCHAR text[512] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    s.errorList().SQLGetDiagRecA(1, state, &native, text, sizeof text, &length);
    return reinterpret_cast<char*>(text);
  }
};

TEST_F(Positioned, TheCursorIsFoundByNameAndMustBeASelectForUpdate) {
  auto plain = cursor({"a", "b"}, "SELECT ID, TEXT FROM T");
  auto change = named({});
  EXPECT_EQ(prepare(*change, "DELETE FROM T WHERE CURRENT OF NOSUCH"), SQL_ERROR);
  EXPECT_EQ(firstState(*change), "34000");
  EXPECT_NE(messageOf(*change).find("Unable to locate SELECT statement"), std::string::npos) << messageOf(*change);
  EXPECT_EQ(prepare(*change, "DELETE FROM T WHERE CURRENT OF cur1"), SQL_ERROR);
  EXPECT_EQ(firstState(*change), "34000");
  EXPECT_NE(messageOf(*change).find("is not a SELECT FOR UPDATE"), std::string::npos) << messageOf(*change);
  ASSERT_EQ(plain->SQLCloseCursor(), SQL_SUCCESS);
  // A cursor whose columns name no table column cannot identify its row.
  auto unnamed = statement({"a"});
  ASSERT_EQ(unnamed->SQLSetCursorNameA(reinterpret_cast<SQLCHAR*>(const_cast<char*>("Bare")), SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*unnamed, "SELECT ID, TEXT FROM T FOR UPDATE"), SQL_SUCCESS);
  EXPECT_EQ(prepare(*change, "DELETE FROM T WHERE CURRENT OF BARE"), SQL_ERROR);
  EXPECT_NE(messageOf(*change).find("does not contain any columns useable"), std::string::npos) << messageOf(*change);
}

TEST_F(Positioned, TheCurrentRowBecomesASearchConditionWithItsValuesAsParameters) {
  auto rows = cursor({"first", "<null>", "third"}, "SELECT ID, TEXT FROM T FOR UPDATE");
  auto change = named({});
  ASSERT_EQ(prepare(*change, "UPDATE T SET TEXT = ? WHERE CURRENT OF CUR1"), SQL_SUCCESS);
  char value[8] = "new";
  SQLLEN length = SQL_NTS;
  ASSERT_EQ(change->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 8, 0, value, 8, &length),
            SQL_SUCCESS);
  // Not positioned yet.
  EXPECT_EQ(change->SQLExecute(), SQL_ERROR);
  EXPECT_EQ(firstState(*change), "24000");
  ASSERT_EQ(rows->SQLFetch(), SQL_SUCCESS);
  change->affected = 1;
  EXPECT_EQ(change->SQLExecute(), SQL_SUCCESS);
  // Each comparison keeps seven characters, so that a NULL can be written
  // over it. The test data source quotes no names.
  ASSERT_FALSE(change->compiledTexts.empty());
  EXPECT_EQ(change->compiledTexts.back(), "UPDATE T SET TEXT = ? WHERE (ID =     ?) AND (TE`XT =     ?)");
  EXPECT_EQ(change->values.back(), "new,i1,first");
  // Row 2 holds a NULL: compared with IS NULL, one value fewer.
  ASSERT_EQ(rows->SQLFetch(), SQL_SUCCESS);
  EXPECT_EQ(change->SQLExecute(), SQL_SUCCESS);
  EXPECT_EQ(change->compiledTexts.back(), "UPDATE T SET TEXT = ? WHERE (ID =     ?) AND (TE`XT IS NULL)");
  EXPECT_EQ(change->values.back(), "new,i2");
  // And back when the value returns; no row changed is a warning.
  ASSERT_EQ(rows->SQLFetch(), SQL_SUCCESS);
  change->affected = 0;
  EXPECT_EQ(change->SQLExecute(), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(firstState(*change), "01001");
  EXPECT_EQ(change->compiledTexts.back(), "UPDATE T SET TEXT = ? WHERE (ID =     ?) AND (TE`XT =     ?)");
  EXPECT_EQ(change->values.back(), "new,i3,third");
  change->affected = 2;
  EXPECT_EQ(change->SQLExecute(), SQL_SUCCESS_WITH_INFO);
  EXPECT_NE(messageOf(*change).find("More than one row"), std::string::npos) << messageOf(*change);
  // The cursor gone: the name finds nothing.
  rows.reset();
  EXPECT_EQ(change->SQLExecute(), SQL_ERROR);
  EXPECT_EQ(firstState(*change), "34000");
}

TEST(QuotedIdentifier, AQuoteInsideTheNameIsDoubled) {
  EXPECT_EQ(baseQuotedIdentifier("TE`XT", '`'), "`TE``XT`");
  EXPECT_EQ(baseQuotedIdentifier("a\"b", '"'), "\"a\"\"b\"");
  EXPECT_EQ(baseQuotedIdentifier("plain name", ' '), "plain name");
}

TEST_F(Positioned, SetPosChecksItsCallAndPositionsAndRefreshesRows) {
  auto forward = named({"a", "b"});
  ASSERT_EQ(execDirect(*forward, "SELECT ID, TEXT FROM T"), SQL_SUCCESS);
  EXPECT_EQ(forward->SQLSetPos(1, SQL_POSITION, SQL_LOCK_NO_CHANGE), SQL_ERROR);
  EXPECT_EQ(firstState(*forward), "24000");  // no rowset yet
  ASSERT_EQ(forward->SQLFetch(), SQL_SUCCESS);
  EXPECT_EQ(forward->SQLSetPos(1, SQL_POSITION, SQL_LOCK_NO_CHANGE), SQL_ERROR);
  EXPECT_EQ(firstState(*forward), "HY109");  // forward-only

  auto rows = cursor({"one", "two", "three", "four"}, "SELECT ID, TEXT FROM T FOR UPDATE", 3);
  char texts[3][16];
  SQLLEN lengths[3];
  SQLUSMALLINT statuses[3];
  ASSERT_EQ(rows->SQLBindCol(2, SQL_C_CHAR, texts, sizeof texts[0], lengths), SQL_SUCCESS);
  ASSERT_EQ(setAttr(*rows, SQL_ATTR_ROW_STATUS_PTR, reinterpret_cast<SQLULEN>(statuses)), SQL_SUCCESS);
  ASSERT_EQ(rows->SQLFetchScroll(SQL_FETCH_FIRST, 0), SQL_SUCCESS);
  struct Case {
    SQLSETPOSIROW row;
    SQLUSMALLINT operation, lock;
    const char* state;
  };
  const Case refused[] = {
      {0, SQL_POSITION, SQL_LOCK_NO_CHANGE, "HY109"},  // row 0 is no position
      {4, SQL_POSITION, SQL_LOCK_NO_CHANGE, "HY107"},  // beyond the rowset
      {1, 9, SQL_LOCK_NO_CHANGE, "HYC00"},             // no such operation
      {1, SQL_POSITION, SQL_LOCK_EXCLUSIVE, "HYC00"},  // the data source does not lock
      {0, SQL_DELETE, SQL_LOCK_NO_CHANGE, "HYC00"},    // not the whole rowset at once
  };
  for (const Case& c : refused) {
    EXPECT_EQ(rows->SQLSetPos(c.row, c.operation, c.lock), SQL_ERROR) << c.row << " " << c.operation;
    EXPECT_EQ(firstState(*rows), c.state) << c.row << " " << c.operation;
  }
  // Position on row 2: SQLGetData reads it.
  ASSERT_EQ(rows->SQLSetPos(2, SQL_POSITION, SQL_LOCK_NO_CHANGE), SQL_SUCCESS);
  char text[16] = "";
  SQLLEN length = 0;
  ASSERT_EQ(rows->SQLGetData(2, SQL_C_CHAR, text, sizeof text, &length), SQL_SUCCESS);
  EXPECT_STREQ(text, "two");
  // A refresh writes the rows' buffers again.
  std::strcpy(texts[0], "scribbled");
  std::strcpy(texts[2], "scribbled");
  ASSERT_EQ(rows->SQLSetPos(0, SQL_REFRESH, SQL_LOCK_NO_CHANGE), SQL_SUCCESS);
  EXPECT_STREQ(texts[0], "one");
  EXPECT_STREQ(texts[2], "three");
  EXPECT_EQ(statuses[2], SQL_ROW_SUCCESS);
  // A change needs an updatable concurrency and a bound column.
  ASSERT_EQ(rows->SQLCloseCursor(), SQL_SUCCESS);
  ASSERT_EQ(setAttr(*rows, SQL_ATTR_CONCURRENCY, SQL_CONCUR_READ_ONLY), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*rows, "SELECT ID, TEXT FROM T"), SQL_SUCCESS);
  ASSERT_EQ(rows->SQLFetchScroll(SQL_FETCH_FIRST, 0), SQL_SUCCESS);
  EXPECT_EQ(rows->SQLSetPos(1, SQL_UPDATE, SQL_LOCK_NO_CHANGE), SQL_ERROR);
  EXPECT_EQ(firstState(*rows), "HY092");
}

TEST_F(Positioned, BulkOperationsFetchTheRowsTheirBookmarksNameAndCheckTheirCall) {
  auto rows = named({"one", "two", "three", "four"});
  ASSERT_EQ(setAttr(*rows, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC), SQL_SUCCESS);
  ASSERT_EQ(setAttr(*rows, SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK), SQL_SUCCESS);
  ASSERT_EQ(setAttr(*rows, SQL_ATTR_ROW_ARRAY_SIZE, 2), SQL_SUCCESS);
  char texts[2][16];
  SQLLEN lengths[2];
  SQLINTEGER bookmarks[2];
  SQLLEN bookmarkLengths[2] = {4, 4};
  SQLUSMALLINT statuses[2];
  ASSERT_EQ(rows->SQLBindCol(2, SQL_C_CHAR, texts, sizeof texts[0], lengths), SQL_SUCCESS);
  ASSERT_EQ(setAttr(*rows, SQL_ATTR_ROW_STATUS_PTR, reinterpret_cast<SQLULEN>(statuses)), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*rows, "SELECT ID, TEXT FROM T"), SQL_SUCCESS);
  ASSERT_EQ(rows->SQLFetchScroll(SQL_FETCH_FIRST, 0), SQL_SUCCESS);
  // Without bookmarks, and with an operation that does not exist.
  EXPECT_EQ(rows->SQLBulkOperations(SQL_FETCH_BY_BOOKMARK), SQL_ERROR);
  EXPECT_EQ(firstState(*rows), "HY092");
  EXPECT_EQ(rows->SQLBulkOperations(99), SQL_ERROR);
  EXPECT_EQ(firstState(*rows), "HYC00");
  ASSERT_EQ(rows->SQLCloseCursor(), SQL_SUCCESS);
  ASSERT_EQ(setAttr(*rows, SQL_ATTR_USE_BOOKMARKS, SQL_UB_VARIABLE), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*rows, "SELECT ID, TEXT FROM T"), SQL_SUCCESS);
  ASSERT_EQ(rows->SQLFetchScroll(SQL_FETCH_FIRST, 0), SQL_SUCCESS);
  EXPECT_EQ(rows->SQLBulkOperations(SQL_FETCH_BY_BOOKMARK), SQL_ERROR);
  EXPECT_EQ(firstState(*rows), "07009");  // no bookmark column bound
  ASSERT_EQ(rows->SQLBindCol(0, SQL_C_VARBOOKMARK, bookmarks, sizeof bookmarks[0], bookmarkLengths), SQL_SUCCESS);
  // Rows 4 and 1, out of order; the cursor stays on its rowset.
  bookmarks[0] = 4;
  bookmarks[1] = 1;
  ASSERT_EQ(rows->SQLBulkOperations(SQL_FETCH_BY_BOOKMARK), SQL_SUCCESS);
  EXPECT_STREQ(texts[0], "four");
  EXPECT_STREQ(texts[1], "one");
  EXPECT_EQ(bookmarks[0], 4);
  EXPECT_EQ(statuses[0], SQL_ROW_SUCCESS);
  char text[16] = "";
  SQLLEN length = 0;
  ASSERT_EQ(rows->SQLGetData(2, SQL_C_CHAR, text, sizeof text, &length), SQL_SUCCESS);
  EXPECT_STREQ(text, "one");
  // A bookmark of no row fails that row; with another row that worked it is a warning.
  bookmarks[0] = 9;
  bookmarks[1] = 2;
  EXPECT_EQ(rows->SQLBulkOperations(SQL_FETCH_BY_BOOKMARK), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(firstState(*rows), "HY111");
  EXPECT_EQ(statuses[0], SQL_ROW_ERROR);
  EXPECT_STREQ(texts[1], "two");
  bookmarks[1] = 0;
  EXPECT_EQ(rows->SQLBulkOperations(SQL_FETCH_BY_BOOKMARK), SQL_ERROR);
  EXPECT_EQ(firstState(*rows), "HY111");
  // A read-only cursor changes nothing.
  ASSERT_EQ(rows->SQLCloseCursor(), SQL_SUCCESS);
  ASSERT_EQ(setAttr(*rows, SQL_ATTR_CONCURRENCY, SQL_CONCUR_READ_ONLY), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*rows, "SELECT ID, TEXT FROM T"), SQL_SUCCESS);
  ASSERT_EQ(rows->SQLFetchScroll(SQL_FETCH_FIRST, 0), SQL_SUCCESS);
  EXPECT_EQ(rows->SQLBulkOperations(SQL_UPDATE_BY_BOOKMARK), SQL_ERROR);
  EXPECT_EQ(firstState(*rows), "HY092");
}

TEST_F(Positioned, AParameterKeepsTheTypeOfItsFirstExecution) {
  auto change = named({});
  ASSERT_EQ(prepare(*change, "UPDATE T SET TEXT = ?"), SQL_SUCCESS);
  char value[16] = "short";
  SQLLEN length = SQL_NTS;
  auto bind = [&](SQLSMALLINT sqlType, SQLULEN size) {
    return change->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, sqlType, size, 0, value, sizeof value, &length);
  };
  struct Case {
    SQLSMALLINT sqlType;
    SQLULEN size;
    SQLLEN length;
    SQLRETURN result;
  };
  const Case cases[] = {
      {SQL_VARCHAR, 5, SQL_NTS, SQL_SUCCESS},          // the first execution
      {SQL_VARCHAR, 12, SQL_NTS, SQL_SUCCESS},         // a text declared with its own length
      {SQL_WLONGVARCHAR, 9000, SQL_NTS, SQL_SUCCESS},  // still a text
      {SQL_INTEGER, 10, SQL_NULL_DATA, SQL_SUCCESS},   // a NULL has no type to change
      {SQL_INTEGER, 10, SQL_NTS, SQL_ERROR},           // a number now: refused
      {SQL_TYPE_DATE, 10, SQL_NTS, SQL_ERROR},         // a date: refused
  };
  for (const Case& c : cases) {
    ASSERT_EQ(bind(c.sqlType, c.size), SQL_SUCCESS);
    length = c.length;
    EXPECT_EQ(change->SQLExecute(), c.result) << c.sqlType << " " << c.size;
  }
  EXPECT_EQ(firstState(*change), "HY000");
  EXPECT_NE(messageOf(*change).find("has changed since first SQLExecute call"), std::string::npos);
  // Preparing again starts over; every kind of number is a number.
  ASSERT_EQ(prepare(*change, "UPDATE T SET TEXT = ? WHERE ID = 1"), SQL_SUCCESS);
  std::strcpy(value, "12");
  for (SQLSMALLINT sqlType : {SQL_INTEGER, SQL_DOUBLE, SQL_BIGINT, SQL_SMALLINT}) {
    ASSERT_EQ(bind(sqlType, 10), SQL_SUCCESS);
    EXPECT_EQ(change->SQLExecute(), SQL_SUCCESS) << sqlType;
  }
  ASSERT_EQ(bind(SQL_VARCHAR, 10), SQL_SUCCESS);
  EXPECT_EQ(change->SQLExecute(), SQL_ERROR);
  // A data source may ask for no check (WorkArounds 0x20000000).
  change.reset();
  ASSERT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);
  profile.sources["Sales"]["WorkArounds"] = std::to_string(kWaNoParameterTypeCheck);
  ASSERT_EQ(connect(), SQL_SUCCESS);
  change = named({});
  ASSERT_EQ(prepare(*change, "UPDATE T SET TEXT = ?"), SQL_SUCCESS);
  ASSERT_EQ(bind(SQL_INTEGER, 10), SQL_SUCCESS);
  EXPECT_EQ(change->SQLExecute(), SQL_SUCCESS);
  ASSERT_EQ(bind(SQL_VARCHAR, 10), SQL_SUCCESS);
  EXPECT_EQ(change->SQLExecute(), SQL_SUCCESS);
}

}  // namespace
