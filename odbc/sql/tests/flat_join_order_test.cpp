// The order inner-joined tables are read in: an order with a step that no
// WHERE term ties to the tables before it is replaced by one that ties
// every step (the first table kept); others stay as written. A reordered
// query gives the rows of the written order, and "*" lists the columns in
// the written order.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "flat_join_order.h"
#include "select_fixture.h"

namespace {

TEST(JoinOrder, OnlyOrdersThatCrossTablesAreReplaced) {
  using Tables = std::vector<std::pair<std::string, std::string>>;
  const Tables aliased = {{"t3", "o3"}, {"t3", "o2"}, {"t1", "o1"}};
  const std::tuple<Tables, std::string, std::vector<size_t>> cases[] = {
      {aliased, "o1.a = o2.k AND o1.a = o3.k AND o1.y >= 2", {0, 2, 1}},
      {aliased, "o3.k = o2.k AND o1.a = o2.k", {0, 1, 2}},
      {aliased, "o1.a = o2.k OR o1.a = o3.k", {0, 1, 2}},
      {aliased, "o1.y BETWEEN 1 AND 2 AND o2.k = o1.a AND o3.k = o1.a", {0, 2, 1}},
      {aliased, "o1.a IN (SELECT x.k FROM t3 x WHERE x.k = o2.k) AND o3.k = o1.a", {0, 2, 1}},
      {aliased, "", {0, 1, 2}},
      {{{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}}, "d.x = a.x AND c.x = b.x AND b.x = d.x", {0, 3, 1, 2}},
      {{{"a", ""}, {"b", ""}}, "a.x = 1", {0, 1}},
  };
  for (const auto& [tables, where, expected] : cases) EXPECT_EQ(flatJoinOrder(tables, where), expected) << where;
}

TEST_F(SelectTest, AReorderedJoinGivesTheWrittenOrdersRowsAndColumns) {
  std::vector<std::string> reordered =
      run("SELECT * FROM products p, orders o, orders q WHERE q.product_id = p.id AND q.order_id = o.order_id");
  std::vector<std::string> written = run(
      "SELECT p.*, o.*, q.* FROM products p, orders q, orders o WHERE q.product_id = p.id AND q.order_id = o.order_id");
  ASSERT_FALSE(written.empty());
  EXPECT_NE(written[0].rfind("error", 0), 0u) << written[0];
  std::sort(reordered.begin(), reordered.end());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(reordered, written);
}

}  // namespace
