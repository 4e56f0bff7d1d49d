// Subqueries inside a query's expressions: EXISTS (SELECT ...), a
// parenthesised SELECT read as one value, and a SELECT as the list of IN,
// ANY and ALL. Each is compiled into a query of its own, numbered in the
// order met, whose operators look up names they do not have in the
// expression that holds the subquery. A subquery that uses such a name is
// correlated and runs again for every row of the enclosing query whose
// values of those names it has not answered yet (as the list of ANY, ALL
// or IN only until a row decides the comparison, and then its answer is
// not kept); any other keeps its answer until the enclosing statement is
// executed again.
#include <cstring>

#include "base_error.h"
#include "flat_op_stream.h"
#include "flat_select_compiler.h"
#include "flat_statement_kind.h"
#include "flat_stmt_expression.h"

namespace {

constexpr int kMostSubqueryNesting = 32;
// Answers a correlated subquery keeps per set of outer values, at most.
constexpr size_t kMostKeptAnswers = 4096;

QeStatus syntaxError(uint16_t message) {
  addFlatSyntaxError(message);
  return kQeFailure;
}

// The offset of the ")" that closes the text begun at start (depth 0).
QeStatus closingParenthesis(QeScanner* scanner, size_t start, size_t* end) {
  scanner->setPosition(start);
  int depth = 0;
  for (;;) {
    QeToken token = scanner->next();
    if (token.type == kTokenEnd) return syntaxError(3922);
    if (token.is('(')) ++depth;
    if (token.is(')')) {
      if (depth == 0) {
        *end = token.offset;
        return kQeSuccess;
      }
      --depth;
    }
  }
}

}  // namespace

FlatResultSetGlobalInfo::~FlatResultSetGlobalInfo() = default;

void FlatResultSetGlobalInfo::attachScope(FlatColumnScope* scope) {
  scope->query = this;
  scope->outer = outerScope_;
}

QeStatus FlatResultSetGlobalInfo::subqueryPrimary(const FlatColumnScope* scope, const char* text, size_t* position,
                                                  unsigned char* output, size_t* emitted, int16_t* type,
                                                  int32_t* length) {
  *emitted = 0;
  QeScanner scanner(text, std::strlen(text), '\'', '"', '`');
  scanner.setPosition(*position);
  QeToken word = scanner.next();
  bool exists = flatIsKeyword(word, "EXISTS");
  if (!exists && !flatIsKeyword(word, "SELECT")) return kQeSuccess;
  // Subqueries nest no deeper than this: each level compiles on the
  // machine's stack.
  int depth = 1;
  for (const FlatResultSetGlobalInfo* outer = parent_; outer != nullptr; outer = outer->parent_) ++depth;
  if (depth > kMostSubqueryNesting) {
    addOdbcError(kStateHY000, 3946);
    return kQeFailure;
  }
  size_t start = word.offset;
  if (exists) {
    if (!scanner.next().is('(')) return syntaxError(3934);
    start = scanner.position();
  }
  size_t end = 0;
  if (closingParenthesis(&scanner, start, &end) != kQeSuccess) return kQeFailure;
  if (subqueries_.size() >= 0xFFFF) return syntaxError(3925);

  auto subquery = std::make_unique<FlatResultSetGlobalInfo>(catalog_);
  subquery->parent_ = this;
  subquery->outerScope_ = scope;
  subquery->context.flags = context.flags;
  subquery->context.longCompareWidth = context.longCompareWidth;
  subquery->context.longSortWidth = context.longSortWidth;
  subquery->context.spill = context.spill;
  std::string inner(text + start, end - start);
  if (subquery->compileQuery(inner, exists ? kCompileExistsSubquery : kCompileScalarSubquery) != kQeSuccess)
    return kQeFailure;
  auto index = static_cast<uint16_t>(subqueries_.size());
  output[0] = exists ? kOpExists : kOpSubquery;
  std::memcpy(output + 1, &index, sizeof index);
  *emitted = 3;
  if (exists) {
    *type = SQL_BIT;
    *length = 1;
    *position = end + 1;  // past the ")"
  } else {
    // The value takes the type of the subquery's column; the ")" is the
    // enclosing parenthesis's, left to the compiler.
    const FlatColumnDesc& column = subquery->root()->columns[0];
    *type = column.sqlType;
    *length = static_cast<int32_t>(column.precision);
    *position = end;
  }
  subqueries_.push_back(std::move(subquery));
  return kQeSuccess;
}

