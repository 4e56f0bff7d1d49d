// The optimizer: predicate trees and their estimates, filter placement,
// index ranges and the plan report. Index lookups must deliver exactly the
// rows of a full scan: every query of testdata/range_corpus.sql runs once
// with the tables' indexes and once with the indexes hidden, and both must
// give sqlite3's rows (written by testdata/make_range_expected.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "flat_expr_compiler.h"
#include "flat_op_stream.h"
#include "flat_optimizer.h"
#include "flat_parse_table.h"
#include "flat_predicate.h"
#include "row_table_source.h"
#include "select_fixture.h"

namespace {

FlatRowValue number(double value) { return flatNumberValue(value); }

bool hasOrderBy(std::string query) {
  std::transform(query.begin(), query.end(), query.begin(), ::toupper);
  return query.find("ORDER BY") != std::string::npos;
}

// Passes a table on without its indexes, so that every query scans.
class WithoutIndexes : public FlatTableSource {
 public:
  explicit WithoutIndexes(std::unique_ptr<FlatTableSource> table) : table_(std::move(table)) {}
  const std::vector<FlatColumnDesc>& columns() const override { return table_->columns(); }
  QeStatus rewind() override { return table_->rewind(); }
  QeStatus nextRow(FlatRow* row, bool* end) override { return table_->nextRow(row, end); }
  uint32_t estimatedRowCount() const override { return table_->estimatedRowCount(); }

 private:
  std::unique_ptr<FlatTableSource> table_;
};

class ScanningCatalog : public FlatTableCatalog {
 public:
  explicit ScanningCatalog(FlatTableCatalog* catalog) : catalog_(catalog) {}
  std::unique_ptr<FlatTableSource> openTable(const std::string& name) override {
    std::unique_ptr<FlatTableSource> table = catalog_->openTable(name);
    if (table == nullptr) return nullptr;
    return std::make_unique<WithoutIndexes>(std::move(table));
  }

 private:
  FlatTableCatalog* catalog_;
};

FlatRowValue text(const char* bytes) {
  FlatRowValue result;
  result.isNull = false;
  result.bytes = bytes;
  return result;
}

// Tables made in the test: t (a, b, c) with 300 generated rows, an index on
// (a, b) and one on c; w (v, f) with variable and fixed length texts that
// differ in trailing blanks, each column with an index.
class GeneratedCatalog : public FlatTableCatalog {
 public:
  std::unique_ptr<FlatTableSource> openTable(const std::string& name) override {
    if (name == "one") {
      auto table = std::make_unique<RowTableSource>(std::vector<FlatColumnDesc>{{"", "k", SQL_INTEGER, 10}},
                                                    std::vector<FlatRow>{{number(5)}});
      table->addIndex("k", {0});
      return table;
    }
    if (name == "w") {
      std::vector<FlatRow> rows;
      for (const char* value : {"ab ", "abc", "ab", "a", "ab  ", "b", "ab!", "ab c", "ab"})
        rows.push_back({text(value), text(value)});
      auto table = std::make_unique<RowTableSource>(
          std::vector<FlatColumnDesc>{{"", "v", SQL_VARCHAR, 10}, {"", "f", SQL_CHAR, 10}}, rows);
      table->addIndex("v", {0});
      table->addIndex("f", {1});
      return table;
    }
    std::vector<FlatColumnDesc> columns = {{"", "a", SQL_INTEGER, 10}, {"", "b", SQL_INTEGER, 10},
                                           {"", "c", SQL_INTEGER, 10}};
    std::vector<FlatRow> rows;
    uint32_t seed = 7;
    for (int i = 0; i < 300; ++i) {
      seed = seed * 1103515245u + 12345u;
      FlatRow row = {number((seed >> 16) % 8), number((seed >> 8) % 10), number(i)};
      if (i % 23 == 0) row[1] = FlatRowValue();  // NULL
      rows.push_back(row);
    }
    auto table = std::make_unique<RowTableSource>(columns, rows);
    table->addIndex("ab", {0, 1});
    table->addIndex("c", {2});
    return table;
  }
};

class OptimizerTest : public QueryTest {
 protected:
  OptimizerTest() : csv_(std::string(TABULO_TEST_DATA_DIR) + "/select"), scanningCsv_(&csv_), scanningGenerated_(&generated_) {}

  std::string plan(FlatTableCatalog* catalog, const std::string& query) {
    std::string text;
    run(catalog, query, &text);
    return text;
  }

  // The query's rows (sorted) through the indexes, checked equal to those
  // of scanning.
  std::vector<std::string> rowsAgreeWithScanning(const std::string& query) {
    std::vector<std::string> indexed = run(&csv_, query), scanned = run(&scanningCsv_, query);
    std::sort(indexed.begin(), indexed.end());
    std::sort(scanned.begin(), scanned.end());
    EXPECT_EQ(indexed, scanned) << query;
    return indexed;
  }

