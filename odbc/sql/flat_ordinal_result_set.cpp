// The ordinal result set: rows are recorded in reading order, so numbered
// access never asks the child to move backwards.
#include "flat_ordinal_result_set.h"

FlatOrdinalResultSet::FlatOrdinalResultSet(FlatResultSetPtr child) : child_(std::move(child)) {
  columns = child_->columns;
  visibleColumns = child_->visibleColumns;
}

QeStatus FlatOrdinalResultSet::open() {
  recorded_.clear();
  current_ = 0;
  childReads_ = 0;
  exhausted_ = false;
  return child_->open();
}

QeStatus FlatOrdinalResultSet::fetch(bool* end) {
  int status = kRowFound;
  if (current_ == UINT32_MAX) {
    *end = true;
    return kQeSuccess;
  }
  if (getRandomRow(current_ + 1, &status) != kQeSuccess) return kQeFailure;
  *end = status != kRowFound;
  return kQeSuccess;
}

QeStatus FlatOrdinalResultSet::getRandomRow(uint32_t n, int* status) {
  if (n == 0) {
    // Before the first row: nothing to show.
    current_ = 0;
    *status = kRowBeyondEnd;
    return kQeSuccess;
  }
  while (n > recorded_.size()) {
    if (exhausted_) {
      *status = kRowBeyondEnd;
      return kQeSuccess;
    }
    bool end = false;
    if (child_->fetch(&end) != kQeSuccess) return kQeFailure;
    if (end) {
      exhausted_ = true;
      continue;
    }
    ++childReads_;
    const FlatRow& row = child_->row();
    recorded_.emplace_back(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(visibleColumns));
  }
  current_ = n;
  row_ = recorded_[n - 1];
  *status = kRowFound;
  return kQeSuccess;
}

void FlatOrdinalResultSet::dump(std::string* out, int indent) const {
  flatPlanLine(out, indent, "RandomFetch");
  flatPlanColumns(out, indent, *this);
  child_->dump(out, indent + 5);
}
