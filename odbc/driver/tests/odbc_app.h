/* What the small C applications of the driver's tests share: connecting to
   a data source as an ODBC 3 (or 2) application, printing a failure with its
   SQLSTATE, and printing the current row's columns as text. */
#ifndef TABULO_ODBC_APP_H
#define TABULO_ODBC_APP_H
#include <sql.h>
#include <sqlext.h>
#include <stdio.h>

/* Prints "ERROR what SQLSTATE text" for the handle's first record; returns 1. */
static int fail(SQLSMALLINT kind, SQLHANDLE handle, const char* what) {
  SQLCHAR state[6] = "", text[512] = "";
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  SQLGetDiagRec(kind, handle, 1, state, &native, text, sizeof text, &length);
  printf("ERROR %s %s %s\n", what, (char*)state, (char*)text);
  return 1;
}

/* The SQLSTATE of the handle's first diagnostic record ("" for none). */
static inline const char* stateOf(SQLSMALLINT kind, SQLHANDLE handle) {
  static SQLCHAR state[6];
  SQLINTEGER native = 0;
  SQLCHAR text[256];
  SQLSMALLINT length = 0;
  state[0] = '\0';
  SQLGetDiagRec(kind, handle, 1, state, &native, text, sizeof text, &length);
  return (const char*)state;
}

/* A call's answer as the checks print it: OK, INFO, NODATA or ERROR. */
static inline const char* answer(SQLRETURN rc) {
  switch (rc) {
    case SQL_SUCCESS: return "OK";
    case SQL_SUCCESS_WITH_INFO: return "INFO";
    case SQL_NO_DATA: return "NODATA";
    default: return "ERROR";
  }
}

/* Connects with the connection string as an application of the ODBC
   version (SQL_OV_ODBC2 or SQL_OV_ODBC3) and allocates a statement; 0 on
   success. */
static inline int connectWith(const char* connect, SQLINTEGER version, SQLHENV* env, SQLHDBC* dbc, SQLHSTMT* stmt) {
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, env);
  SQLSetEnvAttr(*env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)(SQLLEN)version, 0);
  SQLAllocHandle(SQL_HANDLE_DBC, *env, dbc);
  if (!SQL_SUCCEEDED(SQLDriverConnect(*dbc, NULL, (SQLCHAR*)connect, SQL_NTS, NULL, 0, NULL, SQL_DRIVER_NOPROMPT)))
    return fail(SQL_HANDLE_DBC, *dbc, "connect");
  SQLAllocHandle(SQL_HANDLE_STMT, *dbc, stmt);
  return 0;
}

/* Connects to the data source as an ODBC 3 application. */
static inline int connectTo(const char* dsn, SQLHENV* env, SQLHDBC* dbc, SQLHSTMT* stmt) {
  char connect[256];
  snprintf(connect, sizeof connect, "DSN=%s", dsn);
  return connectWith(connect, SQL_OV_ODBC3, env, dbc, stmt);
}

static void disconnect(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt) {
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

/* The current row's columns as text, tab-separated, NULL for a null value. */
static inline void printRow(SQLHSTMT stmt, SQLSMALLINT columns) {
  SQLSMALLINT column;
  for (column = 1; column <= columns; ++column) {
    char value[256];
    SQLLEN length = 0;
    SQLGetData(stmt, (SQLUSMALLINT)column, SQL_C_CHAR, value, sizeof value, &length);
    printf("%s%s", column > 1 ? "\t" : "", length == SQL_NULL_DATA ? "NULL" : value);
  }
  printf("\n");
}

#endif
