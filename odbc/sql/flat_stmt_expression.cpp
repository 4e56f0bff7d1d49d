// Column resolution and column values for query expressions.
#include "flat_stmt_expression.h"

#include <cstdio>
#include <cstring>

#include "base_error.h"
#include "flat_group_by.h"
#include "flat_op_stream.h"
#include "flat_parse_table.h"
#include "flat_select_compiler.h"
#include "flat_statement_kind.h"
#include "qe_text.h"

// Connects an expression to the query around it, first while its text is compiled and later while
// rows are evaluated. In compilation parsePrimary offers a primary to the grouping node, then to
// the query's parameters, then to its subqueries; success with nothing emitted means that none of
// them took it. resolveColumn turns a name into an item made of a scope distance and a column
// number, and getColumnValue later follows that distance to a current row. Both walk the same
// chain of scopes, so its nesting must not change between the two phases.
QeStatus FlatStmtExpression::parsePrimary(FlatParseTable* table, const char* text, size_t* position, unsigned char* output,
                                          size_t* emitted, int16_t* type, int32_t* length) {
  *emitted = 0;
  if (scope_->aggregates != nullptr) {
    if (scope_->aggregates->aggregatePrimary(table, text, position, output, emitted, type, length) != kQeSuccess)
      return kQeFailure;
    if (*emitted > 0) return kQeSuccess;
  } else if (flatAggregateCallAt(text, *position)) {
    // Where no grouping node answers (WHERE, GROUP BY, an aggregate's own
    // argument), an aggregate has no value to give.
    addFlatSyntaxError(3936);
    return kQeFailure;
  }
  if (scope_->query == nullptr) return kQeSuccess;
  if (scope_->query->parameterPrimary(text, position, output, emitted, type, length) != kQeSuccess) return kQeFailure;
  if (*emitted > 0) return kQeSuccess;
  return scope_->query->subqueryPrimary(scope_, text, position, output, emitted, type, length);
}

namespace {

// Finds the column in one scope; *found is -1 when the scope has no such
// column. The same name in two tables must be qualified (3929).
QeStatus findInScope(const FlatColumnScope& scope, const char* table, const char* column, int* found) {
  const std::vector<FlatColumnDesc>& columns = *scope.columns;
  *found = -1;
  for (size_t i = 0; i < columns.size(); ++i) {
    // strEqualCi returns 0 for a mismatch, the reverse of strCompareCi, where 0 means equal.
    if (strEqualCi(columns[i].name.c_str(), column) == 0) continue;
    if (table != nullptr && strEqualCi(columns[i].table.c_str(), table) == 0) continue;
    // The loop runs on after a match to catch a second one; stopping early would silently pick the
    // first of two columns with the same name.
    if (*found >= 0) {
      addOdbcError(kState42S22, 3929) << column;
      return kQeFailure;
    }
    *found = static_cast<int>(i);
  }
  return kQeSuccess;
}

// The scope `levels` steps outwards.
const FlatColumnScope* scopeAt(const FlatColumnScope* scope, uint32_t levels) {
  while (levels-- > 0 && scope != nullptr) scope = scope->outer;
  // Zero levels give the scope itself, and a chain shorter than the count gives null.
  return scope;
}

}  // namespace

