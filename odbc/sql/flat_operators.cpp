// The query operators' row logic.
#include "flat_operators.h"

#include <algorithm>

#include "flat_op_stream.h"

// Rows are pulled through a tree of operators: open starts a run, and each successful fetch either
// makes one row current or sets the end flag. Join, filter, projection and union ask their inputs
// for rows as they go, while duplicate removal and ordering drain the input into a sorter during
// open and fetch from that sorter. Conditions and expressions find their columns through scopes
// that point at the row being tested, so a scope's row must be set before evaluation. A failure
// from an input, sorter or condition ends the call at once with kQeFailure.
FlatJoin::FlatJoin(FlatResultSetPtr left, FlatResultSetPtr right) : left_(std::move(left)), right_(std::move(right)) {
  columns = left_->columns;
  columns.insert(columns.end(), right_->columns.begin(), right_->columns.end());
  visibleColumns = columns.size();
  scope_.columns = &columns;
  scope_.current = &row_;
}

void FlatJoin::addFilter(std::unique_ptr<FlatPredicate> condition, FlatOpStreamGlobalInfo* context) {
  // Binding to scope_ makes the condition's field numbers positions in the joined row, left
  // columns first. With two left columns, field 2 is the right input's first column.
  condition->bind(context, &scope_);
  whereFilter_.children.push_back(std::move(condition));
}

QeStatus FlatJoin::open() {
  leftEnded_ = false;
  matched_ = false;
  if (left_->open() != kQeSuccess) return kQeFailure;
  if (left_->fetch(&leftEnded_) != kQeSuccess) return kQeFailure;
  // The right input is opened only once a left row is current, because its conditions and index
  // ranges may read that row. An empty left input never opens it.
  return leftEnded_ ? kQeSuccess : right_->open();
}

// A nested loop: the right input is read to its end for the current left row, then the left
// advances and the right is reopened. The loop resumes from leftEnded_ and matched_, so both must
// survive between calls.
QeStatus FlatJoin::fetch(bool* end) {
  while (!leftEnded_) {
    bool rightEnded = false;
    if (right_->fetch(&rightEnded) != kQeSuccess) return kQeFailure;
    if (!rightEnded) {
      row_ = left_->row();
      row_.insert(row_.end(), right_->row().begin(), right_->row().end());
      if (onCondition != nullptr) {
        onScope.current = &row_;
        bool holds = false;
        if (onCondition->holds(&holds) != kQeSuccess) return kQeFailure;
        // Skipping here leaves matched_ unchanged, so a left row whose pairs all fail the ON
        // condition can still be null-extended.
        if (!holds) continue;
      }
      // The left row has a partner even when the pair fails the filter.
      matched_ = true;
      bool passes = true;
      if (whereFilter_.evaluate(&passes) != kQeSuccess) return kQeFailure;
      if (!passes) continue;
      *end = false;
      return kQeSuccess;
    }
    bool extend = outer_ && !matched_;
    if (extend) {
      // The left row once more, with the right side NULL, if it passes
      // the filter that way.
      row_ = left_->row();
      row_.resize(columns.size());
      // The filter's result overwrites extend: a null-extended row that fails it is dropped, and
      // the loop goes on with the next left row.
      if (whereFilter_.evaluate(&extend) != kQeSuccess) return kQeFailure;
    }
    matched_ = false;
    // Both inputs move on before the extended row is returned. That works because row_ is a copy,
    // and it leaves the next call at the start of a new pair loop, or at the end if this was the
    // last left row.
    if (left_->fetch(&leftEnded_) != kQeSuccess) return kQeFailure;
    if (!leftEnded_ && right_->open() != kQeSuccess) return kQeFailure;
    if (extend) {
      *end = false;
      return kQeSuccess;
    }
  }
  *end = true;
  return kQeSuccess;
}

void FlatJoin::dump(std::string* out, int indent) const {
  // An outer join shows as a join with an OuterJoinFilter.
  flatPlanLine(out, indent, "Join:");
  if (onCondition != nullptr) {
    flatPlanLine(out, indent, "OuterJoinFilter:");
    flatPlanLine(out, indent + 5, onCondition->expressionLine());
  }
  flatPlanLine(out, indent, "WhereFilter:");
  whereFilter_.dump(out, indent);
  flatPlanColumns(out, indent, *this);
  left_->dump(out, indent + 5);
  right_->dump(out, indent + 5);
}

