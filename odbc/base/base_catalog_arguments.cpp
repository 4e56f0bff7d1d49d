// The shared steps of every catalog function: entering one, normalising its
// name arguments into a literal value and a search pattern, matching names
// against the patterns, opening the finished result as the statement's
// cursor and leaving the function. Names and patterns are only ever
// compared as values; nothing of them becomes statement text.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "base_logon_connection.h"
#include "base_statement.h"
#include "qe_like.h"
#include "qe_text.h"

namespace {

// Carries a catalog function from entry to exit. enterCatalogFunction prepares the statement,
// prepareCatalogArgument turns each name into a value and perhaps a pattern, and an execute step
// fills the rows. matchCatalogPattern can then filter them, before finishCatalogExecute describes
// the columns and makes the result the statement's catalog_. catalogExit closes the function and
// resets the statement on failure. The quote and escape characters, case rules and length limits
// are asked of the connection, so the same name may be treated differently on another data source.
constexpr uint16_t kInfoIdentifierCase = 28;
constexpr uint16_t kInfoQuoteChar = 29;
constexpr uint16_t kInfoEscapeChar = 14;
constexpr uint16_t kInfoQuotedIdentifierCase = 93;
constexpr uint16_t kKindTable = 35;
constexpr uint32_t kWaUpperCaseNames = 0x400000;

uint16_t messageForKind(uint16_t kind) {
  switch (kind) {
    case 34: return 6016;
    case 32: return 6017;
    case 35: return 6018;
    case 30: return 6019;
    default: return 6020;
  }
}

void upperCase(std::string& text) {
  // The cast matters: toupper is undefined for a negative char, which bytes above 127 can be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Removes the enclosing quotes; true when there were any.
bool removeQuotes(std::string& text, char quote) {
  std::string copy = text;
  size_t length = strRemoveQuotes(copy.data(), quote);
  // Both length and content must be unchanged before the text counts as unquoted. The callers use
  // this answer to decide whether a name may be upper-cased.
  if (length == text.size() && copy.compare(0, length, text) == 0) return false;
  text.assign(copy.data(), length);
  return true;
}

}  // namespace

QeStatus BaseStatement::enterCatalogFunction() {
  // An open cursor is refused and left as it is; any other earlier state is reset, so that the new
  // result starts from an allocated statement.
  if (state_ == STMT_CURSOR_OPEN) {
    addOdbcError(kState24000);
    return kQeFailure;
  }
  if (state_ != STMT_ALLOCATED) resetToAllocated(0);
  prepareKind_ = kPrepareCatalog;
  return kQeSuccess;
}

// A failed question gives 0, and the errors it added are taken off again, so a mere probe leaves
// no diagnostic for the application.
uint32_t BaseStatement::catalogInfoNumber(uint16_t infoType) {
  BaseInfoValue value;
  size_t before = errors_.count();
  if (connection_->getInfo(infoType, value) == kQeSuccess) return value.number;
  while (errors_.count() > before) errors_.removeLast();
  return 0;
}

QeStatus BaseStatement::prepareCatalogArgument(SQLCHAR* text, SQLSMALLINT length, uint16_t kind, bool pattern,
                                               bool unescape, BaseCatalogArgument& argument) {
  argument = BaseCatalogArgument{};
  bool metadataId = (options_.flags & BaseStmtOptions::kOptionMetadataId) != 0;
  // A data source that does not say how long the names may be limits none.
  BaseInfoValue limitInfo;
  size_t before = errors_.count();
  bool limited = connection_->getInfo(kind, limitInfo) == kQeSuccess;
  while (errors_.count() > before) errors_.removeLast();
  uint32_t limit = limitInfo.number;
  if (text == nullptr) {
    // With the metadata-id option a null name is an error, but only where the data source reports
    // a length limit other than 0. Otherwise null leaves the argument absent, which matches
    // everything.
    if (metadataId && limited && limit != 0) {
      addOdbcError(kStateHY009);
      return kQeFailure;
    }
    return kQeSuccess;
  }
  BaseInfoValue identifierCase;
  if (connection_->getInfo(kInfoIdentifierCase, identifierCase) != kQeSuccess) return kQeFailure;
  char quote = ' ';
  char escape = 0;
  if (connection_->getInfoChar(kInfoQuoteChar, quote) != kQeSuccess) return kQeFailure;
  if (connection_->getInfoChar(kInfoEscapeChar, escape) != kQeSuccess) return kQeFailure;
  if (escape == ' ') escape = 0;
  const char* raw = reinterpret_cast<const char*>(text);
  // A negative length other than SQL_NTS is taken as 0 and gives an empty name.
  std::string given(raw, length == SQL_NTS ? std::strlen(raw) : static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)));
  if (metadataId) {
    size_t first = given.find_first_not_of(' ');
    size_t last = given.find_last_not_of(' ');
    given = first == std::string::npos ? std::string() : given.substr(first, last - first + 1);
  }
  // A lone "%" is treated like a missing argument. This differs from an ordinary pattern, because
  // an absent argument also matches null cells.
  if (pattern && !metadataId && given == "%") return kQeSuccess;
  std::string name;
  if (pattern && metadataId && escape != 0) {
    // An identifier matches literally: its wildcards are escaped.
    for (char c : given) {
      // With a backslash as the escape, MY_TAB becomes MY\_TAB, so the underscore matches only
      // itself.
      if (c == '%' || c == '_') name += escape;
      name += c;
    }
  } else {
    name = given;
  }
  // Where identifiers are case sensitive, only the quotes go. Otherwise an unquoted name is
  // upper-cased under the metadata-id option, and a quoted one keeps its case.
  if (identifierCase.number == SQL_IC_SENSITIVE) {
    if (quote != ' ') removeQuotes(name, quote);
  } else if (metadataId) {
    if (!removeQuotes(name, quote)) upperCase(name);
  } else {
    removeQuotes(name, quote);
  }
  if (kind == kKindTable && connection_->hasFlag(kFlagStripTableExtension)) {
    // Cuts from the last period, so ORDERS.DBF becomes ORDERS. This happens before the value and
    // pattern part, so both lose the extension.
    size_t period = name.rfind('.');
    if (period != std::string::npos) name.erase(period);
  }
  std::string value = name;
  if (pattern && unescape && escape != 0) {
    // The value is the literal name; the pattern keeps an escape only
    // before a wildcard or another escape.
    value.clear();
    std::string kept;
    for (size_t i = 0; i < name.size(); ++i) {
      char c = name[i];
      // With a backslash as the escape, A\_B\C gives the value A_BC and the pattern A\_BC. An
      // escape at the very end has nothing to protect and is kept in both as an ordinary
      // character.
      if (c == escape && i + 1 < name.size()) {
        char next = name[i + 1];
        value += next;
        if (next == '%' || next == '_' || next == escape) kept += c;
        kept += next;
        ++i;
        continue;
      }
      value += c;
      kept += c;
    }
    name = kept;
  }
  size_t characters = value.size();
  // The value is measured after its escapes are removed, so they do not count against the limit.
  if (limited && characters > limit) {
    addOdbcError(kStateHY090, messageForKind(kind)) << value << limit;
    return kQeFailure;
  }
  // With a limit of 0 any non-empty value has already failed above; an empty one is reported here
  // as not supported.
  if (limited && limit == 0 && value.empty()) {
    addOdbcError(kStateHYC00);
    return kQeFailure;
  }
  // The quotes are looked for in the name as given, because they are already gone from the working
  // copy. A quoted name keeps its case.
  if ((connection_->workArounds() & kWaUpperCaseNames) != 0 &&
      !(quote != ' ' && given.size() >= 2 && given.front() == quote && given.back() == quote)) {
    upperCase(value);
    upperCase(name);
  }
  argument.present = true;
  argument.value = value;
  argument.hasPattern = pattern;
  if (pattern) argument.pattern = name;
  return kQeSuccess;
}

