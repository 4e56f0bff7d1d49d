// The operators of a query tree above the table accesses: the join of two inputs,
// the row filter, projection, duplicate removal, sorting and union.
#pragma once
#include <memory>
#include <set>
#include <vector>

#include "flat_predicate.h"
#include "flat_result_set.h"
#include "flat_row_sorter.h"
#include "flat_stmt_expression.h"
#include "flat_table_access.h"

// Every row of the left input with every row of the right one that pass
// the join's filter (the conditions that name tables of both sides). A left
// outer join keeps the pairs for which its ON condition holds and delivers
// a left row that no right row matched once, with the right side NULL; the
// join's filter is tested after that, on the null-extended row as well.
class FlatJoin : public FlatResultSet {
 public:
  FlatJoin(FlatResultSetPtr left, FlatResultSetPtr right);
  QeStatus open() override;
  QeStatus fetch(bool* end) override;
  void dump(std::string* out, int indent) const override;
  FlatResultSet* left() const { return left_.get(); }
  // The pointer that holds the right input, for passes that put an
  // operator above it.
  FlatResultSetPtr* rightLink() { return &right_; }

  // Makes the join a left outer join; its ON condition reads the pair
  // through onScope.
  void makeOuter() { outer_ = true; }
  bool isOuter() const { return outer_; }
  FlatColumnScope onScope;
  std::unique_ptr<FlatStmtExpression> onCondition;

  FlatResultSet* right() const { return right_.get(); }
  // The query whose cancel requests the join's filter notices.
  void setQuery(FlatResultSetGlobalInfo* query) { scope_.query = query; }
  // Takes over a condition over the join's columns.
  void addFilter(std::unique_ptr<FlatPredicate> condition, FlatOpStreamGlobalInfo* context);

 private:
  FlatResultSetPtr left_, right_;
  bool leftEnded_ = true;
  bool outer_ = false;
  bool matched_ = false;  // a right row passed the ON condition for the current left row
  FlatColumnScope scope_;
  FlatPredicate whereFilter_;  // an AND node
};

// Passes on the rows of its input for which the condition holds. The
// condition reads the input's row through the scope. Without a condition
// (the optimizer moved all its terms down) it passes every row on and
// leaves no trace in the plan.
class FlatFilter : public FlatResultSet {
 public:
  explicit FlatFilter(FlatResultSetPtr input);
  QeStatus open() override { return input_->open(); }
  QeStatus fetch(bool* end) override;
  void dump(std::string* out, int indent) const override;
  FlatResultSet* input() const { return input_.get(); }

  FlatColumnScope scope;
  std::unique_ptr<FlatStmtExpression> condition;

 private:
  FlatResultSetPtr input_;
};

class FlatProjection : public FlatResultSet {
 public:
  explicit FlatProjection(FlatResultSetPtr input);
  QeStatus open() override { return input_->open(); }
  QeStatus fetch(bool* end) override;
  void dump(std::string* out, int indent) const override;
  FlatResultSet* input() const { return input_.get(); }

  FlatColumnScope scope;  // over the input's columns
  std::vector<std::unique_ptr<FlatStmtExpression>> expressions;  // one per column

 private:
  FlatResultSetPtr input_;
};

// Orders rows by their first count columns (for duplicate removal).
struct FlatVisibleLess {
  size_t count;
  bool operator()(const FlatRow& left, const FlatRow& right) const;
};

// Opens the input and passes all its rows to the sorter, ready for reading.
QeStatus flatSortInput(FlatResultSet* input, FlatRowSorter* sorter);

// Keeps the first row of each set of rows equal in the visible columns. The
// rows are sorted by those columns (spilling to temporary files past the
// memory limit), so they come out in that order.
class FlatDistinct : public FlatResultSet {
 public:
  FlatDistinct(FlatResultSetPtr input, const FlatSpillSettings& spill);
  QeStatus open() override;
  QeStatus fetch(bool* end) override;
  void dump(std::string* out, int indent) const override;
  // The pointer that holds the input, for passes that rewrite the tree.
  FlatResultSetPtr* inputLink() { return &input_; }

 private:
  FlatResultSetPtr input_;
  FlatSpillSettings spill_;
  std::unique_ptr<FlatRowSorter> sorter_;
  bool delivered_ = false;  // row_ holds the last row delivered
};

struct FlatSortKey {
  size_t column;
  bool descending;
};

// Reads its whole input, sorts it (stably, spilling to temporary files past
// the memory limit) and delivers the visible columns.
class FlatOrderBy : public FlatResultSet {
 public:
  FlatOrderBy(FlatResultSetPtr input, std::vector<FlatSortKey> keys, const FlatSpillSettings& spill);
  QeStatus open() override;
  QeStatus fetch(bool* end) override;
  void dump(std::string* out, int indent) const override;
  FlatResultSetPtr* inputLink() { return &input_; }

 private:
  FlatResultSetPtr input_;
  std::vector<FlatSortKey> keys_;
  FlatSpillSettings spill_;
  std::unique_ptr<FlatRowSorter> sorter_;
};

// The rows of each branch in turn; the branches' columns agree in number.
class FlatUnionAll : public FlatResultSet {
 public:
  explicit FlatUnionAll(FlatResultSetPtr first);
  void addBranch(FlatResultSetPtr branch) { branches_.push_back(std::move(branch)); }
  size_t branchCount() const { return branches_.size(); }
  FlatResultSetPtr* branchLink(size_t i) { return &branches_[i]; }
  QeStatus open() override;
  QeStatus fetch(bool* end) override;
  void dump(std::string* out, int indent) const override;

 private:
  std::vector<FlatResultSetPtr> branches_;
  size_t current_ = 0;
};
