// ANY and ALL decided at once over a subquery's numbers give what one
// comparison per value gives (an ANY holds when some value that is not NULL
// satisfies it, an ALL when every value does and none is NULL), for every
// comparison, on lists with NULLs, duplicates, one value and none, at and
// between the values; lists with a text, and numbers that are not finite,
// are left to the comparison of each value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "flat_op_stream.h"
#include "flat_subquery_values.h"

namespace {

using List = std::vector<std::optional<double>>;

FlatSubqueryValues valuesOf(const List& list) {
  std::vector<FlatRowValue> values;
  for (const auto& entry : list) values.push_back(entry ? flatNumberValue(*entry) : FlatRowValue());
  return FlatSubqueryValues(std::move(values));
}

bool compare(uint8_t comparator, double x, double v) {
  switch (comparator) {
    case kOpEqual: return x == v;
    case kOpNotEqual: return x != v;
    case kOpGreater: return x > v;
    case kOpGreaterEqual: return x >= v;
    case kOpLess: return x < v;
    default: return x <= v;
  }
}

bool oneByOne(uint8_t comparator, uint8_t listKind, double x, const List& list) {
  for (const auto& entry : list) {
    bool holds = entry && compare(comparator, x, *entry);
    if (listKind == kOpAny && holds) return true;
    if (listKind == kOpAll && !holds) return false;
  }
  return listKind == kOpAll;
}

TEST(SubqueryValues, DecidingAtOnceAgreesWithEachValue) {
  const List lists[] = {{}, {std::nullopt}, {3}, {3, 3}, {5, 1, 3}, {1, std::nullopt, 4, 4, -2.5}, {2, 2, std::nullopt}};
  const uint8_t comparators[] = {kOpEqual, kOpNotEqual, kOpGreater, kOpGreaterEqual, kOpLess, kOpLessEqual};
  for (const List& list : lists) {
    FlatSubqueryValues values = valuesOf(list);
    for (uint8_t comparator : comparators)
      for (uint8_t listKind : {kOpAny, kOpAll})
        for (double x : {-3.0, -2.5, 0.0, 1.0, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0}) {
          bool holds = false;
          ASSERT_TRUE(values.decide(comparator, listKind, x, &holds));
          EXPECT_EQ(holds, oneByOne(comparator, listKind, x, list))
              << "x=" << x << " comparator " << int(comparator) << " kind " << int(listKind) << " list of "
              << list.size();
        }
  }
}

TEST(SubqueryValues, TextsAndNumbersThatAreNotFiniteAreComparedOneByOne) {
  FlatRowValue text;
  text.isNull = false;
  text.bytes = "3";
  FlatSubqueryValues mixed({flatNumberValue(1), text});
  FlatSubqueryValues infinite({flatNumberValue(std::numeric_limits<double>::infinity())});
  FlatSubqueryValues plain({flatNumberValue(1)});
  bool holds = false;
  EXPECT_FALSE(mixed.decide(kOpEqual, kOpAny, 1, &holds));
  EXPECT_FALSE(infinite.decide(kOpLess, kOpAny, 1, &holds));
  EXPECT_FALSE(plain.decide(kOpLess, kOpAny, std::nan(""), &holds));
  EXPECT_FALSE(plain.decide(kOpLike, kOpAny, 1, &holds));
  EXPECT_TRUE(plain.decide(kOpLess, kOpAny, 0, &holds));
  EXPECT_TRUE(holds);
}

}  // namespace