  // The plan's last table access's first limit line of the kind ("Lower
  // IndexLimit: " or "Upper IndexLimit: ") and its value, as "line|value";
  // empty when it has none.
  static std::string lastLimit(const std::string& text, const std::string& kind) {
    std::string inner = text.substr(text.rfind("Table Access:"));
    size_t limit = inner.find(kind);
    if (limit == std::string::npos) return "";
    size_t end = inner.find("\r\n", limit), next = inner.find("\r\n", end + 2);
    std::string value = inner.substr(end + 2, next - end - 2);
    return inner.substr(limit, end - limit) + "|" + value.substr(value.find_first_not_of(' '));
  }

  CsvCatalog csv_;
  GeneratedCatalog generated_;
  ScanningCatalog scanningCsv_, scanningGenerated_;
};

TEST_F(OptimizerTest, IndexRangesGiveTheRowsOfAScanAndOfSqlite) {
  std::vector<std::string> queries = readLines(std::string(TABULO_TEST_DATA_DIR) + "/range_corpus.sql");
  std::map<size_t, std::vector<std::string>> expected =
      readExpectedRows(std::string(TABULO_TEST_DATA_DIR) + "/range_expected.tsv");
  ASSERT_FALSE(queries.empty());
  for (size_t i = 0; i < queries.size(); ++i) {
    std::vector<std::string> indexed = run(&csv_, queries[i]);
    std::vector<std::string> scanned = run(&scanningCsv_, queries[i]);
    if (!hasOrderBy(queries[i])) {
      std::sort(indexed.begin(), indexed.end());
      std::sort(scanned.begin(), scanned.end());
    }
    EXPECT_EQ(indexed, expected[i + 1]) << queries[i];
    EXPECT_EQ(indexed, scanned) << queries[i];
  }
}

// Ranges over the two parts of one index, compared with a scan; ORDER BY
// results must come in exactly the scan-and-sort order.
TEST_F(OptimizerTest, TwoPartIndexRangesGiveTheRowsOfAScan) {
  const char* queries[] = {
      "SELECT a, b, c FROM t WHERE a = 3",
      "SELECT a, b, c FROM t WHERE a = 3 AND b = 4",
      "SELECT a, b, c FROM t WHERE a = 3 AND b > 6",
      "SELECT a, b, c FROM t WHERE a = 3 AND b IS NULL",
      "SELECT a, b, c FROM t WHERE a > 5 AND b = 2",
      "SELECT a, b, c FROM t WHERE a >= 2 AND a <= 4 AND b < 3",
      "SELECT a, b, c FROM t WHERE a IN (1, 6) AND b BETWEEN 3 AND 6",
      "SELECT a, b, c FROM t WHERE (a = 1 OR a = 2) AND (b = 1 OR b = 2)",
      "SELECT a, b, c FROM t WHERE a = 2 OR b = 3",
      "SELECT a, b, c FROM t WHERE a = 2 AND b = 5 OR c < 20",
      "SELECT a, b, c FROM t WHERE b = 5",
      "SELECT a, b, c FROM t WHERE c BETWEEN 40 AND 45 OR a = 7 AND b >= 8",
      "SELECT a, b, c FROM t ORDER BY a, b",
      "SELECT a, b, c FROM t WHERE c > 250 ORDER BY a, b",
      "SELECT a FROM t WHERE a = 4 ORDER BY a",
      "SELECT a FROM t ORDER BY a, b",
      "SELECT c FROM t WHERE c < 100 ORDER BY c",
      "SELECT a, b, c FROM t WHERE a < 3 ORDER BY a, b DESC",
      "SELECT v FROM w WHERE v = 'ab'",
      "SELECT v FROM w WHERE v > 'ab'",
      "SELECT v FROM w WHERE v <= 'ab '",
      "SELECT v FROM w WHERE v BETWEEN 'ab' AND 'ab  '",
      "SELECT v FROM w WHERE v LIKE 'ab%'",
      "SELECT v FROM w WHERE v LIKE 'ab %'",
      "SELECT f FROM w WHERE f = 'ab'",
      "SELECT f FROM w WHERE f > 'ab'",
      "SELECT f FROM w WHERE f < 'abc'",
      "SELECT f FROM w ORDER BY f",
      "SELECT v FROM w ORDER BY v",
  };
  for (const char* query : queries) {
    std::vector<std::string> indexed = run(&generated_, query);
    std::vector<std::string> scanned = run(&scanningGenerated_, query);
    ASSERT_FALSE(scanned.empty()) << query;
    if (!hasOrderBy(query)) {
      std::sort(indexed.begin(), indexed.end());
      std::sort(scanned.begin(), scanned.end());
    }
    EXPECT_EQ(indexed, scanned) << query;
  }
}

// Which access path and how many ranges each condition gets.
TEST_F(OptimizerTest, EachConditionGetsItsAccessPath) {
  struct Case {
    const char* query;
    const char* implementation;
    int ranges;
  } cases[] = {
      {"SELECT id FROM readings WHERE id = 17", "Index Lookup", 1},
      {"SELECT id FROM readings WHERE id > 5 AND id < 10", "Index Lookup", 1},
      {"SELECT id FROM readings WHERE id = 1 OR id = 2", "Index Lookup", 2},
      {"SELECT id FROM readings WHERE id IN (1, 2, 3)", "Index Lookup", 3},
      {"SELECT id FROM readings WHERE id = NULL", "Index Lookup", 1},
      {"SELECT id FROM readings WHERE label LIKE 'ab%'", "Index Lookup", 1},
      {"SELECT id FROM readings WHERE label LIKE '%ab'", "Table Scan", 0},
      {"SELECT id FROM readings WHERE label LIKE '_ab'", "Table Scan", 0},
      {"SELECT id FROM readings WHERE score IS NULL", "Index Lookup", 1},
      {"SELECT id FROM readings WHERE id + 0 = 17", "Table Scan", 0},
      {"SELECT id FROM readings WHERE note = 'x'", "Table Scan", 0},
      {"SELECT id FROM readings WHERE id = 1 OR note = 'x'", "Table Scan", 0},
      {"SELECT id FROM readings WHERE id <> 5", "Table Scan", 0},
      {"SELECT id FROM readings WHERE id = grp", "Table Scan", 0},
      {"SELECT id FROM readings WHERE label > 1", "error", 0},
      {"SELECT a FROM t WHERE (a = 1 OR a = 2) AND (b = 1 OR b = 2)", "Index Lookup", 4},
      {"SELECT a FROM t WHERE b = 1", "Table Scan", 0},
      {"SELECT a FROM t ORDER BY a, b", "Index Lookup", 1},
      {"SELECT a FROM t ORDER BY b", "Table Scan", 0},
      {"SELECT v FROM w WHERE v > 'ab'", "Index Lookup", 1},
      {"SELECT f FROM w WHERE f > 'ab'", "Table Scan", 0},  // compared without trailing blanks
      {"SELECT f FROM w WHERE f = 'ab'", "Table Scan", 0},
      // More list elements than ranges are worth.
      {"SELECT id FROM readings WHERE id IN (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, "
       "22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, "
       "50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65)",
       "Table Scan", 0},
      // Reading one record is no dearer than looking it up.
      {"SELECT k FROM one WHERE k = 5", "Table Scan", 0},
      // Too many terms to scan as ranges.
      {"SELECT a FROM t WHERE (a = 1 OR a = 2) AND (b = 1 OR b = 2) AND (a = 3 OR a = 4) AND (b = 3 OR b = 4) "
       "AND (a = 5 OR a = 6) AND (b = 5 OR b = 6) AND (a = 7 OR b = 7)",
       "Table Scan", 0},
  };
  for (const Case& entry : cases) {
    std::string query = entry.query;
    bool generated = query.find(" FROM t ") != std::string::npos || query.find(" FROM w ") != std::string::npos ||
                     query.find(" FROM one ") != std::string::npos;
    FlatTableCatalog* catalog = generated ? static_cast<FlatTableCatalog*>(&generated_) : &csv_;
    std::string text = plan(catalog, entry.query);
    if (std::string(entry.implementation) == "error") {
      EXPECT_EQ(text, "") << entry.query;
      continue;
    }
    EXPECT_NE(text.find(std::string("Implementation: ") + entry.implementation + " \r\n"), std::string::npos)
        << entry.query << "\n" << text;
    int ranges = 0;
    for (size_t at = text.find("Range "); at != std::string::npos; at = text.find("Range ", at + 1)) ++ranges;
    EXPECT_EQ(ranges, entry.ranges) << entry.query << "\n" << text;
  }
}

TEST_F(OptimizerTest, AnIndexLookupRunsAgainFromItsFirstRange) {
  FlatResultSetGlobalInfo info(&csv_);
  info.context.flags = kFlatExactComparison;
  ASSERT_EQ(info.compileQuery("SELECT id FROM readings WHERE id IN (3, 1, 2) OR id > 398"), kQeSuccess);
  std::vector<std::string> first, second;
  ASSERT_TRUE(readAllRows(info.root(), &first));
  ASSERT_TRUE(readAllRows(info.root(), &second));
  // The ranges come in the order of the list, each in key order.
  EXPECT_EQ(first, (std::vector<std::string>{"3", "1", "2", "399", "400"}));
  EXPECT_EQ(second, first);
}

TEST_F(OptimizerTest, PlanOfAnIndexedEqualityShowsTheRangeAndTheFilter) {
  std::string text = plan(&csv_, "SELECT name FROM products p WHERE stock > 0 AND p.id = 6");
  const char* expected =
      "Projection\r\n"
      "ResultSetColumns:\r\n"
      "   name\r\n"
      "----------------------------------------\r\n"
      "     Table Access: products   p\r\n"
      "     Implementation: Index Lookup \r\n"
      "     IndexRangeDesc:\r\n"
      "        Range 1:\r\n"
      "           IndexDesc:\r\n"
      "           IndexName: id\r\n"
      "           Type: Other  Primary Key:0  Unique:0  Rowid:0  \r\n"
      "           \r\n"
      "           KeyFields: products.id\r\n"
      "           Bounds:\r\n"
      "           Lower IndexLimit: Operator: = OpStream: \r\n"
      "              6 \r\n"
      "           Upper IndexLimit: None\r\n"
      "     WhereFilter:\r\n"
      "          And:\r\n"
      "               > p.stock 0 \r\n"
      "               = p.id 6 \r\n"
      "     ResultSetColumns:\r\n"
      "        id\r\n"
      "        name\r\n"
      "        category\r\n"
      "        price\r\n"
      "        stock\r\n"
      "     ----------------------------------------\r\n";
  EXPECT_EQ(text, expected);
}

TEST_F(OptimizerTest, PlanBoundsFollowTheOperators) {
  struct Case {
    const char* query;
    const char* bounds;  // the lines after "Bounds:", without indentation
  } cases[] = {
      {"SELECT id FROM readings WHERE id > 5 AND id < 10",
       "Lower IndexLimit: Operator: > OpStream: |5 |Upper IndexLimit: Operator: < OpStream: |10 |"},
      {"SELECT id FROM readings WHERE 5 < id", "Lower IndexLimit: Operator: > OpStream: |5 |Upper IndexLimit: None|"},
      {"SELECT id FROM readings WHERE id = 3 AND id > 1",
       "Lower IndexLimit: Operator: = OpStream: |3 |Upper IndexLimit: None|"},
      {"SELECT id FROM readings WHERE id BETWEEN 2 AND 4",
       "Lower IndexLimit: Operator: >= OpStream: |2 |Upper IndexLimit: Operator: <= OpStream: |4 |"},
      {"SELECT id FROM readings WHERE label LIKE 'ab%'",
       "Lower IndexLimit: Operator: LIKE OpStream: |ab% |Upper IndexLimit: None|"},
      {"SELECT id FROM readings WHERE score IS NULL",
       "Lower IndexLimit: Operator: IS NULL OpStream: |NULL |Upper IndexLimit: None|"},
  };
  for (const Case& entry : cases) {
    std::string text = plan(&csv_, entry.query);
    size_t start = text.find("Bounds:\r\n");
    ASSERT_NE(start, std::string::npos) << entry.query << "\n" << text;
    std::string bounds;
    for (size_t at = start + 9;;) {
      size_t lineEnd = text.find("\r\n", at);
      std::string line = text.substr(at, lineEnd - at);
      line = line.substr(line.find_first_not_of(' '));
      if (line == "WhereFilter:") break;
      bounds += line + "|";
      at = lineEnd + 2;
    }
    EXPECT_EQ(bounds, entry.bounds) << entry.query;
  }
}

TEST_F(OptimizerTest, OrderByIsLeftToAnIndexThatDeliversIt) {
  struct Case {
    const char* query;
    bool sorts;
  } cases[] = {
      {"SELECT id FROM readings ORDER BY id", false},
      {"SELECT name FROM products ORDER BY name", false},
      {"SELECT id FROM readings ORDER BY id DESC", true},
      {"SELECT id FROM readings ORDER BY note", true},
      {"SELECT id FROM readings ORDER BY id + 1", true},
      {"SELECT DISTINCT id FROM readings ORDER BY id", true},
      {"SELECT id FROM readings WHERE id < 10 ORDER BY id", false},
      {"SELECT id FROM readings WHERE grp = 3 ORDER BY id", true},
      {"SELECT r.id FROM readings r, orders o WHERE r.id = o.qty ORDER BY r.id", false},
      {"SELECT r.id FROM orders o, readings r WHERE r.id = o.qty ORDER BY r.id", true},
  };
  for (const Case& entry : cases) {
    std::string text = plan(&csv_, entry.query);
    EXPECT_EQ(text.find("Order By:") != std::string::npos, entry.sorts) << entry.query << "\n" << text;
    EXPECT_EQ(run(&csv_, entry.query), run(&scanningCsv_, entry.query)) << entry.query;
  }
}

TEST_F(OptimizerTest, WhereTermsMoveToTheLowestOperatorThatCanTestThem) {
  std::string text = plan(&csv_, "SELECT p.name FROM products p, orders o WHERE p.id = o.product_id AND o.qty > 1 AND p.id < 4");
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = text.substr(start, end - start);
    if (line.find("WhereFilter:") != std::string::npos || line.find("Access:") != std::string::npos ||
        line.find("Join:") != std::string::npos || line.find(" = ") != std::string::npos ||
        line.find("> ") != std::string::npos || line.find("< ") != std::string::npos ||
        line.find("Implementation") != std::string::npos || line.find("In Mem Index:") != std::string::npos)
      lines.push_back(line);
  }
  // The join term went to the orders access first; orders has no index on
  // product_id, so an in-memory lookup reads it once and the join term moves
  // up to the join.
  std::vector<std::string> expected = {
      "     Join:",
      "     WhereFilter:",
      "          = p.id o.product_id ",
      "          Table Access: products   p",
      "          Implementation: Index Lookup ",
      "          Upper IndexLimit: Operator: < OpStream: ",
      "          WhereFilter:",
      "               < p.id 4 ",
      "          In Mem Index:",
      "          Lower IndexLimit: Operator: = OpStream: ",
      "               Table Access: orders   o",
      "               Implementation: Table Scan ",
      "               WhereFilter:",
      "                    > o.qty 1 ",
  };
  for (std::string& line : lines)
    if (line.find("IndexLimit") != std::string::npos) line = "          " + line.substr(line.find_first_not_of(' '));
  EXPECT_EQ(lines, expected) << text;
}

