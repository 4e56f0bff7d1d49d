/* Fetches a query's rows one SQLFetch at a time through unixODBC's driver
   manager and prints what each call answered, so that a test sees the
   warnings that come with a row and not only its values.
   usage: defect_check DSN QUERY
   Prints "execute OK|INFO", then per fetch "fetch OK|INFO|NODATA|ERROR",
   each diagnostic record of an INFO or ERROR as "diag SQLSTATE text", and
   after a fetched row its columns as printRow writes them. */
#include <stdio.h>

#include "odbc_app.h"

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
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  SQLSMALLINT columns = 0;
  SQLRETURN rc;
  if (argc != 3) {
    fprintf(stderr, "usage: defect_check DSN QUERY\n");
    return 2;
  }
  if (connectTo(argv[1], &env, &dbc, &stmt) != 0) return 1;
  rc = SQLExecDirect(stmt, (SQLCHAR*)argv[2], SQL_NTS);
  printf("execute %s\n", answer(rc));
  if (rc != SQL_SUCCESS) printDiagnostics(stmt);
  if (!SQL_SUCCEEDED(rc)) return 1;
  SQLNumResultCols(stmt, &columns);
  for (;;) {
    rc = SQLFetch(stmt);
    printf("fetch %s\n", answer(rc));
    if (rc == SQL_SUCCESS_WITH_INFO || rc == SQL_ERROR) printDiagnostics(stmt);
    if (!SQL_SUCCEEDED(rc)) break;
    printRow(stmt, columns);
  }
  disconnect(env, dbc, stmt);
  return rc == SQL_NO_DATA ? 0 : 1;
}