QeStatus FlatResultSetGlobalInfo::execute() {
  forgetAnswers();
  ++executions_;
  if (root_ == nullptr) {
    addOdbcError(kStateHY010);
    return kQeFailure;
  }
  return root_->open();
}

void FlatResultSetGlobalInfo::markCorrelated(const FlatColumnScope* scope, uint16_t field) {
  correlated_ = true;
  for (const auto& read : outerReads_)
    if (read.first == scope && read.second == field) return;
  outerReads_.emplace_back(scope, field);
}

bool FlatResultSetGlobalInfo::OuterLess::operator()(const FlatRow& left, const FlatRow& right) const {
  for (size_t i = 0; i < left.size() && i < right.size(); ++i) {
    // Equal numbers are one value; texts must match byte for byte.
    int sign = flatCompareRowValues(left[i], right[i]);
    if (sign != 0) return sign < 0;
  }
  return left.size() < right.size();
}

bool FlatResultSetGlobalInfo::outerValues(FlatRow* key) const {
  key->clear();
  for (const auto& [scope, field] : outerReads_) {
    if (scope->current == nullptr || field >= scope->current->size()) return false;
    key->push_back((*scope->current)[field]);
  }
  return true;
}

void FlatResultSetGlobalInfo::forgetAnswers() {
  hasRowsKnown_ = false;
  valuesKnown_ = false;
  values_.reset();
  hasRowsByOuter_.clear();
  valuesByOuter_.clear();
  for (auto& subquery : subqueries_) subquery->forgetAnswers();
}

QeStatus FlatResultSetGlobalInfo::subqueryHasRows(uint16_t index, bool* hasRows) {
  if (index >= subqueries_.size()) return syntaxError(3931);
  FlatResultSetGlobalInfo& subquery = *subqueries_[index];
  FlatRow outer;
  bool keyed = subquery.correlated_ && subquery.outerValues(&outer);
  if (keyed) {
    auto known = subquery.hasRowsByOuter_.find(outer);
    if (known != subquery.hasRowsByOuter_.end()) {
      *hasRows = known->second;
      return kQeSuccess;
    }
  }
  if (!subquery.hasRowsKnown_ || subquery.correlated_) {
    bool end = true;
    if (subquery.root_->open() != kQeSuccess || subquery.root_->fetch(&end) != kQeSuccess) return kQeFailure;
    subquery.hasRows_ = !end;
    subquery.hasRowsKnown_ = true;
  }
  if (keyed) {
    if (subquery.hasRowsByOuter_.size() >= kMostKeptAnswers) subquery.hasRowsByOuter_.clear();
    subquery.hasRowsByOuter_.emplace(std::move(outer), subquery.hasRows_);
  }
  *hasRows = subquery.hasRows_;
  return kQeSuccess;
}

namespace {

// Rows hold numbers as doubles and text and bytes as they are; the
// evaluator reads them by that form.
void readValue(const FlatRowValue& entry, int16_t declared, FlatDataValue* value, int16_t* sqlType) {
  switch (entry.internalType) {
    case kInternalDouble: *sqlType = SQL_DOUBLE; break;
    case kInternalBinary: *sqlType = SQL_VARBINARY; break;
    default: *sqlType = declared == SQL_CHAR ? SQL_CHAR : SQL_VARCHAR; break;
  }
  flatBorrowRowValue(entry, value);
}

QeStatus visitValue(const FlatRowValue& entry, int16_t declared, FlatSubqueryVisitor* visitor, bool* decided) {
  FlatDataValue value;
  int16_t sqlType = 0;
  readValue(entry, declared, &value, &sqlType);
  return visitor->visit(&value, sqlType, decided);
}

}  // namespace

