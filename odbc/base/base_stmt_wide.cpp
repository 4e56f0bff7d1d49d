// The wide-character forms of the statement's text functions: each
// converts its UTF-16 arguments to the ANSI code page, calls the ANSI form,
// where all the work is done, and converts the text it returns back. The
// driver's exports use the ANSI forms; these serve a caller that holds wide
// text.
#include <vector>

#include "base_statement.h"
#include "qe_unicode.h"

namespace {

// One argument in ANSI: null stays null with length 0; SQL_NTS counts the
// characters up to the terminator.
class AnsiArgument {
 public:
  AnsiArgument(const SQLWCHAR* text, SQLINTEGER length) {
    if (text == nullptr) return;
    const auto* wide = reinterpret_cast<const uint16_t*>(text);
    size_t count = length == SQL_NTS ? xwUnicodeLen(wide) : static_cast<size_t>(length < 0 ? 0 : length);
    bytes_.assign(count + 1, 0);
    length_ = static_cast<SQLINTEGER>(xwUnicodeToAnsi(bytes_.data(), bytes_.size(), wide, static_cast<long>(count)));
    present_ = true;
  }
  SQLCHAR* text() { return present_ ? reinterpret_cast<SQLCHAR*>(bytes_.data()) : nullptr; }
  SQLINTEGER length() const { return length_; }
  SQLSMALLINT shortLength() const { return static_cast<SQLSMALLINT>(length_); }

 private:
  std::vector<char> bytes_;
  SQLINTEGER length_ = 0;
  bool present_ = false;
};

// A text coming out in characters: the ANSI form writes into a buffer of
// as many bytes as the caller's has characters; on success the text is
// copied back as UTF-16, terminator included, within the caller's buffer.
class WideOutput {
 public:
  WideOutput(SQLWCHAR* buffer, SQLSMALLINT length) : buffer_(buffer), length_(length) {
    if (buffer != nullptr && length > 0) bytes_.assign(static_cast<size_t>(length), 0);
  }
  SQLCHAR* ansi() { return bytes_.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(bytes_.data()); }
  SQLSMALLINT ansiLength() const { return static_cast<SQLSMALLINT>(bytes_.size()); }
  SQLRETURN finish(SQLRETURN code) {
    if (SQL_SUCCEEDED(code) && !bytes_.empty())
      xwAnsiToUnicode(reinterpret_cast<uint16_t*>(buffer_), static_cast<size_t>(length_), bytes_.data(), -1);
    return code;
  }

 private:
  SQLWCHAR* buffer_;
  SQLSMALLINT length_;
  std::vector<char> bytes_;
};

}  // namespace

SQLRETURN BaseStatement::SQLTablesW(SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                    SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                                    SQLWCHAR* types, SQLSMALLINT typesLength) {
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
  AnsiArgument sql(text, length);
  return SQLExecDirectA(sql.text(), sql.length());
}

SQLRETURN BaseStatement::SQLPrepareW(SQLWCHAR* text, SQLINTEGER length) {
  AnsiArgument sql(text, length);
  return SQLPrepareA(sql.text(), sql.length());
}

SQLRETURN BaseStatement::SQLDescribeColW(SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT bufferLength,
                                         SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                         SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) {
  WideOutput out(name, bufferLength);
  return out.finish(SQLDescribeColA(column, out.ansi(), out.ansiLength(), nameLength, sqlType, columnSize,
                                    decimalDigits, nullable));
}

SQLRETURN BaseStatement::SQLGetCursorNameW(SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength) {
  WideOutput out(name, bufferLength);
  return out.finish(SQLGetCursorNameA(out.ansi(), out.ansiLength(), nameLength));
}

SQLRETURN BaseStatement::SQLSetCursorNameW(SQLWCHAR* name, SQLSMALLINT length) {
  AnsiArgument cursor(name, length);
  return SQLSetCursorNameA(cursor.text(), cursor.shortLength());
}
