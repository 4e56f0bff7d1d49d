// Sorting fixed-length records: order and stability against std::stable_sort,
// equal leading keys, own comparisons and records across many blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "qe_sort.h"

namespace {

// Sorts random rows with QeSort and with std::stable_sort and expects the same sequence. Rows are
// packed into 9-byte records: one key byte, a signed key of four bytes and the arrival number. The
// arrival number is not a key, so it reveals whether equal rows kept their order. A second test
// covers an empty sorter, adding after sorting, and reset.
struct Row {
  unsigned char first;   // key 1, bytewise
  int32_t second;        // key 2, compared as a signed number by a callback
  uint32_t arrival;
};

// Receives whole records, not key positions, and so adds the key's offset of 1 itself. The count
// in the context proves that the sorter passes the pointer through.
int16_t compareSecond(void* context, const void* left, const void* right) {
  ++*static_cast<int*>(context);
  int32_t a, b;
  // The number starts at an odd offset in the record, so it is copied out rather than read through
  // an int pointer.
  std::memcpy(&a, static_cast<const unsigned char*>(left) + 1, 4);
  std::memcpy(&b, static_cast<const unsigned char*>(right) + 1, 4);
  return static_cast<int16_t>(a < b ? -1 : (a > b ? 1 : 0));
}

}  // namespace

TEST(QeSort, AgreesWithStableSortAndCountsEqualKeys) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(22124);
  std::vector<Row> rows;
  for (uint32_t i = 0; i < 20000; ++i)
    rows.push_back({static_cast<unsigned char>(random() % 5), static_cast<int32_t>(random() % 7) - 3, i});
  int calls = 0;
  QeSort sort(9);
  ASSERT_TRUE(sort.addKey(0, 1));
  ASSERT_TRUE(sort.addKey(1, 4, compareSecond, &calls));
  for (const Row& row : rows) {
    unsigned char* slot = sort.newRecord();
    ASSERT_NE(slot, nullptr);
    slot[0] = row.first;
    std::memcpy(slot + 1, &row.second, 4);
    std::memcpy(slot + 5, &row.arrival, 4);
  }
  EXPECT_EQ(sort.recordCount(), rows.size());
  std::vector<Row> expected = rows;
  std::stable_sort(expected.begin(), expected.end(), [](const Row& a, const Row& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });
  for (size_t i = 0; i < expected.size(); ++i) {
    int equal = -1;
    const unsigned char* record = sort.getSortedWithCompare(&equal);
    ASSERT_NE(record, nullptr);
    uint32_t arrival;
    std::memcpy(&arrival, record + 5, 4);
    ASSERT_EQ(arrival, expected[i].arrival) << i;
    int wanted = 0;
    // The count tells how many leading keys equal those of the previous record: (2,1) after (2,0)
    // gives 1, (2,1) after (2,1) gives 2, and the first record gives 0.
    if (i > 0 && expected[i - 1].first == expected[i].first) wanted = expected[i - 1].second == expected[i].second ? 2 : 1;
    ASSERT_EQ(equal, wanted) << i;
  }
  EXPECT_EQ(sort.getSorted(), nullptr);
  EXPECT_GT(calls, 0);
  sort.rewind();
  EXPECT_NE(sort.getSorted(), nullptr);
}

TEST(QeSort, EmptyAndReset) {
  QeSort sort(4);
  // Offset 2 plus length 3 is 5, one more than the record length.
  EXPECT_FALSE(sort.addKey(2, 3));  // past the record
  EXPECT_EQ(sort.getSorted(), nullptr);
  std::memcpy(sort.newRecord(), "bbbb", 4);
  std::memcpy(sort.newRecord(), "aaaa", 4);
  ASSERT_TRUE(sort.addKey(0, 4));
  EXPECT_EQ(std::memcmp(sort.getSorted(), "aaaa", 4), 0);
  std::memcpy(sort.newRecord(), "0000", 4);  // a new record sorts again
  EXPECT_EQ(std::memcmp(sort.getSorted(), "0000", 4), 0);
  sort.reset();
  EXPECT_EQ(sort.recordCount(), 0u);
  EXPECT_EQ(sort.getSorted(), nullptr);
}