// The inner table of a join looks its partners up through an index with
// the outer row's value; the rows are those of nested scans.
TEST_F(OptimizerTest, AnInnerTableLooksUpItsPartnersForEachOuterRow) {
  struct Case {
    const char* query;
    const char* bound;  // the inner table's first limit and its value, "" when it scans
    bool rows;          // whether the join has rows
  } cases[] = {
      {"SELECT o.order_id, p.name FROM orders o, products p WHERE p.id = o.product_id",
       "Lower IndexLimit: Operator: = OpStream: |o.product_id ", true},
      {"SELECT o.order_id, p.name FROM orders o, products p WHERE o.product_id = p.id AND p.stock > 0",
       "Lower IndexLimit: Operator: = OpStream: |o.product_id ", true},
      {"SELECT o.order_id, p.name FROM orders o, products p WHERE p.id > o.qty + 3",
       "Lower IndexLimit: Operator: > OpStream: |+ o.qty 3 ", true},
      {"SELECT o.order_id, p.name FROM orders o, products p WHERE p.id = o.product_id OR p.id = o.qty",
       "Lower IndexLimit: Operator: = OpStream: |o.product_id ", true},
      {"SELECT o.order_id, p.name FROM orders o, products p WHERE p.name = o.customer",
       "Lower IndexLimit: Operator: = OpStream: |o.customer ", false},
      {"SELECT p.name, o.order_id FROM products p, orders o WHERE p.id = o.product_id", "", true},
      {"SELECT r.id, p.name, o.qty FROM readings r, products p, orders o WHERE r.grp = p.id AND o.product_id = p.id "
       "AND r.id < 60",
       "", true},
      {"SELECT o.order_id, r.id FROM orders o, readings r WHERE r.grp = o.qty AND r.score > 50",
       "Lower IndexLimit: Operator: = OpStream: |o.qty ", true},
  };
  for (const Case& entry : cases) {
    std::string text = plan(&csv_, entry.query);
    EXPECT_EQ(rowsAgreeWithScanning(entry.query).empty(), !entry.rows) << entry.query;
    // The last table access is the inner table of the top join.
    std::string inner = text.substr(text.rfind("Table Access:"));
    if (*entry.bound == '\0') {
      EXPECT_NE(inner.find("Implementation: Table Scan "), std::string::npos) << entry.query << "\n" << text;
      continue;
    }
    EXPECT_EQ(lastLimit(text, "Lower IndexLimit: "), entry.bound) << entry.query << "\n" << text;
  }
}

