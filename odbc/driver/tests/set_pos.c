/* Positioned changes through unixODBC's driver manager, over a table of at
   least four rows with a numeric key, a text and a number column: a
   scrollable cursor with a rowset of three bound rows, SQLSetPos with data
   at execution, and UPDATE / DELETE ... WHERE CURRENT OF the cursor. Each
   step prints one line, which the test compares with what it expects:
     position-2 <name>            SQLGetData of row 2 after SQL_POSITION
     update-1 <code> token <same|different> status <n>
                                   SQLSetPos(1, SQL_UPDATE) with the name
                                   sent in three pieces; the row's status
     delete-3 status <n>           SQLSetPos(3, SQL_DELETE)
     delete-3-again <SQLSTATE>     the deleted row cannot be deleted again
     refresh-2 <name>              the row's buffer read again
     cancel need-data <name>       a change of row 2 waiting for data is
                                   cancelled; row 2 read again after it
     current-of-update rows <n>    UPDATE ... WHERE CURRENT OF on row 2,
                                   its value sent in two pieces
     current-of-delete rows <n>    DELETE ... WHERE CURRENT OF on row 1 of
                                   the next rowset
     add done                      SQLSetPos(1, SQL_ADD) of new values
     bulk-add done                 SQLBulkOperations(SQL_ADD) of the first
                                   row of three, the others ignored
     plain-select <SQLSTATE>       WHERE CURRENT OF a cursor without FOR UPDATE
     unknown-cursor <SQLSTATE>     WHERE CURRENT OF a name no cursor has
   usage: set_pos DSN TABLE KEY TEXT NUMBER PIECE1 PIECE2 PIECE3 (the
   column names; the pieces are row 1's new text) */
#include <stdio.h>
#include <string.h>

#include "odbc_app.h"

/* The number of rows a statement changed. */
static long rowsOf(SQLHSTMT stmt) {
  SQLLEN rows = -1;
  SQLRowCount(stmt, &rows);
  return (long)rows;
}

