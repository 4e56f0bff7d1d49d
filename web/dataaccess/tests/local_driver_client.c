/* A Windows client of the ODBC driver DLL itself, without a driver manager:
   loads the DLL, takes its SQL entry points with GetProcAddress and runs
   each statement over the local transport (DDE to "QVP_DAC"), writing what
   it got to OUTPUT:
     query STATEMENT, then "row<TAB>value<TAB>..." per row (NULL for a null
     value), or "count N" for a statement without a result set;
     "ERROR what SQLSTATE text" on a failure (exit status 1).
   usage: local_driver_client DRIVER.DLL OUTPUT STATEMENT... */
#include <windows.h>

#include <sql.h>
#include <sqlext.h>
#include <stdio.h>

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
typedef SQLRETURN(SQL_API* FreeHandle)(SQLSMALLINT, SQLHANDLE);

static GetDiagRec getDiagRec;
static FILE* out;

static int fail(SQLSMALLINT kind, SQLHANDLE handle, const char* what) {
  SQLCHAR state[6] = "", text[512] = "";
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  getDiagRec(kind, handle, 1, state, &native, text, sizeof text, &length);
  fprintf(out, "ERROR %s %s %s\n", what, (char*)state, (char*)text);
  fclose(out);
  return 1;
}

#define ENTRY(type, name) type name##Call = (type)(void (*)(void))GetProcAddress(driver, #name)

int main(int argc, char** argv) {
  HMODULE driver;
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  int i;
  if (argc < 3) {
    fprintf(stderr, "usage: local_driver_client DRIVER.DLL OUTPUT STATEMENT...\n");
    return 2;
  }
  out = fopen(argv[2], "wb");
  if (out == NULL) return 2;
  driver = LoadLibraryA(argv[1]);
  if (driver == NULL) {
    fprintf(out, "ERROR load %lu\n", GetLastError());
    fclose(out);
    return 1;
  }
  ENTRY(AllocHandle, SQLAllocHandle);
  ENTRY(SetEnvAttr, SQLSetEnvAttr);
  ENTRY(DriverConnect, SQLDriverConnect);
  ENTRY(ExecDirect, SQLExecDirect);
  ENTRY(NumResultCols, SQLNumResultCols);
  ENTRY(Fetch, SQLFetch);
  ENTRY(GetData, SQLGetData);
  ENTRY(RowCount, SQLRowCount);
  ENTRY(FreeStmt, SQLFreeStmt);
  ENTRY(Disconnect, SQLDisconnect);
  ENTRY(FreeHandle, SQLFreeHandle);
  getDiagRec = (GetDiagRec)(void (*)(void))GetProcAddress(driver, "SQLGetDiagRec");
  if (!SQLAllocHandleCall || !SQLSetEnvAttrCall || !SQLDriverConnectCall || !SQLExecDirectCall ||
      !SQLNumResultColsCall || !SQLFetchCall || !SQLGetDataCall || !SQLRowCountCall || !SQLFreeStmtCall ||
      !SQLDisconnectCall || !SQLFreeHandleCall || !getDiagRec) {
    fprintf(out, "ERROR entry points\n");
    fclose(out);
    return 1;
  }
  if (!SQL_SUCCEEDED(SQLAllocHandleCall(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    fprintf(out, "ERROR environment\n");
    fclose(out);
    return 1;
  }
  SQLSetEnvAttrCall(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  if (!SQL_SUCCEEDED(SQLAllocHandleCall(SQL_HANDLE_DBC, env, &dbc))) return fail(SQL_HANDLE_ENV, env, "connection");
  /* No server address: the local transport. */
  if (!SQL_SUCCEEDED(SQLDriverConnectCall(dbc, NULL, (SQLCHAR*)"UseRemoteConnection=0;", SQL_NTS, NULL, 0, NULL,
                                          SQL_DRIVER_NOPROMPT)))
    return fail(SQL_HANDLE_DBC, dbc, "connect");
  if (!SQL_SUCCEEDED(SQLAllocHandleCall(SQL_HANDLE_STMT, dbc, &stmt))) return fail(SQL_HANDLE_DBC, dbc, "statement");
  for (i = 3; i < argc; ++i) {
    SQLSMALLINT columns = 0;
    fprintf(out, "query %s\n", argv[i]);
    if (!SQL_SUCCEEDED(SQLExecDirectCall(stmt, (SQLCHAR*)argv[i], SQL_NTS)))
      return fail(SQL_HANDLE_STMT, stmt, "execute");
    SQLNumResultColsCall(stmt, &columns);
    if (columns == 0) {
      SQLLEN count = 0;
      SQLRowCountCall(stmt, &count);
      fprintf(out, "count %ld\n", (long)count);
    }
    while (columns > 0) {
      SQLRETURN rc = SQLFetchCall(stmt);
      SQLSMALLINT column;
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) return fail(SQL_HANDLE_STMT, stmt, "fetch");
      fprintf(out, "row");
      for (column = 1; column <= columns; ++column) {
        char value[512];
        SQLLEN length = 0;
        if (!SQL_SUCCEEDED(SQLGetDataCall(stmt, (SQLUSMALLINT)column, SQL_C_CHAR, value, sizeof value, &length)))
          return fail(SQL_HANDLE_STMT, stmt, "get data");
        fprintf(out, "\t%s", length == SQL_NULL_DATA ? "NULL" : value);
      }
      fprintf(out, "\n");
    }
    SQLFreeStmtCall(stmt, SQL_CLOSE);
  }
  SQLFreeHandleCall(SQL_HANDLE_STMT, stmt);
  SQLDisconnectCall(dbc);
  SQLFreeHandleCall(SQL_HANDLE_DBC, dbc);
  SQLFreeHandleCall(SQL_HANDLE_ENV, env);
  fclose(out);
  FreeLibrary(driver);
  return 0;
}