FlatFilter::FlatFilter(FlatResultSetPtr input) : input_(std::move(input)) {
  columns = input_->columns;
  visibleColumns = columns.size();
  scope.columns = &input_->columns;
}

QeStatus FlatFilter::fetch(bool* end) {
  for (;;) {
    if (input_->fetch(end) != kQeSuccess) return kQeFailure;
    if (*end) return kQeSuccess;
    // Set again for each row, since the input may expose its next row at another address.
    scope.current = &input_->row();
    bool accepted = true;
    if (condition != nullptr && condition->holds(&accepted) != kQeSuccess) return kQeFailure;
    if (accepted) {
      // The row is not copied; current_ refers to the input's row and follows it when the input
      // fetches again.
      current_ = &input_->row();
      return kQeSuccess;
    }
  }
}

void FlatFilter::dump(std::string* out, int indent) const {
  if (condition == nullptr) {
    input_->dump(out, indent);
    return;
  }
  flatPlanLine(out, indent, "WhereFilter:");
  flatPlanLine(out, indent + 5, condition->expressionLine());
  flatPlanColumns(out, indent, *this);
  input_->dump(out, indent + 5);
}

FlatProjection::FlatProjection(FlatResultSetPtr input) : input_(std::move(input)) {
  scope.columns = &input_->columns;
}

QeStatus FlatProjection::fetch(bool* end) {
  if (input_->fetch(end) != kQeSuccess) return kQeFailure;
  if (*end) return kQeSuccess;
  scope.current = &input_->row();
  row_.clear();
  for (auto& expression : expressions) {
    FlatDataValue value;
    if (evaluateToValue(expression.get(), &value) != kQeSuccess) return kQeFailure;
    row_.push_back(flatRowValueOf(value));
    // A column taken as it stands keeps the warning of a value its source
    // could not hold; anything computed from it is a plain NULL.
    uint16_t field = 0;
    // The stream test runs first because it supplies field. The bound keeps out numbers that are
    // no position in the row, such as ROWID's 0xFFFE.
    if (row_.back().isNull && flatIsOwnColumn(expression->stream(), &field) && field < scope.current->size())
      row_.back().unreadable = (*scope.current)[field].unreadable;
  }
  return kQeSuccess;
}

void FlatProjection::dump(std::string* out, int indent) const {
  flatPlanLine(out, indent, "Projection");
  flatPlanColumns(out, indent, *this);
  input_->dump(out, indent + 5);
}

// The first differing column decides, and fully equal rows give false. With count 2, (1, 5, 9)
// precedes (1, 7, 0), and the third column is never looked at.
bool FlatVisibleLess::operator()(const FlatRow& left, const FlatRow& right) const {
  for (size_t i = 0; i < count; ++i) {
    int sign = flatCompareRowValues(left[i], right[i]);
    if (sign != 0) return sign < 0;
  }
  return false;
}

QeStatus flatSortInput(FlatResultSet* input, FlatRowSorter* sorter) {
  if (input->open() != kQeSuccess) return kQeFailure;
  for (;;) {
    bool end = false;
    if (input->fetch(&end) != kQeSuccess) return kQeFailure;
    if (end) break;
    if (sorter->add(input->row()) != kQeSuccess) return kQeFailure;
  }
  // Must follow the last add, before the caller asks the sorter for its first row.
  return sorter->finishAdding();
}

FlatDistinct::FlatDistinct(FlatResultSetPtr input, const FlatSpillSettings& spill)
    : input_(std::move(input)), spill_(spill) {
  columns = input_->columns;
  visibleColumns = input_->visibleColumns;
}

QeStatus FlatDistinct::open() {
  // Without this reset a reopened run would compare its first row with the last one of the
  // previous run and could drop it.
  delivered_ = false;
  size_t count = visibleColumns;
  sorter_ = std::make_unique<FlatRowSorter>(
      [count](const FlatRow& left, const FlatRow& right) {
        // This order must agree with FlatVisibleLess, since fetch finds duplicates only when equal
        // rows are adjacent.
        for (size_t i = 0; i < count; ++i) {
          int sign = flatCompareRowValues(left[i], right[i]);
          if (sign != 0) return sign;
        }
        return 0;
      },
      spill_);
  return flatSortInput(input_.get(), sorter_.get());
}

