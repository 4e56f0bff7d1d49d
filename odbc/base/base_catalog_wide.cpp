// The wide-character forms of the statement's text-taking functions: each
// converts its UTF-16 arguments to the ANSI code page and calls the ANSI
// form, where all the work is done. The driver's exports use the ANSI
// forms; these serve a caller that holds wide text.
#include <vector>

#include "base_statement.h"
#include "qe_unicode.h"

namespace {

// One argument in ANSI: null stays null with length 0; SQL_NTS counts the
// characters up to the terminator.
class AnsiArgument {
 public:
  // Wraps one wide argument so that text(), length() and shortLength() can be handed straight to
  // an ANSI form. A null argument returns early and keeps the member defaults, so text() stays
  // null and the length 0.
  AnsiArgument(const SQLWCHAR* text, SQLINTEGER length) {
    if (text == nullptr) return;
    const auto* wide = reinterpret_cast<const uint16_t*>(text);
    // A negative length other than SQL_NTS counts as 0 characters, which makes the argument
    // present but empty rather than null.
    size_t count = length == SQL_NTS ? xwUnicodeLen(wide) : static_cast<size_t>(length < 0 ? 0 : length);
    // The extra zero byte keeps the vector non-empty even for a count of 0; data() of an empty
    // vector may be null, which would turn an empty argument into a missing one.
    bytes_.assign(count + 1, 0);
    // The length handed on is the one the conversion returns, not the wide count it was given.
    length_ = static_cast<SQLINTEGER>(xwUnicodeToAnsi(bytes_.data(), bytes_.size(), wide, static_cast<long>(count)));
    present_ = true;
  }
  // Points into bytes_, so it holds only while this object lives. The callers below keep their
  // arguments as locals until the ANSI form has returned.
  SQLCHAR* text() { return present_ ? reinterpret_cast<SQLCHAR*>(bytes_.data()) : nullptr; }
  SQLINTEGER length() const { return length_; }
  // For the catalog functions, whose lengths are 16 bits wide; statement text goes through
  // length() instead.
  SQLSMALLINT shortLength() const { return static_cast<SQLSMALLINT>(length_); }

 private:
  std::vector<char> bytes_;
  SQLINTEGER length_ = 0;
  // Tells a null argument from an empty one, since both have length 0. ODBC catalog functions
  // treat the two differently: an empty catalog name asks for tables without a catalog, a null one
  // does not restrict the search.
  bool present_ = false;
};

}  // namespace

SQLRETURN BaseStatement::SQLTablesW(SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                    SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                                    SQLWCHAR* types, SQLSMALLINT typesLength) {
  // Widening SQLSMALLINT to SQLINTEGER keeps the sign, so SQL_NTS is still recognised by the
  // constructor.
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
  // Only the three names need converting; the unique and accuracy options are numbers and pass
  // unchanged.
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
  // The length is 32 bits wide here and stays so through length(), as a statement can be longer
  // than a 16-bit length can express.
  AnsiArgument sql(text, length);
  return SQLExecDirectA(sql.text(), sql.length());
}

SQLRETURN BaseStatement::SQLPrepareW(SQLWCHAR* text, SQLINTEGER length) {
  AnsiArgument sql(text, length);
  return SQLPrepareA(sql.text(), sql.length());
}