// A pass that reads the inner table once for all outer rows takes the
// join conditions up to the join, which then tests them on the joined rows.
TEST_F(OptimizerTest, JoinConditionsCanBeLiftedToTheJoin) {
  const char* queries[] = {
      "SELECT o.order_id, p.name FROM orders o, products p WHERE p.price > o.qty AND p.stock < 11",
      "SELECT o.order_id, p.name FROM orders o, products p WHERE p.id = o.product_id",
  };
  for (const char* query : queries) {
    FlatResultSetGlobalInfo info(&csv_);
    info.context.flags = kFlatExactComparison;
    ASSERT_EQ(info.compileQuery(query), kQeSuccess) << query;
    auto* projection = dynamic_cast<FlatProjection*>(info.root());
    ASSERT_NE(projection, nullptr);
    auto* filter = dynamic_cast<FlatFilter*>(projection->input());
    ASSERT_NE(filter, nullptr);
    auto* join = dynamic_cast<FlatJoin*>(filter->input());
    ASSERT_NE(join, nullptr);
    bool indexed = static_cast<FlatTableAccess*>(join->right())->usesIndex();
    // An index lookup whose limits read the outer row keeps its conditions.
    EXPECT_EQ(flatLiftOuterFilter(join, &info.context), !indexed) << query;
    std::vector<std::string> lifted;
    ASSERT_TRUE(readAllRows(info.root(), &lifted)) << query;
    std::vector<std::string> scanned = run(&scanningCsv_, query);
    std::sort(lifted.begin(), lifted.end());
    std::sort(scanned.begin(), scanned.end());
    EXPECT_EQ(lifted, scanned) << query;
    ASSERT_FALSE(lifted.empty()) << query;
    std::string text = info.dump();
    size_t joinFilter = text.find("     WhereFilter:\r\n          > p.price o.qty \r\n");
    EXPECT_EQ(joinFilter != std::string::npos, !indexed) << text;
  }
}

