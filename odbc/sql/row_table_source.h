// A table source over rows held in memory, with indexes over any list of
// fields. Each index keeps the record numbers sorted by its key parts
// (flatCompareRowValues, equal keys in record order), so an index scan is a
// binary search for the start key and a walk along that list. Records are
// numbered by their place in the table; INSERT, UPDATE and DELETE change the
// rows and sort the indexes again. Each row remembers its place when the
// source was made, so that a changed copy can be laid over a newer state of
// the same table. The CSV test tables and the engine's tests build on it.
#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base_error.h"
#include "flat_record_changes.h"
#include "flat_result_set.h"
#include "flat_shared_desc.h"

class RowTableSource : public FlatTableSource, public FlatRecordChanges {
 public:
  RowTableSource() = default;
  RowTableSource(std::vector<FlatColumnDesc> columns, std::vector<FlatRow> rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {
    for (size_t i = 0; i < rows_.size(); ++i) origins_.push_back(static_cast<int64_t>(i));
  }
  // Rows whose places in an earlier state of the table are known (-1 for a
  // row inserted since).
  RowTableSource(std::vector<FlatColumnDesc> columns, std::vector<FlatRow> rows, std::vector<int64_t> origins)
      : columns_(std::move(columns)), rows_(std::move(rows)), origins_(std::move(origins)) {
    origins_.resize(rows_.size(), -1);
  }

  // Adds an index over the fields (key parts in order); with kIndexUnique
  // no two records may hold the same key.
  void addIndex(const std::string& name, std::vector<uint16_t> fields, uint16_t flags = 0) {
    FlatIndexInfo info;
    info.name = name;
    info.keyFields = std::move(fields);
    info.flags = flags;
    indexes_.push_back(info);
    orders_.push_back(sortedOrder(info));
  }

  FlatRecordChanges* recordChanges() override { return this; }
  QeStatus currentRecord(uint64_t* record) override {
    *record = lastRecord_;
    return kQeSuccess;
  }
  QeStatus updateRecord(uint64_t record, const std::vector<FlatFieldChange>& fields) override {
    if (record >= rows_.size()) return missingRecord();
    for (const FlatFieldChange& change : fields) {
      if (change.field >= columns_.size() || checkValue(change.field, change.value) != kQeSuccess)
        return kQeFailure;
      rows_[record][change.field] = change.value;
    }
    return sortIndexes();
  }
  QeStatus deleteRecord(uint64_t record) override {
    if (record >= rows_.size()) return missingRecord();
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(record));
    origins_.erase(origins_.begin() + static_cast<std::ptrdiff_t>(record));
    return sortIndexes();
  }
  QeStatus insertRecord(const std::vector<FlatFieldChange>& fields) override {
    FlatRow row(columns_.size());
    for (const FlatFieldChange& change : fields) {
      if (change.field >= columns_.size() || checkValue(change.field, change.value) != kQeSuccess)
        return kQeFailure;
      row[change.field] = change.value;
    }
    rows_.push_back(std::move(row));
    origins_.push_back(-1);
    return sortIndexes();
  }
  QeStatus finishChanges() override { return kQeSuccess; }

