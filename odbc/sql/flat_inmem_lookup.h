// The in-memory lookup: on the inner side of a join, over a table access,
// it reads the table once per execution and keeps its rows in an index on
// the column that a join condition compares with a column of the outer
// side; for every outer row it then delivers only the inner rows whose
// column equals the outer value, instead of scanning the table again. The
// filter above the join still tests the whole condition.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "flat_result_set.h"

class FlatFilter;
class FlatResultSetGlobalInfo;

class FlatInMemLookUp : public FlatResultSet {
 public:
  // outer is the join's other input (not owned); its current row gives the
  // value looked up. executions counts the query's executions, so that the
  // index is rebuilt when the query runs again.
  FlatInMemLookUp(FlatResultSetPtr child, uint16_t innerColumn, const FlatResultSet* outer, uint16_t outerColumn,
                  const uint32_t* executions);

  // The first open of an execution builds the index; every open looks the
  // outer row's value up.
  QeStatus open() override;
  QeStatus fetch(bool* end) override;
  void dump(std::string* out, int indent) const override;

  // How often the child was read whole.
  uint32_t builds() const { return builds_; }

 private:
  QeStatus build();

  FlatResultSetPtr child_;
  uint16_t innerColumn_;
  const FlatResultSet* outer_;
  uint16_t outerColumn_;
  const uint32_t* executions_;
  uint32_t builtFor_ = 0;
  bool built_ = false;
  uint32_t builds_ = 0;
  std::vector<FlatRow> rows_;
  // Each key's rows, in table order.
  std::map<std::string, std::vector<size_t>> index_;
  const std::vector<size_t>* matches_ = nullptr;
  size_t next_ = 0;
};

// Puts an in-memory lookup on the inner side of every join below the filter
// whose condition holds, at its top level, an equality of a column of the
// join's inner table with a column of its outer side (both numbers, or both
// VARCHAR text compared exactly).
void flatConsiderInMemLookUps(FlatFilter* filter, const FlatResultSetGlobalInfo& query, const uint32_t* executions);