// Conditions compiled over four integer columns a, b, x, y, a text s and
// a double f.
class PredicateTest : public EngineTest {
 protected:
  PredicateTest() {
    for (const char* name : {"a", "b", "x", "y"}) columns_.push_back({"t", name, SQL_INTEGER, 10});
    columns_.push_back({"t", "s", SQL_VARCHAR, 10});
    columns_.push_back({"t", "f", SQL_DOUBLE, 15});
    scope_.columns = &columns_;
    scope_.current = &row_;
    FlatRowValue text;
    text.isNull = false;
    text.bytes = "abc";
    row_ = {number(1), number(2), number(3), FlatRowValue(), text, number(0.1 + 0.2)};
  }

  std::unique_ptr<FlatPredicate> tree(const char* condition) {
    FlatStmtExpression expression(&context_, &scope_);
    if (flatCompileText(&expression, &parseTable_, nullptr, condition) != kQeSuccess) return nullptr;
    std::unique_ptr<FlatPredicate> result = FlatPredicate::normalize(expression.stream());
    result->bind(&context_, &scope_);
    return result;
  }

  // The tree's shape: leaves as their expression lines, inner nodes as
  // AND(...) or OR(...).
  static std::string shape(const FlatPredicate& node) {
    if (node.isLeaf()) return node.expression->expressionLine();
    std::string text = node.alternatives ? "OR(" : "AND(";
    for (const auto& child : node.children) text += shape(*child) + ";";
    return text + ")";
  }

