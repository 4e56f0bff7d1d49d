// The values a subquery read as a list answered (IN, ANY, ALL), kept with
// what decides a comparison with all of them at once: when every value is
// a number or NULL, the numbers in order and the count of NULLs. A
// comparison x op ANY holds when some value that is not NULL satisfies it,
// x op ALL when every value does (a NULL never does); over the ordered
// numbers that is one binary search or a look at the least or greatest,
// instead of one comparison per value for every row that asks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flat_result_set.h"

class FlatSubqueryValues;

// What a comparison with ANY or ALL of a subquery's values asks of them:
// all at once where the values allow (true when that decided), else one
// value after the other until *decided.
class FlatSubqueryVisitor {
 public:
  virtual ~FlatSubqueryVisitor() = default;
  virtual bool decideAll(const FlatSubqueryValues& values, bool* decided) = 0;
  virtual QeStatus visit(FlatDataValue* value, int16_t sqlType, bool* decided) = 0;
};

class FlatSubqueryValues {
 public:
  explicit FlatSubqueryValues(std::vector<FlatRowValue> values);

  const std::vector<FlatRowValue>& values() const { return values_; }
  // Whether x comparator (a comparison opcode) ANY (listKind kOpAny) or ALL
  // of the values holds, into *holds; false when the values are not all
  // numbers (or x is not finite), and they must be compared one by one.
  bool decide(uint8_t comparator, uint8_t listKind, double x, bool* holds) const;

 private:
  bool anyHolds(uint8_t comparator, double x) const;
  bool allHold(uint8_t comparator, double x) const;

  std::vector<FlatRowValue> values_;
  bool numeric_ = true;
  std::vector<double> sorted_;
  size_t nulls_ = 0;
};