QeStatus FlatStmtExpression::resolveColumn(void*, const char* table, const char* column, unsigned char* output,
                                           size_t* emitted, int32_t* length, int16_t* type) {
  // The own query first, then each enclosing query outwards; a name found
  // outside makes every query on the way correlated. The column item's
  // source counts the steps outwards from 1.
  int found = -1;
  uint32_t levels = 0;
  const FlatColumnScope* scope = scope_;
  std::vector<FlatResultSetGlobalInfo*> inside;  // the queries between here and the name
  for (;;) {
    // The innermost match wins, so a column of the own query hides one of the same name further
    // out. An ambiguous name fails at once instead of being looked up outside.
    if (findInScope(*scope, table, column, &found) != kQeSuccess) return kQeFailure;
    if (found >= 0) break;
    // This test comes before the step outwards; otherwise an ungrouped column could be taken for a
    // column of an enclosing query that has the same name.
    if (scope->grouped != nullptr) {
      // A column of the grouped rows that is no group key has no one value per group.
      FlatColumnScope rows;
      rows.columns = scope->grouped;
      int ungrouped = -1;
      if (findInScope(rows, table, column, &ungrouped) != kQeSuccess) return kQeFailure;
      if (ungrouped >= 0) {
        addOdbcError(kState42000, 3971);
        return kQeFailure;
      }
    }
    if (scope->outer == nullptr) {
      addOdbcError(kState42S22, 3903) << column;
      return kQeFailure;
    }
    // The query being left is recorded, not the one entered, so the query that owns the column is
    // not marked as correlated.
    if (scope->query != nullptr) inside.push_back(scope->query);
    scope = scope->outer;
    ++levels;
  }
  // Marking waits until the name is found, so a failed lookup marks no query. For a column of the
  // own query the list is empty.
  for (FlatResultSetGlobalInfo* query : inside) query->markCorrelated(scope, static_cast<uint16_t>(found));
  const FlatColumnDesc& desc = (*scope->columns)[static_cast<size_t>(found)];
  output[0] = kOpGetField;
  uint32_t source = 1 + levels;
  auto field = static_cast<uint16_t>(found);
  // The item is the opcode, a 4-byte source and a 2-byte column number, 7 bytes together. The
  // source starts at an odd offset, hence the copy. A column of the directly enclosing query has
  // source 2.
  std::memcpy(output + 1, &source, 4);
  std::memcpy(output + 5, &field, 2);
  *emitted = 7;
  *length = static_cast<int32_t>(desc.precision);
  *type = desc.sqlType;
  return kQeSuccess;
}

QeStatus FlatStmtExpression::getColumnValue(const unsigned char* item, FlatDataValue* value, int16_t* sqlType,
                                            SQLULEN* precision, int16_t* scale) {
  // Every row a query reads passes here: the place to notice a cancel.
  if (scope_->query != nullptr && scope_->query->abortTest() != kQeSuccess) return kQeFailure;
  uint32_t source = flatColumnSource(item);
  // Sources 0 and 1 both mean the own scope, and source 3 lies two steps outwards.
  const FlatColumnScope* scope = scopeAt(scope_, source > 0 ? source - 1 : 0);
  uint16_t field = flatColumnNumber(item);
  // An outer column needs the enclosing query to be standing on a row. Without one, or with a
  // column number past the column list or the row, the read fails with HY000.
  if (scope == nullptr || scope->current == nullptr || field >= scope->columns->size() ||
      field >= scope->current->size()) {
    addOdbcError(kStateHY000);
    return kQeFailure;
  }
  const FlatColumnDesc& desc = (*scope->columns)[field];
  *sqlType = desc.sqlType;
  *precision = desc.precision;
  *scale = 0;
  flatBorrowRowValue((*scope->current)[field], value);
  return kQeSuccess;
}

// This and the other subquery and parameter calls go to the query of the own scope; an expression
// whose scope has no query gets the base class's answer.
QeStatus FlatStmtExpression::subqueryHasRows(uint16_t index, bool* hasRows) {
  if (scope_->query == nullptr) return FlatExpression::subqueryHasRows(index, hasRows);
  return scope_->query->subqueryHasRows(index, hasRows);
}

QeStatus FlatStmtExpression::subqueryRowCount(uint16_t index, size_t* count) {
  if (scope_->query == nullptr) return FlatExpression::subqueryRowCount(index, count);
  return scope_->query->subqueryRowCount(index, count);
}