  FlatOpStreamGlobalInfo context_;
  FlatParseTable parseTable_;
  std::vector<FlatColumnDesc> columns_;
  FlatRow row_;
  FlatColumnScope scope_;
};

TEST_F(PredicateTest, NormalisationFlattensAndSplitsConstantLists) {
  struct Case {
    const char* condition;
    const char* shape;
    uint32_t terms;
  } cases[] = {
      {"a = 1 AND (b = 2 OR b = 3)", "AND(= t.a 1 ;OR(= t.b 2 ;= t.b 3 ;);)", 2},
      {"x IN (1, 2, 3)", "AND(OR(= t.x 1 ;= t.x 2 ;= t.x 3 ;);)", 3},
      {"x IN (1, y)", "AND(= t.x ANY 1 t.y ;)", 1},
      {"x IN (4)", "AND(= t.x 4 ;)", 1},
      {"a = 1 OR b = 2 OR x IN (5, 6)", "AND(OR(= t.a 1 ;= t.b 2 ;= t.x 5 ;= t.x 6 ;);)", 4},
      {"a = 1 AND b = 2 AND (x = 1 OR (y = 2 AND a > 0))",
       "AND(= t.a 1 ;= t.b 2 ;OR(= t.x 1 ;AND(= t.y 2 ;> t.a 0 ;););)", 2},
      {"(a = 1 OR b = 1) AND (x = 1 OR y = 1 OR a = 2)",
       "AND(OR(= t.a 1 ;= t.b 1 ;);OR(= t.x 1 ;= t.y 1 ;= t.a 2 ;);)", 6},
  };
  for (const Case& entry : cases) {
    std::unique_ptr<FlatPredicate> result = tree(entry.condition);
    ASSERT_NE(result, nullptr) << entry.condition;
    EXPECT_EQ(shape(*result), entry.shape) << entry.condition;
    EXPECT_EQ(result->termCount(), entry.terms) << entry.condition;
  }
}

