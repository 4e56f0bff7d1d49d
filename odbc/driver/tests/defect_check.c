/* Fetches a query's rows one SQLFetch at a time through unixODBC's driver
   manager and prints what each call answered, so that a test sees which
   call a row's warnings come with: the columns named after the query are
   bound with SQLBindCol (as text), the others read with SQLGetData.
   usage: defect_check DSN QUERY [BOUND_COLUMN...]
   Prints "execute OK|INFO", then per fetch "fetch OK|INFO|NODATA|ERROR",
   after a fetched row "getdata N OK|INFO|NODATA|ERROR" for each column not
   bound, and "row" with the row's values tab-separated (NULL for a null
   value); each call's diagnostic records follow it as
   "diag SQLSTATE text". */
#include <stdio.h>
#include <stdlib.h>

#include "odbc_app.h"

enum { kMaxColumns = 32, kValueRoom = 256 };

static void printDiagnostics(SQLHSTMT stmt) {
  SQLSMALLINT record;
  for (record = 1;; ++record) {
    SQLCHAR state[6] = "", text[512] = "";
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, stmt, record, state, &native, text, sizeof text, &length)))
      return;
    printf("diag %s %s\n", (char*)state, (char*)text);
  }
}

int main(int argc, char** argv) {
  static char values[kMaxColumns + 1][kValueRoom];
  SQLLEN lengths[kMaxColumns + 1];
  int bound[kMaxColumns + 1] = {0};
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  SQLSMALLINT columns = 0, column;
  SQLRETURN rc;
  int n;
  if (argc < 3) {
    fprintf(stderr, "usage: defect_check DSN QUERY [BOUND_COLUMN...]\n");
    return 2;
  }
  if (connectTo(argv[1], &env, &dbc, &stmt) != 0) return 1;
  rc = SQLExecDirect(stmt, (SQLCHAR*)argv[2], SQL_NTS);
  printf("execute %s\n", answer(rc));
  if (rc != SQL_SUCCESS) printDiagnostics(stmt);
  if (!SQL_SUCCEEDED(rc)) return 1;
  SQLNumResultCols(stmt, &columns);
  if (columns > kMaxColumns) columns = kMaxColumns;
  for (n = 3; n < argc; ++n) {
    column = (SQLSMALLINT)atoi(argv[n]);
    if (column < 1 || column > columns) continue;
    if (!SQL_SUCCEEDED(SQLBindCol(stmt, (SQLUSMALLINT)column, SQL_C_CHAR, values[column], kValueRoom, &lengths[column])))
      return fail(SQL_HANDLE_STMT, stmt, "bind");
    bound[column] = 1;
  }
  for (;;) {
    rc = SQLFetch(stmt);
    printf("fetch %s\n", answer(rc));
    if (rc == SQL_SUCCESS_WITH_INFO || rc == SQL_ERROR) printDiagnostics(stmt);
    if (!SQL_SUCCEEDED(rc)) break;
    for (column = 1; column <= columns; ++column) {
      SQLRETURN got;
      if (bound[column]) continue;
      got = SQLGetData(stmt, (SQLUSMALLINT)column, SQL_C_CHAR, values[column], kValueRoom, &lengths[column]);
      printf("getdata %d %s\n", (int)column, answer(got));
      if (got == SQL_SUCCESS_WITH_INFO || got == SQL_ERROR) printDiagnostics(stmt);
      if (!SQL_SUCCEEDED(got)) lengths[column] = SQL_NULL_DATA;
    }
    printf("row ");
    for (column = 1; column <= columns; ++column)
      printf("%s%s", column > 1 ? "\t" : "", lengths[column] == SQL_NULL_DATA ? "NULL" : values[column]);
    printf("\n");
  }
  disconnect(env, dbc, stmt);
  return rc == SQL_NO_DATA ? 0 : 1;
}
