// Parameter markers: numbered through the statement and its subqueries,
// typed by their use, refused where nothing gives them a type, and read
// from the values bound for each execution.
#include <gtest/gtest.h>

#include "select_fixture.h"

namespace {

class ParameterTest : public SelectTest {
 protected:
  static FlatRowValue number(double value) {
    return FlatRowValue{false, kInternalDouble, std::string(reinterpret_cast<const char*>(&value), sizeof value)};
  }
  static FlatRowValue text(const std::string& value) { return FlatRowValue{false, kInternalChar, value}; }

  std::vector<std::string> rows(FlatResultSetGlobalInfo* info) {
    std::vector<std::string> lines;
    if (info->execute() != kQeSuccess) return {"error " + lastMessage()};
    for (bool end = false;;) {
      if (info->root()->fetch(&end) != kQeSuccess) return {"error " + lastMessage()};
      if (end) return lines;
      lines.push_back(show(info->root()->row()[0]));
    }
  }
};

TEST_F(ParameterTest, MarkersAreNumberedThroughSubqueriesAndTypedByTheirUse) {
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT name FROM products WHERE name LIKE ? AND id IN "
                              "(SELECT product_id FROM orders WHERE customer = ? AND qty > ?) AND ? < price"),
            kQeSuccess)
      << lastMessage();
  ASSERT_EQ(info.parameterCount(), 4u);
  EXPECT_EQ(info.parameterType(0), SQL_VARCHAR);
  EXPECT_EQ(info.parameterType(1), SQL_VARCHAR);
  EXPECT_EQ(info.parameterType(2), SQL_INTEGER);
  EXPECT_EQ(info.parameterType(3), SQL_DOUBLE);
  info.setParameterValue(0, text("%a%"), SQL_VARCHAR);
  info.setParameterValue(1, text("bob"), SQL_VARCHAR);
  info.setParameterValue(2, number(0), SQL_DOUBLE);
  info.setParameterValue(3, number(0.5), SQL_DOUBLE);
  EXPECT_EQ(rows(&info), (std::vector<std::string>{"apple", "carrot"}));
  // New values for the next execution, also inside the subquery.
  info.setParameterValue(1, text("ann"), SQL_VARCHAR);
  EXPECT_EQ(rows(&info), (std::vector<std::string>{"apple"}));
  info.setParameterValue(3, FlatRowValue{}, SQL_DOUBLE);
  EXPECT_EQ(rows(&info), std::vector<std::string>{});
}

// A marker compared with an indexed column bounds an index range; the
// limit takes the value bound for each execution.
TEST_F(ParameterTest, AMarkerBoundsAnIndexRangeWithTheValueOfEachExecution) {
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT name FROM products WHERE id >= ? AND id < ? AND stock > 0"), kQeSuccess)
      << lastMessage();
  std::string plan = info.dump();
  EXPECT_NE(plan.find("Implementation: Index Lookup "), std::string::npos) << plan;
  EXPECT_NE(plan.find("Lower IndexLimit: Operator: >= OpStream: \r\n              BINDVAR \r\n"), std::string::npos)
      << plan;
  // Nothing is left for a filter above the table.
  EXPECT_GT(plan.find("WhereFilter:"), plan.find("Table Access: products")) << plan;
  info.setParameterValue(0, number(3), SQL_DOUBLE);
  info.setParameterValue(1, number(6), SQL_DOUBLE);
  EXPECT_EQ(rows(&info), (std::vector<std::string>{"carrot", "eggplant"}));
  info.setParameterValue(0, number(6), SQL_DOUBLE);
  info.setParameterValue(1, number(100), SQL_DOUBLE);
  EXPECT_EQ(rows(&info), (std::vector<std::string>{"fig", "grape"}));
  info.setParameterValue(0, FlatRowValue{}, SQL_DOUBLE);
  EXPECT_EQ(rows(&info), std::vector<std::string>{});
  // Text in an indexed text column, and a marker beside a join.
  ASSERT_EQ(info.compileQuery("SELECT p.name FROM orders o, products p WHERE p.name = ? AND o.product_id = p.id"),
            kQeSuccess)
      << lastMessage();
  info.setParameterValue(0, text("apple"), SQL_VARCHAR);
  EXPECT_EQ(rows(&info), (std::vector<std::string>{"apple", "apple"}));
  info.setParameterValue(0, text("app"), SQL_VARCHAR);
  EXPECT_EQ(rows(&info), std::vector<std::string>{});
}

TEST_F(ParameterTest, AMarkerWithoutATypeOrAValueIsRefused) {
  const QueryCase cases[] = {
      {"SELECT ? FROM products", "error 4001"},
      {"SELECT name, ? FROM products WHERE id = ?", "error 4001"},
      {"SELECT name FROM products WHERE ? = ?", "error 3923"},
      {"SELECT name FROM products WHERE ? IN (1, 2)", "error 3924"},
      // Compiled, but executed without a value.
      {"SELECT name FROM products WHERE id = ?", "error 0"},
  };
  expectResults(cases);
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT name, ? FROM products WHERE id = ?"), kQeFailure);
  EXPECT_EQ(takeError().second, "Parameter number 1 is not legal.  Parameters are not allowed in the select list, "
                                "group by list, in aggregates, etc.");
  ASSERT_EQ(info.compileQuery("SELECT name FROM products WHERE ? = ?"), kQeFailure);
  EXPECT_EQ(takeError().first, "42S22");
  // Markers count in the order of the text: the select list's come first.
  ASSERT_EQ(info.compileQuery("SELECT (SELECT qty FROM orders WHERE order_id = ?) FROM products WHERE name = ?"),
            kQeSuccess);
  EXPECT_EQ(info.parameterType(0), SQL_INTEGER);
  EXPECT_EQ(info.parameterType(1), SQL_VARCHAR);
  info.setParameterValue(0, number(101), SQL_DOUBLE);
  info.setParameterValue(1, text("fig"), SQL_VARCHAR);
  EXPECT_EQ(rows(&info), std::vector<std::string>{"1"});
}

TEST_F(ParameterTest, TwoMarkersThatMeetHaveNoType) {
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT name FROM products WHERE ? = ?"), kQeFailure);
  EXPECT_EQ(takeError().first, "42S22");
}

}  // namespace
