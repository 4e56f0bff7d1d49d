// Queries compiled onto the operator tree and run over CSV tables. The
// corpus is checked against sqlite3's answers (written by
// testdata/make_select_expected.py); where the two engines differ by
// design, the difference is asserted on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "select_fixture.h"

namespace {

// Runs queries over the CSV tables of the SelectTest fixture and compares each answer, as row
// texts or an error number, with data files or with case tables in the tests. Most tests only call
// the fixture's run() or expectResults(). Those that look deeper compile a FlatResultSetGlobalInfo
// over catalog_ themselves, then read its plan text from dump() or open root() and fetch until the
// end flag is set. A compile has to succeed before the plan or the root is used, which is why it
// is asserted first. The order of rows counts unless a test sorts them.
TEST_F(SelectTest, CorpusAgreesWithSqlite) {
  std::vector<std::string> queries = readLines(std::string(TABULO_TEST_DATA_DIR) + "/select_corpus.sql");
  std::map<size_t, std::vector<std::string>> expected =
      readExpectedRows(std::string(TABULO_TEST_DATA_DIR) + "/select_expected.tsv");
  ASSERT_FALSE(queries.empty());
  // Line i of the corpus is query number i + 1 in the expected file. A line without the mark stays
  // whole, because find() then gives npos and substr() takes everything.
  for (size_t i = 0; i < queries.size(); ++i) {
    // The text after the mark is the same query in sqlite3's dialect.
    queries[i] = queries[i].substr(0, queries[i].find(" -- sqlite: "));
    std::vector<std::string> rows = run(queries[i]);
    // The upper-cased copy serves only the search for ORDER BY, so that a lower-case "order by"
    // counts too. The query itself must keep its case for its text constants.
    std::string upper = queries[i];
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    // Without ORDER BY the row order is not fixed, so the rows are sorted. Only this side is
    // sorted, so the expected file must already list such answers in sorted order.
    if (upper.find("ORDER BY") == std::string::npos) std::sort(rows.begin(), rows.end());
    // The index operator of the map gives an empty list for a number it does not hold, so a query
    // without an entry is expected to return no rows.
    EXPECT_EQ(rows, expected[i + 1]) << queries[i];
  }
}

// Each documented difference: sqlite3's answer (recorded by the script)
// differs from this engine's, and this engine gives the documented one.
TEST_F(SelectTest, DocumentedDifferencesFromSqlite) {
  std::vector<std::string> lines = readLines(std::string(TABULO_TEST_DATA_DIR) + "/select_differences.tsv");
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    // A line is query, tab, sqlite3's answer, tab, this engine's answer. With a single tab, or
    // none at all, both searches give the same position and the assertion stops the test before
    // the text is cut wrongly.
    size_t first = line.find('\t'), last = line.rfind('\t');
    ASSERT_NE(first, last) << line;
    std::string query = line.substr(0, first), theirs = line.substr(first + 1, last - first - 1);
    std::string ours = line.substr(last + 1);
    // The columns of a row are written as "\t" (backslash, t).
    for (std::string* answer : {&theirs, &ours})
      for (size_t at; (at = answer->find("\\t")) != std::string::npos;) answer->replace(at, 2, "\t");
    // If the two answers were equal, the entry would no longer record a difference, whatever the
    // engine returned.
    ASSERT_NE(theirs, ours) << query;
    // Several rows are divided by " | ", in any order.
    std::vector<std::string> expected;
    // The condition only skips the loop for "(no rows)", which leaves the expected list empty;
    // otherwise the break ends it. For "a | b" the bar is at 1, giving "a", and start moves to 4,
    // past the three characters of the divider. The next search gives npos, so substr() takes the
    // rest, "b".
    for (size_t start = 0; ours != "(no rows)";) {
      size_t bar = ours.find(" | ", start);
      expected.push_back(ours.substr(start, bar - start));
      if (bar == std::string::npos) break;
      start = bar + 3;
    }
    std::vector<std::string> rows = run(query);
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected) << query;
  }
}

