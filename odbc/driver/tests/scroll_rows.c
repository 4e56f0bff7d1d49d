/* Scrolls a result through unixODBC's driver manager as a C application
   does, one row at a time, and prints what each step delivers.
   usage: scroll_rows DSN QUERY STEP...
   A step is N (next), P (prior), F (first), L (last), A<n> (absolute n) or
   R<n> (relative n) through SQLFetchScroll; the same letters after X go
   through SQLExtendedFetch. Each step prints one line: the row's columns
   separated by tabs (NULL for a null value) or NODATA; a failure prints
   ERROR with the SQLSTATE and ends the program with status 1. */
#include <sql.h>
#include <sqlext.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int fail(SQLSMALLINT kind, SQLHANDLE handle, const char* what) {
  SQLCHAR state[6] = "", text[512] = "";
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  SQLGetDiagRec(kind, handle, 1, state, &native, text, sizeof text, &length);
  printf("ERROR %s %s %s\n", what, (char*)state, (char*)text);
  return 1;
}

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

static void printRow(SQLHSTMT stmt, SQLSMALLINT columns) {
  SQLSMALLINT column;
  for (column = 1; column <= columns; ++column) {
    char value[256];
    SQLLEN length = 0;
    SQLGetData(stmt, (SQLUSMALLINT)column, SQL_C_CHAR, value, sizeof value, &length);
    printf("%s%s", column > 1 ? "\t" : "", length == SQL_NULL_DATA ? "NULL" : value);
  }
  printf("\n");
}

int main(int argc, char** argv) {
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  SQLSMALLINT columns = 0;
  char connect[256];
  int i;
  if (argc < 3) {
    fprintf(stderr, "usage: scroll_rows DSN QUERY STEP...\n");
    return 2;
  }
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  snprintf(connect, sizeof connect, "DSN=%s", argv[1]);
  if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, NULL, (SQLCHAR*)connect, SQL_NTS, NULL, 0, NULL, SQL_DRIVER_NOPROMPT)))
    return fail(SQL_HANDLE_DBC, dbc, "connect");
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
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
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return 0;
}
