// Subqueries: their compile errors, the single-row test of a subquery read
// as one value, how often a subquery runs (once per execute, or once per
// outer row when it uses the outer row), the duplicate removal that goes
// or stays inside subqueries, union column types and the ordinal node of a
// query fetched by number.
#include <gtest/gtest.h>

#include "flat_operators.h"
#include "flat_ordinal_result_set.h"
#include "flat_union_types.h"
#include "select_fixture.h"

namespace {

class SubqueryTest : public SelectTest {
 protected:
  // How many rows the subquery's table delivered while the query ran once
  // (the subquery's table is the one opened last).
  size_t subqueryReads(const std::string& query, int executes = 1) {
    FlatResultSetGlobalInfo info(&catalog_);
    EXPECT_EQ(info.compileQuery(query), kQeSuccess) << query << " " << lastMessage();
    CsvTableSource* table = catalog_.lastOpened;
    for (int i = 0; i < executes; ++i) {
      EXPECT_EQ(info.execute(), kQeSuccess);
      for (bool end = false; info.root()->fetch(&end) == kQeSuccess && !end;) {
      }
    }
    return table->rowsRead;
  }

  // The number of times the text occurs in the plan.
  static size_t occurrences(const std::string& plan, const std::string& text) {
    size_t count = 0;
    for (size_t at = plan.find(text); at != std::string::npos; at = plan.find(text, at + 1)) ++count;
    return count;
  }

