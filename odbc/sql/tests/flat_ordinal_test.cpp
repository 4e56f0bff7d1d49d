// Access by row number over a compiled query: rows are read from the child
// once, served again from the record, and reading past the end is a status.
#include <gtest/gtest.h>

#include <cstring>

#include "csv_table_source.h"
#include "flat_ordinal_result_set.h"
#include "flat_select_compiler.h"
#include "sql_test_connection.h"

namespace {

// Exercises two wrappers that record the rows of a child result set and serve them again by row
// number. The ordinal set runs over queries compiled against the test catalog, while the
// fetch-ahead set runs over a synthetic child that counts its deliveries, so the tests can tell a
// recorded row from a fresh read. In both parts a set is opened first, then moved by fetch or
// getRandomRow, and the current row is decoded to see where it stands.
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

  // The id is held as the raw bytes of a double, so it is copied out rather than cast, which would
  // ignore alignment. A current row with a non-null first column is required; nothing here checks
  // for it.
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
  // Starts as the opposite of the expected answer, so the check below fails if the call leaves it
  // untouched.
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
  // Five reads filled the record; rows 3 and 4 then came from it without touching the child.
  EXPECT_EQ(set->childReads(), 5u);
  EXPECT_EQ(set->currentRowNumber(), 4u);
}

TEST_F(OrdinalTest, ARowBeyondTheEndReadsTheWholeChildOnce) {
  // Without ORDER BY, the check on row 7 below relies on the table delivering its ids in ascending
  // order.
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
  // Three requests, two of them past the end, still cost one read for each of the 7 rows.
  EXPECT_EQ(set->childReads(), 7u);
  // Reopening starts afresh.
  ASSERT_EQ(set->open(), kQeSuccess);
  EXPECT_EQ(set->numRecorded(), 0u);
  ASSERT_EQ(set->getRandomRow(2, &status), kQeSuccess);
  EXPECT_EQ(idOf(*set), 2);
}

}  // namespace

namespace {

// A child of n rows numbered from 1 that counts how many it delivered.
class CountedRows : public FlatResultSet {
 public:
  explicit CountedRows(uint32_t count) : count_(count) {
    columns.push_back({"t", "n", SQL_DOUBLE, 15});
    visibleColumns = 1;
  }
  // Rewinds the numbering but leaves the delivery count alone, so that count would add up over
  // several opens.
  QeStatus open() override {
    next_ = 1;
    return kQeSuccess;
  }
  // With a count of 2 this yields 1, 2, then the end, and further calls keep reporting the end. A
  // count of 0 ends at the first call.
  QeStatus fetch(bool* end) override {
    *end = next_ > count_;
    if (*end) return kQeSuccess;
    double number = next_++;
    row_.assign(1, FlatRowValue{false, kInternalDouble, std::string(reinterpret_cast<const char*>(&number), 8)});
    // Reached only when a row is produced, so the call that finds the end is not counted.
    ++delivered;
    return kQeSuccess;
  }
  void dump(std::string*, int) const override {}

  uint32_t delivered = 0;

