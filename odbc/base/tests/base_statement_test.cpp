// The statement state machine, preparation and execution, rowset fetches in
// every orientation with row-wise and column-wise binding, SQLGetData in
// pieces, attributes and cursor names, over a statement with a list result.
#include <algorithm>
#include <cstdio>

#include "base_out_string.h"
#include "statement_fixture.h"

namespace {

using Statement = StatementFixture;

TEST_F(Statement, StateErrorsFollowTheStateMachine) {
  auto s = statement(numbered(3));
  SQLSMALLINT count = -1;
  // Nothing is prepared yet, so this is a sequence error, HY010. Closing a cursor that is not open
  // gives 24000 instead.
  EXPECT_EQ(s->SQLExecute(), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HY010");
  EXPECT_EQ(s->SQLFetch(), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HY010");
  EXPECT_EQ(s->SQLNumResultCols(&count), SQL_ERROR);
  EXPECT_EQ(s->SQLCloseCursor(), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "24000");

  ASSERT_EQ(prepare(*s, "SELECT * FROM t"), SQL_SUCCESS);
  EXPECT_EQ(s->state(), STMT_PREPARED);
  // Preparing is enough to know the columns; the result need not be executed first.
  EXPECT_EQ(s->SQLNumResultCols(&count), SQL_SUCCESS);
  EXPECT_EQ(count, 2);
  char buffer[8];
  SQLLEN length = 0;
  // The same call fails in two ways: HY010 while the statement is only prepared, then 24000 once a
  // cursor is open but stands on no row.
  EXPECT_EQ(s->SQLGetData(1, SQL_C_CHAR, buffer, sizeof buffer, &length), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HY010");
  ASSERT_EQ(s->SQLExecute(), SQL_SUCCESS);
  EXPECT_EQ(s->state(), STMT_CURSOR_OPEN);
  EXPECT_EQ(s->SQLGetData(1, SQL_C_CHAR, buffer, sizeof buffer, &length), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "24000");  // open, but before the first row
  // An open cursor blocks both a new preparation and another execution until it is closed, and the
  // refused calls leave the cursor open.
  EXPECT_EQ(prepare(*s, "SELECT * FROM u"), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "24000");
  EXPECT_EQ(s->SQLExecute(), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "24000");

  // Closing keeps the preparation.
  EXPECT_EQ(s->SQLFreeStmt(SQL_CLOSE), SQL_SUCCESS);
  EXPECT_EQ(s->state(), STMT_PREPARED);
  EXPECT_EQ(s->SQLExecute(), SQL_SUCCESS);
  // Only the two executions that were let through count; the refused ones never reached the data
  // source.
  EXPECT_EQ(s->executions, 2);
  EXPECT_EQ(s->SQLCloseCursor(), SQL_SUCCESS);

  // A failed SQLExecDirect leaves nothing prepared.
  EXPECT_EQ(execDirect(*s, "SELECT * FROM nowhere"), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "42000");
  EXPECT_EQ(s->state(), STMT_ALLOCATED);
  EXPECT_EQ(s->SQLExecute(), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HY010");
}

TEST_F(Statement, PreparingTheSameTextKeepsTheStatement) {
  auto s = statement(numbered(3));
  ASSERT_EQ(prepare(*s, "SELECT * FROM t"), SQL_SUCCESS);
  ASSERT_EQ(s->SQLExecute(), SQL_SUCCESS);
  ASSERT_EQ(s->SQLCloseCursor(), SQL_SUCCESS);
  // Emptied so that a second compilation would show up. The cursor was closed first, since
  // preparing over an open one is refused.
  s->compiled.clear();
  EXPECT_EQ(prepare(*s, "SELECT * FROM t"), SQL_SUCCESS);
  EXPECT_EQ(s->compiled, "");  // not compiled again: cursors survive commits here
  EXPECT_EQ(prepare(*s, "SELECT * FROM t2"), SQL_SUCCESS);
  EXPECT_EQ(s->compiled, "SELECT * FROM t2");
}

TEST_F(Statement, WorkAroundsForQuotesAndEmptyValues) {
  char value[4];
  SQLLEN length = 0;
  // One row with an empty text. Without the work-arounds the statement passes through untouched
  // and the value has length 0.
  auto plain = statement({""});
  ASSERT_EQ(prepare(*plain, "SELECT \"a b\" FROM t"), SQL_SUCCESS);
  EXPECT_EQ(plain->compiled, "SELECT \"a b\" FROM t");
  ASSERT_EQ(plain->SQLExecute(), SQL_SUCCESS);
  ASSERT_EQ(plain->SQLFetch(), SQL_SUCCESS);
  EXPECT_EQ(plain->SQLGetData(2, SQL_C_CHAR, value, sizeof value, &length), SQL_SUCCESS);
  EXPECT_EQ(length, 0);
  // Frees the statement while its connection is still up, before the disconnect below.
  plain.reset();

  ASSERT_EQ(connection.SQLDisconnect(), SQL_SUCCESS);
  char out[256];
  SQLSMALLINT outLength = 0;
  // The work-arounds are bits in one decimal number, so both are switched on by joining them with
  // OR. They take effect for the statement made after the new connection.
  std::string text = "DSN=Sales;WA=" + std::to_string(kWaDoubleQuoteToGrave | kWaEmptyIsNull);
  ASSERT_EQ(connection.SQLDriverConnectA(nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                         reinterpret_cast<SQLCHAR*>(out), sizeof out, &outLength,
                                         SQL_DRIVER_NOPROMPT),
            SQL_SUCCESS);
  auto s = statement({""});
  ASSERT_EQ(prepare(*s, "SELECT \"a b\" FROM t"), SQL_SUCCESS);
  EXPECT_EQ(s->compiled, "SELECT `a b` FROM t");
  ASSERT_EQ(s->SQLExecute(), SQL_SUCCESS);
  ASSERT_EQ(s->SQLFetch(), SQL_SUCCESS);
  EXPECT_EQ(s->SQLGetData(2, SQL_C_CHAR, value, sizeof value, &length), SQL_SUCCESS);
  // The same empty value that had length 0 above is now reported as NULL.
  EXPECT_EQ(length, SQL_NULL_DATA);
}

TEST_F(Statement, RowCountsOfUpdatesAndSelects) {
  auto s = statement(numbered(3));
  SQLLEN rows = 0;
  EXPECT_EQ(execDirect(*s, "UPDATE t SET a = 1"), SQL_SUCCESS);
  // An UPDATE ends in STMT_EXECUTED without a cursor, which is why the fetch below gets 24000.
  EXPECT_EQ(s->state(), STMT_EXECUTED);
  EXPECT_EQ(s->SQLRowCount(&rows), SQL_SUCCESS);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(s->SQLFetch(), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "24000");
  // There is no further result, so the statement is finished. It was executed directly and has no
  // preparation to return to, hence STMT_ALLOCATED.
  EXPECT_EQ(s->SQLMoreResults(), SQL_NO_DATA);
  EXPECT_EQ(s->state(), STMT_ALLOCATED);
  // An ODBC 3 UPDATE that changed nothing has no data.
  s->affected = 0;
  EXPECT_EQ(execDirect(*s, "UPDATE t SET a = 1"), SQL_NO_DATA);
  EXPECT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  EXPECT_EQ(s->SQLRowCount(&rows), SQL_SUCCESS);
  // The number of rows of a SELECT is not known at this point, and -1 says so.
  EXPECT_EQ(rows, -1);
}

TEST_F(Statement, AGroupedResultComesBackReadOnlyUntilClosed) {
  auto s = statement(numbered(3));
  ASSERT_EQ(setAttr(*s, SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK), SQL_SUCCESS);
  EXPECT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);  // an updatable column keeps the lock
  EXPECT_EQ(getAttr(*s, SQL_ATTR_CONCURRENCY), static_cast<SQLULEN>(SQL_CONCUR_LOCK));
  ASSERT_EQ(s->SQLCloseCursor(), SQL_SUCCESS);
  // A GROUP BY, a UNION and a second table each make the result impossible to update.
  const char* readOnly[] = {"SELECT a FROM t GROUP BY a", "SELECT a FROM t UNION SELECT a FROM u",
                            "SELECT a FROM t, u"};
  for (const char* text : readOnly) {
    // The statement still runs, but the lock is replaced by read-only and 01S02 tells the
    // application. The change lasts only as long as the cursor: closing it brings the requested
    // SQL_CONCUR_LOCK back, so the next round starts from the same setting.
    EXPECT_EQ(execDirect(*s, text), SQL_SUCCESS_WITH_INFO) << text;
    EXPECT_EQ(firstState(*s), "01S02") << text;
    EXPECT_EQ(getAttr(*s, SQL_ATTR_CONCURRENCY), static_cast<SQLULEN>(SQL_CONCUR_READ_ONLY)) << text;
    ASSERT_EQ(s->SQLFreeStmt(SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(getAttr(*s, SQL_ATTR_CONCURRENCY), static_cast<SQLULEN>(SQL_CONCUR_LOCK)) << text;
  }
}

TEST_F(Statement, TheEndOfATransactionClosesOrDeletesCursors) {
  auto prepared = statement(numbered(3));
  auto direct = statement(numbered(3));
  ASSERT_EQ(prepare(*prepared, "SELECT * FROM t"), SQL_SUCCESS);
  ASSERT_EQ(prepared->SQLExecute(), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*direct, "SELECT * FROM t"), SQL_SUCCESS);
  // Naming the class calls its own version even if the test's connection overrides it.
  // SQL_CB_CLOSE only closes cursors, so the prepared statement stays prepared, while the direct
  // one has nothing to keep. SQL_CB_DELETE then takes the preparation as well.
  ASSERT_EQ(connection.BaseLogonConnection::statementsAfterTransaction(SQL_CB_CLOSE), kQeSuccess);
  EXPECT_EQ(prepared->state(), STMT_PREPARED);
  EXPECT_EQ(direct->state(), STMT_ALLOCATED);
  ASSERT_EQ(connection.BaseLogonConnection::statementsAfterTransaction(SQL_CB_DELETE), kQeSuccess);
  EXPECT_EQ(prepared->state(), STMT_ALLOCATED);
  // A statement attribute set on the connection reaches its statements.
  EXPECT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(7), 0), SQL_SUCCESS);
  EXPECT_EQ(getAttr(*prepared, SQL_ATTR_MAX_ROWS), 7u);
  EXPECT_EQ(getAttr(*direct, SQL_ATTR_MAX_ROWS), 7u);
}

TEST_F(Statement, ArrayFetchOfThreeRowsInTwos) {
  auto s = statement(numbered(3));
  SQLINTEGER ids[2] = {0, 0};
  SQLLEN lengths[2] = {0, 0};
  // The odd starting values 9 and 99 are there so that a status or count the fetch fails to write
  // is noticed.
  SQLUSMALLINT statuses[2] = {9, 9};
  SQLULEN fetched = 99;
  ASSERT_EQ(setAttr(*s, SQL_ATTR_ROW_ARRAY_SIZE, 2), SQL_SUCCESS);
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_ROW_STATUS_PTR, statuses, 0), SQL_SUCCESS);
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  // Binding after the execution is allowed, because the addresses are only used at the next fetch.
  // With column-wise binding each column has an array with one element for each row.
  ASSERT_EQ(s->SQLBindCol(1, SQL_C_SLONG, ids, 0, lengths), SQL_SUCCESS);
  EXPECT_EQ(s->SQLFetch(), SQL_SUCCESS);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 2);
  EXPECT_EQ(lengths[1], 4);
  EXPECT_EQ(s->SQLFetch(), SQL_SUCCESS);
  // Three rows in twos leave one for the second rowset. It arrives in element 0, and the status of
  // element 1 says there is no row, so the application must not read that element.
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(ids[0], 3);
  EXPECT_EQ(statuses[0], SQL_ROW_SUCCESS);
  EXPECT_EQ(statuses[1], SQL_ROW_NOROW);
  EXPECT_EQ(s->SQLFetch(), SQL_NO_DATA);
  // SQLGetData refuses a forward-only rowset of more than one row.
  char text[8];
  EXPECT_EQ(s->SQLGetData(2, SQL_C_CHAR, text, sizeof text, nullptr), SQL_ERROR);
}

