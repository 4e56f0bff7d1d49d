/* Scrolls a result through unixODBC's driver manager as a C application
   does, one row at a time, and prints what each step delivers.
   usage: scroll_rows DSN QUERY STEP...
   A step is N (next), P (prior), F (first), L (last), A<n> (absolute n) or
   R<n> (relative n) through SQLFetchScroll; the same letters after X go
   through SQLExtendedFetch. S<attribute> sets that statement attribute to
   1 and prints SET or REFUSED with the SQLSTATE. Each step prints one line: the row's columns
   separated by tabs (NULL for a null value) or NODATA; a failure prints
   ERROR with the SQLSTATE and ends the program with status 1. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "odbc_app.h"

static int orientationOf(char letter) {
  switch (letter) {
    case 'N': return SQL_FETCH_NEXT;
    case 'P': return SQL_FETCH_PRIOR;
    case 'F': return SQL_FETCH_FIRST;
    case 'L': return SQL_FETCH_LAST;
    case 'A': return SQL_FETCH_ABSOLUTE;
    case 'R': return SQL_FETCH_RELATIVE;
    default: return -1;
  }
}

int main(int argc, char** argv) {
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  SQLSMALLINT columns = 0;
  int i;
  if (argc < 3) {
    fprintf(stderr, "usage: scroll_rows DSN QUERY STEP...\n");
    return 2;
  }
  if (connectTo(argv[1], &env, &dbc, &stmt) != 0) return 1;
  if (!SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE, (SQLPOINTER)SQL_CURSOR_KEYSET_DRIVEN, 0)))
    return fail(SQL_HANDLE_STMT, stmt, "cursor type");
  if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)argv[2], SQL_NTS))) return fail(SQL_HANDLE_STMT, stmt, "execute");
  SQLNumResultCols(stmt, &columns);
  for (i = 3; i < argc; ++i) {
    const char* step = argv[i];
    int extended = step[0] == 'X';
    int orientation = orientationOf(step[extended]);
    SQLLEN offset = atol(step + extended + 1);
    SQLRETURN rc;
    if (step[0] == 'S') {
      SQLCHAR state[6] = "";
      SQLINTEGER native = 0;
      SQLSMALLINT length = 0;
      SQLCHAR text[256];
      rc = SQLSetStmtAttr(stmt, (SQLINTEGER)atol(step + 1), (SQLPOINTER)1, 0);
      if (!SQL_SUCCEEDED(rc)) SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, state, &native, text, sizeof text, &length);
      printf(SQL_SUCCEEDED(rc) ? "SET\n" : "REFUSED %s\n", (char*)state);
      continue;
    }
    if (orientation < 0) {
      fprintf(stderr, "unknown step %s\n", step);
      return 2;
    }
    if (extended) {
      SQLULEN fetched = 0;
      SQLUSMALLINT status[1];
      rc = SQLExtendedFetch(stmt, (SQLUSMALLINT)orientation, offset, &fetched, status);
    } else {
      rc = SQLFetchScroll(stmt, (SQLSMALLINT)orientation, offset);
    }
    if (rc == SQL_NO_DATA) printf("NODATA\n");
    else if (SQL_SUCCEEDED(rc)) printRow(stmt, columns);
    else return fail(SQL_HANDLE_STMT, stmt, step);
  }
  disconnect(env, dbc, stmt);
  return 0;
}