 private:
  uint32_t count_;
  uint32_t next_ = 1;
};

struct FetchAheadOver {
  explicit FetchAheadOver(uint32_t rows, bool fetchAll = false) {
    auto child = std::make_unique<CountedRows>(rows);
    // Must be taken before the move below, which leaves the local pointer null. It does not own
    // the child.
    counted = child.get();
    set = std::make_unique<FlatFetchAhead>(std::move(child), fetchAll);
  }
  CountedRows* counted;
  std::unique_ptr<FlatFetchAhead> set;
};

double numberIn(const FlatResultSet& set) {
  double number = 0;
  std::memcpy(&number, set.row()[0].bytes.data(), sizeof number);
  return number;
}

TEST_F(OrdinalTest, FetchAheadReadsItsChildInBlocksOfAHundred) {
  FetchAheadOver over(250);
  ASSERT_EQ(over.set->open(), kQeSuccess);
  bool end = false;
  // The first fetch reads the first block.
  ASSERT_EQ(over.set->fetch(&end), kQeSuccess);
  ASSERT_FALSE(end);
  EXPECT_EQ(numberIn(*over.set), 1);
  EXPECT_EQ(over.counted->delivered, 100u);
  for (uint32_t row = 2; row <= 100; ++row) ASSERT_EQ(over.set->fetch(&end), kQeSuccess);
  EXPECT_EQ(over.counted->delivered, 100u);
  // Row 101 reads the second block, row 201 the last 50 rows.
  ASSERT_EQ(over.set->fetch(&end), kQeSuccess);
  EXPECT_EQ(numberIn(*over.set), 101);
  EXPECT_EQ(over.counted->delivered, 200u);
  // A hundred fetches, the last landing on row 201, which triggers the third block; only 50 rows
  // remain, giving 250.
  for (uint32_t row = 102; row <= 201; ++row) ASSERT_EQ(over.set->fetch(&end), kQeSuccess);
  EXPECT_EQ(numberIn(*over.set), 201);
  EXPECT_EQ(over.counted->delivered, 250u);
  uint32_t more = 0;
  for (;;) {
    ASSERT_EQ(over.set->fetch(&end), kQeSuccess);
    if (end) break;
    ++more;
  }
  // 250 rows less the 201 already fetched.
  EXPECT_EQ(more, 49u);
  EXPECT_EQ(over.counted->delivered, 250u);
  EXPECT_TRUE(over.set->childExhausted());
}

TEST_F(OrdinalTest, FetchAheadByNumberReadsABlockNearTheEndOfTheRecordOrStraightToFarRows) {
  FetchAheadOver over(1000);
  ASSERT_EQ(over.set->open(), kQeSuccess);
  int status = kRowBeyondEnd;
  ASSERT_EQ(over.set->getRandomRow(30, &status), kQeSuccess);
  ASSERT_EQ(status, kRowFound);
  EXPECT_EQ(numberIn(*over.set), 30);
  // A whole block was read although row 30 needed only 30 rows.
  EXPECT_EQ(over.counted->delivered, 100u);
  ASSERT_EQ(over.set->getRandomRow(450, &status), kQeSuccess);
  EXPECT_EQ(numberIn(*over.set), 450);
  // Row 450 lies more than a block past the 100 recorded, so reading stops exactly there instead
  // of at 500.
  EXPECT_EQ(over.counted->delivered, 450u);
  // Rows already read come from the record; sequential reading goes on from the row.
  ASSERT_EQ(over.set->getRandomRow(7, &status), kQeSuccess);
  EXPECT_EQ(numberIn(*over.set), 7);
  bool end = false;
  ASSERT_EQ(over.set->fetch(&end), kQeSuccess);
  EXPECT_EQ(numberIn(*over.set), 8);
  EXPECT_EQ(over.counted->delivered, 450u);
  // One past the last row: the remaining 550 must be read before the end is known.
  ASSERT_EQ(over.set->getRandomRow(1001, &status), kQeSuccess);
  EXPECT_EQ(status, kRowBeyondEnd);
  EXPECT_EQ(over.counted->delivered, 1000u);
}

TEST_F(OrdinalTest, FetchAheadOfEverythingReadsTheWholeChildAtTheFirstFetch) {
  FetchAheadOver over(250, true);
  ASSERT_EQ(over.set->open(), kQeSuccess);
  bool end = false;
  ASSERT_EQ(over.set->fetch(&end), kQeSuccess);
  EXPECT_EQ(numberIn(*over.set), 1);
  // The same child gives only 100 rows at the first fetch when the flag is left false.
  EXPECT_EQ(over.counted->delivered, 250u);
  EXPECT_TRUE(over.set->childExhausted());
  FetchAheadOver empty(0);
  ASSERT_EQ(empty.set->open(), kQeSuccess);
  ASSERT_EQ(empty.set->fetch(&end), kQeSuccess);
  EXPECT_TRUE(end);
}

}  // namespace