TEST_F(Statement, RowsThatFailAreMarkedAndTheRestDelivered) {
  // A value of "fail" makes its row fail, which here means rows 2, 4 and 5.
  auto s = statement({"one", "fail", "three", "fail", "fail"});
  char texts[3][8];
  SQLLEN lengths[3];
  SQLUSMALLINT statuses[3];
  SQLULEN fetched = 0;
  // A static cursor is needed for the FIRST and ABSOLUTE fetches below; a forward-only one refuses
  // to scroll.
  ASSERT_EQ(setAttr(*s, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC), SQL_SUCCESS);
  ASSERT_EQ(setAttr(*s, SQL_ATTR_ROW_ARRAY_SIZE, 3), SQL_SUCCESS);
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_ROW_STATUS_PTR, statuses, 0), SQL_SUCCESS);
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  // The 8 bytes are both the room for a value and the distance from one element to the next.
  ASSERT_EQ(s->SQLBindCol(2, SQL_C_CHAR, texts, sizeof texts[0], lengths), SQL_SUCCESS);
  // One bad row among three turns the result into a warning, and the good rows around it are still
  // delivered.
  EXPECT_EQ(s->SQLFetchScroll(SQL_FETCH_FIRST, 0), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(fetched, 3u);
  EXPECT_EQ(statuses[0], SQL_ROW_SUCCESS);
  EXPECT_EQ(statuses[1], SQL_ROW_ERROR);
  EXPECT_EQ(statuses[2], SQL_ROW_SUCCESS);
  EXPECT_STREQ(texts[2], "three");
  EXPECT_EQ(firstState(*s), "HY000");
  SQLLEN row = 0;
  EXPECT_EQ(s->errorList().SQLGetDiagFieldA(1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr), SQL_SUCCESS);
  // The diagnostic counts rows from 1 within the rowset, so the failure in statuses[1] is row 2.
  EXPECT_EQ(row, 2);
  // Every row of the rowset failed.
  EXPECT_EQ(s->SQLFetchScroll(SQL_FETCH_ABSOLUTE, 4), SQL_ERROR);
  EXPECT_EQ(fetched, 2u);
  // SQLExtendedFetch reports the failed rows with 01S01 and never fails for them.
  ASSERT_EQ(setAttr(*s, SQL_ROWSET_SIZE, 2), SQL_SUCCESS);
  SQLUSMALLINT extended[2];
  SQLULEN rows = 0;
  EXPECT_EQ(s->SQLExtendedFetch(SQL_FETCH_ABSOLUTE, 4, &rows, extended), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(extended[0], SQL_ROW_ERROR);
  std::vector<std::string> all = states(*s);
  EXPECT_EQ(std::count(all.begin(), all.end(), "01S01"), 2);
}

// One structure for each row. The step between rows is sizeof(BoundRow), which includes any
// padding, so the binding and the offset both use sizeof and not a sum of the fields.
struct BoundRow {
  SQLINTEGER id;
  SQLLEN idLength;
  char text[8];
  SQLLEN textLength;
};

TEST_F(Statement, RowWiseBindingWithAnOffset) {
  auto s = statement({"alpha", "<null>", "gamma-ray"});
  // Four elements for three rows: the offset moves everything one element on, so the rows land in
  // 1 to 3 and element 0 must stay zero.
  BoundRow rows[4] = {};
  SQLLEN offset = static_cast<SQLLEN>(sizeof(BoundRow));  // the application moved its array one row on
  ASSERT_EQ(setAttr(*s, SQL_ATTR_ROW_BIND_TYPE, sizeof(BoundRow)), SQL_SUCCESS);
  ASSERT_EQ(setAttr(*s, SQL_ATTR_ROW_ARRAY_SIZE, 3), SQL_SUCCESS);
  // The address of the offset is kept and its value is read when fetching, so the variable has to
  // live as long as the bindings are used. It is added to the data and the length addresses alike.
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_ROW_BIND_OFFSET_PTR, &offset, 0), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  ASSERT_EQ(s->SQLBindCol(1, SQL_C_SLONG, &rows[0].id, 0, &rows[0].idLength), SQL_SUCCESS);
  ASSERT_EQ(s->SQLBindCol(2, SQL_C_CHAR, rows[0].text, sizeof rows[0].text, &rows[0].textLength), SQL_SUCCESS);
  EXPECT_EQ(s->SQLFetch(), SQL_SUCCESS_WITH_INFO);  // the third text is cut
  EXPECT_EQ(firstState(*s), "01004");
  EXPECT_EQ(rows[0].id, 0);
  EXPECT_EQ(rows[1].id, 1);
  EXPECT_STREQ(rows[1].text, "alpha");
  EXPECT_EQ(rows[1].textLength, 5);
  EXPECT_EQ(rows[2].id, 2);
  EXPECT_EQ(rows[2].textLength, SQL_NULL_DATA);
  // "gamma-ray" has 9 characters and the field holds 7 and a zero. The length still reports the
  // full 9, which tells the application how much was lost.
  EXPECT_STREQ(rows[3].text, "gamma-r");
  EXPECT_EQ(rows[3].textLength, 9);
}

