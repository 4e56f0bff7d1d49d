/* A Windows client of the ODBC driver DLL itself, without a driver manager:
   loads the DLL, takes its SQL entry points with GetProcAddress and runs
   each step over the local transport (DDE to "QVP_DAC") on one connection,
   writing what it got to OUTPUT:
     query STEP, then "row<TAB>value<TAB>..." per row (NULL for a null
     value), or "count N" for a statement without a result set;
     "ERROR what SQLSTATE text" on a failure (exit status 1).
   A step is a statement run directly, or one of (fields split by TABs):
     tables                    SQLTables over every table
     columns<TAB>TABLE         SQLColumns of TABLE
     autocommit<TAB>0|1        the connection's autocommit
     commit, rollback          SQLEndTran
     prepare<TAB>STATEMENT<TAB>PARAMETER...
                               SQLPrepare, each PARAMETER bound by its
                               prefix (s:text, i:integer, d:double), then
                               SQLExecute
   usage: local_driver_client DRIVER.DLL OUTPUT STEP... */
#include <windows.h>

#include <sql.h>
#include <sqlext.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Loads an ODBC driver DLL, resolves its functions into static pointers of these types and runs
   each step argument in order on one connection and one statement handle. main opens the output
   and fills the pointers before any step uses them; runStep picks the call for a step, hands
   prepared ones to bindAndExecute and writes the result. The first failure ends the run, since
   fail closes the shared output file. */
typedef SQLRETURN(SQL_API* AllocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
typedef SQLRETURN(SQL_API* SetEnvAttr)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER);
typedef SQLRETURN(SQL_API* DriverConnect)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                          SQLSMALLINT*, SQLUSMALLINT);
typedef SQLRETURN(SQL_API* ExecDirect)(SQLHSTMT, SQLCHAR*, SQLINTEGER);
typedef SQLRETURN(SQL_API* NumResultCols)(SQLHSTMT, SQLSMALLINT*);
typedef SQLRETURN(SQL_API* Fetch)(SQLHSTMT);
typedef SQLRETURN(SQL_API* GetData)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
typedef SQLRETURN(SQL_API* RowCount)(SQLHSTMT, SQLLEN*);
typedef SQLRETURN(SQL_API* FreeStmt)(SQLHSTMT, SQLUSMALLINT);
typedef SQLRETURN(SQL_API* GetDiagRec)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*,
                                       SQLSMALLINT, SQLSMALLINT*);
typedef SQLRETURN(SQL_API* Disconnect)(SQLHDBC);
typedef SQLRETURN(SQL_API* Tables)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                   SQLCHAR*, SQLSMALLINT);
typedef SQLRETURN(SQL_API* Columns)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                    SQLCHAR*, SQLSMALLINT);
typedef SQLRETURN(SQL_API* Prepare)(SQLHSTMT, SQLCHAR*, SQLINTEGER);
typedef SQLRETURN(SQL_API* BindParameter)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN,
                                          SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
typedef SQLRETURN(SQL_API* Execute)(SQLHSTMT);
typedef SQLRETURN(SQL_API* SetConnectAttr)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER);
typedef SQLRETURN(SQL_API* EndTran)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT);
typedef SQLRETURN(SQL_API* FreeHandle)(SQLSMALLINT, SQLHANDLE);

/* Named apart from the other pointers, so main looks it up without ENTRY; fail calls it and needs
   it set. */
static GetDiagRec getDiagRec;
static FILE* out;

/* Reports only the first diagnostic record of the handle. The buffers start empty, so a call that
   yields no record still prints a line. The output is closed here: a caller must return at once
   with the 1, which becomes the exit status. */
static int fail(SQLSMALLINT kind, SQLHANDLE handle, const char* what) {
  SQLCHAR state[6] = "", text[512] = "";
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  getDiagRec(kind, handle, 1, state, &native, text, sizeof text, &length);
  fprintf(out, "ERROR %s %s %s\n", what, (char*)state, (char*)text);
  fclose(out);
  return 1;
}

/* The suffix keeps these variables from clashing with the functions that sql.h declares under the
   plain names. */
