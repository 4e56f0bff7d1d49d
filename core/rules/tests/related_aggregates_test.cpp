// Aggregates over a related field, read as the file's calculations: every
// record related to the current one counts, not only the first, and the
// related sets the walks open are closed again, also after a first value.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "related_calc_fixture.h"

namespace tabulo::core {
namespace {

using testing::Bytes;

// A number as the calculations write it (no trailing zeros).
std::string Shown(double number) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", number);
  return text;
}

class RelatedAggregates : public testing::RelatedCalcTest {
 protected:
  struct Row {
    const char* name;
    const char* price;  // "" for an empty value
  };
  // Records in this order; "Same" relates each to those of its name
  // (itself included).
  const std::vector<Row> rows_ = {{"a", "2.5"}, {"b", "7"}, {"a", ""}, {"a", "4"}, {"c", ""}, {"b", "-3"}};

  void MakeRecords() {
    RecordSet* set = OpenAll();
    for (const Row& row : rows_) {
      ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
      ASSERT_EQ(Write(set, Ref(name_), row.name), 0);
      if (row.price[0] != 0) {
        ASSERT_EQ(Write(set, Ref(price_), row.price), 0);
      }
      ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
    }
    CloseRecordSet(&set);
  }
  // The prices of the records named as `name`, in record order.
  std::vector<double> PricesOf(const std::string& name) const {
    std::vector<double> prices;
    for (const Row& row : rows_) {
      if (name == row.name && row.price[0] != 0) prices.push_back(std::strtod(row.price, nullptr));
    }
    return prices;
  }
  int OpenSets() const {
    int count = 0;
    for (RecordSet* set = doc_.firstRecordSet; set != nullptr; set = set->nextInDocument) ++count;
    return count;
  }
};

TEST_F(RelatedAggregates, EveryRelatedRecordCountsAndTheWalksCloseTheirSets) {
  const Bytes count = Calculation("Counted", "Count(Same::Price)");
  const Bytes first = Calculation("First", "FirstValue(Same::Price)");
  const Bytes last = Calculation("Last", "LastValue(Same::Price)");
  MakeRecords();
  RecordSet* set = OpenAll();
  ASSERT_NE(set, nullptr);
  const int openBefore = OpenSets();
  for (size_t i = 0; i < rows_.size(); ++i) {
    SCOPED_TRACE(std::string("record ") + std::to_string(i + 1) + " named " + rows_[i].name);
    ASSERT_TRUE(RecordSetGoToIndex(set, int32_t(i + 1)));
    const std::vector<double> prices = PricesOf(rows_[i].name);
    double sum = 0;
    for (double price : prices) sum += price;
    // Sums and counts of nothing read empty (the calculations skip empty
    // references); first and last are the related records' in record order.
    EXPECT_EQ(Read(set, Ref(sumPrice_)), prices.empty() ? "" : Shown(sum));
    EXPECT_EQ(Read(set, Ref(count)), prices.empty() ? "" : std::to_string(prices.size()));
    EXPECT_EQ(Read(set, Ref(first)), prices.empty() ? "" : Shown(prices.front()));
    EXPECT_EQ(Read(set, Ref(last)), prices.empty() ? "" : Shown(prices.back()));
    EXPECT_EQ(OpenSets(), openBefore) << "a walk left a related set open";
  }
  CloseRecordSet(&set);
}

}  // namespace
}  // namespace tabulo::core
