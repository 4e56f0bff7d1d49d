/* Statement states through unixODBC's driver manager, as an ODBC 2 or an
   ODBC 3 application meets them, over the table states (id INTEGER, n
   INTEGER) with the rows (1, 10), (2, 20), (3, 30). Each step prints one
   line "<step> <return code> <SQLSTATE or ->"; the test compares them with
   what each ODBC version's rules ask:
     fraction-parameter / fraction-literal  2.7 stored into n of rows 1 / 2
     stored <n of row 1> <n of row 2>       what the table holds afterwards
     free-7, free-7-fetch                   SQLFreeStmt with option 7 on an
                                            open cursor, then the next fetch
     close-refetch <value or unbound>       after SQL_CLOSE and a new
                                            execution, the bound column
     reset-params                           executing again after
                                            SQL_RESET_PARAMS
     cancel-idle, cancel-idle-fetch         SQLCancel on an open cursor
                                            with nothing running, then a fetch
     cancel-records <count>                 diagnostics after a failed call
                                            and SQLCancel
     cancel-put-data, cancel-put-data-again SQLCancel while a value is sent
                                            in pieces, then executing the
                                            prepared statement again
   usage: statement_states CONNECT_STRING 2|3 DRIVER_LIBRARY */
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

#include "odbc_app.h"

/* The driver manager answers some calls itself (an option it does not know,
   its own view of the cursor after SQLCancel); these steps also reach the
   driver's statement straight through the driver's exports. */
static void* driverLibrary = NULL;

static SQLHSTMT driverStatement(SQLHDBC dbc, SQLHSTMT stmt) {
  SQLHSTMT driver = stmt;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DRIVER_HSTMT, &driver, sizeof driver, NULL))) return NULL;
  return driver;
}

static SQLRETURN driverFreeStmt(SQLHDBC dbc, SQLHSTMT stmt, SQLUSMALLINT option) {
  SQLRETURN (*call)(SQLHSTMT, SQLUSMALLINT) = (SQLRETURN(*)(SQLHSTMT, SQLUSMALLINT))dlsym(driverLibrary, "SQLFreeStmt");
  return call(driverStatement(dbc, stmt), option);
}

static SQLRETURN driverStatementCall(SQLHDBC dbc, SQLHSTMT stmt, const char* name) {
  SQLRETURN (*call)(SQLHSTMT) = (SQLRETURN(*)(SQLHSTMT))dlsym(driverLibrary, name);
  return call(driverStatement(dbc, stmt));
}

/* The driver's first diagnostic record of its statement, or "-". */
static const char* driverState(SQLHDBC dbc, SQLHSTMT stmt) {
  static SQLCHAR state[6];
  SQLINTEGER native = 0;
  SQLCHAR text[256];
  SQLSMALLINT length = 0;
  SQLRETURN (*call)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*) =
      (SQLRETURN(*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*))
          dlsym(driverLibrary, "SQLGetDiagRec");
  strcpy((char*)state, "-");
  call(SQL_HANDLE_STMT, driverStatement(dbc, stmt), 1, state, &native, text, sizeof text, &length);
  return (const char*)state;
}

static const char* codeName(SQLRETURN code) {
  switch (code) {
    case SQL_SUCCESS: return "SUCCESS";
    case SQL_SUCCESS_WITH_INFO: return "SUCCESS_WITH_INFO";
    case SQL_ERROR: return "ERROR";
    case SQL_NO_DATA: return "NO_DATA";
    case SQL_NEED_DATA: return "NEED_DATA";
    case SQL_INVALID_HANDLE: return "INVALID_HANDLE";
    default: return "OTHER";
  }
}

static void report(const char* step, SQLHSTMT stmt, SQLRETURN code) {
  const char* state = code == SQL_SUCCESS || code == SQL_NO_DATA ? "" : stateOf(SQL_HANDLE_STMT, stmt);
  printf("%s %s %s\n", step, codeName(code), state[0] != '\0' ? state : "-");
}

static SQLHSTMT freshStatement(SQLHDBC dbc, SQLHSTMT* stmt) {
  SQLFreeHandle(SQL_HANDLE_STMT, *stmt);
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, stmt);
  return *stmt;
}

static void checkFraction(SQLHSTMT stmt) {
  double value = 2.7;
  SQLLEN length = sizeof value;
  SQLINTEGER first = 0, second = 0;
  SQLLEN firstLength = 0, secondLength = 0;
  SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &value, 0, &length);
  report("fraction-parameter", stmt, SQLExecDirect(stmt, (SQLCHAR*)"UPDATE states SET n = ? WHERE id = 1", SQL_NTS));
  SQLFreeStmt(stmt, SQL_RESET_PARAMS);
  report("fraction-literal", stmt, SQLExecDirect(stmt, (SQLCHAR*)"UPDATE states SET n = 2.7 WHERE id = 2", SQL_NTS));
  SQLExecDirect(stmt, (SQLCHAR*)"SELECT n FROM states WHERE id < 3 ORDER BY id", SQL_NTS);
  SQLBindCol(stmt, 1, SQL_C_SLONG, &first, 0, &firstLength);
  SQLFetch(stmt);
  SQLBindCol(stmt, 1, SQL_C_SLONG, &second, 0, &secondLength);
  SQLFetch(stmt);
  printf("stored %d %d\n", (int)first, (int)second);
  SQLCloseCursor(stmt);
}

static void reportDriver(const char* step, SQLHDBC dbc, SQLHSTMT stmt, SQLRETURN code) {
  printf("%s %s %s\n", step, codeName(code), code == SQL_SUCCESS || code == SQL_NO_DATA ? "-" : driverState(dbc, stmt));
}

