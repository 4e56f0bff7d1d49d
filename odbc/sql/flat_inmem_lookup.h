// The in-memory lookup: on the inner side of a join, over a table access,
// it reads the table once per execution and keeps its rows in an index on
// the column that a join condition compares with a column of the outer
// side; for every outer row it then delivers only the inner rows whose
// column equals the outer value, instead of scanning the table again. The
// join above it tests the conditions that read both sides.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flat_result_set.h"

class FlatIndexLookUp;
class FlatOpStreamGlobalInfo;
class FlatTableAccess;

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

  // The child is the table access, which looks its records up by the outer
  // row's values with requests to a server: each execution first lets it do
  // so for up to `limit` outer rows, and only a join with more outer rows
  // reads the table once (costing about as much as those finds did).
  void findFirst(FlatTableAccess* access, uint32_t limit);

 private:
  QeStatus build();
  // Whether this opening is served by the child's own lookup.
  bool findsNow();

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
  // Finding first: the access, its lookup while the table is read whole,
  // the openings allowed and made in the current execution.
  FlatTableAccess* findsAccess_ = nullptr;
  std::unique_ptr<FlatIndexLookUp> finds_;
  uint32_t findLimit_ = 0;
  uint32_t findsMade_ = 0;
  uint32_t findingFor_ = 0;
  bool passing_ = false;
};

// Puts an in-memory lookup on the inner side of every join of the FROM
// chain (below the WHERE filter, if any) whose inner table access tests an
// equality of one of its columns with a column of the outer side (both
// numbers, or both VARCHAR text compared exactly) and whose index range, if
// it reads one, does not depend on the outer row. The
// conditions over both sides move up to the join. Runs after the access
// paths are chosen.
void flatConsiderInMemLookUps(FlatResultSet* from, FlatOpStreamGlobalInfo* context, const uint32_t* executions);
