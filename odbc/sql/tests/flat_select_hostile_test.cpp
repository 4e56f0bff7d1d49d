// Queries made of random words of the dialect, and subqueries nested far
// too deep: each compiles and runs to its end or fails with one queued
// diagnostic, never reading past a buffer or overflowing the stack.
#include <gtest/gtest.h>

#include <random>

#include "select_fixture.h"

namespace {

TEST_F(SelectTest, RandomQueriesCompileOrFailWithADiagnostic) {
  // The corpus's queries, cut into words and changed at random: words
  // dropped, repeated, swapped or replaced by words of the dialect.
  std::mt19937 random(22102);
  static const char* const kWords[] = {
      "SELECT", "FROM", "WHERE", "(", ")", ",", "EXISTS", "IN", "NOT", "ANY", "ALL", "UNION", "DISTINCT", "ORDER",
      "BY", "LEFT", "JOIN", "ON", "AND", "OR", "=", "<", "?", ";", "*", "1", "'x'", "NULL", "products", "orders",
      "p", "o", "id", "name", "qty", "p.id", "GROUP", "HAVING", "FOR", "UPDATE", "OF", "BETWEEN", "LIKE", "IS", "+",
      "(SELECT", "p.*", "DESC"};
  std::vector<std::vector<std::string>> seeds;
  for (const std::string& line : readLines(std::string(TABULO_TEST_DATA_DIR) + "/select_corpus.sql")) {
    std::vector<std::string> words;
    std::string query = line.substr(0, line.find(" -- sqlite: "));
    for (size_t start = 0, end; start < query.size(); start = end + 1) {
      end = query.find(' ', start);
      if (end == std::string::npos) end = query.size();
      words.push_back(query.substr(start, end - start));
    }
    seeds.push_back(words);
  }
  ASSERT_FALSE(seeds.empty());
  size_t compiled = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> words = seeds[random() % seeds.size()];
    for (int change = static_cast<int>(random() % 4); change > 0 && !words.empty(); --change) {
      size_t at = random() % words.size();
      switch (random() % 4) {
        case 0: words.erase(words.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case 1: words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), words[at]); break;
        case 2: std::swap(words[at], words[random() % words.size()]); break;
        default: words[at] = kWords[random() % std::size(kWords)]; break;
      }
    }
    std::string query;
    for (const std::string& word : words) query += word + " ";
    FlatResultSetGlobalInfo info(&catalog_);
    info.context.flags = kFlatExactComparison;
    if (info.compileQuery(query) != kQeSuccess) {
      EXPECT_GT(connection_.errorList().count(), 0u) << query;
      connection_.errorList().clear();
      ++refused;
      continue;
    }
    ++compiled;
    EXPECT_EQ(connection_.errorList().count(), 0u) << query;
    // Markers get a value each, so that the query can run.
    for (size_t i = 0; i < info.parameterCount(); ++i) info.setParameterValue(i, FlatRowValue{}, SQL_VARCHAR);
    size_t rows = 0;
    bool failed = info.execute() != kQeSuccess;
    for (bool end = false; !failed && !end && rows < 10000; ++rows) failed = info.root()->fetch(&end) != kQeSuccess;
    if (failed) {
      EXPECT_GT(connection_.errorList().count(), 0u) << query;
    }
    connection_.errorList().clear();
  }
  // Both kinds occur.
  EXPECT_GT(compiled, 100u);
  EXPECT_GT(refused, 100u);
}

TEST_F(SelectTest, SubqueriesNestedTooDeeplyAreRefused) {
  auto nested = [](int levels) {
    std::string query = "SELECT name FROM products WHERE ";
    for (int i = 0; i < levels; ++i) query += "EXISTS (SELECT id FROM products WHERE ";
    query += "id = 1";
    query += std::string(static_cast<size_t>(levels), ')');
    return query;
  };
  EXPECT_EQ(run(nested(20)).size(), 7u);
  EXPECT_EQ(run(nested(5000)), std::vector<std::string>{"error 3946"});
}

// A statement's cancel request that arrives after a number of rows.
class CancelAfter : public FlatCancelSource {
 public:
  explicit CancelAfter(int rows) : left_(rows) {}
  bool cancelWanted() const override { return left_-- <= 0; }
  void reset(int rows) { left_ = rows; }

 private:
  mutable int left_;
};

TEST_F(SelectTest, ACancelledQueryFailsAndRunsAgainAfterwards) {
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT p.name FROM products p, products q, products r WHERE q.id IN "
                              "(SELECT product_id FROM orders) ORDER BY 1 DESC"),
            kQeSuccess);
  CancelAfter cancel(500);
  info.setCancelSource(&cancel);
  // The sort reads every row when the query runs: the request stops it.
  EXPECT_EQ(info.execute(), kQeFailure);
  EXPECT_EQ(takeError(), (std::pair<std::string, std::string>{"HY000", "Operation aborted!"}));
  cancel.reset(1000000);
  ASSERT_EQ(info.execute(), kQeSuccess);
  size_t rows = 0;
  for (bool end = false; info.root()->fetch(&end) == kQeSuccess && !end;) ++rows;
  EXPECT_EQ(rows, 7u * 4u * 7u);
}

// Conditions tested inside the table accesses notice the request too, even
// when they reject every record.
TEST_F(SelectTest, ACancelReachesConditionsMovedIntoTheTables) {
  FlatResultSetGlobalInfo info(&catalog_);
  ASSERT_EQ(info.compileQuery("SELECT p.name FROM products p, products q, products r WHERE q.stock + r.stock < 0"),
            kQeSuccess);
  CancelAfter cancel(30);
  info.setCancelSource(&cancel);
  ASSERT_EQ(info.execute(), kQeSuccess);
  bool end = false;
  EXPECT_EQ(info.root()->fetch(&end), kQeFailure);
  EXPECT_EQ(takeError(), (std::pair<std::string, std::string>{"HY000", "Operation aborted!"}));
}

}  // namespace