static AllocHandle SQLAllocHandleCall;
static SetEnvAttr SQLSetEnvAttrCall;
static DriverConnect SQLDriverConnectCall;
static ExecDirect SQLExecDirectCall;
static NumResultCols SQLNumResultColsCall;
static Fetch SQLFetchCall;
static GetData SQLGetDataCall;
static RowCount SQLRowCountCall;
static FreeStmt SQLFreeStmtCall;
static Disconnect SQLDisconnectCall;
static FreeHandle SQLFreeHandleCall;
static Tables SQLTablesCall;
static Columns SQLColumnsCall;
static Prepare SQLPrepareCall;
static BindParameter SQLBindParameterCall;
static Execute SQLExecuteCall;
static SetConnectAttr SQLSetConnectAttrCall;
static EndTran SQLEndTranCall;

/* ENTRY(Fetch, SQLFetch) stores the export "SQLFetch" in SQLFetchCall and is true when it was
   found. It needs a variable named driver in scope. */
#define ENTRY(type, name) ((name##Call = (type)(void (*)(void))GetProcAddress(driver, #name)) != NULL)

/* Enumerators, because C takes them as constant expressions for the array sizes of a struct. */
enum { kMostParameters = 16, kLongestStep = 4096 };

/* The values a prepared step binds; they live until its SQLExecute. */
struct Parameters {
  char text[kMostParameters][512];
  SQLINTEGER integer[kMostParameters];
  double real[kMostParameters];
  /* SQL_NTS for a text, 0 for a number; the driver reads it together with the value. */
  SQLLEN indicator[kMostParameters];
};

/* Splits STEP at its TABs into FIELDS (at most MOST), in place; the count. */
static int splitStep(char* step, char** fields, int most) {
  /* An empty step still gives one empty field, so fields[0] can be read whenever MOST is at least
     1. Fields beyond MOST are dropped: "a", "b" and "c" with MOST 2 give "a" and "b", as the TAB
     after "b" is overwritten too. */
  int count = 0;
  char* at = step;
  while (count < most) {
    char* tab = strchr(at, '\t');
    fields[count++] = at;
    if (tab == NULL) break;
    *tab = '\0';
    at = tab + 1;
  }
  return count;
}

/* fields[1] is the statement and the parameters start at fields[2]. Binding hands over addresses,
   not values, so VALUES must stay in place and unchanged until SQLExecute has read it. The first
   call that fails ends the work and its code is returned. */
static SQLRETURN bindAndExecute(SQLHSTMT stmt, char** fields, int count, struct Parameters* values) {
  SQLRETURN rc = SQLPrepareCall(stmt, (SQLCHAR*)fields[1], SQL_NTS);
  int n;
  if (!SQL_SUCCEEDED(rc)) return rc;
  /* fields[2] goes to slot 0 and is bound as parameter 1, since ODBC counts parameters from 1. */
  for (n = 2; n < count && n - 2 < kMostParameters; ++n) {
    const int k = n - 2;
    /* Skips the two-character prefix: "i:42" leaves "42". */
    const char* value = fields[n] + 2;
    SQLUSMALLINT number = (SQLUSMALLINT)(k + 1);
    values->indicator[k] = 0;
    if (strncmp(fields[n], "i:", 2) == 0) {
      values->integer[k] = (SQLINTEGER)strtol(value, NULL, 10);
      rc = SQLBindParameterCall(stmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &values->integer[k],
                                0, &values->indicator[k]);
    } else if (strncmp(fields[n], "d:", 2) == 0) {
      values->real[k] = strtod(value, NULL);
      rc = SQLBindParameterCall(stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &values->real[k], 0,
                                &values->indicator[k]);
    } else {
      /* Every prefix other than i: and d: ends up here as text, cut to 511 bytes. The column size
         counts the terminator, so "s:abc" gives 4 and an empty text gives 1 rather than 0. */
      snprintf(values->text[k], sizeof values->text[k], "%s", value);
      values->indicator[k] = SQL_NTS;
      rc = SQLBindParameterCall(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, strlen(values->text[k]) + 1,
                                0, values->text[k], sizeof values->text[k], &values->indicator[k]);
    }
    if (!SQL_SUCCEEDED(rc)) return rc;
  }
  return SQLExecuteCall(stmt);
}

