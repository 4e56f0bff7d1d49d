// The order inner-joined tables are read in, chosen by estimated cost from
// the tables' statistics and the WHERE terms: a filtered table whose
// partners are found through their indexes goes first, whatever the
// written order; no step crosses whole tables when a term can tie it;
// among equal costs, and where little is saved, the written order stays.
// A reordered query gives the rows of the written order, and "*" lists the
// columns in the written order.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "flat_join_order.h"
#include "select_fixture.h"

namespace {

FlatJoinTable table(const char* name, const char* alias, uint32_t rows, std::vector<std::string> indexed = {},
                    std::vector<std::string> columns = {}) {
  FlatJoinTable made;
  made.name = name;
  made.alias = alias;
  made.rows = rows;
  made.columns = std::move(columns);
  for (const std::string& column : indexed) made.leadingKeys.emplace_back(column, false);
  return made;
}

TEST(JoinOrder, TheCheapestOrderIsChosen) {
  using Tables = std::vector<FlatJoinTable>;
  // t3 (k indexed) twice and t1 (y indexed), 1,000 rows each.
  const Tables indexed = {table("t3", "o3", 1000, {"k"}), table("t3", "o2", 1000, {"k"}),
                          table("t1", "o1", 1000, {"y"})};
  const Tables plain = {table("t3", "o3", 1000), table("t3", "o2", 1000), table("t1", "o1", 1000)};
  const Tables unqualified = {table("a", "", 20000, {"x"}, {"x", "p"}), table("b", "", 10, {}, {"y"}),
                              table("c", "", 1000, {"z"}, {"z", "q"})};
  const std::tuple<Tables, std::string, std::vector<size_t>> cases[] = {
      // The filtered table first, its partners through their indexes.
      {indexed, "o1.a = o2.k AND o1.a = o3.k AND o1.y >= 2", {2, 0, 1}},
      {indexed, "o1.y BETWEEN 1 AND 2 AND o2.k = o1.a AND o3.k = o1.a", {2, 0, 1}},
      // A subquery names nothing: the filtered o1 still leads.
      {indexed, "o1.a IN (SELECT x.k FROM t3 x WHERE x.k = o2.k) AND o3.k = o1.a AND o1.y = 1", {2, 0, 1}},
      // Without indexes the written order already ties every step.
      {plain, "o3.k = o2.k AND o1.a = o2.k", {0, 1, 2}},
      // An OR at the top ties nothing apart: the order stays.
      {plain, "o1.a = o2.k OR o1.a = o3.k", {0, 1, 2}},
      {plain, "", {0, 1, 2}},
      // No step crosses whole tables where a term ties it.
      {{table("a", "", 100), table("b", "", 100), table("c", "", 100), table("d", "", 100)},
       "d.x = a.x AND c.x = b.x AND b.x = d.x",
       {0, 3, 1, 2}},
      // Bare column names belong to the one table that has them; the small
      // table goes first and the indexed one is looked up.
      {unqualified, "x = y AND z = y", {1, 2, 0}},
      {{table("a", "", 100), table("b", "", 100)}, "a.x = 1", {0, 1}},
      // A small join keeps its written order, though the other would be cheaper.
      {{table("p", "", 7, {"id"}), table("o", "", 7)}, "o.qty > 1 AND p.id = o.product_id", {0, 1}},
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
