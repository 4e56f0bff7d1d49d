// Access by row number over a compiled query: rows are read from the child
// once, served again from the record, and reading past the end is a status.
#include <gtest/gtest.h>

#include <cstring>

#include "csv_table_source.h"
#include "flat_ordinal_result_set.h"
#include "flat_select_compiler.h"
#include "sql_test_connection.h"

namespace {

class OrdinalTest : public EngineTest {
 protected:
  OrdinalTest() : catalog_(std::string(TABULO_TEST_DATA_DIR) + "/select"), info_(&catalog_) {}

  // An ordinal set over the query's tree (the tree stays the info's).
  std::unique_ptr<FlatOrdinalResultSet> over(const char* query) {
    EXPECT_EQ(info_.compileQuery(query), kQeSuccess);
    tree_ = info_.takeRoot();
    auto ordinal = std::make_unique<FlatOrdinalResultSet>(std::move(tree_));
    EXPECT_EQ(ordinal->open(), kQeSuccess);
    return ordinal;
  }

  static double idOf(const FlatOrdinalResultSet& set) {
    double number = 0;
    std::memcpy(&number, set.row()[0].bytes.data(), sizeof number);
    return number;
  }

  CsvCatalog catalog_;
  FlatResultSetGlobalInfo info_;
  FlatResultSetPtr tree_;
};

TEST_F(OrdinalTest, AnEmptyChildIsBeyondItsEndAtOnce) {
  auto set = over("SELECT id FROM products WHERE id > 100");
  int status = kRowFound;
  ASSERT_EQ(set->getRandomRow(1, &status), kQeSuccess);
  EXPECT_EQ(status, kRowBeyondEnd);
  EXPECT_TRUE(set->childExhausted());
  bool end = false;
  ASSERT_EQ(set->fetch(&end), kQeSuccess);
  EXPECT_TRUE(end);
}

TEST_F(OrdinalTest, AnEarlierRowIsServedFromTheRecordAndReadingGoesOnFromIt) {
  auto set = over("SELECT id FROM products ORDER BY id");
  bool end = false;
  for (int i = 1; i <= 5; ++i) {
    ASSERT_EQ(set->fetch(&end), kQeSuccess);
    ASSERT_FALSE(end);
    EXPECT_EQ(idOf(*set), i);
  }
  int status = kRowBeyondEnd;
  ASSERT_EQ(set->getRandomRow(3, &status), kQeSuccess);
  EXPECT_EQ(status, kRowFound);
  EXPECT_EQ(idOf(*set), 3);
  ASSERT_EQ(set->fetch(&end), kQeSuccess);
  EXPECT_EQ(idOf(*set), 4);
  EXPECT_EQ(set->childReads(), 5u);
  EXPECT_EQ(set->currentRowNumber(), 4u);
}

TEST_F(OrdinalTest, ARowBeyondTheEndReadsTheWholeChildOnce) {
  auto set = over("SELECT id FROM products");
  int status = kRowFound;
  ASSERT_EQ(set->getRandomRow(25, &status), kQeSuccess);
  EXPECT_EQ(status, kRowBeyondEnd);
  EXPECT_TRUE(set->childExhausted());
  EXPECT_EQ(set->numRecorded(), 7u);
  ASSERT_EQ(set->getRandomRow(7, &status), kQeSuccess);
  EXPECT_EQ(status, kRowFound);
  EXPECT_EQ(idOf(*set), 7);
  ASSERT_EQ(set->getRandomRow(8, &status), kQeSuccess);
  EXPECT_EQ(status, kRowBeyondEnd);
  EXPECT_EQ(set->childReads(), 7u);
  // Reopening starts afresh.
  ASSERT_EQ(set->open(), kQeSuccess);
  EXPECT_EQ(set->numRecorded(), 0u);
  ASSERT_EQ(set->getRandomRow(2, &status), kQeSuccess);
  EXPECT_EQ(idOf(*set), 2);
}

}  // namespace