TEST_F(SelectTest, SyntaxErrorsGiveTheirMessages) {
  // Two cases expect a row instead of an error and mark the edge of what is accepted: an ON
  // condition that names only the joined table, and a FOR UPDATE OF list with a quoted name and a
  // blank in place of a comma.
  const QueryCase cases[] = {
      {"UPDATE products SET id = 1", "error 3800"},
      {"SELECT name products", "error 3900"},
      {"SELECT name FROM products WHERE", "error 3905"},
      {"SELECT name FROM products WHERE id = 1 WHERE id = 2", "error 3804"},
      {"SELECT name FROM products extra words", "error 3902"},
      {"SELECT name FROM products ORDER BY 1 UNION SELECT name FROM products", "error 3981"},
      {"SELECT name FROM products UNION SELECT name FROM products ORDER BY name", "error 3982"},
      {"SELECT name, id FROM products UNION SELECT name FROM products", "error 3979"},
      {"(SELECT name FROM products", "error 3922"},
      {"SELECT nothing FROM products", "error 3903"},
      {"SELECT name FROM missing", "error 3813"},
      {"SELECT name FROM ../select/products", "error 3909"},
      {"SELECT name FROM products WHERE id + 1", "error 3924"},
      {"SELECT o.qty FROM orders o, orders o2 WHERE customer = 'ann'", "error 3929"},
      {"", "error 3800"},
      {"SELECT", "error 3900"},
      {"SELECT * FROM", "error 3909"},
      {"SELECT * FROM products,", "error 3909"},
      {"SELECT 'unterminated FROM products", "error 3900"},
      {"SELECT a) FROM products", "error 3900"},
      {"SELECT * FROM products ORDER BY", "error 3905"},
      {"SELECT * FROM products ORDER BY 0", "error 3982"},
      {"SELECT * FROM products ORDER BY 99", "error 3982"},
      {"SELECT * FROM products AS p", "error 3902"},
      {"SELECT name FROM products HAVING id > 1", "error 3975"},
      {"SELECT name FROM products (LOCK) p", "error 3805"},
      {"SELECT name FROM products ()", "error 3905"},
      {"SELECT name FROM products p LEFT JOIN orders o", "error 3900"},
      {"SELECT name FROM products p, orders o ON p.id = o.product_id", "error 3900"},
      {"SELECT name FROM products p LEFT orders o ON p.id = o.product_id", "error 3900"},
      {"SELECT name FROM products p LEFT OUTER JOIN orders o ON", "error 3905"},
      {"SELECT name FROM products p LEFT JOIN orders o ON p.id + 1", "error 3924"},
      {"SELECT p.name FROM products p LEFT JOIN orders o ON o.qty = q.stock LEFT JOIN products q ON 1 = 1",
       "error 3903"},
      {"SELECT name FROM products p LEFT JOIN orders o ON o.order_id = 101 WHERE p.id = 2", "banana"},
      {"SELECT name FROM products GROUP name", "error 3900"},
      {"SELECT name FROM products FOR name", "error 3900"},
      {"SELECT name FROM products FOR UPDATE name", "error 3900"},
      {"SELECT name FROM products FOR UPDATE OF", "error 3905"},
      {"SELECT name FROM products FOR UPDATE OF ,", "error 3858"},
      {"SELECT name FROM products FOR UPDATE OF nothing", "error 3903"},
      {"SELECT name FROM products FOR UPDATE OF name WHERE id = 1 FOR UPDATE OF id", "error 3804"},
      {"SELECT name FROM products FOR UPDATE OF name UNION SELECT customer FROM orders", "error 3983"},
      {"SELECT name FROM products UNION SELECT customer FROM orders FOR UPDATE OF customer", "error 3983"},
      {"SELECT name FROM products WHERE EXISTS (SELECT * FROM orders FOR UPDATE OF qty)", "error 3997"},
      {"SELECT name FROM products WHERE id = 3 FOR UPDATE OF `name`, price stock", "carrot"},
  };
  expectResults(cases);
}

// Nothing is closed or compiled again between the two passes, so open() alone must bring the sort,
// the union and the duplicate removal back to their start.
TEST_F(SelectTest, ReopeningARootDeliversTheSameRowsAgain) {
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT DISTINCT category FROM products UNION ALL SELECT name FROM products ORDER BY 1"),
            kQeSuccess);
  size_t counts[2] = {0, 0};
  for (size_t& count : counts) {
    ASSERT_EQ(info.root()->open(), kQeSuccess);
    // The end flag is tested after the fetch, so the call that reports the end is not counted. A
    // failing fetch also stops the loop and shows up as a short count.
    for (bool end = false; info.root()->fetch(&end) == kQeSuccess && !end;) ++count;
  }
  // DISTINCT belongs to the first SELECT only: three different categories, plus the seven product
  // names that UNION ALL adds unfiltered.
  EXPECT_EQ(counts[0], 10u);
  EXPECT_EQ(counts[0], counts[1]);
  EXPECT_EQ(info.columnNames(), std::vector<std::string>{"category"});
}

TEST_F(SelectTest, PlanShowsAnIndexLookupForAnIndexedEquality) {
  FlatResultSetGlobalInfo info(&catalog_);
  // The indexed term stands second and is written with the alias, so the lookup must be found
  // among all the terms joined by AND, not just in the first.
  ASSERT_EQ(info.compileQuery("SELECT name FROM products p WHERE stock > 0 AND p.id = 6"), kQeSuccess);
  std::string plan = info.dump();
  EXPECT_NE(plan.find("Implementation: Index Lookup \r\n"), std::string::npos) << plan;
  EXPECT_NE(plan.find("KeyFields: products.id\r\n"), std::string::npos) << plan;
  EXPECT_NE(plan.find("Table Access: products   p\r\n"), std::string::npos) << plan;
  // The table's filter keeps the whole condition, each term in prefix order.
  EXPECT_NE(plan.find("     WhereFilter:\r\n          And:\r\n               > p.stock 0 \r\n"
                      "               = p.id 6 \r\n"),
            std::string::npos)
      << plan;
  ASSERT_EQ(info.root()->open(), kQeSuccess);
  bool end = false;
  ASSERT_EQ(info.root()->fetch(&end), kQeSuccess);
  ASSERT_FALSE(end);
  EXPECT_EQ(show(info.root()->row()[0]), "fig");
  ASSERT_EQ(info.root()->fetch(&end), kQeSuccess);
  EXPECT_TRUE(end);
  // Only the one matching record was read, and then the end.
  EXPECT_EQ(catalog_.lastOpened->rowsRead, 2u);
}