/* Runs one step; its rows or count go to the output. */
static int runStep(SQLHDBC dbc, SQLHSTMT stmt, const char* text) {
  /* Static, so the bound addresses stay valid after this function returns, even on an early
     failure; each prepared step reuses it. */
  static struct Parameters values;
  char step[kLongestStep];
  char* fields[kMostParameters + 2];
  int count;
  SQLRETURN rc;
  SQLSMALLINT columns = 0;
  fprintf(out, "query %s\n", text);
  /* splitStep writes into its input, so it gets a copy, cut to 4095 bytes; the argument itself
     stays whole. */
  snprintf(step, sizeof step, "%s", text);
  count = splitStep(step, fields, kMostParameters + 2);
  /* Transactions belong to the connection, so errors are read from dbc and the statement handle is
     not touched. */
  if (strcmp(fields[0], "commit") == 0 || strcmp(fields[0], "rollback") == 0) {
    rc = SQLEndTranCall(SQL_HANDLE_DBC, dbc, strcmp(fields[0], "commit") == 0 ? SQL_COMMIT : SQL_ROLLBACK);
    if (!SQL_SUCCEEDED(rc)) return fail(SQL_HANDLE_DBC, dbc, fields[0]);
    fprintf(out, "done\n");
    return 0;
  }
  if (strcmp(fields[0], "autocommit") == 0 && count == 2) {
    /* Only "0" turns autocommit off. The attribute is an integer, passed in the pointer argument
       itself and not by address. */
    const SQLULEN on = strcmp(fields[1], "0") == 0 ? SQL_AUTOCOMMIT_OFF : SQL_AUTOCOMMIT_ON;
    if (!SQL_SUCCEEDED(SQLSetConnectAttrCall(dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)on, 0)))
      return fail(SQL_HANDLE_DBC, dbc, "autocommit");
    fprintf(out, "done\n");
    return 0;
  }
  /* A keyword counts only with the right number of fields; "columns" without a table falls through
     and is run as a statement. The direct call takes text, not step, because step now ends at its
     first TAB. */
  if (strcmp(fields[0], "tables") == 0 && count == 1)
    rc = SQLTablesCall(stmt, NULL, 0, NULL, 0, NULL, 0, NULL, 0);
  else if (strcmp(fields[0], "columns") == 0 && count == 2)
    rc = SQLColumnsCall(stmt, NULL, 0, NULL, 0, (SQLCHAR*)fields[1], SQL_NTS, NULL, 0);
  else if (strcmp(fields[0], "prepare") == 0 && count >= 2)
    rc = bindAndExecute(stmt, fields, count, &values);
  else
    rc = SQLExecDirectCall(stmt, (SQLCHAR*)text, SQL_NTS);
  if (!SQL_SUCCEEDED(rc)) return fail(SQL_HANDLE_STMT, stmt, "execute");
  SQLNumResultColsCall(stmt, &columns);
  /* No result columns means a statement such as an update, for which the row count is written
     instead. */
  if (columns == 0) {
    SQLLEN changed = 0;
    SQLRowCountCall(stmt, &changed);
    fprintf(out, "count %ld\n", (long)changed);
  }
  /* columns does not change in here: the loop ends at the break or a failure, and is skipped
     without a result set. */
  while (columns > 0) {
    SQLSMALLINT column;
    rc = SQLFetchCall(stmt);
    /* Tested first, because SQL_SUCCEEDED is false for SQL_NO_DATA, which is the normal end of the
       rows. */
    if (rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(rc)) return fail(SQL_HANDLE_STMT, stmt, "fetch");
    fprintf(out, "row");
    for (column = 1; column <= columns; ++column) {
      /* A longer value is cut to 511 bytes and still passes, as truncation is reported as success
         with information. */
      char value[512];
      SQLLEN length = 0;
      if (!SQL_SUCCEEDED(SQLGetDataCall(stmt, (SQLUSMALLINT)column, SQL_C_CHAR, value, sizeof value, &length)))
        return fail(SQL_HANDLE_STMT, stmt, "get data");
      /* For a null only the length is set, so value must not be printed. */
      fprintf(out, "\t%s", length == SQL_NULL_DATA ? "NULL" : value);
    }
    fprintf(out, "\n");
  }
  /* Closing the cursor frees the handle for the next step but keeps the parameter bindings; the
     second call drops those, so they don't carry over. */
  SQLFreeStmtCall(stmt, SQL_CLOSE);
  SQLFreeStmtCall(stmt, SQL_RESET_PARAMS);
  return 0;
}

