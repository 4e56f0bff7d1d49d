// Compiling and running INSERT, UPDATE and DELETE over the changing side of
// the target table's source.
#include "flat_change_statement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base_error.h"
#include "flat_dates.h"
#include "qe_scanner.h"
#include "qe_text.h"

namespace {

// The one-row table the values of INSERT ... VALUES are read from.
const char kValuesTable[] = "tabulo values row";

// Answers a scan with a single row, so a query over it computes its select list once, and INSERT
// ... VALUES yields one record. Its one column holds the number 1.
class ValuesRow : public FlatTableSource {
 public:
  ValuesRow() { columns_.push_back(FlatColumnDesc{"", "tabulo_value", SQL_INTEGER, 10}); }
  const std::vector<FlatColumnDesc>& columns() const override { return columns_; }
  QeStatus rewind() override {
    // Without this reset a second pass over the same source would end at once, because delivered_
    // stays true after the first row.
    delivered_ = false;
    return kQeSuccess;
  }
  // The end flag comes from the state before the call: the first call fills the row with end
  // false, the second reports true and leaves the row untouched.
  QeStatus nextRow(FlatRow* row, bool* end) override {
    *end = delivered_;
    if (!delivered_) *row = FlatRow{flatNumberValue(1)};
    delivered_ = true;
    return kQeSuccess;
  }

 private:
  std::vector<FlatColumnDesc> columns_;
  bool delivered_ = false;
};

std::string unquotedName(const QeToken& token) {
  std::string name = token.copy();
  // The size test keeps a lone quote character from being taken as its own closing partner. Only
  // the outer pair goes, so `orders` becomes orders, while quotes inside the name stay as the
  // token has them.
  if (name.size() >= 2 && (name.front() == '`' || name.front() == '"') && name.back() == name.front())
    name = name.substr(1, name.size() - 2);
  return name;
}

bool isName(const QeToken& token) {
  // A token in single quotes is text, not a name, so only backquotes and double quotes count here.
  return token.type == kTokenWord || (token.type == kTokenQuoted && (token.quote == '`' || token.quote == '"'));
}

bool isWord(const QeToken& token, const char* word) {
  // The type test keeps quoted words from matching a keyword: a table alias written as `SET` is a
  // name, not the start of the assignments.
  return token.type == kTokenWord && strEqualCi(token.copy().c_str(), word) != 0;
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  // Text of blanks alone gives an empty string, which the callers read as a missing value. Without
  // this return, substr would throw on npos.
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Reads one value expression up to "," or ")" (or WHERE for UPDATE) at
// depth 0; markers counts the "?" read. The stop token is left in *stop.
QeStatus readExpression(QeScanner* scanner, const std::string& text, bool stopAtWhere, bool stopAtParen,
                        size_t* markers, std::string* expression, QeToken* stop) {
  // Scanner positions are used as offsets into text, so the scanner must have been built over this
  // same string.
  size_t start = scanner->position();
  int depth = 0;
  for (;;) {
    size_t before = scanner->position();
    QeToken token = scanner->next();
    bool atEnd = token.type == kTokenEnd;
    // Stops count only outside parentheses. In "f(a, b), c" the first comma is met at depth 1 and
    // read over, the second at depth 0 ends the expression "f(a, b)".
    bool ends = depth == 0 && (token.is(',') || (stopAtParen && token.is(')')) ||
                               (stopAtWhere && isWord(token, "WHERE")));
    if (atEnd || ends) {
      *expression = trimmed(text.substr(start, (atEnd ? text.size() : token.offset) - start));
      *stop = token;
      // The stop token is put back, so the caller has to read it once more before going on to the
      // next column or value.
      scanner->setPosition(atEnd ? text.size() : before);
      // An unclosed "(" leaves the depth above 0 at the end of the text. A surplus ")" that is no
      // stop takes it to -1, where no later comma or WHERE can stop the scan, so that fails here
      // too.
      return depth == 0 ? kQeSuccess : kQeFailure;
    }
    if (token.is('(')) ++depth;
    if (token.is(')')) --depth;
    if (token.is('?')) ++*markers;
  }
}

// Whatever is not one of these three text types counts as a number, dates included; convertKind
// therefore has to look for date types before it parses text as a plain number.
bool isNumericType(int16_t type) { return type != SQL_VARCHAR && type != SQL_CHAR && type != SQL_LONGVARCHAR; }

}  // namespace

// Passes table openings on to the statement's catalog, remembers the first
// (the table a rewritten query reads first is its FROM table, the target)
// and serves the one-row table of INSERT values.
class FlatChangeStatement::TargetCatalog : public FlatTableCatalog {
 public:
  // The inner catalog is borrowed and has to outlive this object.
  explicit TargetCatalog(FlatTableCatalog* inner) : inner_(inner) {}
  std::unique_ptr<FlatTableSource> openTable(const std::string& name) override {
    // Answered before the target is noted, so the values row can never be taken for the table to
    // change.
    if (name == kValuesTable) return std::make_unique<ValuesRow>();
    std::unique_ptr<FlatTableSource> source = inner_->openTable(name);
    if (target == nullptr) target = source.get();
    return source;
  }
  // A borrowed pointer: the source itself belongs to whoever called openTable, here the query, and
  // the pointer is good only while that source lives.
  FlatTableSource* target = nullptr;

