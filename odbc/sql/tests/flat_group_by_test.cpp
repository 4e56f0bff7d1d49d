// Grouping and aggregates beyond the corpus (which compares their rows with
// sqlite3's): the refusals with their messages, the three kinds of grouping
// in the plan, a run repeated on the same tree, and the sort-record limit.
#include <gtest/gtest.h>

#include <tuple>

#include "flat_group_key_parts.h"
#include "row_table_source.h"
#include "select_fixture.h"

namespace {

// The parts of an expression that are a group key: only a run of tokens
// the compiler reads as one operand, outside aggregate arguments and
// subqueries.
TEST(GroupKeyParts, OnlyWholeOperandsAreReplaced) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"YEAR(CTOD(d))", "CTOD(d)", "YEAR(K)"},
      {"a + 1 > 5", "a + 1", "K > 5"},
      {"a+1", "a + 1", "K"},
      {"a + 1 - 2", "a + 1", "K - 2"},
      {"(a + 1) * 3", "a + 1", "(K) * 3"},
      {"x = 1 AND a + 1 < 2", "a + 1", "x = 1 AND K < 2"},
      {"2 * a + 1", "a + 1", "2 * a + 1"},
      {"1 - a + 1", "a + 1", "1 - a + 1"},
      {"a + 1 * 2", "a + 1", "a + 1 * 2"},
      {"-a + 1", "a + 1", "-a + 1"},
      {"SUM(a + 1) + a + 1", "a + 1", "SUM(a + 1) + a + 1"},
      {"COUNT(*) + (a + 1)", "a + 1", "COUNT(*) + (K)"},
      {"(SELECT a + 1 FROM t)", "a + 1", "(SELECT a + 1 FROM t)"},
      {"t.a + 1", "a + 1", "t.a + 1"},
      {"CASE WHEN a + 1 > 2 THEN a + 1 END", "a + 1", "CASE WHEN K > 2 THEN K END"},
      {"a", "a", "a"},
  };
  for (const auto& [text, key, expected] : cases)
    EXPECT_EQ(flatReplaceKeyParts(text, {{key, "K"}}), expected) << text << " with the key " << key;
}

TEST_F(SelectTest, GroupingRefusesWhatHasNoOneValuePerGroup) {
  const QueryCase cases[] = {
      {"SELECT category FROM products GROUP BY category,", "error 3970"},
      {"SELECT category FROM products GROUP BY 1", "error 3937"},
      {"SELECT category, name FROM products GROUP BY category", "error 3971"},
      {"SELECT category FROM products GROUP BY category HAVING stock > 1", "error 3971"},
      {"SELECT category FROM products GROUP BY category ORDER BY name", "error 3971"},
      {"SELECT COUNT(DISTINCT *) FROM products", "error 3976"},
      {"SELECT id FROM products WHERE COUNT(*) > 1", "error 3936"},
      {"SELECT COUNT(*) FROM products GROUP BY MAX(id)", "error 3936"},
      {"SELECT SUM(COUNT(*)) FROM products", "error 3936"},
      {"SELECT COUNT(*) FROM products WHERE MAX(id, 3) = 3", "3"},
      {"SELECT SUM(name) FROM products", "error 3924"},
      {"SELECT AVG(category) FROM products GROUP BY category", "error 3924"},
      {"SELECT * FROM products GROUP BY category", "error 3800"},
      {"SELECT category FROM products GROUP BY category HAVING COUNT(*)", "error 3924"},
      {"SELECT category FROM products GROUP BY ?", "error 4001"},
      {"SELECT MAX(?) FROM products", "error 4001"},
      {"SELECT name FROM products HAVING COUNT(*) > 1", "error 3975"},
      // A key written as an expression is reached by the same text.
      {"SELECT stock + 1 FROM products WHERE id = 2 GROUP BY stock   +1", "NULL"},
      {"SELECT price * 2 FROM products WHERE id = 1 GROUP BY price", "3"},
      {"SELECT price * 2 FROM products GROUP BY price * 3", "error 3971"},
      // MIN and MAX of two values are the scalar functions.
      {"SELECT MAX(stock, 11), MIN(id, 0) FROM products WHERE id = 7", "12\t0"},
      {"SELECT category, MAX(MIN(stock, 6)) FROM products WHERE id < 3 GROUP BY category", "fruit\t6"},
      // A subquery may read a group key of the enclosing grouping.
      {"SELECT category, (SELECT COUNT(*) FROM orders o WHERE o.customer = p.category) FROM products p "
       "WHERE id = 1 GROUP BY category",
       "fruit\t0"},
      {"SELECT (SELECT COUNT(*) FROM orders o WHERE o.product_id = p.id) FROM products p GROUP BY category",
       "error 3971"},
  };
  expectResults(cases);
}

