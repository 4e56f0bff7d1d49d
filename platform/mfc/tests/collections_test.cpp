// The pointer array and the hash maps: growth and moves, lookups, removal,
// and iteration in bucket order ((key >> 4) mod table size, newest first in
// a bucket).
#include <afxcoll.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Checks the pointer array and the two hash maps by their visible contents. P turns small numbers
// into pointer values that are stored and compared but not dereferenced, and Contents reads an
// array back as numbers. Map iteration is compared with an order worked out separately by
// ExpectedOrder, and the last test runs a map beside std::map.
void* P(UINT_PTR value) { return reinterpret_cast<void*>(value); }

std::vector<UINT_PTR> Contents(const CPtrArray& array) {
  std::vector<UINT_PTR> values;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) values.push_back(reinterpret_cast<UINT_PTR>(array.GetAt(i)));
  return values;
}

TEST(PtrArray, AddInsertRemoveKeepOrder) {
  CPtrArray array;
  for (UINT_PTR i = 1; i <= 5; ++i) EXPECT_EQ(array.Add(P(i)), static_cast<INT_PTR>(i - 1));
  array.InsertAt(1, P(9), 2);
  EXPECT_EQ(Contents(array), (std::vector<UINT_PTR>{1, 9, 9, 2, 3, 4, 5}));
  array.RemoveAt(0, 3);
  EXPECT_EQ(Contents(array), (std::vector<UINT_PTR>{2, 3, 4, 5}));
  // Index 6 lies past the 4 elements, so 4 and 5 are filled with null.
  array.SetAtGrow(6, P(7));
  EXPECT_EQ(Contents(array), (std::vector<UINT_PTR>{2, 3, 4, 5, 0, 0, 7}));
  // Inserting past the end pads as well: from size 7, slots 7 and 8 become null and the new
  // element at 9 makes 10.
  array.InsertAt(9, P(8));
  EXPECT_EQ(array.GetSize(), 10);
  EXPECT_EQ(array.GetAt(8), nullptr);
  array.SetSize(2);
  array.SetSize(4);  // elements coming back are null, not stale
  EXPECT_EQ(Contents(array), (std::vector<UINT_PTR>{2, 3, 0, 0}));
  array.FreeExtra();
  EXPECT_EQ(array.GetUpperBound(), 3);
}

TEST(PtrArray, IndexOutsideThrows) {
  CPtrArray array;
  array.Add(P(1));
  // With one element, -1 and 1 are the nearest indices outside on either side.
  for (INT_PTR index : {INT_PTR(-1), INT_PTR(1)}) {
    bool threw = false;
    try {
      array.GetAt(index);
    } catch (CException* e) {
      threw = true;
      // The exception is thrown by pointer, so the catcher must release it.
      e->Delete();
    }
    EXPECT_TRUE(threw) << index;
  }
}

TEST(PtrArray, ManyAddsGrowAndKeepEverything) {
  CPtrArray array;
  // Storing i * 3 rather than i makes each slot's value distinct from its index, so elements
  // misplaced while growing show up.
  for (UINT_PTR i = 0; i < 5000; ++i) array.Add(P(i * 3));
  ASSERT_EQ(array.GetSize(), 5000);
  for (INT_PTR i = 0; i < 5000; i += 499) EXPECT_EQ(array[i], P(static_cast<UINT_PTR>(i) * 3));
}

// The order the framework's maps iterate in, from the documented rule.
std::vector<WORD> ExpectedOrder(const std::vector<WORD>& insertion, UINT tableSize) {
  // Walking the insertions backwards gives the newest first within a bucket. Keys must be
  // distinct, as a repeated key would be listed twice here but held once by the map.
  std::vector<WORD> order;
  for (UINT bucket = 0; bucket < tableSize; ++bucket)
    for (auto it = insertion.rbegin(); it != insertion.rend(); ++it)
      if ((*it >> 4) % tableSize == bucket) order.push_back(*it);
  return order;
}

TEST(MapWordToPtr, LookupReplaceRemove) {
  CMapWordToPtr map(8);
  // The constructor's argument does not set the table size, which stays 17.
  EXPECT_EQ(map.GetHashTableSize(), 17u);
  void* value = P(99);
  EXPECT_FALSE(map.Lookup(0x8001, value));
  map.SetAt(0x8001, P(1));
  map[0x8002] = P(2);
  map.SetAt(0x8001, P(3));  // replaces
  EXPECT_EQ(map.GetCount(), 2);
  ASSERT_TRUE(map.Lookup(0x8001, value));
  EXPECT_EQ(value, P(3));
  EXPECT_TRUE(map.RemoveKey(0x8002));
  EXPECT_FALSE(map.RemoveKey(0x8002));
  EXPECT_FALSE(map.Lookup(0x8002, value));
  EXPECT_TRUE(map.RemoveKey(0x8001));
  EXPECT_TRUE(map.IsEmpty());
  // An empty map has a null start position, so an iteration loop ends before its first step.
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  map[7] = P(7);  // usable again after the last removal
  EXPECT_EQ(map.GetCount(), 1);
}

TEST(MapWordToPtr, IteratesInBucketOrderNewestFirst) {
  // With 17 buckets, 0x0000, 0x0110, 0x0111 and 0x0220 shift to 0, 17, 17 and 34 and all land in
  // bucket 0, so iteration begins 0x0220, 0x0111, 0x0110, 0x0000.
  const std::vector<WORD> keys = {0x8001, 0x0000, 0x8100, 0x0110, 0x0010, 0x1234, 0x0111, 0xA600, 0xA601, 0x0220};
  for (UINT tableSize : {17u, 5u}) {
    CMapWordToPtr map(3);
    // The size is set while the map is still empty, since a key's bucket depends on it.
    map.InitHashTable(tableSize);
    for (WORD key : keys) map[key] = P(key + 1u);
    std::vector<WORD> order;
    POSITION position = map.GetStartPosition();
    while (position != nullptr) {
      WORD key;
      void* value;
      map.GetNextAssoc(position, key, value);
      EXPECT_EQ(value, P(key + 1u));
      order.push_back(key);
    }
    EXPECT_EQ(order, ExpectedOrder(keys, tableSize)) << tableSize;
  }
}

TEST(MapPtrToPtr, AgreesWithAStandardMapUnderChurn) {
  CMapPtrToPtr map;
  std::map<UINT_PTR, UINT_PTR> model;
  UINT_PTR seed = 12345;
  for (int step = 0; step < 3000; ++step) {
    seed = seed * 1103515245 + 12345;
    // Gives one of 400 keys, 16 apart from 0x1000 to 0x28F0. So few keys over 3000 steps make
    // replacements and removals of present keys frequent, and the spacing gives each key its own
    // value after the shift by 4.
    UINT_PTR key = (seed >> 8) % 400 * 16 + 0x1000;
    if ((seed >> 4) % 3 == 0) {
      // Both sides must agree on whether the key was there, so removing an absent key is tested
      // too.
      EXPECT_EQ(map.RemoveKey(P(key)) != 0, model.erase(key) == 1);
    } else {
      map[P(key)] = P(seed);
      model[key] = seed;
    }
  }
  EXPECT_EQ(map.GetCount(), static_cast<INT_PTR>(model.size()));
  for (const auto& entry : model) {
    void* value = nullptr;
    ASSERT_TRUE(map.Lookup(P(entry.first), value));
    EXPECT_EQ(value, P(entry.second));
  }
}

}  // namespace
