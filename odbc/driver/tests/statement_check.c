/* Statements through unixODBC's driver manager, as a C application calls
   them: the scroll orientations of SQLFetchScroll, column-wise binding of a
   rowset with 64-bit length/indicator arrays, a long value read with
   SQLGetData in 4-byte pieces, cursor names and the state errors.
   usage: statement_check DSN; prints one line per check, exits 1 on a failure. */
#include <sql.h>
#include <sqlext.h>
#include <stdio.h>
#include <string.h>

/* Drives one connection through five groups of ODBC calls and compares return codes, SQLSTATEs and
   output buffers with fixed expectations about a ten-row table. Each group allocates and frees its
   own statements, so no cursor, binding or attribute carries over to the next. Inside a group the
   order matters, because a step starts from the cursor position or statement state the previous
   one left. Every result adds to this shared counter when it fails, the run goes on after a
   failure, and main turns the total into the exit code. */
static int failures = 0;

static void check(int condition, const char* what) {
  printf("%s %s\n", condition ? "ok  " : "FAIL", what);
  if (!condition) ++failures;
}

/* Copies the SQLSTATE of the first diagnostic record only. The caller's buffer needs six bytes:
   five characters and the terminator. */
static void stateOf(SQLHSTMT stmt, char* state) {
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  char text[512];
  /* With no record SQLGetDiagRec returns SQL_NO_DATA, and the caller then compares an empty string
     instead of stale bytes. */
  state[0] = '\0';
  SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, (SQLCHAR*)state, &native, (SQLCHAR*)text, sizeof text, &length);
}

/* Call this directly after the call under test, since the next ODBC call on the statement replaces
   its diagnostics. The checks write it to the right of &&, so it runs after that call and only if
   the return code matched. */
static int hasState(SQLHSTMT stmt, const char* expected) {
  char state[6];
  stateOf(stmt, state);
  return strcmp(state, expected) == 0;
}

/* There is no ORDER BY, yet the checks expect ids 1 to 10 in that order. They also rely on column
   positions: 1 id, 2 name, 3 BORN, 4 a double, 5 the long note. */
static const char* kSelect = "SELECT * FROM people";
/* Must equal the note of row 1 exactly. Its 62 characters also fix the piece counts in
   checkGetDataPieces. */
static const char* kFirstNote = "Wrote the first program for an engine that was never finished.";