 private:
  FlatTableCatalog* inner_;
};

FlatChangeStatement::FlatChangeStatement(FlatTableCatalog* catalog)
    : catalog_(catalog), targetCatalog_(std::make_unique<TargetCatalog>(catalog)) {
  // The query keeps using targetCatalog_ through a plain pointer. The header declares query_ after
  // it, so the query is destroyed first; that order must stay.
  query_ = std::make_unique<FlatResultSetGlobalInfo>(targetCatalog_.get());
}

// Defined here because TargetCatalog is complete only in this source file, and destroying the
// unique_ptr needs the complete type.
FlatChangeStatement::~FlatChangeStatement() = default;

QeStatus FlatChangeStatement::compile(const std::string& text, FlatStatementKind kind) {
  // Remembered for execute, which chooses by it both the table to change and the kind of change.
  kind_ = kind;
  query_->context.flags = kFlatExactComparison;
  switch (kind) {
    case FlatStatementKind::kDelete: return compileDelete(text);
    case FlatStatementKind::kUpdate: return compileUpdate(text);
    case FlatStatementKind::kInsert: return compileInsert(text);
    default:
      addOdbcError(kStateHYC00);
      return kQeFailure;
  }
}

// Fills three parallel vectors in the order of the statement's values, so one index serves the
// value, its field number, its type and its column. With fields id, name, city and the names
// (city, id), targets_ becomes 2, 0.
QeStatus FlatChangeStatement::resolveTargets(const std::vector<FlatColumnDesc>& fields,
                                             const std::vector<std::string>& names) {
  targets_.clear();
  targetTypes_.clear();
  targetColumns_.clear();
  if (names.empty()) {
    for (size_t i = 0; i < fields.size(); ++i) {
      targets_.push_back(static_cast<uint16_t>(i));
      targetTypes_.push_back(fields[i].sqlType);
      targetColumns_.push_back(fields[i]);
    }
    return kQeSuccess;
  }
  for (const std::string& name : names) {
    auto found = std::find_if(fields.begin(), fields.end(), [&](const FlatColumnDesc& field) {
      return strEqualCi(field.name.c_str(), name.c_str()) != 0;
    });
    if (found == fields.end()) {
      addOdbcError(kState42S22, 3903) << name;
      return kQeFailure;
    }
    targets_.push_back(static_cast<uint16_t>(found - fields.begin()));
    targetTypes_.push_back(found->sqlType);
    targetColumns_.push_back(*found);
  }
  return kQeSuccess;
}

// Needs the compiled query for its parameter count and resolved targets for the types, so it runs
// last in compileUpdate and compileInsert. An entry of -1, a value that is more than a marker, is
// passed over.
void FlatChangeStatement::typeValueMarkers() {
  for (size_t i = 0; i < valueMarkers_.size() && i < targetTypes_.size(); ++i)
    if (valueMarkers_[i] >= 0 && static_cast<size_t>(valueMarkers_[i]) < query_->parameterCount())
      query_->setParameterTypeAt(static_cast<size_t>(valueMarkers_[i]), targetTypes_[i]);
}

QeStatus FlatChangeStatement::compileDelete(const std::string& text) {
  QeScanner scanner(text.c_str(), text.size(), '\'', '"', '`');
  scanner.next();  // DELETE
  // Text from here on, FROM included, is reused as written; the scan below checks only FROM and
  // the table name and leaves the rest to the query compiler.
  size_t afterVerb = scanner.position();
  if (!isWord(scanner.next(), "FROM")) {
    addFlatSyntaxError(3860);
    return kQeFailure;
  }
  QeToken table = scanner.next();
  if (!isName(table)) {
    addFlatSyntaxError(3861);
    return kQeFailure;
  }
  tableName_ = unquotedName(table);
  std::string query = "SELECT 1 " + text.substr(afterVerb);
  if (query_->compileQuery(query, kCompileNoOrderBy | kCompileNoForUpdate) != kQeSuccess) return kQeFailure;
  // The query has opened the table by now. One without a changing side is refused here, before the
  // statement can run.
  return targetCatalog_->target != nullptr && targetCatalog_->target->recordChanges() != nullptr
             ? kQeSuccess
             : (addOdbcError(kStateHY000, 3865), kQeFailure);
}

QeStatus FlatChangeStatement::compileUpdate(const std::string& text) {
  QeScanner scanner(text.c_str(), text.size(), '\'', '"', '`');
  scanner.next();  // UPDATE
  QeToken table = scanner.next();
  if (!isName(table)) {
    addFlatSyntaxError(3850);
    return kQeFailure;
  }
  tableName_ = unquotedName(table);
  size_t tableStart = table.offset;
  QeToken token = scanner.next();
  std::string alias;
  if (isName(token) && !isWord(token, "SET")) {
    alias = unquotedName(token);
    token = scanner.next();
  }
  // The text from the table name up to SET carries name, quotes and alias unchanged into the FROM
  // clause, so expressions using the alias still resolve.
  size_t tableEnd = token.offset;
  if (!isWord(token, "SET")) {
    addFlatSyntaxError(3851);
    return kQeFailure;
  }
  std::vector<std::string> names;
  std::vector<std::string> values;
  size_t markers = 0;
  QeToken stop;
  do {
    QeToken column = scanner.next();
    if (column.type == kTokenEnd) {
      addFlatSyntaxError(3852);
      return kQeFailure;
    }
    if (!isName(column)) {
      addFlatSyntaxError(3856);
      return kQeFailure;
    }
    std::string name = unquotedName(column);
    // The prefix is dropped only when a dot follows, so a column that shares the alias's name
    // still works. In "UPDATE t x SET x.a = 1" the name becomes a.
    if (!alias.empty() && strEqualCi(name.c_str(), alias.c_str()) != 0 && scanner.peek().is('.')) {
      scanner.next();
      column = scanner.next();
      if (!isName(column)) {
        addFlatSyntaxError(3856);
        return kQeFailure;
      }
      name = unquotedName(column);
    }
    if (!scanner.next().is('=')) {
      addFlatSyntaxError(3853) << name;
      return kQeFailure;
    }
    size_t before = markers;
    std::string value;
    if (readExpression(&scanner, text, true, false, &markers, &value, &stop) != kQeSuccess) {
      addFlatSyntaxError(3854) << name;
      return kQeFailure;
    }
    if (value.empty()) {
      addOdbcError(kState42000, 3931);
      return kQeFailure;
    }
    // For "SET a = ?, b = c + ?, d = ?" the entries are 0, -1 and 2: the marker inside b's
    // expression is counted but gets no type from the column.
    valueMarkers_.push_back(value == "?" ? static_cast<long>(before) : -1);
    names.push_back(name);
    values.push_back(value);
    scanner.next();  // the "," or WHERE
  } while (stop.is(','));
  // Values come first and WHERE after them, as in the original statement, so the markers keep
  // their order and thus their numbers in the rewritten query.
  std::string query = "SELECT ";
  for (size_t i = 0; i < values.size(); ++i) query += (i == 0 ? "" : ", ") + values[i];
  query += " FROM " + text.substr(tableStart, tableEnd - tableStart);
  if (isWord(stop, "WHERE")) query += " " + text.substr(stop.offset);
  if (query_->compileQuery(query, kCompileNoOrderBy | kCompileNoForUpdate | kCompileValueParameters) != kQeSuccess)
    return kQeFailure;
  FlatTableSource* target = targetCatalog_->target;
  if (target == nullptr || target->recordChanges() == nullptr) {
    addOdbcError(kStateHY000, 3865);
    return kQeFailure;
  }
  // The columns can be looked up only now, because compiling the query is what opened the target
  // table.
  if (resolveTargets(target->columns(), names) != kQeSuccess) return kQeFailure;
  typeValueMarkers();
  return kQeSuccess;
}

QeStatus FlatChangeStatement::compileInsert(const std::string& text) {
  QeScanner scanner(text.c_str(), text.size(), '\'', '"', '`');
  scanner.next();  // INSERT
  if (!isWord(scanner.next(), "INTO")) {
    addFlatSyntaxError(3840);
    return kQeFailure;
  }
  QeToken table = scanner.next();
  if (!isName(table)) {
    addFlatSyntaxError(3841);
    return kQeFailure;
  }
  tableName_ = unquotedName(table);
  std::vector<std::string> names;
  QeToken token = scanner.next();
  if (token.is('(')) {
    for (;;) {
      QeToken column = scanner.next();
      if (!isName(column)) {
        // An empty list "()" also ends up here, with 3847, since ")" is not a name.
        addFlatSyntaxError(column.type == kTokenEnd ? 3842 : 3847);
        return kQeFailure;
      }
      names.push_back(unquotedName(column));
      QeToken after = scanner.next();
      if (after.is(')')) break;
      if (!after.is(',')) {
        addFlatSyntaxError(3842);
        return kQeFailure;
      }
    }
    token = scanner.next();
  }
  std::string query;
  size_t valueCount = 0;
  unsigned options = kCompileNoOrderBy | kCompileNoForUpdate;
  if (isWord(token, "SELECT")) {
    insertFromQuery_ = true;
    query = text.substr(token.offset);
  } else {
    if (!isWord(token, "VALUES")) {
      addFlatSyntaxError(3843);
      return kQeFailure;
    }
    if (!scanner.next().is('(')) {
      addFlatSyntaxError(3844);
      return kQeFailure;
    }
    size_t markers = 0;
    QeToken stop;
    query = "SELECT ";
    do {
      size_t before = markers;
      std::string value;
      // readExpression accepts the end of the text at depth 0, so a missing closing parenthesis
      // has to be caught through the stop token.
      if (readExpression(&scanner, text, false, true, &markers, &value, &stop) != kQeSuccess ||
          stop.type == kTokenEnd) {
        addFlatSyntaxError(3845);
        return kQeFailure;
      }
      if (value.empty()) {
        addOdbcError(kState42000, 3931);
        return kQeFailure;
      }
      valueMarkers_.push_back(value == "?" ? static_cast<long>(before) : -1);
      query += (valueCount++ == 0 ? "" : ", ") + value;
      scanner.next();
    } while (stop.is(','));
    if (flatCheckTrashAtEnd(text, scanner.position()) != kQeSuccess) return kQeFailure;
    query += std::string(" FROM `") + kValuesTable + "`";
    options |= kCompileValueParameters;
  }
  // Opened through the plain catalog and owned by the statement. An INSERT that selects from its
  // own table thus writes through a source of its own, not the one being read.
  insertTarget_ = catalog_->openTable(tableName_);
  if (insertTarget_ == nullptr) return kQeFailure;
  if (insertTarget_->recordChanges() == nullptr) {
    addOdbcError(kStateHY000, 3865);
    return kQeFailure;
  }
  if (resolveTargets(insertTarget_->columns(), names) != kQeSuccess) return kQeFailure;
  if (query_->compileQuery(query, options) != kQeSuccess) return kQeFailure;
  // How many columns a SELECT delivers is known only after it is compiled. For VALUES the count
  // was kept while reading, so "(a, b) VALUES (1)" compares 1 with 2 and fails.
  if (insertFromQuery_) valueCount = query_->root()->visibleColumns;
  if (valueCount != targets_.size()) {
    addOdbcError(kState21S01, 3846);
    return kQeFailure;
  }
  typeValueMarkers();
  return kQeSuccess;
}

QeStatus FlatChangeStatement::convertValue(const FlatRowValue& value, size_t target, FlatRowValue* stored) const {
  // The kind comes first because flatFitToColumn expects a number for a number column and text for
  // a text column. The target index is a position in targets_, not a field number.
  if (convertKind(value, target, stored) != kQeSuccess) return kQeFailure;
  return flatFitToColumn(stored, targetColumns_[target], fractionLoss_);
}

QeStatus FlatChangeStatement::convertKind(const FlatRowValue& value, size_t target, FlatRowValue* stored) const {
  *stored = value;
  if (value.isNull) return kQeSuccess;
  bool numericTarget = isNumericType(targetTypes_[target]);
  bool numericValue = value.internalType == kInternalDouble && value.bytes.size() == sizeof(double);
  if (numericTarget == numericValue) return kQeSuccess;
  int16_t targetType = targetTypes_[target];
  if (numericTarget && flatIsDateTimeType(targetType)) {
    // Text into a date column is read as the application's date text is.
    double date = 0;
    if (flatDateFromText(value.bytes, targetType, &date) != kQeSuccess) return kQeFailure;
    *stored = flatNumberValue(date);
    return kQeSuccess;
  }
  if (numericTarget) {
    // Text into a number column: the whole text must be a number.
    std::string text = trimmed(value.bytes);
    char* end = nullptr;
    double number = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12abc" leaves end at "a" and is
    // refused; "1e999" is refused as infinite.
    if (text.empty() || end == nullptr || *end != '\0' || !std::isfinite(number)) {
      addOdbcError(kState22018);
      return kQeFailure;
    }
    *stored = flatNumberValue(number);
    return kQeSuccess;
  }
  double number = 0;
  std::memcpy(&number, value.bytes.data(), sizeof number);
  char text[40];
  // Whole numbers below 1e15 are written without an exponent, 1200000 as "1200000". Others get 15
  // significant digits, so 0.1 gives "0.1" and 1e15 gives "1e+15".
  if (std::floor(number) == number && std::fabs(number) < 1e15)
    std::snprintf(text, sizeof text, "%.0f", number);
  else
    std::snprintf(text, sizeof text, "%.15g", number);
  stored->isNull = false;
  stored->internalType = kInternalChar;
  stored->bytes = text;
  return kQeSuccess;
}

QeStatus FlatChangeStatement::execute(uint32_t* rows) {
  *rows = 0;
  FlatTableSource* target = kind_ == FlatStatementKind::kInsert ? insertTarget_.get() : targetCatalog_->target;
  FlatRecordChanges* changes = target != nullptr ? target->recordChanges() : nullptr;
  if (changes == nullptr) {
    addOdbcError(kStateHY000, 3865);
    return kQeFailure;
  }
  // Every row the statement changes is read before the first change.
  if (query_->execute() != kQeSuccess) return kQeFailure;
  std::vector<uint64_t> records;
  std::vector<std::vector<FlatFieldChange>> newValues;
  FlatResultSet& root = *query_->root();
  for (;;) {
    bool end = true;
    if (root.fetch(&end) != kQeSuccess) return kQeFailure;
    if (end) break;
    if (kind_ != FlatStatementKind::kInsert) {
      uint64_t record = 0;
      // Asked right after the fetch, while the source still stands on the record this row came
      // from.
      if (changes->currentRecord(&record) != kQeSuccess) return kQeFailure;
      records.push_back(record);
    }
    if (kind_ == FlatStatementKind::kDelete) continue;
    std::vector<FlatFieldChange> fields(targets_.size());
    for (size_t i = 0; i < targets_.size(); ++i) {
      fields[i].field = targets_[i];
      // A value that cannot be stored fails the statement here, in the reading loop, when no
      // record has been changed yet.
      if (convertValue(root.row()[i], i, &fields[i].value) != kQeSuccess) return kQeFailure;
    }
    newValues.push_back(std::move(fields));
  }
  storedValues_.clear();
  // A DELETE collects no new values, so the list stays empty for it, as it does when several
  // records are written.
  if (newValues.size() == 1) {
    for (size_t i = 0; i < targets_.size(); ++i)
      storedValues_.emplace_back(targetColumns_[i].name, newValues[0][i].value);
  }
  switch (kind_) {
    case FlatStatementKind::kInsert:
      for (const auto& fields : newValues)
        if (changes->insertRecord(fields) != kQeSuccess) return kQeFailure;
      *rows = static_cast<uint32_t>(newValues.size());
      break;
    case FlatStatementKind::kUpdate:
      for (size_t i = 0; i < records.size(); ++i)
        if (changes->updateRecord(records[i], newValues[i]) != kQeSuccess) return kQeFailure;
      *rows = static_cast<uint32_t>(records.size());
      break;
    default: {
      // Working downwards keeps the remaining numbers valid even if deleting a record moves the
      // ones after it. The same record may have been read more than once: 3, 7, 7, 5 becomes 7, 5,
      // 3 and counts as three rows.
      std::vector<uint64_t> highestFirst = records;
      std::sort(highestFirst.rbegin(), highestFirst.rend());
      highestFirst.erase(std::unique(highestFirst.begin(), highestFirst.end()), highestFirst.end());
      for (uint64_t record : highestFirst)
        if (changes->deleteRecord(record) != kQeSuccess) return kQeFailure;
      *rows = static_cast<uint32_t>(highestFirst.size());
      break;
    }
  }
  return changes->finishChanges();
}
