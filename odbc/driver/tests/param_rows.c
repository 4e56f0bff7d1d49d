/* Runs a prepared statement with parameter markers through unixODBC's
   driver manager, binding each marker's value through the parameter
   descriptors (SQLSetDescRec on the application and implementation
   parameter descriptors), once per group of values.
   usage: param_rows DSN QUERY GROUP...
   A group holds one value per marker, separated by ";": i:<integer>
   (SQL_C_SLONG as INTEGER), d:<number> (SQL_C_DOUBLE as DOUBLE), s:<text>
   (SQL_C_CHAR as VARCHAR), t:<text> (SQL_C_CHAR as INTEGER) or n (NULL).
   Each execution prints its rows, tab-separated, then a line "--"; a
   failure prints ERROR with the SQLSTATE and the text and ends with status 1. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "odbc_app.h"

#define MOST_MARKERS 8

struct Bound {
  SQLINTEGER integer;
  SQLDOUBLE number;
  char text[128];
  SQLLEN length;
};

/* Binds one "kind:value" to marker k. */
static int bind(SQLHDESC apd, SQLHDESC ipd, SQLSMALLINT k, const char* spec, struct Bound* bound) {
  SQLSMALLINT cType = SQL_C_CHAR, sqlType = SQL_VARCHAR;
  SQLPOINTER data = bound->text;
  const char* value = strlen(spec) > 2 ? spec + 2 : "";
  bound->length = SQL_NTS;
  switch (spec[0]) {
    case 'i':
      bound->integer = atoi(value);
      cType = SQL_C_SLONG;
      sqlType = SQL_INTEGER;
      data = &bound->integer;
      bound->length = sizeof bound->integer;
      break;
    case 'd':
      bound->number = atof(value);
      cType = SQL_C_DOUBLE;
      sqlType = SQL_DOUBLE;
      data = &bound->number;
      bound->length = sizeof bound->number;
      break;
    case 't':
      sqlType = SQL_INTEGER;
      /* fall through */
    case 's':
      snprintf(bound->text, sizeof bound->text, "%s", value);
      break;
    default:
      bound->text[0] = '\0';
      bound->length = SQL_NULL_DATA;
      break;
  }
  if (!SQL_SUCCEEDED(SQLSetDescRec(apd, k, cType, 0, sizeof bound->text, 0, 0, data, &bound->length, &bound->length)))
    return fail(SQL_HANDLE_DESC, apd, "bind");
  if (!SQL_SUCCEEDED(SQLSetDescRec(ipd, k, sqlType, 0, 100, 0, 0, NULL, NULL, NULL)))
    return fail(SQL_HANDLE_DESC, ipd, "declare");
  return 0;
}

int main(int argc, char** argv) {
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT stmt;
  SQLHDESC apd, ipd;
  SQLSMALLINT columns = 0;
  struct Bound bound[MOST_MARKERS];
  int group;
  if (argc < 3) {
    fprintf(stderr, "usage: param_rows DSN QUERY GROUP...\n");
    return 2;
  }
  if (connectTo(argv[1], &env, &dbc, &stmt) != 0) return 1;
  if (!SQL_SUCCEEDED(SQLPrepare(stmt, (SQLCHAR*)argv[2], SQL_NTS))) return fail(SQL_HANDLE_STMT, stmt, "prepare");
  SQLGetStmtAttr(stmt, SQL_ATTR_APP_PARAM_DESC, &apd, 0, NULL);
  SQLGetStmtAttr(stmt, SQL_ATTR_IMP_PARAM_DESC, &ipd, 0, NULL);
  SQLNumResultCols(stmt, &columns);
  for (group = 3; group < argc; ++group) {
    char values[512];
    char* spec;
    SQLSMALLINT k = 0;
    SQLRETURN rc;
    snprintf(values, sizeof values, "%s", argv[group]);
    for (spec = strtok(values, ";"); spec != NULL && k < MOST_MARKERS; spec = strtok(NULL, ";")) {
      ++k;
      if (bind(apd, ipd, k, spec, &bound[k - 1]) != 0) return 1;
    }
    if (!SQL_SUCCEEDED(SQLExecute(stmt))) return fail(SQL_HANDLE_STMT, stmt, "execute");
    while ((rc = SQLFetch(stmt)) != SQL_NO_DATA) {
      if (!SQL_SUCCEEDED(rc)) return fail(SQL_HANDLE_STMT, stmt, "fetch");
      printRow(stmt, columns);
    }
    printf("--\n");
    SQLCloseCursor(stmt);
  }
  disconnect(env, dbc, stmt);
  return 0;
}
