// The tree against std::multimap under random inserts and removals, its
// iterators, and the sorted array's deferred sort and duplicate removal.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "qe_sorted_array.h"
#include "qe_tree.h"

namespace {

// Keys are 4-byte big-endian numbers so that bytewise order is numeric order.
void putKey(unsigned char* key, uint32_t value) {
  // Checks ordering, duplicates and removal in two ordered containers. The tree is driven with
  // random operations beside a standard multimap and then compared entry by entry, followed by
  // small fixed cases for seeking, uniqueness and a custom order. The array test tags equal values
  // with their arrival position so that a change in their order shows.
  for (int i = 0; i < 4; ++i) key[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

uint32_t getKey(const unsigned char* key) {
  // The inverse of putKey: the bytes 0, 0, 1, 2 give 256 + 2 = 258.
  return static_cast<uint32_t>(key[0]) << 24 | static_cast<uint32_t>(key[1]) << 16 |
         static_cast<uint32_t>(key[2]) << 8 | key[3];
}

int descending(const void* left, const void* right, size_t length, void*) {
  // Swapping the sign of the bytewise result puts larger keys first.
  return -std::memcmp(left, right, length);
}

class Number : public QeObject {
 public:
  Number(int value, int tag) : value(value), tag(tag) {}
  // The tag takes no part, so numbers of equal value count as duplicates whatever their tags.
  int compare(const QeObject& other) const override {
    int theirs = static_cast<const Number&>(other).value;
    return value < theirs ? -1 : (value > theirs ? 1 : 0);
  }
  int value;
  int tag;
};

}  // namespace

TEST(QeTree, AgreesWithMultimap) {
  QeTree tree(4, 2);
  std::multimap<uint32_t, uint16_t> oracle;
  // The fixed seed makes every run perform the same operations.
  std::mt19937 random(21101);
  for (int step = 0; step < 3000; ++step) {
    // With 200 keys and 4 data values over 3000 steps, duplicate keys and repeated pairs are sure
    // to occur.
    uint32_t keyValue = random() % 200;
    auto dataValue = static_cast<uint16_t>(random() % 4);
    unsigned char key[4];
    putKey(key, keyValue);
    // About two steps in three insert, so the containers grow while removals go on.
    if (random() % 3 != 0) {
      ASSERT_TRUE(tree.insert(key, &dataValue));
      oracle.emplace(keyValue, dataValue);
    } else {
      bool inOracle = false;
      // Equal keys stand in insertion order here, so the first match is the same entry that the
      // tree removes; erasing another one could upset the final order check.
      for (auto range = oracle.equal_range(keyValue); range.first != range.second; ++range.first) {
        if (range.first->second == dataValue) {
          oracle.erase(range.first);
          inOracle = true;
          break;
        }
      }
      EXPECT_EQ(tree.remove(key, &dataValue), inOracle);
    }
  }
  ASSERT_EQ(tree.count(), oracle.size());
  QeTreeIterator iterator(tree);
  auto expected = oracle.begin();
  for (bool more = iterator.first(); more; more = iterator.next(), ++expected) {
    ASSERT_NE(expected, oracle.end());
    EXPECT_EQ(getKey(iterator.key()), expected->first);
    uint16_t data;
    std::memcpy(&data, iterator.data(), 2);
    EXPECT_EQ(data, expected->second);  // duplicates keep their arrival order, as multimap does
  }
  // Reaching the end together shows that the iterator left out no entry.
  EXPECT_EQ(expected, oracle.end());
}

TEST(QeTree, SeekFindUniqueAndRemoveWhileIterating) {
  QeTree tree(4, 4, nullptr, nullptr, true);
  unsigned char key[4];
  for (uint32_t k : {10u, 20u, 30u, 40u}) {
    putKey(key, k);
    uint32_t data = k * 2;
    ASSERT_TRUE(tree.insert(key, &data));
  }
  putKey(key, 20);
  uint32_t data = 0;
  // The refused insert must leave the stored data alone: the lookup below gives 40 from the first
  // insert, not 0.
  EXPECT_FALSE(tree.insert(key, &data));
  EXPECT_TRUE(tree.find(key, &data));
  EXPECT_EQ(data, 40u);
  putKey(key, 25);
  EXPECT_FALSE(tree.find(key, &data));
  QeTreeIterator iterator(tree);
  // 25 is absent, so the iterator lands on the next larger key, 30.
  ASSERT_TRUE(iterator.seek(key));
  EXPECT_EQ(getKey(iterator.key()), 30u);
  EXPECT_TRUE(iterator.removeCurrent());
  EXPECT_EQ(getKey(iterator.key()), 40u);
  // 40 was the last entry: it is removed, and false reports the end. 10 and 20 remain.
  EXPECT_FALSE(iterator.removeCurrent());
  EXPECT_TRUE(iterator.atEnd());
  EXPECT_EQ(tree.count(), 2u);
  putKey(key, 99);
  EXPECT_FALSE(iterator.seek(key));
}

TEST(QeTree, OwnComparison) {
  QeTree tree(4, 0, descending);
  unsigned char key[4];
  for (uint32_t k : {5u, 50u, 7u}) {
    putKey(key, k);
    // With a data length of 0 the null pointer is not read.
    tree.insert(key, nullptr);
  }
  QeTreeIterator iterator(tree);
  ASSERT_TRUE(iterator.first());
  EXPECT_EQ(getKey(iterator.key()), 50u);
  iterator.next();
  EXPECT_EQ(getKey(iterator.key()), 7u);
}

TEST(QeSortedArray, DeferredSortIsStableAndDuplicatesGo) {
  QeSortedArray array(true);
  const int values[] = {3, 1, 3, 2, 1, 3};
  for (int i = 0; i < 6; ++i) array.add(std::make_unique<Number>(values[i], i));
  EXPECT_EQ(static_cast<Number*>(array.at(0))->value, 3);  // arrival order while deferred
  array.setDeferredSort(false);
  // Sorted values are 1, 1, 2, 3, 3, 3; within equal values the tags rise, as they arrived.
  const int sortedTags[] = {1, 4, 3, 0, 2, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<Number*>(array.at(i))->tag, sortedTags[i]) << i;
  // One 1 and two 3s go; the first arrival of each value stays, so the 3 left has tag 0.
  EXPECT_EQ(array.removeDuplicates(), 3u);
  ASSERT_EQ(array.count(), 3u);
  EXPECT_EQ(static_cast<Number*>(array.at(2))->tag, 0);
  array.add(std::make_unique<Number>(2, 9));
  // The values are now 1, 2, 2, 3, and the new 2 stands at index 2.
  EXPECT_EQ(static_cast<Number*>(array.at(2))->tag, 9);  // sorted mode: behind its equals
  EXPECT_EQ(array.at(7), nullptr);
}
