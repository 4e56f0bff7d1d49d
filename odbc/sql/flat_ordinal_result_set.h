// Access by row number over any operator tree: rows read from the child are
// recorded as they pass, so a row already seen is served again by number
// and a row not yet seen is reached by reading forward. Reading past the
// last row is no failure: the status is kRowBeyondEnd. A cursor that
// changes rows through itself keeps its record in step: a row it updated
// shows the new values, one it deleted stays as a hole (kRowDeleted) so that
// row numbers keep naming the same rows, and a row it added comes last.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "flat_result_set.h"

constexpr int kRowFound = 0;
constexpr int kRowDeleted = 1;
constexpr int kRowBeyondEnd = 3;

class FlatOrdinalResultSet : public FlatResultSet {
 public:
  explicit FlatOrdinalResultSet(FlatResultSetPtr child);

  // Starts afresh: nothing recorded, the child reopened.
  QeStatus open() override;
  // The row after the current row number.
  QeStatus fetch(bool* end) override;
  // Positions on row n (from 1) and shows it; *status tells whether it exists.
  virtual QeStatus getRandomRow(uint32_t n, int* status);
  void dump(std::string* out, int indent) const override;

  // The cursor's own changes to recorded row n (from 1).
  void replaceValue(uint32_t n, size_t column, const FlatRowValue& value);
  void markDeleted(uint32_t n);
  // Records every row still unread and appends `row` after them; its number.
  QeStatus appendRow(FlatRow row, uint32_t* n);
  // After open: each row recorded from now on also keeps the key of the
  // record that source delivered last (the child reads it row by row, one
  // record per row), so that row n can be read again from the table.
  void keepRecordKeys(const FlatTableSource* source) {
    // Keys are kept from the first row on, or not at all.
    if (recorded_.empty()) keySource_ = source;
  }
  // The key of recorded row n (from 1); false when it has none.
  bool recordKeyOf(uint32_t n, uint64_t* key) const;
  FlatResultSet* child() const { return child_.get(); }

  uint32_t numRecorded() const { return static_cast<uint32_t>(recorded_.size()); }
  uint32_t currentRowNumber() const { return current_; }
  bool childExhausted() const { return exhausted_; }
  // How many rows were read from the child (each at most once).
  uint32_t childReads() const { return childReads_; }

 protected:
  // Records rows from the child until n rows are recorded or the child
  // ends; the current row stays.
  QeStatus readForwardTo(uint32_t n);
  void dumpChild(std::string* out, int indent) const;

 private:
  FlatResultSetPtr child_;
  std::vector<FlatRow> recorded_;
  std::vector<bool> deleted_;  // by row, from 0; rows past its end stand
  const FlatTableSource* keySource_ = nullptr;
  std::vector<std::pair<bool, uint64_t>> keys_;  // by row, from 0, while keySource_ is set
  uint32_t current_ = 0;
  uint32_t childReads_ = 0;
  bool exhausted_ = false;
};

// Reads its child ahead in blocks of 100 rows (or all at once with
// fetchAll) so that a child that holds locks while it is read, as a join
// does, holds them for one block at most; rows are then served from the
// record.
class FlatFetchAhead : public FlatOrdinalResultSet {
 public:
  static constexpr uint32_t kBlockRows = 100;

  FlatFetchAhead(FlatResultSetPtr child, bool fetchAll)
      : FlatOrdinalResultSet(std::move(child)), fetchAll_(fetchAll) {}

  QeStatus fetch(bool* end) override;
  QeStatus getRandomRow(uint32_t n, int* status) override;
  void dump(std::string* out, int indent) const override;

 private:
  bool fetchAll_;
};
