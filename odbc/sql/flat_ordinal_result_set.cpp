// The ordinal result set: rows are recorded in reading order, so numbered
// access never asks the child to move backwards. The fetch-ahead form
// records them a block at a time.
#include "flat_ordinal_result_set.h"

// Serves rows by number from a record that grows as the child is read. A fetch asks for the row
// after current_, and both fetch and getRandomRow go through readForwardTo, which copies the
// child's visible columns into recorded_. Deletions and record keys are held beside the record
// under the same row positions, so recorded rows are never removed or reordered. The fetch-ahead
// form changes only how far each request reads, then serves from the same record.
FlatOrdinalResultSet::FlatOrdinalResultSet(FlatResultSetPtr child) : child_(std::move(child)) {
  columns = child_->columns;
  visibleColumns = child_->visibleColumns;
}

// Forgets the key source too, so keepRecordKeys has to be called again after each open and before
// the first row is read.
QeStatus FlatOrdinalResultSet::open() {
  recorded_.clear();
  deleted_.clear();
  keys_.clear();
  keySource_ = nullptr;
  current_ = 0;
  childReads_ = 0;
  exhausted_ = false;
  return child_->open();
}

QeStatus FlatOrdinalResultSet::fetch(bool* end) {
  int status = kRowFound;
  // One more would wrap to 0, which getRandomRow takes as a move before the first row.
  if (current_ == UINT32_MAX) {
    *end = true;
    return kQeSuccess;
  }
  // Reading in order passes over the rows this cursor deleted.
  do {
    // A deleted row still becomes the current one, so the loop advances: from row 1 with 2 and 3
    // deleted it asks for 2, 3 and 4.
    if (getRandomRow(current_ + 1, &status) != kQeSuccess) return kQeFailure;
  } while (status == kRowDeleted);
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
  if (readForwardTo(n) != kQeSuccess) return kQeFailure;
  // The position and the shown row stay as they were, so another fetch at the end asks for the
  // same number and ends again.
  if (n > recorded_.size()) {
    *status = kRowBeyondEnd;
    return kQeSuccess;
  }
  current_ = n;
  row_ = recorded_[n - 1];
  *status = n <= deleted_.size() && deleted_[n - 1] ? kRowDeleted : kRowFound;
  return kQeSuccess;
}

void FlatOrdinalResultSet::replaceValue(uint32_t n, size_t column, const FlatRowValue& value) {
  if (n == 0 || n > recorded_.size() || column >= recorded_[n - 1].size()) return;
  recorded_[n - 1][column] = value;
  if (current_ == n) row_ = recorded_[n - 1];
}

void FlatOrdinalResultSet::markDeleted(uint32_t n) {
  if (n == 0 || n > recorded_.size()) return;
  // Grows only as far as the highest deleted row: deleting row 5 first gives five entries, four of
  // them false.
  if (deleted_.size() < n) deleted_.resize(n, false);
  deleted_[n - 1] = true;
}

QeStatus FlatOrdinalResultSet::appendRow(FlatRow row, uint32_t* n) {
  // An added row must follow all of the child's rows; reading on after the append would record
  // child rows behind it.
  if (readForwardTo(UINT32_MAX - 1) != kQeSuccess) return kQeFailure;
  row.resize(visibleColumns);
  recorded_.push_back(std::move(row));
  // An entry without a key keeps keys_ in step with recorded_.
  if (keySource_ != nullptr) keys_.emplace_back(false, 0);
  *n = static_cast<uint32_t>(recorded_.size());
  return kQeSuccess;
}

QeStatus FlatOrdinalResultSet::readForwardTo(uint32_t n) {
  while (n > recorded_.size() && !exhausted_) {
    bool end = false;
    if (child_->fetch(&end) != kQeSuccess) return kQeFailure;
    if (end) {
      exhausted_ = true;
      break;
    }
    ++childReads_;
    const FlatRow& row = child_->row();
    recorded_.emplace_back(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(visibleColumns));
    if (keySource_ != nullptr) {
      uint64_t key = 0;
      // Asked right after the fetch, while the source's last delivered record is still the one
      // behind this row.
      bool known = keySource_->recordKey(&key);
      keys_.emplace_back(known, key);
    }
  }
  return kQeSuccess;
}

bool FlatOrdinalResultSet::recordKeyOf(uint32_t n, uint64_t* key) const {
  if (n == 0 || n > keys_.size() || !keys_[n - 1].first) return false;
  *key = keys_[n - 1].second;
  return true;
}

QeStatus FlatFetchAhead::fetch(bool* end) {
  *end = currentRowNumber() == UINT32_MAX;
  if (*end) return kQeSuccess;
  uint32_t next = currentRowNumber() + 1;
  if (next > numRecorded() && !childExhausted()) {
    // The next block: up to the following multiple of the block size.
    uint32_t blockEnd = fetchAll_ ? UINT32_MAX : (numRecorded() / kBlockRows + 1) * kBlockRows;
    // With 130 rows recorded the block ends at (130 / 100 + 1) * 100 = 200.
    if (readForwardTo(blockEnd) != kQeSuccess) return kQeFailure;
  }
  int status = kRowBeyondEnd;
  if (FlatOrdinalResultSet::getRandomRow(next, &status) != kQeSuccess) return kQeFailure;
  if (status == kRowDeleted) return fetch(end);
  *end = status != kRowFound;
  return kQeSuccess;
}

QeStatus FlatFetchAhead::getRandomRow(uint32_t n, int* status) {
  if (n > numRecorded() && !childExhausted()) {
    // Near the rows read so far a whole block is read; further away
    // reading stops at the row asked for.
    uint32_t blockEnd = numRecorded() + kBlockRows;
    // With 50 rows recorded, asking for row 120 reads up to 150, but asking for row 400 reads up
    // to exactly 400.
    if (readForwardTo(n <= blockEnd ? blockEnd : n) != kQeSuccess) return kQeFailure;
  }
  return FlatOrdinalResultSet::getRandomRow(n, status);
}

void FlatFetchAhead::dump(std::string* out, int indent) const {
  flatPlanLine(out, indent, std::string("FetchAhead") + (fetchAll_ ? " (all)" : ""));
  flatPlanColumns(out, indent, *this);
  FlatOrdinalResultSet::dumpChild(out, indent);
}

void FlatOrdinalResultSet::dump(std::string* out, int indent) const {
  flatPlanLine(out, indent, "RandomFetch");
  flatPlanColumns(out, indent, *this);
  dumpChild(out, indent);
}

void FlatOrdinalResultSet::dumpChild(std::string* out, int indent) const { child_->dump(out, indent + 5); }