int main(int argc, char** argv) {
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT cursor, change;
  SQLINTEGER ids[3], qtys[3];
  char names[3][64];
  SQLLEN idLengths[3], nameLengths[3], qtyLengths[3], qtyParamLength;
  SQLUSMALLINT statuses[3];
  SQLUSMALLINT operations[3] = {SQL_ROW_PROCEED, SQL_ROW_IGNORE, SQL_ROW_IGNORE};
  SQLCHAR cursorName[64];
  SQLSMALLINT nameLength = 0;
  SQLPOINTER token = NULL;
  SQLRETURN code;
  char qtyText[8] = "";
  char value[256];
  const char *table, *key, *text, *number;
  SQLLEN valueLength = 0;
  int piece;
  if (argc < 9) {
    fprintf(stderr, "usage: set_pos DSN TABLE KEY TEXT NUMBER PIECE1 PIECE2 PIECE3\n");
    return 2;
  }
  table = argv[2];
  key = argv[3];
  text = argv[4];
  number = argv[5];
  if (connectTo(argv[1], &env, &dbc, &cursor) != 0) return 1;
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &change);
  SQLSetStmtAttr(cursor, SQL_ATTR_CURSOR_TYPE, (SQLPOINTER)SQL_CURSOR_KEYSET_DRIVEN, 0);
  SQLSetStmtAttr(cursor, SQL_ATTR_CONCURRENCY, (SQLPOINTER)SQL_CONCUR_VALUES, 0);
  SQLSetStmtAttr(cursor, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)3, 0);
  SQLSetStmtAttr(cursor, SQL_ATTR_ROW_STATUS_PTR, statuses, 0);
  SQLBindCol(cursor, 1, SQL_C_SLONG, ids, sizeof ids[0], idLengths);
  SQLBindCol(cursor, 2, SQL_C_CHAR, names, sizeof names[0], nameLengths);
  SQLBindCol(cursor, 3, SQL_C_SLONG, qtys, sizeof qtys[0], qtyLengths);
  snprintf(value, sizeof value, "SELECT %s, %s, %s FROM %s ORDER BY %s FOR UPDATE", key, text, number, table, key);
  if (!SQL_SUCCEEDED(SQLExecDirect(cursor, (SQLCHAR*)value, SQL_NTS)))
    return fail(SQL_HANDLE_STMT, cursor, "select");
  if (!SQL_SUCCEEDED(SQLFetchScroll(cursor, SQL_FETCH_FIRST, 0))) return fail(SQL_HANDLE_STMT, cursor, "fetch");

  if (!SQL_SUCCEEDED(SQLSetPos(cursor, 2, SQL_POSITION, SQL_LOCK_NO_CHANGE)))
    return fail(SQL_HANDLE_STMT, cursor, "position");
  SQLGetData(cursor, 2, SQL_C_CHAR, value, sizeof value, &valueLength);
  printf("position-2 %s\n", value);

  /* Row 1: the name at execution in three pieces, the quantity bound. */
  nameLengths[0] = SQL_DATA_AT_EXEC;
  qtys[0] = 77;
  qtyLengths[0] = sizeof(SQLINTEGER);
  code = SQLSetPos(cursor, 1, SQL_UPDATE, SQL_LOCK_NO_CHANGE);
  if (code != SQL_NEED_DATA) return fail(SQL_HANDLE_STMT, cursor, "update");
  if (SQLParamData(cursor, &token) != SQL_NEED_DATA) return fail(SQL_HANDLE_STMT, cursor, "update-param-data");
  for (piece = 6; piece < 9; ++piece)
    if (!SQL_SUCCEEDED(SQLPutData(cursor, argv[piece], SQL_NTS))) return fail(SQL_HANDLE_STMT, cursor, "put-data");
  code = SQLParamData(cursor, NULL);
  if (!SQL_SUCCEEDED(code)) return fail(SQL_HANDLE_STMT, cursor, "update-finish");
  printf("update-1 %d token %s status %d\n", (int)code, token == (SQLPOINTER)names[0] ? "same" : "different",
         (int)statuses[0]);

  if (!SQL_SUCCEEDED(SQLSetPos(cursor, 3, SQL_DELETE, SQL_LOCK_NO_CHANGE)))
    return fail(SQL_HANDLE_STMT, cursor, "delete");
  printf("delete-3 status %d\n", (int)statuses[2]);
  code = SQLSetPos(cursor, 3, SQL_DELETE, SQL_LOCK_NO_CHANGE);
  printf("delete-3-again %s\n", code == SQL_ERROR ? stateOf(SQL_HANDLE_STMT, cursor) : "accepted");

  strcpy(names[1], "scribbled");
  if (!SQL_SUCCEEDED(SQLSetPos(cursor, 2, SQL_REFRESH, SQL_LOCK_NO_CHANGE)))
    return fail(SQL_HANDLE_STMT, cursor, "refresh");
  printf("refresh-2 %s\n", names[1]);
  /* A change waiting for its data is cancelled: the row stays, the cursor too. */
  nameLengths[1] = SQL_DATA_AT_EXEC;
  code = SQLSetPos(cursor, 2, SQL_UPDATE, SQL_LOCK_NO_CHANGE);
  SQLCancel(cursor);
  printf("cancel %s %s\n", code == SQL_NEED_DATA ? "need-data" : "no-need-data",
         SQL_SUCCEEDED(SQLSetPos(cursor, 2, SQL_REFRESH, SQL_LOCK_NO_CHANGE)) ? names[1] : "refused");

  /* The cursor stands on row 2; its quantity changes through the cursor name. */
  SQLSetPos(cursor, 2, SQL_POSITION, SQL_LOCK_NO_CHANGE);
  SQLGetCursorName(cursor, cursorName, sizeof cursorName, &nameLength);
  snprintf(value, sizeof value, "UPDATE %s SET %s = ? WHERE CURRENT OF %s", table, number, (char*)cursorName);
  qtyParamLength = SQL_DATA_AT_EXEC;
  SQLBindParameter(change, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 0, 0, qtyText, 0, &qtyParamLength);
  code = SQLExecDirect(change, (SQLCHAR*)value, SQL_NTS);
  if (code != SQL_NEED_DATA) return fail(SQL_HANDLE_STMT, change, "current-of-update");
  SQLParamData(change, &token);
  SQLPutData(change, "4", 1);
  SQLPutData(change, "2", 1);
  if (!SQL_SUCCEEDED(SQLParamData(change, &token))) return fail(SQL_HANDLE_STMT, change, "current-of-update-finish");
  printf("current-of-update rows %ld\n", rowsOf(change));
  SQLFreeStmt(change, SQL_CLOSE);
  SQLFreeStmt(change, SQL_RESET_PARAMS);

  /* The next rowset; its first row goes. */
  if (!SQL_SUCCEEDED(SQLFetchScroll(cursor, SQL_FETCH_NEXT, 0))) return fail(SQL_HANDLE_STMT, cursor, "fetch-next");
  snprintf(value, sizeof value, "DELETE FROM %s WHERE CURRENT OF %s", table, (char*)cursorName);
  if (!SQL_SUCCEEDED(SQLExecDirect(change, (SQLCHAR*)value, SQL_NTS)))
    return fail(SQL_HANDLE_STMT, change, "current-of-delete");
  printf("current-of-delete rows %ld\n", rowsOf(change));
  SQLFreeStmt(change, SQL_CLOSE);

  /* New values in row 1's buffers become a new row. */
  ids[0] = 100;
  strcpy(names[0], "added");
  nameLengths[0] = SQL_NTS;
  qtys[0] = 5;
  idLengths[0] = qtyLengths[0] = sizeof(SQLINTEGER);
  if (!SQL_SUCCEEDED(SQLSetPos(cursor, 1, SQL_ADD, SQL_LOCK_NO_CHANGE))) return fail(SQL_HANDLE_STMT, cursor, "add");
  printf("add done\n");
  /* SQLBulkOperations adds the first row of the arrays; the others are ignored. */
  ids[0] = 101;
  strcpy(names[0], "bulk");
  qtys[0] = 6;
  ids[1] = 102;
  strcpy(names[1], "ignored");
  nameLengths[1] = SQL_NTS;
  idLengths[1] = qtyLengths[1] = sizeof(SQLINTEGER);
  SQLSetStmtAttr(cursor, SQL_ATTR_ROW_OPERATION_PTR, operations, 0);
  if (!SQL_SUCCEEDED(SQLBulkOperations(cursor, SQL_ADD))) return fail(SQL_HANDLE_STMT, cursor, "bulk-add");
  printf("bulk-add done\n");
  SQLCloseCursor(cursor);

  /* A plain SELECT is no cursor for positioned changes. */
  SQLSetCursorName(cursor, (SQLCHAR*)"plain", SQL_NTS);
  snprintf(value, sizeof value, "SELECT %s FROM %s", key, table);
  SQLExecDirect(cursor, (SQLCHAR*)value, SQL_NTS);
  SQLFetch(cursor);
  snprintf(value, sizeof value, "DELETE FROM %s WHERE CURRENT OF PLAIN", table);
  code = SQLExecDirect(change, (SQLCHAR*)value, SQL_NTS);
  printf("plain-select %s\n", code == SQL_ERROR ? stateOf(SQL_HANDLE_STMT, change) : "accepted");
  snprintf(value, sizeof value, "DELETE FROM %s WHERE CURRENT OF nosuch", table);
  code = SQLExecDirect(change, (SQLCHAR*)value, SQL_NTS);
  printf("unknown-cursor %s\n", code == SQL_ERROR ? stateOf(SQL_HANDLE_STMT, change) : "accepted");
  SQLFreeHandle(SQL_HANDLE_STMT, change);
  disconnect(env, dbc, cursor);
  return 0;
}
