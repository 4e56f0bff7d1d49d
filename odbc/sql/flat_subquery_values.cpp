// Deciding ANY and ALL over a subquery's numbers at once.
#include "flat_subquery_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "flat_op_stream.h"

// Sorts a subquery's numbers once, so that decide can answer ANY and ALL from the ends of the
// order or by binary search. A single text, infinity or NaN turns this off for the whole list, and
// decide then returns false and leaves *holds unset.
FlatSubqueryValues::FlatSubqueryValues(std::vector<FlatRowValue> values) : values_(std::move(values)) {
  for (const FlatRowValue& value : values_) {
    if (value.isNull) {
      ++nulls_;
      continue;
    }
    double number = 0;
    if (value.internalType != kInternalDouble || value.bytes.size() != sizeof number) {
      numeric_ = false;
      break;
    }
    // Copied out because the bytes need not be aligned for a double.
    std::memcpy(&number, value.bytes.data(), sizeof number);
    // Compared one by one, infinities and NaN do not order as numbers do.
    if (!std::isfinite(number)) {
      numeric_ = false;
      break;
    }
    sorted_.push_back(number);
  }
  if (numeric_) std::sort(sorted_.begin(), sorted_.end());
  else sorted_.clear();
}

bool FlatSubqueryValues::decide(uint8_t comparator, uint8_t listKind, double x, bool* holds) const {
  switch (comparator) {
    case kOpEqual: case kOpNotEqual: case kOpGreater: case kOpGreaterEqual: case kOpLess: case kOpLessEqual: break;
    default: return false;
  }
  if (!numeric_ || !std::isfinite(x)) return false;
  *holds = listKind == kOpAll ? allHold(comparator, x) : anyHolds(comparator, x);
  return true;
}

bool FlatSubqueryValues::anyHolds(uint8_t comparator, double x) const {
  if (sorted_.empty()) return false;
  double least = sorted_.front(), greatest = sorted_.back();
  switch (comparator) {
    case kOpEqual: return std::binary_search(sorted_.begin(), sorted_.end(), x);
    case kOpGreater: return x > least;
    case kOpGreaterEqual: return x >= least;
    case kOpLess: return x < greatest;
    case kOpLessEqual: return x <= greatest;
    // Over 5, 5 an x of 5 finds no differing value; over 3, 5 it differs from the least.
    default: return least != x || greatest != x;  // some value differs
  }
}

bool FlatSubqueryValues::allHold(uint8_t comparator, double x) const {
  // Tested before emptiness: a list of NULLs alone also leaves sorted_ empty but must answer
  // false, while a list without values answers true.
  if (nulls_ > 0) return false;
  if (sorted_.empty()) return true;
  double least = sorted_.front(), greatest = sorted_.back();
  switch (comparator) {
    case kOpEqual: return least == x && greatest == x;
    case kOpGreater: return x > greatest;
    case kOpGreaterEqual: return x >= greatest;
    case kOpLess: return x < least;
    case kOpLessEqual: return x <= least;
    default: return !std::binary_search(sorted_.begin(), sorted_.end(), x);
  }
}