  const std::vector<FlatColumnDesc>& columns() const override { return columns_; }
  QeStatus rewind() override {
    next_ = 0;
    selection_ = nullptr;
    return kQeSuccess;
  }
  QeStatus nextRow(FlatRow* row, bool* end) override {
    const FlatRow* held = nullptr;
    nextRowInPlace(&held, end);
    if (!*end) *row = *held;
    return kQeSuccess;
  }
  QeStatus nextRowInPlace(const FlatRow** row, bool* end) override {
    size_t count = selection_ != nullptr ? selection_->size() : rows_.size();
    *end = next_ >= count;
    if (!*end) {
      lastRecord_ = selection_ != nullptr ? (*selection_)[next_] : next_;
      *row = &rows_[lastRecord_];
    }
    ++next_;
    ++rowsRead;
    return kQeSuccess;
  }
  // A record is known by its place in the table when the source was made
  // (a row inserted since has none): records keep their places when others
  // change, so a later opening finds each one there, until an earlier one
  // is deleted and the places behind it move.
  bool recordKey(uint64_t* key) const override {
    if (lastRecord_ >= origins_.size() || origins_[lastRecord_] < 0) return false;
    *key = static_cast<uint64_t>(origins_[lastRecord_]);
    return true;
  }
  QeStatus readRecord(uint64_t key, FlatRow* row, bool* found) override {
    auto at = std::find(origins_.begin(), origins_.end(), static_cast<int64_t>(key));
    *found = at != origins_.end();
    if (*found) *row = rows_[static_cast<size_t>(at - origins_.begin())];
    return kQeSuccess;
  }
  uint32_t estimatedRowCount() const override { return static_cast<uint32_t>(rows_.size()); }
  size_t indexCount() const override { return indexes_.size(); }
  const FlatIndexInfo* indexInfo(size_t n) const override { return n < indexes_.size() ? &indexes_[n] : nullptr; }
  QeStatus seekIndex(size_t index, const FlatRow& startKey) override {
    const FlatIndexInfo& info = indexes_[index];
    selection_ = &orders_[index];
    auto below = [&](size_t row, const FlatRow& key) {
      for (size_t part = 0; part < key.size() && part < info.keyFields.size(); ++part) {
        int sign = flatCompareRowValues(rows_[row][info.keyFields[part]], key[part]);
        if (sign != 0) return sign < 0;
      }
      return false;
    };
    next_ = static_cast<size_t>(std::lower_bound(selection_->begin(), selection_->end(), startKey, below) -
                                selection_->begin());
    return kQeSuccess;
  }

  // How many nextRow calls were made, the last one at the end included.
  size_t rowsRead = 0;

 protected:
  // Whether a field may hold the value; a refusal has queued its diagnostic.
  virtual QeStatus checkValue(uint16_t field, const FlatRowValue& value) { return kQeSuccess; }

  std::vector<FlatColumnDesc> columns_;
  std::vector<FlatRow> rows_;
  // Per row: its place when the source was made, or -1 for an inserted row.
  std::vector<int64_t> origins_;

 private:
  std::vector<size_t> sortedOrder(const FlatIndexInfo& info) const {
    std::vector<size_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t left, size_t right) { return compareKeys(info, rows_[left], right) < 0; });
    return order;
  }
  QeStatus sortIndexes() {
    for (size_t i = 0; i < indexes_.size(); ++i) orders_[i] = sortedOrder(indexes_[i]);
    selection_ = nullptr;
    next_ = rows_.size();
    return checkUniqueKeys();
  }
  // In a unique index's order equal keys stand side by side; NULL keys
  // (which equal nothing) may repeat.
  QeStatus checkUniqueKeys() const {
    for (size_t i = 0; i < indexes_.size(); ++i) {
      if ((indexes_[i].flags & kIndexUnique) == 0) continue;
      const std::vector<size_t>& order = orders_[i];
      for (size_t n = 1; n < order.size(); ++n) {
        const FlatRow& row = rows_[order[n]];
        bool null = std::any_of(indexes_[i].keyFields.begin(), indexes_[i].keyFields.end(),
                                [&](uint16_t field) { return row[field].isNull; });
        if (null || compareKeys(indexes_[i], row, order[n - 1]) != 0) continue;
        addOdbcError(kState23000, 4083) << indexes_[i].name;
        return kQeFailure;
      }
    }
    return kQeSuccess;
  }
  static QeStatus missingRecord() {
    addOdbcError(kStateHY000);
    return kQeFailure;
  }

  int compareKeys(const FlatIndexInfo& info, const FlatRow& left, size_t right) const {
    for (uint16_t field : info.keyFields) {
      int sign = flatCompareRowValues(left[field], rows_[right][field]);
      if (sign != 0) return sign;
    }
    return 0;
  }

  std::vector<FlatIndexInfo> indexes_;
  std::vector<std::vector<size_t>> orders_;  // per index
  const std::vector<size_t>* selection_ = nullptr;
  size_t next_ = 0;
  size_t lastRecord_ = 0;
};
