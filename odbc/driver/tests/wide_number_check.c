/* Reads a number column into a small character buffer through unixODBC's
   driver manager, as a C application with a short buffer does: each row's
   value in pieces of SQLGetData, so that a test sees the warning of every
   cut piece and the length it reports, and that the rows go on after it.
   usage: wide_number_check DSN QUERY COLUMN BUFFER
   Prints per row "row", then per SQLGetData call "piece OK|INFO|NODATA|ERROR
   SQLSTATE INDICATOR TEXT", and "end OK|NODATA|ERROR" after the last fetch. */
#include <stdio.h>
#include <stdlib.h>

#include "odbc_app.h"

int main(int argc, char** argv) {
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  SQLRETURN rc;
  char buffer[512];
  int column, size, pieces;
  if (argc != 5 || (column = atoi(argv[3])) < 1 || (size = atoi(argv[4])) < 2 || size > (int)sizeof buffer) {
    fprintf(stderr, "usage: wide_number_check DSN QUERY COLUMN BUFFER\n");
    return 2;
  }
  if (connectTo(argv[1], &env, &dbc, &stmt) != 0) return 1;
  if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)argv[2], SQL_NTS))) return fail(SQL_HANDLE_STMT, stmt, "execute");
  while (SQL_SUCCEEDED(rc = SQLFetch(stmt))) {
    printf("row\n");
    /* A piece more than the longest number needs means the pieces do not end. */
    for (pieces = 0; pieces < 400; ++pieces) {
      SQLLEN indicator = 0;
      SQLRETURN got = SQLGetData(stmt, (SQLUSMALLINT)column, SQL_C_CHAR, buffer, size, &indicator);
      const char* state = got == SQL_SUCCESS || got == SQL_NO_DATA ? "-" : stateOf(SQL_HANDLE_STMT, stmt);
      printf("piece %s %s %ld %s\n", answer(got), state[0] ? state : "-", (long)indicator,
             SQL_SUCCEEDED(got) ? buffer : "");
      if (got == SQL_NO_DATA || got == SQL_ERROR) break;
    }
  }
  printf("end %s\n", answer(rc));
  disconnect(env, dbc, stmt);
  return rc == SQL_NO_DATA ? 0 : 1;
}