/* One row at a time: every orientation moves the cursor where it should. */
static void checkScrollOrientations(SQLHDBC dbc) {
  SQLHSTMT stmt;
  SQLINTEGER id = 0;
  SQLLEN idLength = 0;
  /* The expected id is compared only when the result is SQL_SUCCESS; the 0 in the no-data steps is
     a filler. */
  struct Step {
    SQLSMALLINT orientation;
    SQLLEN offset;
    SQLRETURN result;
    SQLINTEGER id;
    const char* what;
  };
  /* The steps form one walk and cannot be reordered or removed singly. For example, ABSOLUTE 5,
     RELATIVE 2 and RELATIVE -3 give 5, 7 and 4, and the final RELATIVE 3 gives row 3 only because
     the two steps before it left the cursor before the start. */
  static const struct Step steps[] = {
      {SQL_FETCH_NEXT, 0, SQL_SUCCESS, 1, "NEXT from before the start gives row 1"},
      {SQL_FETCH_NEXT, 0, SQL_SUCCESS, 2, "NEXT gives row 2"},
      {SQL_FETCH_LAST, 0, SQL_SUCCESS, 10, "LAST gives row 10"},
      {SQL_FETCH_PRIOR, 0, SQL_SUCCESS, 9, "PRIOR gives row 9"},
      {SQL_FETCH_FIRST, 0, SQL_SUCCESS, 1, "FIRST gives row 1"},
      {SQL_FETCH_PRIOR, 0, SQL_NO_DATA, 0, "PRIOR from row 1 has no data"},
      {SQL_FETCH_NEXT, 0, SQL_SUCCESS, 1, "NEXT from before the start gives row 1 again"},
      {SQL_FETCH_ABSOLUTE, 5, SQL_SUCCESS, 5, "ABSOLUTE 5 gives row 5"},
      {SQL_FETCH_RELATIVE, 2, SQL_SUCCESS, 7, "RELATIVE 2 gives row 7"},
      {SQL_FETCH_RELATIVE, -3, SQL_SUCCESS, 4, "RELATIVE -3 gives row 4"},
      {SQL_FETCH_ABSOLUTE, -1, SQL_SUCCESS, 10, "ABSOLUTE -1 gives the last row"},
      {SQL_FETCH_RELATIVE, 1, SQL_NO_DATA, 0, "RELATIVE 1 from the last row has no data"},
      {SQL_FETCH_NEXT, 0, SQL_NO_DATA, 0, "NEXT after the end has no data and stays there"},
      {SQL_FETCH_RELATIVE, 2, SQL_NO_DATA, 0, "RELATIVE 2 after the end has no data and stays there"},
      {SQL_FETCH_PRIOR, 0, SQL_SUCCESS, 10, "PRIOR after the end gives the last row"},
      {SQL_FETCH_ABSOLUTE, 11, SQL_NO_DATA, 0, "ABSOLUTE beyond the end has no data"},
      {SQL_FETCH_ABSOLUTE, -11, SQL_NO_DATA, 0, "ABSOLUTE -11 goes before the start"},
      {SQL_FETCH_ABSOLUTE, 0, SQL_NO_DATA, 0, "ABSOLUTE 0 has no data"},
      {SQL_FETCH_RELATIVE, 3, SQL_SUCCESS, 3, "RELATIVE 3 from before the start gives row 3"},
  };
  size_t i;
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  /* The cursor type has to be set before execution. The default is forward-only, which refuses
     every orientation except NEXT. */
  check(SQLSetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE, (SQLPOINTER)SQL_CURSOR_KEYSET_DRIVEN, 0) == SQL_SUCCESS,
        "a keyset-driven cursor is accepted");
  check(SQLExecDirect(stmt, (SQLCHAR*)kSelect, SQL_NTS) == SQL_SUCCESS, "SELECT on a scrollable cursor");
  SQLBindCol(stmt, 1, SQL_C_SLONG, &id, 0, &idLength);
  for (i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    SQLRETURN rc;
    char what[160];
    /* Clearing the bound variable keeps the row of an earlier step from passing as the result of
       this one. */
    id = 0;
    rc = SQLFetchScroll(stmt, steps[i].orientation, steps[i].offset);
    snprintf(what, sizeof what, "%s (returned %d, row %d)", steps[i].what, (int)rc, (int)id);
    check(rc == steps[i].result && (rc != SQL_SUCCESS || (id == steps[i].id && idLength == 4)), what);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

/* Rowsets of three rows bound column-wise: arrays of values and of 64-bit
   length/indicators, the row statuses and the rows fetched. */
static void checkColumnWiseBinding(SQLHDBC dbc) {
  SQLHSTMT stmt;
  SQLINTEGER ids[3];
  SQLLEN idLengths[3];
  /* Seven characters and a terminator: "Brendan" just fits, while the first note does not. */
  char names[3][8];
  SQLLEN nameLengths[3];
  char notes[3][8];
  SQLLEN noteLengths[3];
  SQLUSMALLINT statuses[3];
  SQLULEN fetched = 0;
  SQLRETURN rc;
  char state[6];
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  SQLSetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE, (SQLPOINTER)SQL_CURSOR_KEYSET_DRIVEN, 0);
  SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, (SQLPOINTER)SQL_BIND_BY_COLUMN, 0);
  /* The rowset size must not exceed the length of the arrays above, because each fetch writes up
     to this many elements into every one of them. */
  SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)3, 0);
  SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, statuses, 0);
  SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
  SQLExecDirect(stmt, (SQLCHAR*)kSelect, SQL_NTS);
  SQLBindCol(stmt, 1, SQL_C_SLONG, ids, 0, idLengths);
  /* For character data the buffer length is that of one element and also the step between rows, so
     the third name lands at byte 16 of names. */
  SQLBindCol(stmt, 2, SQL_C_CHAR, names, sizeof names[0], nameLengths);
  SQLBindCol(stmt, 5, SQL_C_CHAR, notes, sizeof notes[0], noteLengths);

  rc = SQLFetchScroll(stmt, SQL_FETCH_FIRST, 0);
  check(rc == SQL_SUCCESS_WITH_INFO && fetched == 3, "FIRST fetches three rows; the long first note is cut");
  check(ids[0] == 1 && ids[1] == 2 && ids[2] == 3, "the ids of rows 1 to 3 in the array");
  check(strcmp(names[0], "Ada") == 0 && strcmp(names[1], "Brendan") == 0 && strcmp(names[2], "Carla") == 0,
        "the names in 8-byte elements, one per row");
  check(nameLengths[0] == 3 && nameLengths[1] == 7 && nameLengths[2] == 5, "name lengths step by 64 bits");
  /* The seven characters that fit are "Wrote t", while the indicator holds 62, the length before
     cutting. */
  check(noteLengths[0] == (SQLLEN)strlen(kFirstNote) && strcmp(notes[0], "Wrote t") == 0,
        "a cut value reports its full length");
  check(noteLengths[1] == SQL_NULL_DATA && noteLengths[2] == 5 && strcmp(notes[2], "short") == 0,
        "a NULL note has SQL_NULL_DATA beside a value");
  check(statuses[0] == SQL_ROW_SUCCESS && statuses[1] == SQL_ROW_SUCCESS && statuses[2] == SQL_ROW_SUCCESS,
        "three successful row statuses");

  /* A rowset starting at row 9 would reach row 11, but the table ends at 10, so two rows arrive. */
  rc = SQLFetchScroll(stmt, SQL_FETCH_ABSOLUTE, 9);
  check(rc == SQL_SUCCESS && fetched == 2 && ids[0] == 9 && ids[1] == 10, "ABSOLUTE 9 fetches rows 9 and 10");
  check(statuses[2] == SQL_ROW_NOROW && noteLengths[1] == SQL_NULL_DATA, "the third row of that rowset has no row");

  /* LAST returns the last full rowset, not the last row alone: it starts at 10 - 3 + 1 = 8. */
  rc = SQLFetchScroll(stmt, SQL_FETCH_LAST, 0);
  check(rc == SQL_SUCCESS && fetched == 3 && ids[0] == 8 && ids[2] == 10, "LAST fetches rows 8 to 10");

  /* RELATIVE counts from the first row of the current rowset, here 2, so -3 leads to -1. As the
     offset is no larger than the rowset size, ODBC moves the start to row 1 with a warning; a
     larger one would end before the start with no data. */
  SQLFetchScroll(stmt, SQL_FETCH_ABSOLUTE, 2);
  rc = SQLFetchScroll(stmt, SQL_FETCH_RELATIVE, -3);
  stateOf(stmt, state);
  check(rc == SQL_SUCCESS_WITH_INFO && strcmp(state, "01S06") == 0 && ids[0] == 1,
        "RELATIVE -3 from row 2 starts at row 1 with 01S06");
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

