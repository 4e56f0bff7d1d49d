// The in-memory lookup on the inner side of a join: where it is placed,
// that it reads the inner table once per execution, and that the join
// delivers what the nested scan would; old-style outer-join conditions,
// which move into their join, and outer joins looked up by their ON equality.
#include <gtest/gtest.h>

#include <algorithm>

#include "select_fixture.h"

namespace {

class InMemLookUpTest : public SelectTest {
 protected:
  static size_t lookups(const std::string& plan) {
    size_t count = 0;
    for (size_t at = plan.find("In Mem Index:"); at != std::string::npos; at = plan.find("In Mem Index:", at + 1))
      ++count;
    return count;
  }
};

TEST_F(InMemLookUpTest, AJoinEqualityOfTwoColumnsIsLookedUp) {
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT p.name, o.qty FROM products p, orders o WHERE o.qty > 1 AND p.id = o.product_id"),
            kQeSuccess);
  std::string plan = info.dump();
  EXPECT_EQ(lookups(plan), 1u) << plan;
  // Each product's id is looked up among the orders' product_id values.
  EXPECT_NE(plan.find("Lower IndexLimit: Operator: = OpStream: \r\n                   p.id \r\n"), std::string::npos)
      << plan;
  EXPECT_NE(plan.find("Index Expressions :\r\n             o.product_id \r\n"), std::string::npos) << plan;
  CsvTableSource* orders = catalog_.lastOpened;
  for (int run = 1; run <= 2; ++run) {
    ASSERT_EQ(info.execute(), kQeSuccess);
    std::vector<std::string> rows;
    for (bool end = false; info.root()->fetch(&end) == kQeSuccess && !end;)
      rows.push_back(show(info.root()->row()[0]) + " " + show(info.root()->row()[1]));
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"apple 2", "apple 3", "daikon 2", "fig 5"}));
    // Each execution reads the six orders and the end once, not once per product.
    EXPECT_EQ(orders->rowsRead, 7u * static_cast<size_t>(run));
  }
}

TEST_F(InMemLookUpTest, OnlyExactEqualitiesOfTheJoinsOwnColumnsAreLookedUp) {
  const std::pair<const char*, size_t> cases[] = {
      {"SELECT p.name FROM products p, orders o WHERE p.id = o.product_id OR o.qty > 4", 0},
      {"SELECT p.name FROM products p, orders o WHERE p.id < o.product_id", 0},
      {"SELECT p.name FROM products p, orders o WHERE p.id = 1", 0},
      {"SELECT p.name FROM products p, orders o WHERE p.id = o.product_id + 0", 0},
      {"SELECT p.name FROM products p, orders o WHERE p.category = o.customer", 1},
      {"SELECT p.name FROM products p, orders o WHERE p.name = o.customer AND p.id = o.product_id", 1},
      {"SELECT p.name FROM products p, orders o, products q WHERE p.id = o.product_id AND q.stock = o.qty", 2},
      // The inner table's index finds the partners already.
      {"SELECT p.name FROM orders o, products p WHERE p.id = o.product_id", 0},
      // The inner table of an outer join tests no WHERE term of its own,
      {"SELECT p.name FROM products p LEFT JOIN orders o ON o.qty > 0 WHERE p.id = o.product_id", 0},
      // but an equality of its ON condition is looked up.
      {"SELECT p.name FROM products p LEFT JOIN orders o ON o.qty > 0 AND p.id = o.product_id", 1},
  };
  for (const auto& [query, count] : cases) {
    FlatResultSetGlobalInfo info(&catalog_);
    // Text equality is exact (without the flag "=" on text matches prefixes).
    info.context.flags = kFlatExactComparison;
    ASSERT_EQ(info.compileQuery(query), kQeSuccess) << query << " " << lastMessage();
    EXPECT_EQ(lookups(info.dump()), count) << query;
  }
  // Three tables, two lookups: the same rows as the nested scans give.
  EXPECT_EQ(run("SELECT p.name, q.name FROM products p, orders o, products q WHERE p.id = o.product_id AND "
                "q.stock = o.qty ORDER BY 1, 2"),
            (std::vector<std::string>{"apple\teggplant", "fig\tcarrot"}));
}

}  // namespace

namespace {

TEST_F(InMemLookUpTest, OldStyleOuterJoinConditionsMoveIntoTheirJoin) {
  FlatResultSetGlobalInfo info(&catalog_);
  info.context.flags = kFlatExactComparison;
  ASSERT_EQ(info.compileQuery("SELECT p.name FROM products p, orders o WHERE p.stock > 4 AND o.product_id =* p.id"),
            kQeSuccess);
  std::string plan = info.dump();
  // The other condition reads the outer side only and moves to its table;
  // the join became outer with the moved one.
  EXPECT_NE(plan.find("WhereFilter:\r\n               > p.stock 4 \r\n"), std::string::npos) << plan;
  EXPECT_NE(plan.find("OuterJoinFilter:\r\n          OUTERRIGHT o.product_id p.id \r\n"), std::string::npos) << plan;
  EXPECT_NE(plan.find("Join:\r\n     OuterJoinFilter:\r\n"), std::string::npos) << plan;
  // The moved condition is no plain equality: nothing is looked up.
  EXPECT_EQ(lookups(plan), 0u) << plan;
  // Once every condition moved into the joins, nothing is left to test
  // (the corpus checks the rows).
  ASSERT_EQ(info.compileQuery("SELECT p.name FROM products p, orders o WHERE p.id *= o.product_id"), kQeSuccess);
  plan = info.dump();
  EXPECT_EQ(plan.find("LOG_CONST"), std::string::npos) << plan;
  // A condition on the first table alone has no join to go to.
  ASSERT_EQ(info.compileQuery("SELECT p.name FROM products p, orders o WHERE p.id *= 3 AND o.qty = 5"), kQeSuccess);
  EXPECT_EQ(info.dump().find("OuterJoinFilter:"), std::string::npos);
}

}  // namespace