int main(int argc, char** argv) {
  HMODULE driver;
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  int i;
  if (argc < 3) {
    fprintf(stderr, "usage: local_driver_client DRIVER.DLL OUTPUT STEP...\n");
    return 2;
  }
  /* Opened before the driver is loaded, so that a load failure can be written to it; binary mode
     keeps line ends as a single LF. */
  out = fopen(argv[2], "wb");
  if (out == NULL) return 2;
  driver = LoadLibraryA(argv[1]);
  if (driver == NULL) {
    fprintf(out, "ERROR load %lu\n", GetLastError());
    fclose(out);
    return 1;
  }
  getDiagRec = (GetDiagRec)(void (*)(void))GetProcAddress(driver, "SQLGetDiagRec");
  if (!ENTRY(AllocHandle, SQLAllocHandle) || !ENTRY(SetEnvAttr, SQLSetEnvAttr) ||
      !ENTRY(DriverConnect, SQLDriverConnect) || !ENTRY(ExecDirect, SQLExecDirect) ||
      !ENTRY(NumResultCols, SQLNumResultCols) || !ENTRY(Fetch, SQLFetch) || !ENTRY(GetData, SQLGetData) ||
      !ENTRY(RowCount, SQLRowCount) || !ENTRY(FreeStmt, SQLFreeStmt) || !ENTRY(Disconnect, SQLDisconnect) ||
      !ENTRY(FreeHandle, SQLFreeHandle) || !ENTRY(Tables, SQLTables) || !ENTRY(Columns, SQLColumns) ||
      !ENTRY(Prepare, SQLPrepare) || !ENTRY(BindParameter, SQLBindParameter) || !ENTRY(Execute, SQLExecute) ||
      !ENTRY(SetConnectAttr, SQLSetConnectAttr) || !ENTRY(EndTran, SQLEndTran) || !getDiagRec) {
    fprintf(out, "ERROR entry points\n");
    fclose(out);
    return 1;
  }
  /* There is no handle yet to ask for a diagnostic, so fail cannot be used. */
  if (!SQL_SUCCEEDED(SQLAllocHandleCall(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    fprintf(out, "ERROR environment\n");
    fclose(out);
    return 1;
  }
  /* ODBC wants the version set before a connection is allocated from the environment; it too is an
     integer in a pointer argument. */
  SQLSetEnvAttrCall(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  /* When an allocation fails its diagnostic is on the parent handle: env here, dbc for the
     statement below. */
  if (!SQL_SUCCEEDED(SQLAllocHandleCall(SQL_HANDLE_DBC, env, &dbc))) return fail(SQL_HANDLE_ENV, env, "connection");
  /* No server address: the local transport. */
  if (!SQL_SUCCEEDED(SQLDriverConnectCall(dbc, NULL, (SQLCHAR*)"UseRemoteConnection=0;", SQL_NTS, NULL, 0, NULL,
                                          SQL_DRIVER_NOPROMPT)))
    return fail(SQL_HANDLE_DBC, dbc, "connect");
  if (!SQL_SUCCEEDED(SQLAllocHandleCall(SQL_HANDLE_STMT, dbc, &stmt))) return fail(SQL_HANDLE_DBC, dbc, "statement");
  for (i = 3; i < argc; ++i)
    if (runStep(dbc, stmt, argv[i]) != 0) return 1;
  /* Children go before parents, and the connection is closed before its handle is freed. The DLL
     is unloaded last, since all these calls run inside it. */
  SQLFreeHandleCall(SQL_HANDLE_STMT, stmt);
  SQLDisconnectCall(dbc);
  SQLFreeHandleCall(SQL_HANDLE_DBC, dbc);
  SQLFreeHandleCall(SQL_HANDLE_ENV, env);
  fclose(out);
  FreeLibrary(driver);
  return 0;
}