TEST_F(PredicateTest, ReductionFactorsFollowTheOperators) {
  struct Case {
    const char* condition;
    uint32_t factor;
  } cases[] = {
      {"a = 5", 20},       {"a > 5", 3},           {"a = b", 400},           {"a > 1 OR b > 1", 2},
      {"a = 1 AND b > 1", 60}, {"s LIKE 'x%'", 10}, {"a BETWEEN 1 AND 2", 5}, {"a <> 1", 1},
      {"a + 1 = b", 400},  {"a IN (1, 2)", 10},     {"a IS NULL", 20},        {"NOT a = 1", 20},
  };
  for (const Case& entry : cases) {
    std::unique_ptr<FlatPredicate> result = tree(entry.condition);
    ASSERT_NE(result, nullptr) << entry.condition;
    EXPECT_EQ(result->reductionFactor(), entry.factor) << entry.condition;
  }
}

TEST_F(PredicateTest, EvaluationTreatsNullAsFalse) {
  struct Case {
    const char* condition;
    bool holds;
  } cases[] = {
      {"NULL = 1", false},          {"y = 1", false},          {"y = 1 OR a = 1", true},
      {"a = 1 AND (b = 5 OR x = 3)", true}, {"a = 1 AND y IS NULL", true}, {"x IN (1, 2)", false},
      {"x IN (1, 3)", true},        {"NOT y = 1", false},     {"s LIKE 'ab%'", true},
      {"s LIKE 'b%' OR s > 'abb'", true},
      // A double column keeps all its digits (0.1 + 0.2 is a little above 0.3).
      {"f > 0.3", true},
  };
  for (const Case& entry : cases) {
    std::unique_ptr<FlatPredicate> result = tree(entry.condition);
    ASSERT_NE(result, nullptr) << entry.condition;
    bool holds = !entry.holds;
    ASSERT_EQ(result->evaluate(&holds), kQeSuccess) << entry.condition;
    EXPECT_EQ(holds, entry.holds) << entry.condition;
  }
}

// Items that only the whole statement evaluates keep a term out of the
// operators below it.
TEST_F(PredicateTest, StatementItemsAreFound) {
  std::unique_ptr<FlatPredicate> plain = tree("a = 1 AND (b = 2 OR x > y)");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->holdsStatementItems());
  for (uint8_t opcode : {kOpParameter, kOpSubquery, kOpExists}) {
    // "a = item": an equality node over a column and a bare item.
    unsigned char stream[] = {0, 0, kOpEqual, 7, 0, kOpGetField, 1, 0, 0, 0, 0, 0, 3, 0, opcode, 0, 0, kOpEnd};
    flatSetNodeLength(stream, 15);
    std::unique_ptr<FlatPredicate> special = FlatPredicate::normalize(stream);
    EXPECT_TRUE(special->holdsStatementItems()) << int(opcode);
    // Parameters may be left out of the count; the other items may not.
    EXPECT_EQ(special->holdsStatementItems(false), opcode != kOpParameter) << int(opcode);
    EXPECT_EQ(special->children.size(), 1u);
  }
  // "a = b" where b is a column of the enclosing query (source 2).
  unsigned char outer[] = {0, 0, kOpEqual, 7, 0, kOpGetField, 1, 0, 0, 0, 0, 0,
                           7, 0, kOpGetField, 2, 0, 0, 0, 1, 0, kOpEnd};
  flatSetNodeLength(outer, 19);
  EXPECT_TRUE(FlatPredicate::normalize(outer)->holdsStatementItems());
  outer[15] = 1;  // the same with a column of this query
  EXPECT_FALSE(FlatPredicate::normalize(outer)->holdsStatementItems());
}

}  // namespace