QeStatus FlatDistinct::fetch(bool* end) {
  // One direction is enough: sorted rows never descend, so "not less" means equal. From 3, 3, 5
  // the second 3 is skipped and 5 is delivered.
  FlatVisibleLess less{visibleColumns};
  for (;;) {
    FlatRow candidate;
    if (sorter_->next(&candidate, end) != kQeSuccess) return kQeFailure;
    if (*end) return kQeSuccess;
    // Sorted: a row equal to the one before it is a duplicate.
    if (delivered_ && !less(row_, candidate)) continue;
    row_ = std::move(candidate);
    delivered_ = true;
    return kQeSuccess;
  }
}

void FlatDistinct::dump(std::string* out, int indent) const {
  flatPlanLine(out, indent, "Distinct:");
  flatPlanColumns(out, indent, *this);
  input_->dump(out, indent + 5);
}

FlatOrderBy::FlatOrderBy(FlatResultSetPtr input, std::vector<FlatSortKey> keys, const FlatSpillSettings& spill)
    : input_(std::move(input)), keys_(std::move(keys)), spill_(spill) {
  visibleColumns = input_->visibleColumns;
  // Columns past the visible ones exist only for sorting, so they are left out here, though keys
  // may still refer to them in the input.
  columns.assign(input_->columns.begin(), input_->columns.begin() + static_cast<std::ptrdiff_t>(visibleColumns));
}

QeStatus FlatOrderBy::open() {
  sorter_ = std::make_unique<FlatRowSorter>(
      [this](const FlatRow& left, const FlatRow& right) {
        for (const FlatSortKey& key : keys_) {
          int sign = flatCompareRowValues(left[key.column], right[key.column]);
          // For a descending key the sign is flipped: comparing 2 with 5 gives a negative sign,
          // returned as positive, so 5 comes first.
          if (sign != 0) return key.descending ? -sign : sign;
        }
        return 0;
      },
      spill_);
  return flatSortInput(input_.get(), sorter_.get());
}

QeStatus FlatOrderBy::fetch(bool* end) {
  FlatRow row;
  if (sorter_->next(&row, end) != kQeSuccess) return kQeFailure;
  if (*end) return kQeSuccess;
  // Hidden sort columns are cut off only now, because the sorter needed them for its comparisons.
  row.resize(visibleColumns);
  row_ = std::move(row);
  return kQeSuccess;
}

void FlatOrderBy::dump(std::string* out, int indent) const {
  flatPlanLine(out, indent, "Order By:");
  for (const FlatSortKey& key : keys_) {
    const FlatColumnDesc& column = input_->columns[key.column];
    flatPlanLine(out, indent, column.name.empty() ? "COL#" + std::to_string(key.column) : column.name);
    flatPlanLine(out, indent + 3, key.descending ? "Desc " : "Asc ");
  }
  flatPlanColumns(out, indent, *this);
  input_->dump(out, indent + 5);
}

FlatUnionAll::FlatUnionAll(FlatResultSetPtr first) {
  columns = first->columns;
  visibleColumns = first->visibleColumns;
  branches_.push_back(std::move(first));
}

QeStatus FlatUnionAll::open() {
  // This current_ is the branch index, not the row pointer that FlatFilter sets. The constructor
  // guarantees that branch 0 exists.
  current_ = 0;
  return branches_[0]->open();
}

QeStatus FlatUnionAll::fetch(bool* end) {
  while (current_ < branches_.size()) {
    if (branches_[current_]->fetch(end) != kQeSuccess) return kQeFailure;
    if (!*end) {
      const FlatRow& row = branches_[current_]->row();
      // Each branch's row is cut to the first branch's visible width, so it must hold at least
      // that many values.
      row_.assign(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(visibleColumns));
      return kQeSuccess;
    }
    // A branch is opened only when the one before it has ended. After the last, current_ equals
    // the branch count, so further fetches keep reporting the end.
    if (++current_ < branches_.size() && branches_[current_]->open() != kQeSuccess) return kQeFailure;
  }
  *end = true;
  return kQeSuccess;
}

void FlatUnionAll::dump(std::string* out, int indent) const {
  flatPlanLine(out, indent, "Union:");
  flatPlanColumns(out, indent, *this);
  for (const FlatResultSetPtr& branch : branches_) branch->dump(out, indent + 5);
}