  std::string subqueryPlan(const std::string& query) {
    FlatResultSetGlobalInfo info(&catalog_);
    EXPECT_EQ(info.compileQuery(query), kQeSuccess) << query << " " << lastMessage();
    return info.subqueryCount() > 0 ? info.subquery(0).dump() : "";
  }
};

TEST_F(SubqueryTest, MisformedSubqueriesGiveTheirMessages) {
  const QueryCase cases[] = {
      {"SELECT name FROM products WHERE id IN (SELECT id, name FROM products)", "error 3995"},
      {"SELECT name FROM products WHERE id = (SELECT * FROM orders WHERE order_id = 100)", "error 3995"},
      {"SELECT name FROM products WHERE EXISTS (SELECT id FROM products ORDER BY id)", "error 3997"},
      {"SELECT name FROM products WHERE EXISTS SELECT id FROM products", "error 3934"},
      {"SELECT name FROM products WHERE id IN (SELECT id FROM products", "error 3922"},
      {"SELECT name FROM products WHERE EXISTS (SELECT id FROM products", "error 3922"},
      {"SELECT name FROM products WHERE id = (SELECT name FROM products WHERE id = 1)", "error 3924"},
      {"SELECT name FROM products WHERE id IN (SELECT nothing FROM orders)", "error 3903"},
      {"SELECT name FROM products WHERE id IN (SELECT product_id FROM nowhere)", "error 3813"},
      // Read as one value, a subquery must deliver at most one row.
      {"SELECT name FROM products WHERE stock = (SELECT qty FROM orders)", "error 3996"},
      {"SELECT name FROM products p WHERE stock > (SELECT qty FROM orders o WHERE o.product_id = p.id)",
       "error 3996"},
  };
  expectResults(cases);
}

TEST_F(SubqueryTest, EqualValuesOfAnIndependentSubqueryCountOnce) {
  // Two orders of quantity 2 give the one value 3.
  EXPECT_EQ(run("SELECT name FROM products WHERE stock = (SELECT qty + 1 FROM orders WHERE qty = 2)"),
            std::vector<std::string>{"eggplant"});
  // No row is NULL; the comparison with NULL rejects every row.
  EXPECT_EQ(run("SELECT name FROM products WHERE stock = (SELECT qty FROM orders WHERE qty > 10)"),
            std::vector<std::string>{});
  EXPECT_EQ(run("SELECT name FROM products WHERE stock IS NULL AND (SELECT qty FROM orders WHERE qty > 10) IS NULL"),
            std::vector<std::string>{"banana"});
}

TEST_F(SubqueryTest, AnyAndAllDecideOverTheSubquerysRows) {
  struct Case {
    const char* query;
    std::vector<std::string> rows;
  } cases[] = {
      {"SELECT name FROM products WHERE stock > ALL (SELECT qty FROM orders) ORDER BY name", {"apple", "fig", "grape"}},
      {"SELECT name FROM products WHERE stock <= ALL (SELECT qty FROM orders) ORDER BY name", {"daikon"}},
      {"SELECT name FROM products WHERE stock = ANY (SELECT qty FROM orders) ORDER BY name", {"carrot", "eggplant"}},
      {"SELECT name FROM products WHERE stock <> ANY (SELECT qty FROM orders WHERE qty = 5) ORDER BY id",
       {"apple", "daikon", "eggplant", "fig", "grape"}},
      // An empty subquery makes ALL true and ANY false.
      {"SELECT name FROM products WHERE id < ALL (SELECT qty FROM orders WHERE qty > 10) AND id < 3 ORDER BY id",
       {"apple", "banana"}},
      {"SELECT name FROM products WHERE id < ANY (SELECT qty FROM orders WHERE qty > 10)", {}},
      // A NULL row counts as false: ALL fails, ANY looks at the other rows.
      {"SELECT name FROM products WHERE id < ALL (SELECT stock FROM products)", {}},
      {"SELECT name FROM products WHERE id > ANY (SELECT stock FROM products) ORDER BY id",
       {"apple", "banana", "carrot", "daikon", "eggplant", "fig", "grape"}},
      // A list may hold constants beside a subquery.
      {"SELECT name FROM products WHERE id IN (7, (SELECT product_id FROM orders WHERE order_id = 101)) ORDER BY id",
       {"carrot", "grape"}},
  };
  for (const Case& entry : cases) EXPECT_EQ(run(entry.query), entry.rows) << entry.query;
}

TEST_F(SubqueryTest, AnIndependentSubqueryRunsOncePerExecute) {
  // orders has six rows; a run reads them and the end.
  EXPECT_EQ(subqueryReads("SELECT name FROM products WHERE id IN (SELECT product_id FROM orders)"), 7u);
  EXPECT_EQ(subqueryReads("SELECT name FROM products WHERE EXISTS (SELECT * FROM orders WHERE qty > 4)"), 4u);
  EXPECT_EQ(subqueryReads("SELECT name FROM products WHERE id IN (SELECT product_id FROM orders)", 2), 14u);
}

TEST_F(SubqueryTest, ASubqueryUsingTheOuterRowRunsForEachOuterRow) {
  // Seven products, each reading the six orders and the end, when no order
  // decides the IN early.
  EXPECT_EQ(subqueryReads("SELECT name FROM products p WHERE id IN (SELECT product_id FROM orders o "
                          "WHERE o.qty < p.stock AND o.qty > 10)"),
            49u);
  // An IN that holds stops at the order that decides it: apple, carrot and
  // fig find theirs at the first, second and fourth order, the other four
  // products read all six and the end.
  EXPECT_EQ(subqueryReads("SELECT name FROM products p WHERE id IN (SELECT product_id FROM orders o "
                          "WHERE o.qty < p.stock)"),
            35u);
  size_t exists = subqueryReads("SELECT name FROM products p WHERE EXISTS (SELECT * FROM orders o "
                                "WHERE o.product_id = p.id)");
  EXPECT_GT(exists, 7u);
  EXPECT_LE(exists, 49u);
}

TEST_F(SubqueryTest, ASubqueryRunsOncePerSetOfOuterValues) {
  // 400 readings in 20 groups: the products (seven rows and the end) are
  // read once per group number, not once per reading.
  EXPECT_EQ(subqueryReads("SELECT id FROM readings r WHERE r.grp > (SELECT COUNT(*) FROM products p "
                          "WHERE p.stock <= r.grp)"),
            20u * 8u);
  // Two levels: the innermost query reads only the outermost row, so it
  // runs once per group although the middle query runs for every reading.
  EXPECT_EQ(subqueryReads("SELECT id FROM readings r WHERE EXISTS (SELECT * FROM readings r2 WHERE r2.id = r.id "
                          "AND r2.grp > (SELECT COUNT(*) FROM products p WHERE p.stock <= r.grp))"),
            20u * 8u);
}

TEST_F(SubqueryTest, ANameOfTheOutermostQueryMakesEveryQueryOnTheWayCorrelated) {
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT name FROM products p WHERE EXISTS (SELECT * FROM orders o WHERE o.order_id IN "
                              "(SELECT order_id FROM orders o2 WHERE o2.product_id = p.id))"),
            kQeSuccess);
  ASSERT_EQ(info.subqueryCount(), 1u);
  EXPECT_TRUE(info.subquery(0).isCorrelated());
  EXPECT_TRUE(info.subquery(0).subquery(0).isCorrelated());
  EXPECT_FALSE(info.isCorrelated());
  EXPECT_EQ(run("SELECT name FROM products p WHERE EXISTS (SELECT * FROM orders o WHERE o.order_id IN "
                "(SELECT order_id FROM orders o2 WHERE o2.product_id = p.id)) ORDER BY name"),
            (std::vector<std::string>{"apple", "carrot", "daikon", "fig"}));
}

