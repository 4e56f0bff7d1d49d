// Grouping and the aggregate functions COUNT, SUM, AVG, MIN and MAX (each
// also with DISTINCT). The node sits between a block's FROM tree (with its
// WHERE filter) and the projection, and works in one of three kinds:
// - GROUP BY: one row per group of equal keys that passes HAVING; its
//   columns are the group keys, then the aggregates;
// - a simple aggregate (no GROUP BY, and the select list reads no table
//   column outside an aggregate): exactly one row, also over no rows;
// - a two-pass aggregate (no GROUP BY, but the select list also reads table
//   columns): every input row, each with the aggregates over all rows.
// Without GROUP BY its columns are the input's, then the aggregates.
//
// Aggregate calls are compiled where the expressions above the node meet
// them: the node is the FlatAggregateSource of their scopes, compiles the
// argument against its input and answers with a reference to the new
// aggregate column.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flat_result_set.h"
#include "flat_row_sorter.h"
#include "flat_stmt_expression.h"

enum FlatAggregateFunction : uint8_t {
  kAggregateSum = 0,
  kAggregateMin = 1,
  kAggregateMax = 2,
  kAggregateAvg = 3,
  kAggregateCount = 4,
};

enum FlatGroupKind : uint8_t {
  kGroupTraditional = 1,  // GROUP BY
  kGroupSimple = 2,       // one row over all input rows
  kGroupTwoPass = 3,      // every input row with the aggregates over all of them
};

struct FlatAggregate {
  FlatAggregateFunction function = kAggregateCount;
  bool distinct = false;
  bool countStar = false;
  std::unique_ptr<FlatStmtExpression> argument;  // none for COUNT(*)
};

class FlatGroupBy : public FlatResultSet, public FlatAggregateSource {
 public:
  // grouped: the query has a GROUP BY clause.
  FlatGroupBy(FlatResultSetPtr input, FlatOpStreamGlobalInfo* context, bool grouped);

  QeStatus open() override;
  QeStatus fetch(bool* end) override;
  void dump(std::string* out, int indent) const override;

  // One item of the GROUP BY list, compiled against the input: empty fails
  // with 3970, a number (a column position elsewhere) with 3937.
  QeStatus addGroupKey(FlatParseTable* table, const std::string& text);
  // The name that an expression written as a group key's text resolves to
  // (a quoted name), or "" when the text is no group key's.
  std::string groupKeyReference(const std::string& text) const;
  // The text with each part that equals a group key reading that key.
  std::string withGroupKeyReferences(const std::string& text) const;
  QeStatus aggregatePrimary(FlatParseTable* table, const char* text, size_t* position, unsigned char* output,
                            size_t* emitted, int16_t* type, int32_t* length) override;
  // Without GROUP BY: a two-pass aggregate when an expression over the
  // node's columns reads an input column outside the aggregates or holds a
  // subquery that depends on the row, else a simple aggregate.
  void settleKind(const std::vector<const FlatStmtExpression*>& readers);

  FlatGroupKind kind() const { return kind_; }
  size_t groupKeyCount() const { return keys_.size(); }
  size_t aggregateCount() const { return aggregates_.size(); }
  // The columns of the rows being grouped (for the 3971 test of names).
  const std::vector<FlatColumnDesc>* groupedColumns() const { return &input_->columns; }

  FlatColumnScope inputScope;   // over the input's rows: group keys and aggregate arguments
  FlatColumnScope outputScope;  // over this node's rows: the HAVING condition
  std::unique_ptr<FlatStmtExpression> having;

 private:
  struct Group;
  QeStatus checkRecordSize() const;
  QeStatus accumulate(Group* group);
  FlatRow finish(const Group& group) const;
  // Reads the input sorted by group key and writes one row per group that
  // passes HAVING to output_.
  QeStatus buildGroups();
  // Ends a group: its row, if it passes HAVING, goes to output_.
  QeStatus emitGroup(const Group& group);

  FlatResultSetPtr input_;
  FlatOpStreamGlobalInfo* context_;
  FlatGroupKind kind_;
  size_t firstAggregate_;  // the column number of the first aggregate
  std::vector<std::unique_ptr<FlatStmtExpression>> keys_;
  std::vector<std::string> keyTexts_;  // normalised, for groupKeyReference
  std::vector<FlatAggregate> aggregates_;
  // The rows to deliver (a two-pass aggregate's input rows, which get the
  // totals as they are delivered), spilling to temporary files past the
  // memory limit.
  std::unique_ptr<FlatRowSorter> output_;
  FlatRow totals_;
};

// The text of an expression with blanks and letter case that do not matter
// taken out: words in capitals, tokens separated by one blank.
std::string flatNormalisedExpressionText(const std::string& text);
// True when the text calls an aggregate function outside its subqueries.
bool flatCallsAggregate(const std::string& text);
// True when an aggregate function's call starts at the position.
bool flatAggregateCallAt(const char* text, size_t position);
