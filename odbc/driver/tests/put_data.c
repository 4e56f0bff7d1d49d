/* Runs the data-at-execution dialogue through unixODBC's driver manager:
   UPDATE products SET name = ? WHERE id = ? with the name sent in pieces
   through SQLPutData and the id bound as usual, then the calls the
   dialogue refuses. Each step prints one line:
     piece-token <same|different>   SQLParamData named the name's buffer
     rows <n>                       SQLRowCount after the last SQLParamData
     <step> <SQLSTATE>              a refused call and its state; the
                                    execution ends with it, so SQLParamData
                                    after it is HY010
   usage: put_data DSN ID PIECE... (the pieces together are the new name) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "odbc_app.h"

/* Binds the name for data at execution and the id; returns the execute's code. */
static SQLRETURN startUpdate(SQLHSTMT stmt, char* nameBuffer, SQLLEN* nameLength, SQLINTEGER* id, SQLLEN* idLength,
                             SQLULEN nameSize) {
  *nameLength = SQL_DATA_AT_EXEC;
  SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, nameSize, 0, nameBuffer, 0, nameLength);
  SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, id, 0, idLength);
  return SQLExecute(stmt);
}

int main(int argc, char** argv) {
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  char nameBuffer[8] = "token";
  SQLLEN nameLength = 0, idLength = sizeof(SQLINTEGER), rows = -1;
  SQLINTEGER id;
  SQLPOINTER token = NULL;
  int piece;
  if (argc < 4) {
    fprintf(stderr, "usage: put_data DSN ID PIECE...\n");
    return 2;
  }
  if (connectTo(argv[1], &env, &dbc, &stmt) != 0) return 1;
  id = atoi(argv[2]);
  if (!SQL_SUCCEEDED(SQLPrepare(stmt, (SQLCHAR*)"UPDATE products SET name = ? WHERE id = ?", SQL_NTS)))
    return fail(SQL_HANDLE_STMT, stmt, "prepare");
  printf("put-before-execute %s\n", SQLPutData(stmt, "x", 1) == SQL_ERROR ? stateOf(SQL_HANDLE_STMT, stmt) : "accepted");
  if (startUpdate(stmt, nameBuffer, &nameLength, &id, &idLength, 40) != SQL_NEED_DATA)
    return fail(SQL_HANDLE_STMT, stmt, "execute");
  if (SQLParamData(stmt, &token) != SQL_NEED_DATA) return fail(SQL_HANDLE_STMT, stmt, "param-data");
  printf("piece-token %s\n", token == nameBuffer ? "same" : "different");
  for (piece = 3; piece < argc; ++piece)
    if (!SQL_SUCCEEDED(SQLPutData(stmt, argv[piece], SQL_NTS))) return fail(SQL_HANDLE_STMT, stmt, "put-data");
  if (!SQL_SUCCEEDED(SQLParamData(stmt, &token))) return fail(SQL_HANDLE_STMT, stmt, "finish");
  SQLRowCount(stmt, &rows);
  printf("rows %ld\n", (long)rows);
  /* Each refused piece ends its execution; nothing is changed. */
  for (piece = 0; piece < 3; ++piece) {
    static const char* const steps[] = {"data-after-null", "negative-length", "too-long"};
    SQLRETURN code;
    SQLFreeStmt(stmt, SQL_CLOSE);
    if (startUpdate(stmt, nameBuffer, &nameLength, &id, &idLength, piece == 2 ? 4 : 40) != SQL_NEED_DATA)
      return fail(SQL_HANDLE_STMT, stmt, "execute-again");
    SQLParamData(stmt, &token);
    if (piece == 0) {
      SQLPutData(stmt, NULL, SQL_NULL_DATA);
      code = SQLPutData(stmt, "ab", 2);
    } else {
      code = piece == 1 ? SQLPutData(stmt, "x", -7) : SQLPutData(stmt, "abcdef", 6);
    }
    printf("%s %s\n", steps[piece], code == SQL_ERROR ? stateOf(SQL_HANDLE_STMT, stmt) : "accepted");
    printf("%s-then-param-data %s\n", steps[piece], SQLParamData(stmt, &token) == SQL_ERROR ? stateOf(SQL_HANDLE_STMT, stmt) : "accepted");
  }
  disconnect(env, dbc, stmt);
  return 0;
}