/* The long note of row 1 in pieces of three characters and a terminator. */
static void checkGetDataPieces(SQLHDBC dbc) {
  SQLHSTMT stmt;
  char piece[4];
  char whole[128] = "";
  SQLLEN length = 0;
  SQLRETURN rc;
  int pieces = 0;
  int infos = 0;
  double score = 0;
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  SQLExecDirect(stmt, (SQLCHAR*)kSelect, SQL_NTS);
  check(SQLFetch(stmt) == SQL_SUCCESS, "SQLFetch of row 1");
  rc = SQLGetData(stmt, 5, SQL_C_CHAR, piece, sizeof piece, &length);
  check(rc == SQL_SUCCESS_WITH_INFO && hasState(stmt, "01004") && length == (SQLLEN)strlen(kFirstNote) &&
            strcmp(piece, "Wro") == 0,
        "the first piece: three characters, 01004 and the full length");
  /* The refused call must leave both the buffer and the read position alone: piece is appended
     below, and the loop expects to continue at the fourth character. */
  check(SQLGetData(stmt, 5, SQL_C_BINARY, piece, sizeof piece, &length) == SQL_ERROR && hasState(stmt, "HY003"),
        "a next piece of another C type is HY003");
  strcat(whole, piece);
  pieces = infos = 1;
  /* A cut piece returns SQL_SUCCESS_WITH_INFO, the last one SQL_SUCCESS, and the call after that
     SQL_NO_DATA. Leaving through a break keeps another code in rc, so the check after the loop
     fails. */
  while ((rc = SQLGetData(stmt, 5, SQL_C_CHAR, piece, sizeof piece, &length)) == SQL_SUCCESS_WITH_INFO ||
         rc == SQL_SUCCESS) {
    if (rc == SQL_SUCCESS_WITH_INFO) {
      ++infos;
      if (!hasState(stmt, "01004")) break;
    }
    /* Every piece reports what is left of the value from its start. */
    if (length != (SQLLEN)strlen(kFirstNote) - 3 * pieces) break;
    strcat(whole, piece);
    /* Counted after the length test, which needs the number of earlier pieces: the second read
       reports 62 - 3 = 59, the last 62 - 60 = 2. */
    ++pieces;
    /* Bounds the loop if the driver never reports the end. At 41 pieces whole holds at most 123
       characters and a terminator, within its 128 bytes. */
    if (pieces > 40) break;
  }
  check(rc == SQL_NO_DATA, "the pieces end with SQL_NO_DATA");
  check(strcmp(whole, kFirstNote) == 0, "the pieces make up the whole value");
  /* 62 characters are 20 pieces of three and a last one of two. */
  check(pieces == 21 && infos == 20, "20 cut pieces with 01004 and the remaining length, then the last whole");
  /* Column 4 is read after column 5, so this also needs a driver that accepts columns in any
     order. */
  check(SQLGetData(stmt, 4, SQL_C_DOUBLE, &score, 0, &length) == SQL_SUCCESS && score == 9.5 && length == 8,
        "a double whatever the buffer length");
  /* This statement kept the default cursor type. */
  check(SQLFetchScroll(stmt, SQL_FETCH_PRIOR, 0) == SQL_ERROR && hasState(stmt, "HY106"),
        "a forward-only cursor does not scroll back (HY106)");
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);

  /* SQL_ATTR_MAX_LENGTH cuts long values silently. */
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  check(SQLSetStmtAttr(stmt, SQL_ATTR_MAX_LENGTH, (SQLPOINTER)10, 0) == SQL_SUCCESS, "SQL_ATTR_MAX_LENGTH 10");
  SQLExecDirect(stmt, (SQLCHAR*)kSelect, SQL_NTS);
  SQLFetch(stmt);
  {
    /* Large enough for all 62 characters, so only the attribute can shorten the value. */
    char note[64];
    rc = SQLGetData(stmt, 5, SQL_C_CHAR, note, sizeof note, &length);
    check(rc == SQL_SUCCESS && strcmp(note, "Wrote the ") == 0 && length == 10,
          "a long value is cut at the maximum length without a warning");
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

/* Takes stmt through prepared, open and closed states, while other is never prepared and serves
   the name checks and the HY010 case. */
static void checkStatesAndNames(SQLHDBC dbc) {
  SQLHSTMT stmt, other;
  char name[32];
  SQLSMALLINT length = 0;
  SQLLEN rows = 0;
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &other);
  check(SQLGetCursorName(stmt, (SQLCHAR*)name, sizeof name, &length) == SQL_ERROR && hasState(stmt, "HY015"),
        "no cursor name before a SELECT (HY015)");
  check(SQLPrepare(stmt, (SQLCHAR*)"SELECT * FROM nowhere", SQL_NTS) == SQL_ERROR && hasState(stmt, "42000"),
        "a text the engine refuses fails the preparation");
  check(SQLPrepare(stmt, (SQLCHAR*)kSelect, SQL_NTS) == SQL_SUCCESS, "SQLPrepare");
  check(SQLExecute(stmt) == SQL_SUCCESS, "SQLExecute");
  /* The refusal must leave the open cursor intact, since the row count, the cursor name and the
     first close below still use it. */
  check(SQLExecDirect(stmt, (SQLCHAR*)kSelect, SQL_NTS) == SQL_ERROR && hasState(stmt, "24000"),
        "SQLExecDirect with an open cursor is 24000");
  check(SQLRowCount(stmt, &rows) == SQL_SUCCESS && rows == -1, "SQLRowCount after a SELECT is -1");
  check(SQLGetCursorName(stmt, (SQLCHAR*)name, sizeof name, &length) == SQL_SUCCESS &&
            strncmp(name, "SQL_CUR", 7) == 0 && length == 15,
        "the generated cursor name is SQL_CUR and eight digits");
  check(SQLSetCursorName(other, (SQLCHAR*)"SQL_CURSOR", SQL_NTS) == SQL_ERROR && hasState(other, "34000"),
        "a reserved prefix is refused");
  check(SQLSetCursorName(other, (SQLCHAR*)"abcdefghijklmnopqrs", SQL_NTS) == SQL_ERROR &&
            hasState(other, "34000"),
        "a 19-character name is refused");
  check(SQLSetCursorName(other, (SQLCHAR*)"abcdefghijklmnopqr", SQL_NTS) == SQL_SUCCESS,
        "an 18-character name is accepted");
  check(SQLCloseCursor(stmt) == SQL_SUCCESS, "SQLCloseCursor");
  /* SQLCloseCursor reports an error without an open cursor, unlike SQLFreeStmt with SQL_CLOSE. */
  check(SQLCloseCursor(stmt) == SQL_ERROR && hasState(stmt, "24000"), "closing a closed cursor is 24000");
  check(SQLExecute(stmt) == SQL_SUCCESS, "a closed prepared statement executes again");
  check(SQLExecute(other) == SQL_ERROR && hasState(other, "HY010"), "SQLExecute without SQLPrepare is HY010");
  SQLFreeHandle(SQL_HANDLE_STMT, other);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

/* Escape clauses as the driver rewrites them, and the description of a column. */
static void checkEscapesAndDescription(SQLHDBC dbc) {
  char out[128];
  SQLINTEGER length = 0;
  SQLHSTMT stmt;
  SQLCHAR name[16];
  SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  SQLLEN display = 0;
  /* The last brace pair stands inside a quoted string and has to come back unchanged. */
  const char* text = "SELECT {fn ucase(NAME)} FROM people WHERE BORN > {d '1900-01-31'} AND NOTE <> '{d x}'";
  check(SQLNativeSql(dbc, (SQLCHAR*)text, SQL_NTS, (SQLCHAR*)out, sizeof out, &length) == SQL_SUCCESS &&
            strcmp(out, "SELECT UPPER(NAME) FROM people WHERE BORN > {01/31/1900} AND NOTE <> '{d x}'") == 0 &&
            length == (SQLINTEGER)strlen(out),
        "SQLNativeSql rewrites the escapes outside quotes into the engine's forms");
  check(SQLNativeSql(dbc, (SQLCHAR*)"SELECT {d '1900-1-31'}", SQL_NTS, (SQLCHAR*)out, sizeof out, &length) ==
            SQL_ERROR,
        "a date escape of the wrong shape is refused");
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  /* The statement is never executed; the column descriptions below come from the preparation
     alone. */
  check(SQLPrepare(stmt, (SQLCHAR*)"SELECT * FROM {oj people}", SQL_NTS) == SQL_SUCCESS,
        "a statement with an escape is prepared");
  check(SQLDescribeCol(stmt, 3, name, sizeof name, &nameLength, &type, &size, &digits, &nullable) == SQL_SUCCESS &&
            strcmp((char*)name, "BORN") == 0 && type == SQL_TYPE_DATE && size == 10 && nullable == SQL_NULLABLE,
        "SQLDescribeCol of the date column");
  check(SQLColAttribute(stmt, 5, SQL_DESC_DISPLAY_SIZE, NULL, 0, NULL, &display) == SQL_SUCCESS && display == 65536,
        "SQLColAttribute display size of the long column");
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

int main(int argc, char** argv) {
  SQLHENV env;
  SQLHDBC dbc;
  if (argc < 2) return 2;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  /* The version must be set before a connection handle can be allocated, and it selects the ODBC 3
     SQLSTATEs that the checks compare. */
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  if (!SQL_SUCCEEDED(SQLConnect(dbc, (SQLCHAR*)argv[1], SQL_NTS, NULL, 0, NULL, 0))) {
    printf("FAIL connect to %s\n", argv[1]);
    return 1;
  }
  checkScrollOrientations(dbc);
  checkColumnWiseBinding(dbc);
  checkGetDataPieces(dbc);
  checkStatesAndNames(dbc);
  checkEscapesAndDescription(dbc);
  {
    /* Disconnecting frees what the application left behind. */
    SQLHSTMT left;
    SQLHDESC desc;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &left);
    check(SQLAllocHandle(SQL_HANDLE_DESC, dbc, &desc) == SQL_SUCCESS, "an explicit descriptor");
    check(SQLSetStmtAttr(left, SQL_ATTR_APP_ROW_DESC, desc, 0) == SQL_SUCCESS, "set as the ARD");
    SQLExecDirect(left, (SQLCHAR*)kSelect, SQL_NTS);
  }
  /* Disconnecting invalidates left, its open cursor and desc, so none of them may be freed
     afterwards. */
  check(SQLDisconnect(dbc) == SQL_SUCCESS, "SQLDisconnect with a statement and a descriptor still there");
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  printf("%d failed\n", failures);
  /* The count itself is not returned, because an exit status keeps only eight bits and 256
     failures would read as success. */
  return failures == 0 ? 0 : 1;
}
