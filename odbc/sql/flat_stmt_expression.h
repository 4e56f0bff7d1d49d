// The expression of a query: names resolve over the columns of the query's
// FROM tables (or a child operator's columns) and values come from the row
// that the operator evaluating it points the scope at.
#pragma once
#include <string>
#include <vector>

#include "flat_expression.h"
#include "flat_result_set.h"

class FlatResultSetGlobalInfo;
class FlatParseTable;

// Compiles the aggregate function calls met in a scope's expressions: an
// emitted length of 0 leaves the text at the position to the compiler.
class FlatAggregateSource {
 public:
  virtual ~FlatAggregateSource() = default;
  virtual QeStatus aggregatePrimary(FlatParseTable* table, const char* text, size_t* position, unsigned char* output,
                                    size_t* emitted, int16_t* type, int32_t* length) = 0;
};

struct FlatColumnScope {
  const std::vector<FlatColumnDesc>* columns = nullptr;
  const FlatRow* current = nullptr;
  // The query the scope belongs to: subqueries met in its expressions are
  // compiled into it and run through it. Null: no subqueries.
  FlatResultSetGlobalInfo* query = nullptr;
  // Inside a subquery, the scope of the expression that holds it: names
  // not found here are looked up there (the subquery is then correlated).
  const FlatColumnScope* outer = nullptr;
  // Over the rows of a grouping: where its aggregate calls go (null: an
  // aggregate is no function here), and the columns of the rows being
  // grouped, whose names are refused (3971) unless they are group keys
  // (null: the scope's own columns are all there is).
  FlatAggregateSource* aggregates = nullptr;
  const std::vector<FlatColumnDesc>* grouped = nullptr;
};

class FlatStmtExpression : public FlatExpression {
 public:
  FlatStmtExpression(FlatOpStreamGlobalInfo* context, FlatColumnScope* scope)
      : FlatExpression(context), scope_(scope) {}

  QeStatus parsePrimary(FlatParseTable* table, const char* text, size_t* position, unsigned char* output,
                        size_t* emitted, int16_t* type, int32_t* length) override;
  QeStatus resolveColumn(void* statementContext, const char* table, const char* column, unsigned char* output,
                         size_t* emitted, int32_t* length, int16_t* type) override;
  QeStatus getColumnValue(const unsigned char* item, FlatDataValue* value, int16_t* sqlType, SQLULEN* precision,
                          int16_t* scale) override;
  QeStatus setParameterType(int16_t type, unsigned flag) override;
  QeStatus subqueryHasRows(uint16_t index, bool* hasRows) override;
  QeStatus subqueryRowCount(uint16_t index, size_t* count) override;
  QeStatus subqueryValue(uint16_t index, size_t row, FlatDataValue* value, int16_t* sqlType) override;
  QeStatus subqueryVisit(uint16_t index, FlatSubqueryVisitor* visitor, bool* decided) override;
  QeStatus parameterValue(uint16_t index, FlatDataValue* value, int16_t* sqlType) override;

  // Evaluates as a condition: NULL and false both reject the row.
  QeStatus holds(bool* result);
  // The plan report's form: one word per node in prefix order.
  std::string expressionLine() const;
  // The same for one node of a stream compiled over the same scope.
  std::string expressionLineOf(const unsigned char* node) const;
  FlatColumnScope* scope() const { return scope_; }

 private:
  FlatColumnScope* scope_;
};
