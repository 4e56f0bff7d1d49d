// Item lists: entry records against those python's struct packed, adding,
// finding and removing items, type keys, and refused damaged entries.
#include "catalog/item_list.h"

#include <gtest/gtest.h>

#include "catalog_entry_cases.h"
#include "test_support.h"
#include "values/global_memory.h"

namespace tabulo::core {
namespace {

using testing::Hex;

// Exercises the item list and its packed entry record on plain memory. Lists are built from
// reference cases or by hand, given their size and checksum, written to bytes and read back, and
// the fields compared on both sides. ItemListComputeSize runs before a list is written or its
// checksum is read. A list that took in blocks is disposed at the end, while one read from an
// entry carries types and sizes but no data. The later tests pin down the limits: one item per
// type, a fixed maximum of items, and damaged entries that leave an empty list.
TEST(ItemLists, EntryRecordsMatchTheIndependentlyPackedOnes) {
  auto cases = testing::ReadCatalogEntryCases();
  ASSERT_GE(cases.size(), 5u);
  for (const auto& c : cases) {
    ItemList list = testing::ItemListFor(c);
    ASSERT_EQ(list.itemCount, c.items.size());
    ItemListComputeSize(&list);
    EXPECT_EQ(list.useCount, 1u);
    EXPECT_EQ(list.layoutUseCount, 0u);
    EXPECT_EQ(list.changeCount, 0u);
    // The counts were just checked at 1, 0 and 0 after the size computation; the case's own values
    // replace them now so that the record carries numbers worth comparing.
    list.useCount = c.useCount;
    list.layoutUseCount = c.layoutUseCount;
    list.changeCount = uint16_t(c.changeCount);
    uint8_t entry[kEntryRecordLimit];
    int length = ItemListToEntry(&list, entry);
    EXPECT_EQ(Hex(entry, size_t(length)), c.entryHex);
    EXPECT_EQ(entry[0], length - 1) << "the record is its own length-prefixed value";

    ItemList back;
    ASSERT_TRUE(ItemListFromEntry(entry, length, &back));
    EXPECT_EQ(back.checksum, list.checksum);
    EXPECT_EQ(back.useCount, c.useCount);
    EXPECT_EQ(back.layoutUseCount, c.layoutUseCount);
    EXPECT_EQ(back.changeCount, c.changeCount);
    ASSERT_EQ(back.itemCount, list.itemCount);
    uint32_t total = 0;
    for (int i = 0; i < back.itemCount; ++i) {
      EXPECT_EQ(back.items[i].type, c.items[size_t(i)].first);
      EXPECT_EQ(back.items[i].size, c.items[size_t(i)].second.size());
      // The entry stores only type and size for an item, so a list read back has nothing to
      // dispose.
      EXPECT_EQ(back.items[i].data, nullptr);
      total += back.items[i].size;
    }
    EXPECT_EQ(ItemListTotalSize(&back), total);
    ItemListDispose(&list);
  }
}

// The record is 18 fixed bytes plus 8 per item: 18 + 8 * 3 = 42 bytes, of which the first holds
// the 41 that follow it.
TEST(ItemLists, ThreeItemsGiveLengthByte41Followed41Bytes) {
  auto cases = testing::ReadCatalogEntryCases();
  ASSERT_FALSE(cases.empty());
  ASSERT_EQ(cases[0].items.size(), 3u);
  ItemList list = testing::ItemListFor(cases[0]);
  ItemListComputeSize(&list);
  uint8_t entry[kEntryRecordLimit];
  EXPECT_EQ(ItemListToEntry(&list, entry), 42);
  EXPECT_EQ(entry[0], 41);
  ItemListDispose(&list);
}

TEST(ItemLists, AddFindRemoveKeepOrderAndFlags) {
  ItemList list;
  ItemListClear(&list);
  // True here does not mean that an item was stored, only that the call did not fail.
  EXPECT_TRUE(ItemListAdd(&list, FourCharCode("NULL"), nullptr, false));
  EXPECT_EQ(list.itemCount, 0) << "a null block adds nothing";
  XHandle a = _XNewHandle(3), c = _XNewHandle(1);
  GlobalMemory b = engine::NewGlobalMemory(5);
  std::memcpy(engine::LockGlobalMemory(b), "GLOBL", 5);
  engine::UnlockGlobalMemory(b);
  std::memcpy(*a, "abc", 3);
  (*c)[0] = 'z';
  ASSERT_TRUE(ItemListAdd(&list, FourCharCode("AAAA"), a, false));
  // The last argument marks the block as global memory instead of a handle; it is kept per item in
  // list.global.
  ASSERT_TRUE(ItemListAdd(&list, FourCharCode("BBBB"), b, true));
  ASSERT_TRUE(ItemListAdd(&list, FourCharCode("CCCC"), c, false));
  // The refused handle is still held by the list as AAAA, so nothing has to be released here.
  EXPECT_FALSE(ItemListAdd(&list, FourCharCode("BBBB"), a, false)) << "one item per type";
  EXPECT_EQ(ItemListFind(&list, FourCharCode("BBBB")), b);
  EXPECT_EQ(ItemListFind(&list, FourCharCode("DDDD")), nullptr);
  ItemListComputeSize(&list);
  // Each item adds its byte count and the sum of its bytes: 297 for "abc", 373 for "GLOBL" and 123
  // for "z", 793 together.
  uint32_t expected = 3 + 'a' + 'b' + 'c' + 5 + 'G' + 'L' + 'O' + 'B' + 'L' + 1 + 'z';
  EXPECT_EQ(list.checksum, expected) << "global blocks count like handles";
  EXPECT_EQ(list.headerLength, 17 + 8 * 3);

  // Removing closes the gap but does not free the block, which is why the test disposes of a
  // itself below.
  ItemListRemove(&list, FourCharCode("AAAA"));
  ASSERT_EQ(list.itemCount, 2);
  EXPECT_EQ(list.items[0].type, FourCharCode("BBBB"));
  EXPECT_EQ(list.global[0], 1) << "the flag moves with its item";
  EXPECT_EQ(list.items[1].type, FourCharCode("CCCC"));
  EXPECT_EQ(list.global[1], 0);
  XDisposeHandle(a);
  ItemListDispose(&list);
  EXPECT_EQ(list.items[0].data, nullptr);
  EXPECT_EQ(list.items[1].data, nullptr);
}

TEST(ItemLists, AThirteenthItemIsRefused) {
  ItemList list;
  ItemListClear(&list);
  char type[5] = "T@@@";
  for (int i = 0; i < kItemListLimit; ++i) {
    // The types run TA@@, TB@@ and so on. They must differ, as a repeated type would be refused
    // before the limit is reached.
    type[1] = char('A' + i);
    ASSERT_TRUE(ItemListAdd(&list, FourCharCode(type), _XNewHandle(1), false));
  }
  XHandle extra = _XNewHandle(1);
  EXPECT_FALSE(ItemListAdd(&list, FourCharCode("XTRA"), extra, false));
  EXPECT_EQ(list.itemCount, kItemListLimit);
  // A refused block stays with the caller.
  XDisposeHandle(extra);
  ItemListDispose(&list);
}

// Expected keys start with their length byte. Known types shorten to two bytes, while others
// become 04 and the four characters as they stand; case counts, so "pict" does not get the short
// key of "PICT".
TEST(ItemLists, TypeKeys) {
  struct Case {
    const char* type;
    const char* key;
  } cases[] = {{"PICT", "020102"}, {"EPS ", "020103"}, {"META", "020104"}, {"moov", "020105"},
               {"snd ", "020106"}, {"PATH", "020107"}, {"QVRL", "05045156524C"}, {"pict", "050470696374"}};
  for (const Case& c : cases) {
    StoreKey key;
    ItemTypeKey(FourCharCode(c.type), key);
    EXPECT_EQ(testing::KeyHex(key), c.key) << c.type;
  }
}

TEST(ItemLists, DamagedEntriesAreRefused) {
  // A well-formed one-item entry, then damaged copies of it.
  const uint8_t good[26] = {25, 0, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 'T', 'E', 'X', 'T', 0, 0, 0, 3};
  ItemList list;
  ASSERT_TRUE(ItemListFromEntry(good, 26, &list));
  EXPECT_EQ(list.items[0].size, 3u);
  struct Damage {
    int offset;
    uint8_t value;
    int length;
  } damages[] = {{0, 24, 26}, {1, 1, 26}, {17, 2, 26}, {16, 1, 26}, {0, 25, 18}};
  // In turn: a length byte that disagrees with the length, a changed byte 1, a count of 2 with
  // room for one item, a changed byte 16, and an intact entry cut to 18 bytes, before its item.
  // The first round starts with the one item of the good entry, so a refusal has to empty the
  // list.
  for (const Damage& d : damages) {
    uint8_t bad[26];
    std::memcpy(bad, good, 26);
    bad[d.offset] = d.value;
    EXPECT_FALSE(ItemListFromEntry(bad, d.length, &list)) << d.offset;
    EXPECT_EQ(list.itemCount, 0);
  }
  uint8_t thirteen[kEntryRecordLimit + 8] = {};
  // Length byte 121 and length 122 both fit 13 items, so the refusal does not come from a length
  // mismatch.
  thirteen[0] = uint8_t(17 + 8 * 13);
  thirteen[17] = 13;
  EXPECT_FALSE(ItemListFromEntry(thirteen, 18 + 8 * 13, &list));
}

}  // namespace
}  // namespace tabulo::core
