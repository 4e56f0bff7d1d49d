// Search conditions as predicate trees. A compiled condition is taken apart
// at its AND and OR operators: inner nodes hold the operands as children
// (an AND node's children must all hold, an OR node's any one) and every
// other condition becomes a leaf with its own copy of the operator stream.
// An IN list of constants becomes one equality per element. The trees carry
// the filters of the operators (evaluation, selectivity, the plan lines) and
// are what the index ranges are built from.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flat_stmt_expression.h"

// Reduction factors: a factor f means about 1 row in f passes.
constexpr uint32_t kFlatMostReduction = 10000000;

// The children of an operator-stream node, in order.
std::vector<const unsigned char*> flatOperandsOf(const unsigned char* node);

// The estimate of one expression's narrowing (leaves and key bounds).
uint32_t flatExpressionFactor(const unsigned char* node);
// Combines the factor of one more alternative (OR branch, index range) into
// the factor of those before; start with previous = kFlatMostReduction + 1.
uint32_t flatCombineAlternatives(uint32_t previous, uint32_t factor);

class FlatPredicate {
 public:
  // The normalised tree of a whole condition: an AND node at the top.
  static std::unique_ptr<FlatPredicate> normalize(const unsigned char* condition);
  // A leaf holding a copy of the node.
  static std::unique_ptr<FlatPredicate> makeLeaf(const unsigned char* node);

  bool isLeaf() const { return !leaf.empty(); }
  const unsigned char* leafNode() const { return leaf.data(); }
  // The number of terms of the condition's disjunctive normal form (capped
  // at kFlatMostReduction).
  uint32_t termCount() const;
  uint32_t reductionFactor() const;
  // The field numbers of every column item of the leaves that reads the
  // query's own rows (not those of an enclosing query).
  void collectFields(std::vector<uint16_t>* fields) const;
  // 1 when a leaf holds an item the filter cannot carry elsewhere: an
  // aggregate column, a subquery, EXISTS, a parameter or a column of an
  // enclosing query. Without countParameters a parameter does not count
  // (an operator whose scope belongs to the query reads it as well).
  bool holdsStatementItems(bool countParameters = true, bool countEnclosingColumns = true) const;
  // Whether a leaf reads a column of an enclosing query.
  bool readsEnclosingColumns() const;
  // Subtracts the offset from the field number of every column item of
  // the query's own rows.
  void rebaseFields(uint16_t offset);
  // Compiles the leaves for evaluation over the scope.
  void bind(FlatOpStreamGlobalInfo* context, FlatColumnScope* scope);
  // Whether the condition holds on the scope's current row (NULL is false).
  QeStatus evaluate(bool* holds) const;
  // The plan lines: "And:" or "Or:" with the children at 5 more, leaves as
  // expression lines at 5 more; a node with one child writes only the child.
  void dump(std::string* out, int indent) const;
  // The expression line of a subtree of a bound leaf.
  std::string lineOf(const unsigned char* node) const;

  std::vector<std::unique_ptr<FlatPredicate>> children;
  std::vector<unsigned char> leaf;  // one node and a zero byte; empty for an inner node
  bool alternatives = false;        // OR node
  std::unique_ptr<FlatStmtExpression> expression;  // the bound leaf

 private:
  void flatten(const unsigned char* node);
  void addLeaf(const unsigned char* node);
};
