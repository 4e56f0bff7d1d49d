// INSERT, UPDATE and DELETE over the CSV test tables: the refusals of each
// grammar, the records each statement changes and what a query reads
// afterwards (the changes stay in the catalog's open transaction; the files
// are never written here).
#include <gtest/gtest.h>

#include <tuple>

#include "flat_change_statement.h"
#include "memory_table.h"
#include "select_fixture.h"

namespace {

class ChangeStatementTest : public SelectTest {
 protected:
  // "rows n", or "SQLSTATE message" of the refusal.
  std::string change(const std::string& text, FlatFractionLoss fractionLoss = FlatFractionLoss::kWarn) {
    FlatDispatchContext context;
    FlatStatementKind kind = FlatStatementKind::kQuery;
    if (flatStatementKind(text, context, &kind) != kQeSuccess) return takeStateAndMessage(connection_);
    FlatChangeStatement statement(&catalog_);
    statement.setFractionLoss(fractionLoss);
    uint32_t rows = 0;
    if (statement.compile(text, kind) != kQeSuccess || statement.execute(&rows) != kQeSuccess)
      return takeStateAndMessage(connection_);
    return "rows " + std::to_string(rows);
  }
};

TEST_F(ChangeStatementTest, EachGrammarRefusesWithItsMessage) {
  const std::pair<const char*, const char*> cases[] = {
      {"DELETE products", "42000 3860"},
      {"DELETE FROM", "42000 3861"},
      {"UPDATE", "42000 3850"},
      {"UPDATE products name = 1", "42000 3851"},
      {"UPDATE products SET", "42000 3852"},
      {"UPDATE products SET 1 = 2", "42000 3856"},
      {"UPDATE products SET name 'x'", "42000 3853"},
      {"UPDATE products SET name = (1", "42000 3854"},
      {"UPDATE products SET nothing = 1", "42S22 3903"},
      {"INSERT products VALUES (1)", "42000 3840"},
      {"INSERT INTO", "42000 3841"},
      {"INSERT INTO products (id name) VALUES (1)", "42000 3842"},
      {"INSERT INTO products (id, 5) VALUES (1, 2)", "42000 3847"},
      {"INSERT INTO products (id) (1)", "42000 3843"},
      {"INSERT INTO products (id) VALUES 1", "42000 3844"},
      {"INSERT INTO products (id) VALUES (1", "42000 3845"},
      {"INSERT INTO products VALUES (1, 2)", "21S01 3846"},
      {"INSERT INTO products (id, name) SELECT order_id FROM orders", "21S01 3846"},
      {"INSERT INTO nothing VALUES (1)", "42S02 3813"},
      {"INSERT INTO products (id, name) VALUES (9, 'x,y')", "HY000 4081"},
      {"INSERT INTO products (id, stock) VALUES (9, 'many')", "22018 0"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(change(text), expected) << text;
  // None of the refused statements changed anything.
  EXPECT_EQ(run("SELECT COUNT(*) FROM products"), std::vector<std::string>{"7"});
}

TEST_F(ChangeStatementTest, StatementsChangeTheRecordsTheyName) {
  EXPECT_EQ(change("DELETE FROM products WHERE category = 'veg'"), "rows 3");
  EXPECT_EQ(run("SELECT COUNT(*) FROM products"), std::vector<std::string>{"4"});
  EXPECT_EQ(change("UPDATE products SET stock = stock + 1, name = 'red ' + name WHERE id < 3"), "rows 2");
  EXPECT_EQ(run("SELECT name, stock FROM products WHERE id < 3 ORDER BY id"),
            (std::vector<std::string>{"red apple\t11", "red banana\tNULL"}));
  EXPECT_EQ(change("UPDATE products p SET p.stock = 0 WHERE p.id = 2"), "rows 1");
  EXPECT_EQ(run("SELECT stock FROM products WHERE id = 2"), std::vector<std::string>{"0"});
  // Copies of the table's own rows: each row that existed before, once.
  EXPECT_EQ(change("INSERT INTO products (id, name) SELECT id + 100, name FROM products WHERE id < 3"), "rows 2");
  EXPECT_EQ(run("SELECT id, name, stock FROM products WHERE id > 100 ORDER BY id"),
            (std::vector<std::string>{"101\tred apple\tNULL", "102\tred banana\tNULL"}));
  // A value converted to its column's type; the index finds the new record.
  EXPECT_EQ(change("INSERT INTO products (id, name, stock) VALUES ('42', 7, 3 * 2)"), "rows 1");
  EXPECT_EQ(run("SELECT name, stock FROM products WHERE id = 42"), std::vector<std::string>{"7\t6"});
  EXPECT_EQ(change("DELETE FROM products"), "rows 7");
  EXPECT_EQ(run("SELECT COUNT(*) FROM products"), std::vector<std::string>{"0"});
}

// Values at and past each column's limits: stored and read back equal, or
// refused with 22003 (out of the type's range) or 22001 (too long); a
// refused value leaves the row as it was and the table readable. A fraction
// into an integer column keeps the whole part with the warning 01S07, or,
// when fraction loss is refused, fails with 22001 and stores nothing. name
// is TEXT (40 bytes), stock INTEGER, price REAL.
TEST_F(ChangeStatementTest, ValuesAreFittedToTheirColumns) {
  const std::string forty(40, 'x');
  const std::string fortyOne(41, 'y');
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"stock = 2147483647", "rows 1", "2147483647"},
      {"stock = -2147483648", "rows 1", "-2147483648"},
      {"stock = 2147483648", "22003 0", "10"},
      {"stock = 3000000000", "22003 0", "10"},
      {"stock = -2147483649", "22003 0", "10"},
      {"stock = 5.0", "rows 1", "5"},
      {"stock = '12'", "rows 1", "12"},
      {"stock = '1e10'", "22003 0", "10"},
      {"name = '" + forty + "'", "rows 1", forty},
      {"name = '" + fortyOne + "'", "22001 0", "apple"},
      {"name = '" + forty + "' + 'z'", "22001 0", "apple"},
      {"price = 1e300 * 1e300", "22003 0", "1.5"},
      {"price = 1e300", "rows 1", "1e+300"},
  };
  for (const auto& [setting, expected, readBack] : cases) {
    EXPECT_EQ(change("UPDATE products SET " + setting + " WHERE id = 1"), expected) << setting;
    std::string column = setting.substr(0, setting.find(' '));
    EXPECT_EQ(run("SELECT " + column + " FROM products WHERE id = 1"), std::vector<std::string>{readBack}) << setting;
    ASSERT_EQ(change("UPDATE products SET stock = 10, name = 'apple', price = 1.5 WHERE id = 1"), "rows 1");
  }
  EXPECT_EQ(change("INSERT INTO products (id, name) VALUES (4000000000, 'big')"), "22003 0");
  EXPECT_EQ(run("SELECT COUNT(*) FROM products"), std::vector<std::string>{"7"});
  EXPECT_EQ(change("UPDATE products SET stock = -2.7 WHERE id = 1"), "rows 1");
  EXPECT_EQ(takeStateAndMessage(connection_), "01S07 0");
  EXPECT_EQ(run("SELECT stock FROM products WHERE id = 1"), std::vector<std::string>{"-2"});
  EXPECT_EQ(change("INSERT INTO products (id, name) VALUES (8.5, 'half')"), "rows 1");
  EXPECT_EQ(takeStateAndMessage(connection_), "01S07 0");
  EXPECT_EQ(run("SELECT name FROM products WHERE id = 8"), std::vector<std::string>{"half"});
  EXPECT_EQ(change("UPDATE products SET stock = 4.0 WHERE id = 1"), "rows 1");
  EXPECT_EQ(takeStateAndMessage(connection_), "none");
  const FlatFractionLoss refuse = FlatFractionLoss::kRefuse;
  EXPECT_EQ(change("UPDATE products SET stock = 2.7 WHERE id = 1", refuse), "22001 0");
  EXPECT_EQ(change("UPDATE products SET stock = -0.5 WHERE id = 1", refuse), "22001 0");
  EXPECT_EQ(change("INSERT INTO products (id, name) VALUES (9.25, 'quarter')", refuse), "22001 0");
  EXPECT_EQ(run("SELECT stock FROM products WHERE id = 1"), std::vector<std::string>{"4"});
  EXPECT_EQ(run("SELECT COUNT(*) FROM products WHERE id = 9"), std::vector<std::string>{"0"});
  // A whole number, and a fraction into a REAL column, pass either way.
  EXPECT_EQ(change("UPDATE products SET stock = 6.0, price = 2.7 WHERE id = 1", refuse), "rows 1");
  EXPECT_EQ(run("SELECT stock, price FROM products WHERE id = 1"), std::vector<std::string>{"6\t2.7"});
}

}  // namespace
