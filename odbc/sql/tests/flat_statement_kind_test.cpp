// The statement kind chosen by the leading words, the refusals of the
// definition statements and of unknown words, and what may follow a
// complete query.
#include <gtest/gtest.h>

#include "flat_statement_kind.h"
#include "memory_table.h"
#include "select_fixture.h"

namespace {

class StatementKindTest : public SelectTest {
 protected:
  // The kind's name, or "SQLSTATE message" of the refusal.
  std::string kindOf(const std::string& text, bool noIndexDefinitionNow = false) {
    FlatDispatchContext context;
    context.noIndexDefinitionNow = noIndexDefinitionNow;
    FlatStatementKind kind = FlatStatementKind::kQuery;
    if (flatStatementKind(text, context, &kind) != kQeSuccess) return takeStateAndMessage(connection_);
    switch (kind) {
      case FlatStatementKind::kQuery: return "query";
      case FlatStatementKind::kInsert: return "insert";
      case FlatStatementKind::kUpdate: return "update";
      case FlatStatementKind::kDelete: return "delete";
      default: return "use";
    }
  }
};

TEST_F(StatementKindTest, LeadingWordsChooseTheStatement) {
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT * FROM products", "query"},
      {"select id from products", "query"},
      {"(SELECT id FROM products)", "query"},
      {"INSERT INTO products VALUES (1)", "insert"},
      {"update products SET id = 1", "update"},
      {"DELETE FROM products", "delete"},
      {"USE other", "use"},
      {"CREATE TABLE t (a INTEGER)", "HYC00 3819"},
      {"CREATE INDEX i ON products (id)", "HYC00 3839"},
      {"CREATE UNIQUE INDEX i ON products (id)", "HYC00 3839"},
      {"DROP TABLE products", "HYC00 3871"},
      {"DROP INDEX products.i", "HYC00 3882"},
      {"ALTER TABLE products ADD x INTEGER", "HYC00 3896"},
      {"GRANT ALL", "42000 3800"},
      {"CREATE VIEW v", "42000 3800"},
      {"FROBNICATE", "42000 3803"},
      {"", "42000 3803"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(kindOf(text), expected) << text;
  // An index definition inside a manual-commit transaction is refused as such.
  EXPECT_EQ(kindOf("CREATE UNIQUE INDEX i ON products (id)", true), "42000 3836");
  EXPECT_EQ(kindOf("CREATE TABLE t (a INTEGER)", true), "HYC00 3819");
}

TEST_F(StatementKindTest, OnlySemicolonsMayFollowAQuery) {
  EXPECT_EQ(run("SELECT name FROM products WHERE id = 2;"), std::vector<std::string>{"banana"});
  EXPECT_EQ(run("SELECT name FROM products WHERE id = 2 ; ;"), std::vector<std::string>{"banana"});
  EXPECT_EQ(run("SELECT name FROM products p;").size(), 7u);
  const QueryCase cases[] = {
      {"SELECT name FROM products WHERE id = 2; SELECT 1", "error 3803"},
      {"SELECT name FROM products ORDER BY name; x", "error 3803"},
      // Inside a subquery a ";" is no end.
      {"SELECT name FROM products WHERE id IN (SELECT product_id FROM orders;)", "error 3902"},
  };
  expectResults(cases);
}

}  // namespace