TEST_F(SubqueryTest, DuplicateRemovalGoesWhereItCannotChangeTheAnswer) {
  // EXISTS asks for a row only: the DISTINCT, also those of a union's SELECTs, goes.
  EXPECT_EQ(occurrences(subqueryPlan("SELECT name FROM products WHERE EXISTS (SELECT DISTINCT qty FROM orders)"),
                        "Distinct:"),
            0u);
  EXPECT_EQ(occurrences(subqueryPlan("SELECT name FROM products WHERE EXISTS (SELECT DISTINCT qty FROM orders "
                                     "UNION SELECT DISTINCT stock FROM products)"),
                        "Distinct:"),
            0u);
  // An independent value list keeps each value once anyway: one DISTINCT
  // under the ordering, the one written is gone.
  std::string plan = subqueryPlan("SELECT name FROM products WHERE id IN (SELECT DISTINCT product_id FROM orders)");
  EXPECT_EQ(occurrences(plan, "Distinct:"), 1u) << plan;
  EXPECT_EQ(plan.find("Order By:"), 0u) << plan;
  // A correlated value keeps its DISTINCT: two orders of one product are
  // then one value, not a second row.
  plan = subqueryPlan("SELECT name FROM products p WHERE id = (SELECT DISTINCT product_id FROM orders o "
                      "WHERE o.product_id = p.id)");
  EXPECT_EQ(plan.find("Distinct:"), 0u) << plan;
  EXPECT_EQ(run("SELECT name FROM products p WHERE id = (SELECT DISTINCT product_id FROM orders o "
                "WHERE o.product_id = p.id) ORDER BY id"),
            (std::vector<std::string>{"apple", "carrot", "daikon", "fig"}));
  // The plan report shows each subquery's plan after the query's.
  FlatResultSetGlobalInfo withSubquery(&catalog_);
  ASSERT_EQ(withSubquery.compileQuery("SELECT name FROM products WHERE EXISTS (SELECT qty FROM orders)"), kQeSuccess);
  plan = withSubquery.dump();
  size_t outer = plan.find("Table Access: products"), inner = plan.find("Table Access: orders");
  EXPECT_NE(outer, std::string::npos) << plan;
  EXPECT_NE(inner, std::string::npos) << plan;
  EXPECT_LT(outer, inner) << plan;
  // Outside subqueries a DISTINCT stays.
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT DISTINCT category FROM products UNION SELECT DISTINCT customer FROM orders"),
            kQeSuccess);
  EXPECT_EQ(occurrences(info.dump(), "Distinct:"), 3u);
}