TEST_F(SelectTest, PlanNamesTheKindOfGrouping) {
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT category, COUNT(*) FROM products GROUP BY category", "Group By: Traditional"},
      {"SELECT COUNT(*), MAX(name) FROM products", "Group By: Simple Aggregate"},
      {"SELECT name, COUNT(*) FROM products", "Group By: 2-Pass Aggregate"},
      {"SELECT (SELECT MAX(qty) FROM orders o WHERE o.product_id = p.id), COUNT(*) FROM products p",
       "Group By: 2-Pass Aggregate"},
      {"SELECT (SELECT MAX(qty) FROM orders), COUNT(*) FROM products p", "Group By: Simple Aggregate"},
  };
  for (const auto& [query, kind] : cases) {
    std::string plan;
    std::vector<std::string> rows = run(&catalog_, query, &plan);
    ASSERT_FALSE(rows.empty()) << query;
    EXPECT_NE(rows[0].rfind("error", 0), 0u) << query << " " << rows[0];
    EXPECT_NE(plan.find(std::string(kind) + "\r\n"), std::string::npos) << plan;
  }
  // Without aggregates there is no grouping node at all.
  std::string plan;
  run(&catalog_, "SELECT name FROM products WHERE id IN (SELECT COUNT(*) FROM orders)", &plan);
  EXPECT_EQ(plan.find("Group By: 2-Pass"), std::string::npos) << plan;
  EXPECT_NE(plan.find("Group By: Simple Aggregate"), std::string::npos) << plan;
}

TEST_F(SelectTest, AGroupingRunTwiceGivesTheSameGroups) {
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT customer, COUNT(DISTINCT product_id), SUM(qty) FROM orders GROUP BY customer "
                              "HAVING COUNT(*) > 1 ORDER BY 1"),
            kQeSuccess);
  std::vector<std::string> first, second;
  ASSERT_TRUE(readAllRows(info.root(), &first));
  ASSERT_TRUE(readAllRows(info.root(), &second));
  EXPECT_EQ(first, (std::vector<std::string>{"ann\t2\t4", "bob\t2\t3"}));
  EXPECT_EQ(second, first);
}

// Tables whose text columns are as wide as the test needs.
class WideCatalog : public FlatTableCatalog {
 public:
  explicit WideCatalog(SQLULEN width) : width_(width) {}
  std::unique_ptr<FlatTableSource> openTable(const std::string&) override {
    FlatRowValue text;
    text.isNull = false;
    text.bytes = "x";
    return std::make_unique<RowTableSource>(
        std::vector<FlatColumnDesc>{{"", "a", SQL_VARCHAR, width_}, {"", "b", SQL_VARCHAR, width_}},
        std::vector<FlatRow>{{text, text}, {text, text}});
  }

 private:
  SQLULEN width_;
};

TEST_F(SelectTest, GroupsWiderThanASortRecordFailAtTheFirstFetch) {
  // Two keys of 32,765 + 2 bytes each fit the 65,536-byte record; an
  // aggregate argument of the same width does not.
  WideCatalog catalog(32765);
  EXPECT_EQ(run(&catalog, "SELECT a, b, COUNT(*) FROM t GROUP BY a, b"), std::vector<std::string>{"x\tx\t2"});
  EXPECT_EQ(run(&catalog, "SELECT a, b, MAX(a) FROM t GROUP BY a, b"), std::vector<std::string>{"error 3951"});
  // A plain COUNT takes one byte of its argument.
  EXPECT_EQ(run(&catalog, "SELECT a, b, COUNT(a) FROM t GROUP BY a, b"), std::vector<std::string>{"x\tx\t2"});
  // The refusal comes at execution, not when the query is compiled.
  FlatResultSetGlobalInfo info(&catalog);
  EXPECT_EQ(info.compileQuery("SELECT MIN(a), MAX(b), MIN(b) FROM t"), kQeSuccess);
  EXPECT_EQ(info.execute(), kQeFailure);
  EXPECT_EQ(lastMessage(), "3951");
}

}  // namespace