// Subqueries and outer joins with the placed filters: a subquery's own
// terms give index ranges even when a correlated term keeps its filter; a
// WHERE term on the inner table of an outer join stays at the join, while
// its ON terms that read the inner table move into it (those on the outer
// side alone stay at the join); a table joined after an outer join looks
// its partners up with the extended row.
TEST_F(OptimizerTest, SubqueriesAndOuterJoinsKeepTheirPlacedFilters) {
  struct Case {
    const char* query;
    std::vector<const char*> fragments;  // of the plan with lines unindented
  };
  const Case cases[] = {
      {"SELECT p.name FROM products p WHERE EXISTS (SELECT * FROM readings r WHERE r.id IN (3, 7, 11, 250) AND "
       "r.grp = p.id)",
       {"WhereFilter:\r\nAND = r.id ANY 3 7 11 250 = r.grp p.id \r\n",
        "Table Access: readings   r\r\nImplementation: Index Lookup \r\n", "Range 4:\r\n"}},
      {"SELECT name FROM products WHERE id IN (SELECT grp FROM readings WHERE id BETWEEN 10 AND 13)",
       {"Table Access: readings\r\nImplementation: Index Lookup \r\n",
        "Lower IndexLimit: Operator: >= OpStream: \r\n10 \r\nUpper IndexLimit: Operator: <= OpStream: \r\n13 \r\n"}},
      {"SELECT p.name, r.id FROM products p LEFT JOIN readings r ON r.grp = p.id WHERE p.id > 3 AND r.id < 20",
       {"Join:\r\nOuterJoinFilter:\r\n= r.grp p.id \r\nWhereFilter:\r\n< r.id 20 \r\n",
        "Table Access: readings   r\r\nImplementation: Index Lookup \r\n",
        "IndexName: grp\r\n", "Lower IndexLimit: Operator: = OpStream: \r\np.id \r\nUpper IndexLimit: None\r\n"
        "WhereFilter:\r\n= r.grp p.id \r\n",
        "WhereFilter:\r\n> p.id 3 \r\n"}},
      {"SELECT p.name, r.id FROM products p LEFT JOIN readings r ON r.grp = 2 AND p.stock > 6 AND r.id < 9",
       {"Join:\r\nOuterJoinFilter:\r\nAND AND = r.grp 2 > p.stock 6 < r.id 9 \r\n",
        "Table Access: readings   r\r\nImplementation: Index Lookup \r\n",
        "WhereFilter:\r\nAnd:\r\n= r.grp 2 \r\n< r.id 9 \r\n",
        "Table Access: products   p\r\nImplementation: Table Scan \r\nWhereFilter:\r\nResultSetColumns:"}},
      {"SELECT p.name, o.qty, r.id FROM products p LEFT JOIN orders o ON o.product_id = p.id, readings r WHERE "
       "r.id = o.qty",
       {"Table Access: readings   r\r\nImplementation: Index Lookup \r\n",
        "Lower IndexLimit: Operator: = OpStream: \r\no.qty \r\n"}},
  };
  for (const Case& entry : cases) {
    std::string text;
    std::vector<std::string> rows = run(&csv_, entry.query, &text);
    std::string unindented;
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      size_t first = text.find_first_not_of(' ', start);
      unindented += text.substr(first, end + 2 - first);
    }
    for (const char* fragment : entry.fragments)
      EXPECT_NE(unindented.find(fragment), std::string::npos) << entry.query << "\n" << fragment << "\n" << text;
    EXPECT_FALSE(rows.empty()) << entry.query;
    EXPECT_EQ(rows, run(&scanningCsv_, entry.query)) << entry.query;
  }
}

// A subquery's condition that compares an indexed column with a column of
// the enclosing query's row looks the records up through that index for
// each enclosing row (the subquery's plan shows the lookup, its limit
// reading the enclosing column), and the rows are those of scanning.
TEST_F(OptimizerTest, ACorrelatedTermIsLookedUpThroughAnIndex) {
  const struct {
    const char* query;
    const char* limit;  // the subquery's first limit: its operator and value
  } cases[] = {
      {"SELECT r.id FROM readings r WHERE r.score >= ALL (SELECT s.score FROM readings s WHERE s.grp = r.grp)",
       "Lower IndexLimit: Operator: = OpStream: |r.grp "},
      {"SELECT o.order_id FROM orders o WHERE EXISTS (SELECT p.id FROM products p WHERE p.id = o.product_id AND "
       "p.stock > 0)",
       "Lower IndexLimit: Operator: = OpStream: |o.product_id "},
      {"SELECT r.id FROM readings r WHERE r.grp IN (SELECT s.grp FROM readings s WHERE s.id < r.id - 390)",
       "Upper IndexLimit: Operator: < OpStream: |- r.id 390 "},
  };
  // Where a join, not a table, would test the term, it stays with the
  // subquery's filter (the row is sqlite3's answer).
  const char* outerJoin =
      "SELECT p.name FROM products p WHERE EXISTS (SELECT o.qty FROM orders o LEFT JOIN readings r ON r.grp = o.qty "
      "WHERE r.id = p.id + 278)";
  EXPECT_EQ(rowsAgreeWithScanning(outerJoin), (std::vector<std::string>{"eggplant"}));
  for (const auto& entry : cases) {
    std::string text = plan(&csv_, entry.query);
    EXPECT_FALSE(rowsAgreeWithScanning(entry.query).empty()) << entry.query;
    // The subquery's plan follows the enclosing query's.
    std::string wanted = entry.limit;
    EXPECT_EQ(lastLimit(text, wanted.substr(0, wanted.find(':') + 2)), wanted) << entry.query << "\n" << text;
  }
}