/* Opens the ids in order, bound to *id, and fetches the first. */
static void openOnFirstRow(SQLHSTMT stmt, SQLINTEGER* id, SQLLEN* length) {
  SQLExecDirect(stmt, (SQLCHAR*)"SELECT id FROM states ORDER BY id", SQL_NTS);
  SQLBindCol(stmt, 1, SQL_C_SLONG, id, 0, length);
  SQLFetch(stmt);
}

/* Option 7 at the driver (the driver manager refuses options it does not
   know itself): nothing changes, the cursor goes on. */
static void checkFreeOption7(SQLHDBC dbc, SQLHSTMT stmt) {
  SQLINTEGER id = 0;
  SQLLEN length = 0;
  openOnFirstRow(stmt, &id, &length);
  reportDriver("free-7", dbc, stmt, driverFreeStmt(dbc, stmt, 7));
  id = 0;
  report("free-7-fetch", stmt, SQLFetch(stmt));
  printf("free-7-row %d\n", (int)id);
}

/* The bound column after SQL_CLOSE and a new execution of the prepared query. */
static void checkCloseUnbinds(SQLHSTMT stmt) {
  SQLINTEGER n = 0;
  SQLLEN length = 0;
  SQLPrepare(stmt, (SQLCHAR*)"SELECT n FROM states WHERE id = 3", SQL_NTS);
  SQLBindCol(stmt, 1, SQL_C_SLONG, &n, 0, &length);
  SQLExecute(stmt);
  SQLFetch(stmt);
  SQLFreeStmt(stmt, SQL_CLOSE);
  n = -1;
  SQLExecute(stmt);
  SQLFetch(stmt);
  if (n == -1)
    printf("close-refetch unbound\n");
  else
    printf("close-refetch %d\n", (int)n);
}

static void checkResetParams(SQLHSTMT stmt) {
  SQLINTEGER id = 3;
  SQLLEN length = sizeof id;
  SQLPrepare(stmt, (SQLCHAR*)"SELECT n FROM states WHERE id = ?", SQL_NTS);
  SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &length);
  SQLExecute(stmt);
  SQLFreeStmt(stmt, SQL_CLOSE);
  SQLFreeStmt(stmt, SQL_RESET_PARAMS);
  report("reset-params", stmt, SQLExecute(stmt));
}

/* SQLCancel with nothing running, at the driver: the cursor after it, and
   the diagnostics of an earlier failure. */
static void checkCancelIdle(SQLHDBC dbc, SQLHSTMT stmt) {
  SQLINTEGER id = 0;
  SQLLEN length = 0;
  openOnFirstRow(stmt, &id, &length);
  reportDriver("cancel-idle", dbc, stmt, driverStatementCall(dbc, stmt, "SQLCancel"));
  id = 0;
  reportDriver("cancel-idle-fetch", dbc, stmt, driverStatementCall(dbc, stmt, "SQLFetch"));
  printf("cancel-idle-row %d\n", (int)id);
}

static void checkCancelClearsDiagnostics(SQLHDBC dbc, SQLHSTMT stmt) {
  SQLRETURN failed = SQLExecDirect(stmt, (SQLCHAR*)"SELECT nothing FROM states", SQL_NTS);
  printf("cancel-before %s %s\n", codeName(failed), driverState(dbc, stmt));
  driverStatementCall(dbc, stmt, "SQLCancel");
  printf("cancel-after %s\n", driverState(dbc, stmt));
}

/* Through the driver manager: what the application sees. */
static void checkCancelThroughManager(SQLHSTMT stmt) {
  SQLINTEGER id = 0;
  SQLLEN length = 0;
  openOnFirstRow(stmt, &id, &length);
  report("cancel-manager", stmt, SQLCancel(stmt));
}

static void checkCancelPutData(SQLHSTMT stmt) {
  SQLINTEGER value = 0;
  SQLLEN length = SQL_DATA_AT_EXEC;
  SQLPOINTER token = NULL;
  SQLPrepare(stmt, (SQLCHAR*)"UPDATE states SET n = ? WHERE id = 3", SQL_NTS);
  SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 10, 0, &value, 0, &length);
  SQLExecute(stmt);
  SQLParamData(stmt, &token);
  SQLPutData(stmt, "7", 1);
  report("cancel-put-data", stmt, SQLCancel(stmt));
  value = 31;
  length = sizeof value;
  SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &value, 0, &length);
  report("cancel-put-data-again", stmt, SQLExecute(stmt));
}

int main(int argc, char** argv) {
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  if (argc != 4) {
    fprintf(stderr, "usage: statement_states CONNECT_STRING 2|3 DRIVER_LIBRARY\n");
    return 2;
  }
  if (connectWith(argv[1], atoi(argv[2]) == 2 ? SQL_OV_ODBC2 : SQL_OV_ODBC3, &env, &dbc, &stmt) != 0) return 1;
  checkFraction(stmt);
  /* Loaded by the connection already. */
  driverLibrary = dlopen(argv[3], RTLD_NOW | RTLD_NOLOAD);
  if (driverLibrary == NULL) return fail(SQL_HANDLE_DBC, dbc, "the driver library is not loaded");
  checkFreeOption7(dbc, freshStatement(dbc, &stmt));
  checkCloseUnbinds(freshStatement(dbc, &stmt));
  checkResetParams(freshStatement(dbc, &stmt));
  checkCancelIdle(dbc, freshStatement(dbc, &stmt));
  checkCancelClearsDiagnostics(dbc, freshStatement(dbc, &stmt));
  checkCancelThroughManager(freshStatement(dbc, &stmt));
  checkCancelPutData(freshStatement(dbc, &stmt));
  disconnect(env, dbc, stmt);
  return 0;
}