QeStatus FlatResultSetGlobalInfo::subqueryRowCount(uint16_t index, size_t* count) {
  if (index >= subqueries_.size()) return syntaxError(3931);
  FlatResultSetGlobalInfo& subquery = *subqueries_[index];
  FlatRow outer;
  bool keyed = subquery.correlated_ && subquery.outerValues(&outer);
  if (keyed) {
    auto known = subquery.valuesByOuter_.find(outer);
    if (known != subquery.valuesByOuter_.end()) {
      subquery.values_ = known->second;
      subquery.valuesKnown_ = true;
      *count = subquery.values_->values().size();
      return kQeSuccess;
    }
  }
  if (!subquery.valuesKnown_ || subquery.correlated_) {
    bool decided = false;
    if (subquery.readValues(nullptr, &decided) != kQeSuccess) return kQeFailure;
  }
  if (keyed) subquery.keepValues(std::move(outer));
  *count = subquery.values_->values().size();
  return kQeSuccess;
}

QeStatus FlatResultSetGlobalInfo::readValues(FlatSubqueryVisitor* visitor, bool* decided) {
  values_.reset();
  valuesKnown_ = false;
  int16_t declared = root_->columns[0].sqlType;
  if (root_->open() != kQeSuccess) return kQeFailure;
  std::vector<FlatRowValue> values;
  for (;;) {
    bool end = true;
    if (root_->fetch(&end) != kQeSuccess) return kQeFailure;
    if (end) break;
    values.push_back(root_->row()[0]);
    if (visitor == nullptr) continue;
    if (visitValue(values.back(), declared, visitor, decided) != kQeSuccess) return kQeFailure;
    if (*decided) return kQeSuccess;
  }
  values_ = std::make_shared<const FlatSubqueryValues>(std::move(values));
  valuesKnown_ = true;
  return kQeSuccess;
}

void FlatResultSetGlobalInfo::keepValues(FlatRow outer) {
  if (valuesByOuter_.size() >= kMostKeptAnswers) valuesByOuter_.clear();
  valuesByOuter_.emplace(std::move(outer), values_);
}


QeStatus FlatResultSetGlobalInfo::subqueryValue(uint16_t index, size_t row, FlatDataValue* value, int16_t* sqlType) {
  if (index >= subqueries_.size()) return syntaxError(3931);
  const FlatResultSetGlobalInfo& subquery = *subqueries_[index];
  if (subquery.values_ == nullptr || row >= subquery.values_->values().size()) return syntaxError(3931);
  readValue(subquery.values_->values()[row], subquery.root_->columns[0].sqlType, value, sqlType);
  return kQeSuccess;
}

QeStatus FlatResultSetGlobalInfo::subqueryVisit(uint16_t index, FlatSubqueryVisitor* visitor, bool* decided) {
  *decided = false;
  if (index >= subqueries_.size()) return syntaxError(3931);
  FlatResultSetGlobalInfo& subquery = *subqueries_[index];
  int16_t declared = subquery.root_->columns[0].sqlType;
  FlatRow outer;
  bool keyed = subquery.correlated_ && subquery.outerValues(&outer);
  std::shared_ptr<const FlatSubqueryValues> known;
  if (keyed) {
    auto found = subquery.valuesByOuter_.find(outer);
    if (found != subquery.valuesByOuter_.end()) known = found->second;
  }
  if (known == nullptr && !subquery.correlated_) {
    size_t count = 0;
    if (subqueryRowCount(index, &count) != kQeSuccess) return kQeFailure;
    known = subquery.values_;
  }
  if (known != nullptr) {
    if (visitor->decideAll(*known, decided)) return kQeSuccess;
    for (const FlatRowValue& entry : known->values()) {
      if (visitValue(entry, declared, visitor, decided) != kQeSuccess) return kQeFailure;
      if (*decided) break;
    }
    return kQeSuccess;
  }
  // A correlated subquery runs for this outer row only until a row decides
  // the comparison; read to its end, its answer is kept for the row's values.
  if (subquery.readValues(visitor, decided) != kQeSuccess) return kQeFailure;
  if (!*decided && keyed) subquery.keepValues(std::move(outer));
  return kQeSuccess;
}