TEST_F(Statement, BindingChecksTheConversionAndTheColumnCount) {
  auto s = statement(numbered(2));
  DATE_STRUCT date;
  SQLLEN length = 0;
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  // Binding does not look at the column's type, so an integer bound as a date is accepted here and
  // only the fetch finds that it cannot convert.
  ASSERT_EQ(s->SQLBindCol(1, SQL_C_TYPE_DATE, &date, 0, &length), SQL_SUCCESS);
  EXPECT_EQ(s->SQLFetch(), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "07006");
  // A null data address removes the binding of column 1, so the next error can only come from
  // column 3.
  ASSERT_EQ(s->SQLBindCol(1, SQL_C_SLONG, nullptr, 0, nullptr), SQL_SUCCESS);
  SQLINTEGER extra = 0;
  // The result has two columns. A binding beyond them is also accepted at first and reported by
  // the fetch as 07009.
  ASSERT_EQ(s->SQLBindCol(3, SQL_C_SLONG, &extra, 0, &length), SQL_SUCCESS);
  EXPECT_EQ(s->SQLFetch(), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "07009");
  ASSERT_EQ(s->SQLFreeStmt(SQL_UNBIND), SQL_SUCCESS);
  EXPECT_EQ(s->SQLFetch(), SQL_SUCCESS);
}