// A lookup is right only if it can reach every matching row. For id = 1 OR price = 2, looking up
// id 1 would miss a product that matches by its price alone.
TEST_F(SelectTest, PlanShowsATableScanWithoutAUsableIndex) {
  const char* queries[] = {
      "SELECT name FROM products WHERE price = 1.5",        // no index on price
      "SELECT name FROM products WHERE id = 1 OR price = 2",  // one term has no index
      "SELECT name FROM products WHERE name LIKE '%a'",     // no fixed start
      "SELECT name FROM products WHERE id + 0 = 1",         // not the column itself
  };
  for (const char* query : queries) {
    FlatResultSetGlobalInfo info(&catalog_);
    ASSERT_EQ(info.compileQuery(query), kQeSuccess) << query << " " << lastMessage();
    std::string plan = info.dump();
    EXPECT_NE(plan.find("Implementation: Table Scan \r\n"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("Index Lookup"), std::string::npos) << plan;
  }
}

TEST_F(SelectTest, PlanListsTheOperatorsFromTheTop) {
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT DISTINCT name FROM products UNION ALL SELECT customer FROM orders ORDER BY 1 DESC"),
            kQeSuccess);
  std::vector<std::string> heads;
  std::string plan = info.dump();
  // Cuts the plan at each "\r\n" and steps over both characters. Text after the last line end
  // would be left out.
  for (size_t start = 0, end; (end = plan.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = plan.substr(start, end - start);
    if (line.find(':') != std::string::npos || line.find("Projection") != std::string::npos)
      if (line.find("ResultSetColumns") == std::string::npos) heads.push_back(line);
  }
  // Each level is indented by five more blanks. The first SELECT has a Distinct above its
  // Projection, so its table stands at 20 blanks, while the table of the second stands at 15. The
  // WhereFilter heading is printed even though neither SELECT has a WHERE.
  std::vector<std::string> expected = {"Order By:",
                                       "     Union:",
                                       "          Distinct:",
                                       "               Projection",
                                       "                    Table Access: products",
                                       "                    Implementation: Table Scan ",
                                       "                    WhereFilter:",
                                       "          Projection",
                                       "               Table Access: orders",
                                       "               Implementation: Table Scan ",
                                       "               WhereFilter:"};
  EXPECT_EQ(heads, expected) << plan;
}

}  // namespace

namespace {

TEST_F(SelectTest, MisformedOuterJoinsNameTheMissingWords) {
  // All three forms give the same number, 3900, in the table of syntax errors above, so only the
  // message text tells which words are missing.
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT name FROM products p LEFT JOIN orders o", "Missing SQL Clause:  ON."},
      {"SELECT name FROM products p, orders o ON p.id = o.product_id", "Missing SQL Clause:  LEFT OUTER JOIN."},
      {"SELECT name FROM products p LEFT OUTER orders o ON p.id = o.product_id", "Missing SQL Clause:  JOIN."},
  };
  for (const auto& [query, text] : cases) {
    FlatResultSetGlobalInfo info(&catalog_);
    EXPECT_EQ(info.compileQuery(query), kQeFailure) << query;
    EXPECT_EQ(takeError(), (std::pair<std::string, std::string>{"42000", text})) << query;
  }
}

}  // namespace

namespace {

TEST_F(SelectTest, OrderByAfterForUpdateOfSortsTheRows) {
  // ORDER BY may stand before or after FOR UPDATE OF with the same result. Sorting by stock puts
  // id 2 first because its stock is NULL, then id 3, whose stock is lower than that of id 1. The
  // last case sorts by a column that is not selected.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"SELECT id FROM products WHERE id < 4 FOR UPDATE OF name ORDER BY id DESC", {"3", "2", "1"}},
      {"SELECT id FROM products WHERE id < 4 ORDER BY id DESC FOR UPDATE OF name", {"3", "2", "1"}},
      {"SELECT id FROM products WHERE id < 4 FOR UPDATE OF name ORDER BY stock, price", {"2", "3", "1"}},
      {"SELECT id FROM products WHERE id < 4 FOR UPDATE OF id ORDER BY name DESC", {"3", "2", "1"}},
  };
  // The rows are compared unsorted, since their order is what is being tested.
  for (const auto& [query, rows] : cases) EXPECT_EQ(run(query), rows) << query;
}

}  // namespace