TEST_F(SubqueryTest, UnionColumnsTakeATypeThatHoldsEverySelect) {
  struct Case {
    int16_t first;
    SQLULEN firstLength;
    int16_t second;
    SQLULEN secondLength;
    bool merges;
    int16_t type;
    SQLULEN length;
  } cases[] = {
      {SQL_CHAR, 5, SQL_CHAR, 8, true, SQL_VARCHAR, 8},
      {SQL_CHAR, 5, SQL_CHAR, 5, true, SQL_CHAR, 5},
      {SQL_VARCHAR, 10, kFlatTypeTextConstant, 3, true, SQL_VARCHAR, 10},
      {kFlatTypeTextConstant, 3, SQL_CHAR, 6, true, SQL_VARCHAR, 6},
      {SQL_INTEGER, 10, SQL_DECIMAL, 12, true, SQL_DECIMAL, 12},
      {SQL_INTEGER, 10, SQL_SMALLINT, 5, true, SQL_INTEGER, 10},
      {SQL_SMALLINT, 5, SQL_BIGINT, 19, true, SQL_BIGINT, 19},
      {SQL_TINYINT, 3, SQL_DECIMAL, 2, true, SQL_DECIMAL, 3},
      {SQL_INTEGER, 10, SQL_DOUBLE, 15, true, SQL_DOUBLE, 15},
      {SQL_REAL, 7, SQL_INTEGER, 10, true, SQL_DOUBLE, 15},
      {SQL_TYPE_DATE, 10, SQL_TYPE_TIMESTAMP, 19, true, SQL_TYPE_TIMESTAMP, 19},
      {SQL_TYPE_TIMESTAMP, 19, SQL_TYPE_DATE, 10, true, SQL_TYPE_TIMESTAMP, 19},
      {SQL_BINARY, 4, SQL_BINARY, 4, true, SQL_BINARY, 4},
      {SQL_BINARY, 4, kFlatTypeTextConstant, 10, true, SQL_VARBINARY, 5},
      {kFlatTypeAny, 1, SQL_INTEGER, 10, true, SQL_INTEGER, 10},
      {SQL_INTEGER, 10, kFlatTypeAny, 1, true, SQL_INTEGER, 10},
      {SQL_LONGVARCHAR, 100, SQL_LONGVARCHAR, 100, true, SQL_LONGVARCHAR, 100},
      {SQL_TYPE_DATE, 10, SQL_TYPE_TIME, 8, false, 0, 0},
      {SQL_VARCHAR, 10, SQL_INTEGER, 10, false, 0, 0},
      {SQL_DOUBLE, 15, SQL_VARCHAR, 10, false, 0, 0},
      {SQL_LONGVARCHAR, 100, SQL_VARCHAR, 10, false, 0, 0},
      {SQL_BIT, 1, SQL_TYPE_DATE, 10, false, 0, 0},
  };
  for (const Case& entry : cases) {
    FlatColumnDesc column, branch;
    column.sqlType = entry.first;
    column.precision = entry.firstLength;
    branch.sqlType = entry.second;
    branch.precision = entry.secondLength;
    bool merges = flatMergeUnionType(&column, branch);
    EXPECT_EQ(merges, entry.merges) << entry.first << " with " << entry.second;
    if (merges && entry.merges) {
      EXPECT_EQ(column.sqlType, entry.type) << entry.first << " with " << entry.second;
      EXPECT_EQ(column.precision, entry.length) << entry.first << " with " << entry.second;
    }
  }
  EXPECT_EQ(run("SELECT 1 FROM products UNION SELECT 'x' FROM orders"), std::vector<std::string>{"error 3980"});
  EXPECT_EQ(run("SELECT name, id FROM products UNION SELECT customer, customer FROM orders"),
            std::vector<std::string>{"error 3980"});
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT id, NULL, 'ab' FROM products UNION ALL SELECT price, name, 'abcd' FROM products"),
            kQeSuccess);
  const std::vector<FlatColumnDesc>& columns = info.root()->columns;
  EXPECT_EQ(columns[0].sqlType, SQL_DOUBLE);
  EXPECT_EQ(columns[1].sqlType, SQL_VARCHAR);
  EXPECT_EQ(columns[1].precision, 40u);
  EXPECT_EQ(columns[2].sqlType, SQL_VARCHAR);
  EXPECT_EQ(columns[2].precision, 4u);
}

TEST_F(SubqueryTest, AQueryFetchedByNumberHasAnOrdinalRoot) {
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT name FROM products WHERE id IN (SELECT product_id FROM orders) ORDER BY name",
                              kCompileRowNumbers),
            kQeSuccess);
  auto* root = dynamic_cast<FlatOrdinalResultSet*>(info.root());
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(info.execute(), kQeSuccess);
  int status = kRowBeyondEnd;
  ASSERT_EQ(root->getRandomRow(3, &status), kQeSuccess);
  ASSERT_EQ(status, kRowFound);
  EXPECT_EQ(show(root->row()[0]), "daikon");
  ASSERT_EQ(root->getRandomRow(1, &status), kQeSuccess);
  EXPECT_EQ(show(root->row()[0]), "apple");
  ASSERT_EQ(root->getRandomRow(5, &status), kQeSuccess);
  EXPECT_EQ(status, kRowBeyondEnd);
  EXPECT_EQ(root->numRecorded(), 4u);
}

}  // namespace
