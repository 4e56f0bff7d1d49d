// Sorting rows that need not fit in memory. Added rows gather in memory
// until their size passes the memory limit; the batch is then sorted and
// written to a temporary file as one run. Reading merges the runs with the
// batch still in memory (several merge passes when there are many runs, so
// that only a few files are open at a time). Rows that compare equal come
// out in the order they were added, so a comparison that calls every pair
// equal makes the sorter a spool that keeps rows in their order.
//
// Every temporary file is removed when the sorter is reset or destroyed. A
// temporary file that cannot be made, written or read back fails the call
// with a diagnostic; rows are never silently lost.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flat_result_set.h"
#include "flat_spill_settings.h"
#include "qe_status.h"

class FlatRowSorter {
 public:
  // compare: negative, 0 or positive as the first row sorts before, with or
  // after the second.
  using Compare = std::function<int(const FlatRow&, const FlatRow&)>;
  FlatRowSorter(Compare compare, FlatSpillSettings settings);
  ~FlatRowSorter();
  FlatRowSorter(const FlatRowSorter&) = delete;
  FlatRowSorter& operator=(const FlatRowSorter&) = delete;

  QeStatus add(FlatRow row);
  // Ends adding and prepares reading in order.
  QeStatus finishAdding();
  QeStatus next(FlatRow* row, bool* end);
  // How many runs went to temporary files so far.
  size_t spilledRuns() const { return spilled_; }

 private:
  struct Run;
  QeStatus writeBatch();
  // Merges runs [first, last) into one new run file.
  QeStatus mergeRuns(size_t first, size_t last, std::unique_ptr<Run>* merged);
  // The next row of the merge of the open sources; source -1 when all ended.
  QeStatus takeSmallest(std::vector<Run*>& sources, FlatRow* row, bool* end);
  QeStatus newRunFile(std::unique_ptr<Run>* run);

  Compare compare_;
  FlatSpillSettings settings_;
  std::vector<FlatRow> batch_;
  size_t batchBytes_ = 0;
  std::vector<std::unique_ptr<Run>> runs_;
  std::vector<Run*> reading_;  // the sources of the final merge
  size_t spilled_ = 0;
  bool finished_ = false;
};

// The memory a row takes, as the sorter counts it against its limit.
size_t flatRowFootprint(const FlatRow& row);
