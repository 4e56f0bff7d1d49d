// Access by row number over any operator tree: rows read from the child are
// recorded as they pass, so a row already seen is served again by number
// and a row not yet seen is reached by reading forward. Reading past the
// last row is no failure: the status is kRowBeyondEnd.
#pragma once
#include <cstdint>
#include <vector>

#include "flat_result_set.h"

constexpr int kRowFound = 0;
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
