// Index ranges and the index lookup access method. The filter of a table
// access is read as a disjunction of terms; each term becomes one range:
// for each column that the term compares with a constant, a lower and an
// upper limit. Every range then chooses the index whose leading key parts
// its limits bound best. When the query runs, the lookup scans each range
// in its index from the range's start key, keeps the records whose keys lie
// inside the limits, stops at the range's end and delivers a record found
// again by a later range only once.
//
// Ranges only narrow the scan: the table access still tests its whole
// filter on every record, so a range may hold more records than the
// condition accepts but never fewer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flat_predicate.h"
#include "flat_result_set.h"

enum FlatRangeLimitFlags : uint32_t {
  kLimitConstant = 0x1,
  kLimitSet = 0x2,
  kLimitUnbounded = 0x4,
  kLimitEmpty = 0x8,
};

// One limit of a key part: the operator (> >= = LIKE IS NULL for a lower
// limit, < <= for an upper one) and the constant it compares with (for LIKE
// the fixed start of the pattern).
struct FlatRangeLimit {
  uint8_t opcode = 0;
  uint32_t flags = 0;
  FlatRowValue value;
  // A value that reads the outer rows of a join, evaluated for each of them.
  std::shared_ptr<FlatStmtExpression> valueExpression;
  std::string valueLine;  // the value's expression line for the plan

  bool isSet() const { return (flags & kLimitSet) != 0 && (flags & kLimitUnbounded) == 0; }
};

struct FlatIndexBoundsEntry {
  FlatRangeLimit lower;
  FlatRangeLimit upper;
  uint16_t candidate = 0;  // the candidate key column it bounds
};

struct FlatIndexRange {
  // Whether the record's key parts lie inside the limits; *keepGoing is
  // cleared when no later record of the index can lie inside.
  bool checkKeySatisfiesBounds(const FlatRow& row, bool* keepGoing) const;
  // The leading key values to position the index scan at.
  FlatRow generateStartKey() const;
  // 1 when a limit can never be met.
  bool isEmpty() const;
  uint32_t reductionFactor() const;

  const FlatIndexInfo* index = nullptr;
  size_t indexNumber = 0;
  std::vector<FlatIndexBoundsEntry> entries;  // one per matched key part, in key order
};

// The conditions of a table on the inner side of a join that also read
// the outer rows: their column items number the outer row's columns first,
// then the table's. Limits over outer columns are evaluated in the scope.
struct FlatOuterRows {
  const FlatPredicate* condition = nullptr;
  uint16_t columnCount = 0;
  FlatOpStreamGlobalInfo* context = nullptr;
  FlatColumnScope* scope = nullptr;
};

class FlatIndexRangeDesc {
 public:
  // Builds the ranges of the condition over the table's columns (the
  // column items of the condition are the table's field numbers), and of
  // the outer rows' condition when there is one. Builds nothing when no
  // candidate or too many terms are found.
  void buildRanges(const FlatPredicate& condition, const FlatOuterRows* outer, const FlatTableSource& source,
                   uint32_t contextFlags);
  // Chooses an index for every range; false when some range has none.
  bool chooseIndexes(const FlatTableSource& source);
  // One range without limits over the whole index.
  void openRangeOnIndex(const FlatTableSource& source, size_t index);

  // The combined factor of the ranges as alternatives.
  uint32_t reductionFactor() const;
  // Whether the record lies inside one of the first count ranges.
  bool rangesContainRow(size_t count, const FlatRow& row) const;
  void dump(std::string* out, int indent, const std::string& tableName,
            const std::vector<FlatColumnDesc>& columns) const;

  std::vector<FlatIndexRange> ranges;
  std::vector<uint16_t> candidates;  // the columns that terms bound
};

class FlatIndexLookUp {
 public:
  FlatIndexLookUp(FlatTableSource* source, FlatIndexRangeDesc ranges);

  // The first and the next record of the ranges (held by the source).
  QeStatus first(const FlatRow** row, bool* end);
  QeStatus next(const FlatRow** row, bool* end);
  // The table's estimated rows over the ranges' combined factor (at least 1).
  float estimatedCost() const;
  const FlatIndexRangeDesc& ranges() const { return ranges_; }
  // Whether a limit takes its value from the outer rows of a join.
  bool readsOuterRows() const;

 private:
  void evaluateLimits();
  QeStatus position();

  FlatTableSource* source_;
  FlatIndexRangeDesc ranges_;
  size_t current_ = 0;
};