// Arguments that are absent or hold no pattern accept every cell. A present pattern never matches
// a null cell, and a failure to learn the quote or escape character counts as no match.
bool BaseStatement::matchCatalogPattern(const BaseCatalogValue& value, const BaseCatalogArgument& argument,
                                        bool tableFlag) {
  if (!argument.present || !argument.hasPattern) return true;
  if (value.isNull) return false;
  char quote = ' ';
  char escape = 0;
  if (connection_->getInfoChar(kInfoQuoteChar, quote) != kQeSuccess) return false;
  if (connection_->getInfoChar(kInfoEscapeChar, escape) != kQeSuccess) return false;
  if (escape == ' ') escape = 0;
  bool caseSensitive = !(tableFlag && connection_->hasFlag(kFlagCatalogCaseFree)) && quote != ' ' &&
                       catalogInfoNumber(kInfoQuotedIdentifierCase) == SQL_IC_SENSITIVE &&
                       catalogInfoNumber(kInfoIdentifierCase) != SQL_IC_SENSITIVE;
  const std::string& text = value.text;
  const std::string& pattern = argument.pattern;
  bool metadataId = (options_.flags & BaseStmtOptions::kOptionMetadataId) != 0;
  // Without an escape character the wildcards of an identifier could not be escaped when it was
  // prepared, so the texts are compared whole instead of as a pattern.
  if (metadataId && escape == 0) {
    if (caseSensitive) return text == pattern;
    return strCompareCi(text.data(), text.size(), pattern.data(), pattern.size()) == 0;
  }
  int flags = kQeLikeExactBlanks | (caseSensitive ? 0 : kQeLikeIgnoreCase);
  return strLike(text.data(), text.size(), pattern.data(), pattern.size(), '%', '_', escape, flags) != 0;
}