QeStatus FlatStmtExpression::subqueryVisit(uint16_t index, FlatSubqueryVisitor* visitor, bool* decided) {
  if (scope_->query == nullptr) return FlatExpression::subqueryVisit(index, visitor, decided);
  return scope_->query->subqueryVisit(index, visitor, decided);
}

QeStatus FlatStmtExpression::subqueryValue(uint16_t index, size_t row, FlatDataValue* value, int16_t* sqlType) {
  if (scope_->query == nullptr) return FlatExpression::subqueryValue(index, row, value, sqlType);
  return scope_->query->subqueryValue(index, row, value, sqlType);
}

QeStatus FlatStmtExpression::setParameterType(int16_t type, unsigned flag) {
  // Unlike its neighbours this one does not fall back on the base class: without a query, a
  // parameter is refused with HYC00.
  if (scope_->query == nullptr) {
    addOdbcError(kStateHYC00);
    return kQeFailure;
  }
  return scope_->query->setParameterType(type, flag != 0);
}

QeStatus FlatStmtExpression::parameterValue(uint16_t index, FlatDataValue* value, int16_t* sqlType) {
  if (scope_->query == nullptr) return FlatExpression::parameterValue(index, value, sqlType);
  return scope_->query->parameterValue(index, value, sqlType);
}

// Decides whether a condition accepts a row. Null counts as false, and so does a result that is
// not a bit, such as a number. If the evaluation fails, *result is not set.
QeStatus FlatStmtExpression::holds(bool* result) {
  FlatDataValue value;
  if (evaluateToValue(this, &value) != kQeSuccess) return kQeFailure;
  *result = !value.isNull() && value.internalType == kInternalBit && static_cast<const unsigned char*>(value.data)[0] != 0;
  return kQeSuccess;
}

namespace {

// The first word of the operator or function entry with this opcode.
std::string opcodeWord(uint8_t opcode) {
  for (int i = 0; i < flatOperatorCount(); ++i) {
    if (flatOperator(i).opcode != opcode) continue;
    std::string name = flatOperator(i).name;
    // Keeps the part before the first blank, so a name such as "IS NULL" would give "IS". Without
    // a blank, find returns npos and the whole name stays.
    return name.substr(0, name.find(' '));
  }
  return flatOpcodeName(opcode);
}

}  // namespace

std::string FlatStmtExpression::expressionLine() const {
  return stream() == nullptr ? std::string() : expressionLineOf(stream());
}

// Builds a readable line with one word per node, in the order the walk visits them, and a blank
// after each word, the last included.
std::string FlatStmtExpression::expressionLineOf(const unsigned char* top) const {
  std::string line;
  flatWalkNodes(top, [&](const unsigned char* node) {
    // A node's opcode is its third byte, and a constant's data begins right after it.
    uint8_t opcode = node[2];
    if (opcode == kOpNumberConst) {
      double number;
      std::memcpy(&number, node + 3, sizeof number);
      char text[32];
      std::snprintf(text, sizeof text, "%.8g", number);
      // At most 8 characters remain, counting sign and point: one third prints as 0.33333333 and
      // is cut to 0.333333.
      line += std::string(text).substr(0, 8);
    } else if (opcode == kOpTextConst) {
      // The text constant is read up to its terminating zero byte, then cut to 30 bytes; no quotes
      // are added.
      line += std::string(reinterpret_cast<const char*>(node + 3)).substr(0, 30);
    } else if (opcode == kOpGetField) {
      // The scope is found as in getColumnValue, so a column of an enclosing query shows that
      // query's table name.
      uint32_t source = flatColumnSource(node);
      const FlatColumnScope* scope = scopeAt(scope_, source > 0 ? source - 1 : 0);
      const FlatColumnDesc& column = (*scope->columns)[flatColumnNumber(node)];
      line += column.table + "." + column.name;
    } else {
      line += opcodeWord(opcode);
    }
    line += ' ';
    return true;
  });
  return line;
}