// One row at a time on a static cursor: orientation, offset, the row it
// lands on (0: no data) and the warning.
struct ScrollCase {
  SQLSMALLINT orientation;
  SQLLEN offset;
  SQLINTEGER row;
  // The expected SQLSTATE of the warning, or empty when the fetch should succeed without one.
  const char* state;
};

// The cases share one cursor and each starts where the one before it ended, so they cannot be
// reordered and a new one changes the start of those after it.
TEST_F(Statement, EveryOrientationOnAStaticCursor) {
  auto s = statement(numbered(100));
  ASSERT_EQ(setAttr(*s, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC), SQL_SUCCESS);
  // With three rows to a rowset NEXT goes from row 1 to row 4 and PRIOR back again. LAST gives the
  // last full rowset, which starts at 100 - 3 + 1 = 98.
  ASSERT_EQ(setAttr(*s, SQL_ATTR_ROW_ARRAY_SIZE, 3), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  SQLINTEGER ids[3] = {0, 0, 0};
  SQLLEN lengths[3];
  ASSERT_EQ(s->SQLBindCol(1, SQL_C_SLONG, ids, 0, lengths), SQL_SUCCESS);
  // From row 2, going back 3 would land before the first row; as that is no more than the rowset
  // size, the fetch settles on row 1 with 01S06. Going back 4 is more than a rowset and gives no
  // data. After the end, -2 counts back from the last row to 99. ABSOLUTE 0 goes before the start,
  // so RELATIVE 50 then lands on row 50.
  const ScrollCase cases[] = {
      {SQL_FETCH_PRIOR, 0, 0, ""},         {SQL_FETCH_NEXT, 0, 1, ""},       {SQL_FETCH_NEXT, 0, 4, ""},
      {SQL_FETCH_PRIOR, 0, 1, ""},         {SQL_FETCH_PRIOR, 0, 0, ""},      {SQL_FETCH_NEXT, 0, 1, ""},
      {SQL_FETCH_ABSOLUTE, 2, 2, ""},      {SQL_FETCH_RELATIVE, -3, 1, "01S06"},
      {SQL_FETCH_ABSOLUTE, 2, 2, ""},      {SQL_FETCH_RELATIVE, -4, 0, ""},  {SQL_FETCH_LAST, 0, 98, ""},
      {SQL_FETCH_ABSOLUTE, -1, 100, ""},   {SQL_FETCH_NEXT, 0, 0, ""},       {SQL_FETCH_RELATIVE, -2, 99, ""},
      {SQL_FETCH_ABSOLUTE, -101, 0, ""},   {SQL_FETCH_FIRST, 0, 1, ""},      {SQL_FETCH_ABSOLUTE, 0, 0, ""},
      {SQL_FETCH_RELATIVE, 50, 50, ""},    {7, 0, 50, ""},
  };
  for (const ScrollCase& c : cases) {
    // Overwritten before each fetch so that a value left from the previous case cannot pass for
    // the new one.
    ids[0] = -1;
    SQLRETURN rc = s->SQLFetchScroll(c.orientation, c.offset);
    std::string where = "orientation " + std::to_string(c.orientation) + " offset " + std::to_string(c.offset);
    if (c.row == 0) {
      EXPECT_EQ(rc, SQL_NO_DATA) << where;
      continue;
    }
    EXPECT_EQ(rc, c.state[0] != 0 ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS) << where;
    EXPECT_EQ(ids[0], c.row) << where;
    if (c.state[0] != 0) {
      EXPECT_EQ(firstState(*s), c.state) << where;
    }
    // The current row is the first row of the rowset, counted from 1 in the whole result.
    EXPECT_EQ(getAttr(*s, SQL_ROW_NUMBER), static_cast<SQLULEN>(c.row)) << where;
  }
}

TEST_F(Statement, TheSizeOfAResultIsFoundByProbing) {
  auto s = statement(numbered(100));
  ASSERT_EQ(setAttr(*s, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  SQLINTEGER id = 0;
  SQLLEN length = 0;
  ASSERT_EQ(s->SQLBindCol(1, SQL_C_SLONG, &id, 0, &length), SQL_SUCCESS);
  ASSERT_EQ(s->SQLFetchScroll(SQL_FETCH_ABSOLUTE, -1), SQL_SUCCESS);
  EXPECT_EQ(id, 100);
  // Finding the end of 100 rows must take far fewer tries than stepping through them one by one.
  EXPECT_LT(s->probes, 25);
  SQLINTEGER rows = 0;
  // A driver's own attribute that works the other way round: setting it makes the driver write the
  // number of rows to the address given. It needs an open result, as a later test shows.
  EXPECT_EQ(s->SQLSetStmtAttrA(kAttrNumberOfRows, &rows, 0), SQL_SUCCESS);
  EXPECT_EQ(rows, 100);
  // The size is kept: the next move from the end needs no probing.
  int before = s->probes;
  ASSERT_EQ(s->SQLFetchScroll(SQL_FETCH_LAST, 0), SQL_SUCCESS);
  // The single extra probe is for the row being fetched.
  EXPECT_EQ(s->probes, before + 1);

  // With at most ten rows, the last row is row 10.
  auto limited = statement(numbered(100));
  ASSERT_EQ(setAttr(*limited, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC), SQL_SUCCESS);
  ASSERT_EQ(setAttr(*limited, SQL_ATTR_MAX_ROWS, 10), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*limited, "SELECT * FROM t"), SQL_SUCCESS);
  ASSERT_EQ(limited->SQLBindCol(1, SQL_C_SLONG, &id, 0, &length), SQL_SUCCESS);
  ASSERT_EQ(limited->SQLFetchScroll(SQL_FETCH_LAST, 0), SQL_SUCCESS);
  EXPECT_EQ(id, 10);

  // An empty result has no last row, which is an ordinary end of data and not an error.
  auto empty = statement({});
  ASSERT_EQ(setAttr(*empty, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*empty, "SELECT * FROM t"), SQL_SUCCESS);
  EXPECT_EQ(empty->SQLFetchScroll(SQL_FETCH_LAST, 0), SQL_NO_DATA);
}

TEST_F(Statement, ScrollingAForwardOnlyCursorIsRefused) {
  auto s = statement(numbered(3));
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  EXPECT_EQ(s->SQLFetchScroll(SQL_FETCH_FIRST, 0), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HY106");
  // The refused scroll does no harm to the cursor, and the plain next fetch goes on as usual.
  EXPECT_EQ(s->SQLFetchScroll(SQL_FETCH_NEXT, 0), SQL_SUCCESS);
}

TEST_F(Statement, GetDataReturnsALongValueInPieces) {
  auto s = statement({"abcdefghij"});
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  ASSERT_EQ(s->SQLFetch(), SQL_SUCCESS);
  // Four bytes hold three characters and the ending zero, so ten characters come as 3, 3, 3 and 1.
  char piece[4];
  SQLLEN length = 0;
  const char* expected[] = {"abc", "def", "ghi"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->SQLGetData(2, SQL_C_CHAR, piece, sizeof piece, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(firstState(*s), "01004");
    EXPECT_STREQ(piece, expected[i]);
    // The length is what was left before this call and not what was copied: 10, 7, then 4.
    EXPECT_EQ(length, 10 - 3 * i);
  }
  // Changing the C type in the middle of a value is refused, but the place is not lost: the
  // character read after it still gets the final "j".
  EXPECT_EQ(s->SQLGetData(2, SQL_C_BINARY, piece, sizeof piece, &length), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HY003");
  EXPECT_EQ(s->SQLGetData(2, SQL_C_CHAR, piece, sizeof piece, &length), SQL_SUCCESS);
  EXPECT_STREQ(piece, "j");
  EXPECT_EQ(length, 1);
  // Once the last piece is out, one more call on the column reports the end with SQL_NO_DATA and
  // not an empty piece.
  EXPECT_EQ(s->SQLGetData(2, SQL_C_CHAR, piece, sizeof piece, &length), SQL_NO_DATA);
  // Another column starts a new sequence; the value converts to the C type asked.
  SQLINTEGER id = 0;
  EXPECT_EQ(s->SQLGetData(1, SQL_C_CHAR, piece, sizeof piece, &length), SQL_SUCCESS);
  EXPECT_STREQ(piece, "1");
  EXPECT_EQ(s->SQLGetData(1, SQL_C_SLONG, &id, 0, &length), SQL_NO_DATA);  // read already
  // The result has only two columns, so the third is a wrong index.
  EXPECT_EQ(s->SQLGetData(3, SQL_C_CHAR, piece, sizeof piece, &length), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "07009");
}

TEST_F(Statement, WideTextComesInWholeCharacters) {
  auto s = statement({"caf\xE9s"});  // Windows-1252 e acute
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  ASSERT_EQ(s->SQLFetch(), SQL_SUCCESS);
  SQLWCHAR piece[4];
  SQLLEN length = 0;
  // Seven bytes hold three whole two-byte characters and the odd byte is not used. One of the
  // three is the ending zero.
  EXPECT_EQ(s->SQLGetData(2, SQL_C_WCHAR, piece, 7, &length), SQL_SUCCESS_WITH_INFO);  // room for two and a zero
  // Lengths are in bytes: five characters of two bytes each, although the source text has one byte
  // for each. After two characters 6 bytes remain, and the next call reports those.
  EXPECT_EQ(length, 10);
  EXPECT_EQ(piece[0], u'c');
  EXPECT_EQ(piece[1], u'a');
  EXPECT_EQ(piece[2], 0);
  EXPECT_EQ(s->SQLGetData(2, SQL_C_WCHAR, piece, sizeof piece, &length), SQL_SUCCESS);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(piece[0], u'f');
  EXPECT_EQ(piece[1], 0xE9);
  EXPECT_EQ(piece[2], u's');
}

TEST_F(Statement, NullNeedsSomewhereToGo) {
  auto s = statement({"<null>"});
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  ASSERT_EQ(s->SQLFetch(), SQL_SUCCESS);
  char text[4];
  // With no length address there is nowhere to report a NULL, so the call fails with 22002 and
  // does not pass it off as an empty text.
  EXPECT_EQ(s->SQLGetData(2, SQL_C_CHAR, text, sizeof text, nullptr), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "22002");
}

TEST_F(Statement, AttributesAreAdjustedToWhatTheDataSourceOffers) {
  auto s = statement(numbered(1));
  // A cursor type that is not offered is replaced by the nearest one and reported with 01S02.
  // Dynamic and keyset-driven cursors both become static, so an application should read the
  // attribute back after a warning.
  EXPECT_EQ(setAttr(*s, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_DYNAMIC), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(firstState(*s), "01S02");
  EXPECT_EQ(getAttr(*s, SQL_ATTR_CURSOR_TYPE), static_cast<SQLULEN>(SQL_CURSOR_STATIC));
  EXPECT_EQ(setAttr(*s, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_KEYSET_DRIVEN), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(getAttr(*s, SQL_ATTR_CURSOR_TYPE), static_cast<SQLULEN>(SQL_CURSOR_STATIC));
  // Both kinds of optimistic concurrency fall back to read-only; only the lock is taken as asked.
  EXPECT_EQ(setAttr(*s, SQL_ATTR_CONCURRENCY, SQL_CONCUR_VALUES), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(getAttr(*s, SQL_ATTR_CONCURRENCY), static_cast<SQLULEN>(SQL_CONCUR_READ_ONLY));
  EXPECT_EQ(setAttr(*s, SQL_ATTR_CONCURRENCY, SQL_CONCUR_ROWVER), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(getAttr(*s, SQL_ATTR_CONCURRENCY), static_cast<SQLULEN>(SQL_CONCUR_READ_ONLY));
  EXPECT_EQ(setAttr(*s, SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK), SQL_SUCCESS);
  EXPECT_EQ(setAttr(*s, SQL_ATTR_KEYSET_SIZE, 100), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(getAttr(*s, SQL_ATTR_KEYSET_SIZE), 0u);
  // The rowset size is capped at 10000 rows, again with a warning.
  EXPECT_EQ(setAttr(*s, SQL_ATTR_ROW_ARRAY_SIZE, 20000), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(getAttr(*s, SQL_ATTR_ROW_ARRAY_SIZE), 10000u);
  // Here there is no substitute to fall back on, so the request is an error and not a warning.
  EXPECT_EQ(setAttr(*s, SQL_ATTR_ENABLE_AUTO_IPD, 1), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HYC00");
  // Pointers keep all their bits.
  SQLULEN fetched = 0;
  // The value read back must equal the full address. Passing it through a 32-bit integer would cut
  // it on a 64-bit platform.
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_SUCCESS);
  EXPECT_EQ(getAttr(*s, SQL_ATTR_ROWS_FETCHED_PTR), reinterpret_cast<SQLULEN>(&fetched));
  // A statement's own descriptor cannot be another's ARD.
  auto other = statement(numbered(1));
  EXPECT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_APP_ROW_DESC, other->ard(), 0), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HY017");
  EXPECT_EQ(getAttr(*s, SQL_ATTR_IMP_ROW_DESC), reinterpret_cast<SQLULEN>(s->ird()));
  // The row number only has a meaning while a cursor stands on a row, so without one it is an
  // error.
  EXPECT_EQ(s->SQLGetStmtAttrA(SQL_ROW_NUMBER, &fetched, 0, nullptr), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "24000");
  SQLINTEGER rows = -5;
  EXPECT_EQ(s->SQLSetStmtAttrA(kAttrNumberOfRows, &rows, 0), SQL_ERROR);  // no open result
  EXPECT_EQ(firstState(*s), "24000");
}

TEST_F(Statement, AnExplicitDescriptorHoldsTheBindings) {
  auto s = statement(numbered(2));
  BaseDescriptor explicitArd(&connection, 0);
  SQLINTEGER id = 0;
  SQLLEN length = 0;
  ASSERT_EQ(explicitArd.SQLSetDescFieldA(1, SQL_DESC_CONCISE_TYPE, reinterpret_cast<SQLPOINTER>(SQL_C_SLONG), 0),
            SQL_SUCCESS);
  // One variable takes both the NULL indicator and the length, which is what SQLBindCol does with
  // its single length argument.
  ASSERT_EQ(explicitArd.SQLSetDescFieldA(1, SQL_DESC_INDICATOR_PTR, &length, 0), SQL_SUCCESS);
  ASSERT_EQ(explicitArd.SQLSetDescFieldA(1, SQL_DESC_OCTET_LENGTH_PTR, &length, 0), SQL_SUCCESS);
  // The data address comes last, because it is what turns the record into a binding; the type and
  // the length addresses should be in place by then.
  ASSERT_EQ(explicitArd.SQLSetDescFieldA(1, SQL_DESC_DATA_PTR, &id, 0), SQL_SUCCESS);
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_APP_ROW_DESC, &explicitArd, 0), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  ASSERT_EQ(s->SQLFetch(), SQL_SUCCESS);
  ASSERT_EQ(s->SQLFetch(), SQL_SUCCESS);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(explicitArd.SQLFreeDesc(), SQL_SUCCESS);
  EXPECT_EQ(s->ard()->SQLFreeDesc(), SQL_SUCCESS);  // the explicit one is the ARD now
  // The row descriptor that the driver fills belongs to the statement, and freeing it is refused.
  EXPECT_EQ(s->ird()->SQLFreeDesc(), SQL_ERROR);
  // A null descriptor gives the statement its own ARD back. This happens before the explicit one,
  // a local object, is destroyed at the end of the test.
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_APP_ROW_DESC, nullptr, 0), SQL_SUCCESS);
}

TEST_F(Statement, FreeingAnExplicitDescriptorGivesTheStatementItsOwnBack) {
  auto s = statement(numbered(2));
  auto explicitArd = std::make_unique<BaseDescriptor>(&connection, 0);
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_APP_ROW_DESC, explicitArd.get(), 0), SQL_SUCCESS);
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_APP_PARAM_DESC, explicitArd.get(), 0), SQL_SUCCESS);
  // Destroying the descriptor must free the statement from it in both roles, as ARD and as APD, or
  // the statement would keep a dead pointer. The binding and fetch below then work on the
  // statement's own descriptor.
  explicitArd.reset();
  EXPECT_TRUE(s->ard()->hasKind(kDescAutomatic));
  EXPECT_TRUE(s->apd()->hasKind(kDescAutomatic));
  SQLINTEGER id = 0;
  SQLLEN length = 0;
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  ASSERT_EQ(s->SQLBindCol(1, SQL_C_SLONG, &id, 0, &length), SQL_SUCCESS);
  EXPECT_EQ(s->SQLFetch(), SQL_SUCCESS);
  EXPECT_EQ(id, 1);
}

TEST_F(Statement, DescriptorRecordsAreSetAndCopied) {
  auto s = statement(numbered(3));
  BaseDescriptor copied(&connection, 0);
  EXPECT_EQ(copied.SQLCopyDesc(*s->ird()), SQL_ERROR);  // nothing prepared yet
  ASSERT_EQ(prepare(*s, "SELECT * FROM t"), SQL_SUCCESS);
  ASSERT_EQ(copied.SQLCopyDesc(*s->ird()), SQL_SUCCESS);
  SQLSMALLINT type = 0;
  EXPECT_EQ(copied.SQLGetDescFieldA(2, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(type, SQL_VARCHAR);
  // The IRD can be copied from but not written to, since it describes the result and not the
  // application's buffers.
  EXPECT_EQ(s->ird()->SQLCopyDesc(copied), SQL_ERROR);
  // A record set whole binds a column.
  char text[8];
  SQLLEN length = 0;
  ASSERT_EQ(copied.SQLSetDescRec(2, SQL_C_CHAR, 0, sizeof text, 0, 0, text, &length, &length), SQL_SUCCESS);
  // The copy brought a record for column 1 too. Its data address is set to null so that the fetch
  // fills column 2 only.
  ASSERT_EQ(copied.SQLSetDescFieldA(1, SQL_DESC_DATA_PTR, nullptr, 0), SQL_SUCCESS);
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_APP_ROW_DESC, &copied, 0), SQL_SUCCESS);
  ASSERT_EQ(s->SQLExecute(), SQL_SUCCESS);
  ASSERT_EQ(s->SQLFetch(), SQL_SUCCESS);
  EXPECT_STREQ(text, "row 1");
  EXPECT_EQ(length, 5);
  SQLSMALLINT verbose = 0, code = 0;
  // The general type and its subcode are joined into the concise type SQL_C_TYPE_DATE, while
  // SQL_DESC_TYPE still answers the general SQL_DATETIME.
  ASSERT_EQ(copied.SQLSetDescRec(1, SQL_DATETIME, SQL_CODE_DATE, 6, 0, 0, nullptr, nullptr, nullptr), SQL_SUCCESS);
  EXPECT_EQ(copied.SQLGetDescFieldA(1, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(type, SQL_C_TYPE_DATE);
  EXPECT_EQ(copied.SQLGetDescFieldA(1, SQL_DESC_TYPE, &verbose, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(verbose, SQL_DATETIME);
  EXPECT_EQ(copied.SQLGetDescFieldA(1, SQL_DESC_DATETIME_INTERVAL_CODE, &code, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(code, SQL_CODE_DATE);
  // Detaches the copy from the statement before it goes out of scope.
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_APP_ROW_DESC, nullptr, 0), SQL_SUCCESS);
}

TEST_F(Statement, TheImplementationRowDescriptorDescribesTheResult) {
  auto s = statement(numbered(1));
  SQLSMALLINT count = 0;
  EXPECT_EQ(s->ird()->SQLGetDescFieldA(0, SQL_DESC_COUNT, &count, 0, nullptr), SQL_ERROR);  // not prepared
  ASSERT_EQ(prepare(*s, "SELECT * FROM t"), SQL_SUCCESS);
  EXPECT_EQ(s->ird()->SQLGetDescFieldA(0, SQL_DESC_COUNT, &count, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(count, 2);
  char name[8];
  SQLINTEGER nameLength = 0;
  EXPECT_EQ(s->ird()->SQLGetDescFieldA(2, SQL_DESC_NAME, name, sizeof name, &nameLength), SQL_SUCCESS);
  EXPECT_STREQ(name, "TEXT");
  // Applications may read the IRD but not change it, so even a valid column refuses a new name.
  EXPECT_EQ(s->ird()->SQLSetDescFieldA(1, SQL_DESC_NAME, const_cast<char*>("X"), SQL_NTS), SQL_ERROR);
  EXPECT_EQ(s->ird()->SQLGetDescFieldA(3, SQL_DESC_NAME, name, sizeof name, &nameLength), SQL_ERROR);

  SQLCHAR columnName[8];
  SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  EXPECT_EQ(s->SQLDescribeColA(1, columnName, sizeof columnName, &length, &type, &size, &digits, &nullable),
            SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(columnName), "ID");
  EXPECT_EQ(type, SQL_INTEGER);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(nullable, SQL_NO_NULLS);
  SQLLEN number = 0;
  EXPECT_EQ(s->SQLColAttributeA(2, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &number), SQL_SUCCESS);
  EXPECT_EQ(number, 40);
  // Column 0 is the bookmark column, and no bookmarks were asked for, so it is a wrong index here.
  EXPECT_EQ(s->SQLColAttributeA(0, SQL_DESC_NAME, nullptr, 0, nullptr, &number), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "07009");
}

TEST(OutString, LengthsBeyondSixteenBitsAreCapped) {
  // A 40,000-character column name must not wrap to a negative length.
  std::string name(40000, 'c');
  SQLSMALLINT length = 0;
  baseOutString(name, nullptr, 0, &length);
  // 32767 is the most an SQLSMALLINT can hold. Plain narrowing of 40000 would give 40000 - 65536 =
  // -25536. The 32-bit length below gets the true value.
  EXPECT_EQ(length, 32767);
  SQLINTEGER wide = 0;
  baseOutString(name, nullptr, 0, &wide);
  EXPECT_EQ(wide, 40000);
  SQLSMALLINT shortLength = 0;
  // The class must cap the length in the same way as the function, even with no buffer to copy
  // into.
  BaseOutString out(nullptr, 0, &shortLength, nullptr, nullptr);
  EXPECT_EQ(out.setValue(name.data(), static_cast<SQLLEN>(name.size()), true), kQeSuccess);
  EXPECT_EQ(shortLength, 32767);
}

TEST_F(Statement, CursorNames) {
  auto first = statement(numbered(1));
  auto second = statement(numbered(1));
  SQLCHAR name[32];
  SQLSMALLINT length = 0;
  // A statement has no cursor name until one is set or an execution makes one up.
  EXPECT_EQ(first->SQLGetCursorNameA(name, sizeof name, &length), SQL_ERROR);
  EXPECT_EQ(firstState(*first), "HY015");
  ASSERT_EQ(execDirect(*first, "SELECT * FROM t"), SQL_SUCCESS);
  ASSERT_EQ(first->SQLGetCursorNameA(name, sizeof name, &length), SQL_SUCCESS);
  const BaseStatement* handle = first.get();
  unsigned char bytes[sizeof handle];
  // The made-up name is SQL_CUR and the first four bytes of the statement's address in memory
  // order, two hex digits each: bytes 10 A4 3F 02 give SQL_CUR10A43F02. Copying the bytes keeps
  // the test right for either byte order.
  memcpy(bytes, &handle, sizeof handle);
  char expected[32];
  snprintf(expected, sizeof expected, "SQL_CUR%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3]);
  EXPECT_STREQ(reinterpret_cast<char*>(name), expected);

  auto set = [](BaseStatement& s, const char* text) {
    return s.SQLSetCursorNameA(reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)), SQL_NTS);
  };
  // Nineteen characters are one too many; the eighteen further down are accepted.
  EXPECT_EQ(set(*second, "ABCDEFGHIJKLMNOPQRS"), SQL_ERROR);
  EXPECT_EQ(firstState(*second), "34000");
  EXPECT_EQ(set(*second, "SQLCUR1"), SQL_ERROR);
  EXPECT_EQ(set(*second, "sql_cur1"), SQL_SUCCESS);  // the reserved prefixes compare exactly
  EXPECT_EQ(set(*second, "ABCDEFGHIJKLMNOPQR"), SQL_SUCCESS);
  EXPECT_EQ(set(*first, "C1"), SQL_SUCCESS);
  // Two statements of one connection cannot share a name. Another case counts as another name
  // here, so "c1" is accepted.
  EXPECT_EQ(set(*second, "C1"), SQL_ERROR);
  EXPECT_EQ(firstState(*second), "34000");
  EXPECT_EQ(set(*second, "c1"), SQL_SUCCESS);
  // The search ignores case, unlike the check when a name is set, so "c1" finds the first
  // statement, whose name is "C1".
  EXPECT_EQ(connection.findStmtByCursorName("c1"), first.get());
  EXPECT_EQ(second->SQLSetCursorNameA(reinterpret_cast<SQLCHAR*>(const_cast<char*>("X")), 0), SQL_ERROR);
  EXPECT_EQ(firstState(*second), "HY090");
}

TEST_F(Statement, EmulatedBookmarksAreRowNumbers) {
  auto s = statement(numbered(20));
  ASSERT_EQ(setAttr(*s, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC), SQL_SUCCESS);
  // Bookmarks are asked for before the execution, and binding column 0 then delivers the bookmark
  // of each row fetched.
  ASSERT_EQ(setAttr(*s, SQL_ATTR_USE_BOOKMARKS, SQL_UB_VARIABLE), SQL_SUCCESS);
  ASSERT_EQ(execDirect(*s, "SELECT * FROM t"), SQL_SUCCESS);
  SQLINTEGER bookmark = 0;
  SQLLEN length = 0;
  ASSERT_EQ(s->SQLBindCol(0, SQL_C_SLONG, &bookmark, 0, &length), SQL_SUCCESS);
  ASSERT_EQ(s->SQLFetchScroll(SQL_FETCH_ABSOLUTE, 5), SQL_SUCCESS);
  EXPECT_EQ(bookmark, 5);
  SQLINTEGER wanted = 12;
  // Only the address is kept, and the bookmark is read from it when the fetch runs.
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_FETCH_BOOKMARK_PTR, &wanted, 0), SQL_SUCCESS);
  // The offset counts rows from the bookmark: 12 + 2 = 14. The bound column, SQLGetData on column
  // 0 and the older SQL_GET_BOOKMARK must all agree on that number.
  ASSERT_EQ(s->SQLFetchScroll(SQL_FETCH_BOOKMARK, 2), SQL_SUCCESS);
  EXPECT_EQ(bookmark, 14);
  SQLINTEGER read = 0;
  EXPECT_EQ(s->SQLGetData(0, SQL_C_SLONG, &read, 0, &length), SQL_SUCCESS);
  EXPECT_EQ(read, 14);
  EXPECT_EQ(getAttr(*s, SQL_GET_BOOKMARK), 14u);
}

}  // namespace