QeStatus BaseStatement::finishCatalogExecute(std::unique_ptr<BaseCatalogInfo> result) {
  setResultColumns(result->columnCount);
  bool longQualifiers = connection_->hasFlag(kFlagUseLongQualifiers);
  bool hasQualifierColumn = result->kind != kCatalogGetTypes && result->kind != kCatalogSpecialColumns;
  for (uint16_t i = 0; i < result->columnCount; ++i) {
    const BaseCatalogColumn& column = result->layout[i];
    BaseDescRecord& record = ird_->record(i + 1u);
    record = BaseDescRecord{};
    record.name = column.name;
    record.conciseType = column.sqlType;
    record.nullable = column.nullable;
    // Columns without a described length get the size of their type: 5 for SMALLINT and 10 for
    // INTEGER.
    SQLULEN size = column.length != 0 ? column.length
                                      : static_cast<SQLULEN>(deducePrecision(column.sqlType, 0, 0));
    // Only the first column is widened, as it holds the catalog name. The two kinds excluded above
    // begin with a type name or a scope instead.
    if (longQualifiers && hasQualifierColumn && i == 0) size = 255;
    record.length = size;
    record.precision = static_cast<SQLSMALLINT>(size);
    if (column.length != 0) record.octetLength = static_cast<SQLLEN>(size);
    record.typeName = column.sqlType == SQL_CHAR ? "CHAR"
                      : column.sqlType == SQL_VARCHAR ? "VARCHAR"
                      : column.sqlType == SQL_SMALLINT ? "SMALLINT"
                                                        : "INTEGER";
  }
  // Puts the cursor before the first row, whatever the execute step did to the position.
  result->position = 0;
  catalog_ = std::move(result);
  executeFinalize();
  makeCursorName();
  return kQeSuccess;
}

// Meant for use after enterCatalogFunction succeeded. When entry itself fails, callers leave
// through standardExit, so that a cursor already open is not reset.
SQLRETURN BaseStatement::catalogExit(QeStatus status) {
  if (status != kQeSuccess) {
    resetToAllocated(0);
    return standardExit(SQL_ERROR);
  }
  return standardExit(SQL_SUCCESS);
}

QeStatus BaseStatement::executeTables(BaseCatalogInfo&) { return kQeFailure; }
QeStatus BaseStatement::executeColumns(BaseCatalogInfo&) { return kQeFailure; }
QeStatus BaseStatement::executeStatistics(BaseCatalogInfo&) { return kQeFailure; }
// Success with handled false tells the caller that no answer was produced, which is different from
// an empty one.
QeStatus BaseStatement::executeSpecial(BaseCatalogInfo&, bool& handled) {
  handled = false;
  return kQeSuccess;
}
// Success without touching the rows yields an empty result instead of an error.
QeStatus BaseStatement::executeTablePrivileges(BaseCatalogInfo&) { return kQeSuccess; }
QeStatus BaseStatement::executePrimaryKeys(BaseCatalogInfo&) { return kQeSuccess; }
