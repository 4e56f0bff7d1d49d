// The wide-character forms of the statement's text functions: each
// converts its UTF-16 arguments to the ANSI code page, calls the ANSI form,
// where all the work is done, and converts the text it returns back.
#include "base_error.h"
#include "base_statement.h"
#include "base_wide_text.h"

// Each wide call makes AnsiArgument copies of its input text, or a WideOutput buffer for the text
// to come, calls the ANSI form and returns its code. The copies are locals, so they live until the
// ANSI form has returned. Statement text given to SQLExecDirectW and SQLPrepareW goes one step
// further: the count of replaced characters passes through baseWarnReplacedCharacters, which
// queues 01S07 and returns SQL_SUCCESS_WITH_INFO. A code that is no success, SQL_NEED_DATA
// included, comes back unchanged and without the warning.
SQLRETURN baseWarnReplacedCharacters(SQLRETURN code, size_t replaced) {
  if (replaced == 0 || !SQL_SUCCEEDED(code)) return code;
  addOdbcWarning(kState01S07);
  return SQL_SUCCESS_WITH_INFO;
}

SQLRETURN BaseStatement::SQLTablesW(SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                    SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                                    SQLWCHAR* types, SQLSMALLINT typesLength) {
  // A null argument stays null, while an empty one becomes a non-null empty string, so the ANSI
  // form can still tell "not given" from "empty". SQL_NTS is resolved to a count here and does not
  // travel on.
  AnsiArgument c(catalog, catalogLength), s(schema, schemaLength), t(table, tableLength), y(types, typesLength);
  return SQLTablesA(c.text(), c.shortLength(), s.text(), s.shortLength(), t.text(), t.shortLength(), y.text(),
                    y.shortLength());
}

SQLRETURN BaseStatement::SQLColumnsW(SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                     SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                                     SQLWCHAR* column, SQLSMALLINT columnLength) {
  AnsiArgument c(catalog, catalogLength), s(schema, schemaLength), t(table, tableLength), n(column, columnLength);
  return SQLColumnsA(c.text(), c.shortLength(), s.text(), s.shortLength(), t.text(), t.shortLength(), n.text(),
                     n.shortLength());
}

SQLRETURN BaseStatement::SQLStatisticsW(SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                        SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                                        SQLUSMALLINT unique, SQLUSMALLINT accuracy) {
  AnsiArgument c(catalog, catalogLength), s(schema, schemaLength), t(table, tableLength);
  return SQLStatisticsA(c.text(), c.shortLength(), s.text(), s.shortLength(), t.text(), t.shortLength(), unique,
                        accuracy);
}

SQLRETURN BaseStatement::SQLSpecialColumnsW(SQLUSMALLINT identifierType, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                            SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table,
                                            SQLSMALLINT tableLength, SQLUSMALLINT scope, SQLUSMALLINT nullable) {
  AnsiArgument c(catalog, catalogLength), s(schema, schemaLength), t(table, tableLength);
  return SQLSpecialColumnsA(identifierType, c.text(), c.shortLength(), s.text(), s.shortLength(), t.text(),
                            t.shortLength(), scope, nullable);
}

SQLRETURN BaseStatement::SQLExecDirectW(SQLWCHAR* text, SQLINTEGER length) {
  // The 32-bit length() goes on, not shortLength(), because a statement may be longer than the
  // 32767 characters an SQLSMALLINT can count.
  AnsiArgument sql(text, length);
  // The count was fixed when sql was built, so the order in which the two arguments are evaluated
  // does not matter.
  return baseWarnReplacedCharacters(SQLExecDirectA(sql.text(), sql.length()), sql.replaced());
}

SQLRETURN BaseStatement::SQLPrepareW(SQLWCHAR* text, SQLINTEGER length) {
  AnsiArgument sql(text, length);
  return baseWarnReplacedCharacters(SQLPrepareA(sql.text(), sql.length()), sql.replaced());
}

SQLRETURN BaseStatement::SQLDescribeColW(SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT bufferLength,
                                         SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                         SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) {
  // A name buffer of 10 characters gives an ANSI buffer of 10 bytes, so both forms have the same
  // room. A null or zero-length buffer gives the ANSI form a null pointer and size 0.
  WideOutput out(name, bufferLength);
  // nameLength goes straight through because it counts characters in both forms and needs no
  // doubling.
  return out.finish(SQLDescribeColA(column, out.ansi(), out.ansiLength(), nameLength, sqlType, columnSize,
                                    decimalDigits, nullable));
}

SQLRETURN BaseStatement::SQLGetCursorNameW(SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength) {
  WideOutput out(name, bufferLength);
  // finish copies the name back only on success; after a failure the caller's buffer is untouched.
  return out.finish(SQLGetCursorNameA(out.ansi(), out.ansiLength(), nameLength));
}

SQLRETURN BaseStatement::SQLSetCursorNameW(SQLWCHAR* name, SQLSMALLINT length) {
  AnsiArgument cursor(name, length);
  return SQLSetCursorNameA(cursor.text(), cursor.shortLength());
}
