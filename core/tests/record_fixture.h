// A started storage engine and record core with one document on one new
// file, records made through the storage functions, and a writer of sorted
// lists in the block-tree form the walkers read (the sorter's job in the
// program). Tests compare what record sets do with plain vectors of ids.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "key_schema.h"
#include "records/record_core.h"
#include "records/record_set.h"
#include "records/temp_list.h"
#include "storage_facade.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace tabulo::core::testing {

using Id = std::vector<uint8_t>;

inline Id IdOf(const uint8_t* key) { return Id(key, key + KeyLength(key) + 1); }
inline Id NoRecordId() { return IdOf(kNoRecordKey); }

// A record of a sorted list: its sort values (one per level) and its id.
struct SortedRecord {
  std::vector<uint16_t> values;
  Id id;
  bool operator<(const SortedRecord& other) const {
    return values != other.values ? values < other.values : KeyOrder(id.data(), other.id.data()) < 0;
  }
};

class RecordTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    StartRecordCore();
    file_ = NewFile("records.db");
    doc_.mainSlot = doc_.localSlot = doc_.scratchSlot = doc_.cacheSlot = doc_.stateSlot = file_;
  }
  void TearDown() override {
    StopRecordCore();
    StorageTest::TearDown();
  }

  // A fresh document: its own main file and scratch file (named by
  // `round`), no sets, no records.
  void UseNewFiles(int round) {
    while (doc_.firstRecordSet) {
      RecordSet* set = doc_.firstRecordSet;
      CloseRecordSet(&set);
    }
    file_ = NewFile("records" + std::to_string(round) + ".db");
    doc_ = DocRecord{};
    doc_.mainSlot = doc_.localSlot = doc_.cacheSlot = doc_.stateSlot = file_;
    doc_.scratchSlot = NewFile("scratch" + std::to_string(round) + ".db");
    allIds_.clear();
    foundIds_.clear();
  }

  // A node of the file, made when missing.
  int16_t Node(const uint8_t* key, int16_t parent = 0) {
    int16_t node = 0;
    StoreNewCursor(&node);
    EXPECT_TRUE(StoreDescendOrMake(parent ? parent : file_, key, node));
    return node;
  }

  // Creates `n` stored records under [5]; every one goes into the all-records
  // list and those `inFound` picks into the found set.
  void CreateRecords(int n, bool (*inFound)(int)) {
    int16_t records = Node(KeyOfByte(5));
    int16_t all = Node(kAllRecordsListKey);
    int16_t found = Node(kFoundSetListKey);
    for (int i = 0; i < n; ++i) {
      StoreKey id;
      EXPECT_EQ(StoreNextSerial(id, records), 0);
      ASSERT_TRUE(KeyIsSerial(id));
      const uint8_t value[] = {2, uint8_t(i >> 8), uint8_t(i)};
      EXPECT_EQ(StorePut(records, id, value), 0);
      EXPECT_EQ(StorePutKey(all, id), 0);
      allIds_.push_back(IdOf(id));
      if (inFound(i)) {
        EXPECT_EQ(StorePutKey(found, id), 0);
        foundIds_.push_back(IdOf(id));
      }
    }
    doc_.totalCount = uint32_t(allIds_.size());
    doc_.foundCount = uint32_t(foundIds_.size());
    for (int16_t node : {records, all, found}) StoreFreeCursor(node);
  }

  // A plain related-style list of ids under `listKey` in the slot.
  void WriteList(int16_t slot, const uint8_t* listKey, const std::vector<Id>& ids) {
    int16_t list = 0;
    StoreNewCursor(&list);
    ASSERT_TRUE(StoreDescendOrMake(slot, listKey, list));
    for (const Id& id : ids) EXPECT_EQ(StorePutKey(list, id.data()), 0);
    StoreFreeCursor(list);
  }

  // Writes a sorted list: blocks numbered from 1 in the order they are
  // made (the top block first), entry keys [2][hi][lo] of the sort values.
  // Answers the ids in sorted order.
  std::vector<Id> WriteSortedList(int16_t slot, const uint8_t* listKey, std::vector<SortedRecord> records) {
    std::sort(records.begin(), records.end());
    int16_t base = 0;
    StoreNewCursor(&base);
    EXPECT_TRUE(StoreDescendOrMake(slot, listKey, base));
    uint8_t nextBlock = 1;
    WriteBlock(base, &nextBlock, records, 0, nullptr);
    StoreFreeCursor(base);
    std::vector<Id> order;
    for (const SortedRecord& record : records) order.push_back(record.id);
    return order;
  }

  // The ids of a sorted list in order, read by a walker of its own.
  static std::vector<Id> SortedIds(int16_t slot, const uint8_t* sortedKey) {
    uint8_t walker = 0;
    EXPECT_TRUE(TempListAcquire(&walker));
    std::vector<Id> ids;
    StoreKey id;
    for (bool more = TempListFind(slot, sortedKey, walker, id); more; more = TempListNext(walker, 0, nullptr, id))
      ids.push_back(IdOf(id));
    TempListRelease(walker);
    return ids;
  }

  static void EntryKey(uint16_t value, uint8_t* key) {
    const uint8_t bytes[] = {3, 2, uint8_t(value >> 8), uint8_t(value)};
    std::memcpy(key, bytes, sizeof bytes);
  }

  Id Current(const RecordSet* set) {
    StoreKey key;
    RecordSetGetCurrentKey(set, key);
    return IdOf(key);
  }

  int16_t file_ = 0;
  DocRecord doc_;
  std::vector<Id> allIds_, foundIds_;

 private:
  // One block of records that agree on the values above `level`; `parent`
  // is the parent entry's path [block][entry] for blocks below the top.
  void WriteBlock(int16_t base, uint8_t* nextBlock, const std::vector<SortedRecord>& records, size_t level,
                  const uint8_t* parent) {
    StoreKey blockKey;
    KeyFromByte(blockKey, (*nextBlock)++);
    int16_t block = 0;
    StoreNewCursor(&block);
    EXPECT_TRUE(StoreDescendOrMake(base, blockKey, block));
    if (parent) {
      EXPECT_EQ(StorePut(block, kHighestBoundKey, parent), 0);
    }
    for (size_t from = 0; from < records.size();) {
      size_t to = from;
      while (to < records.size() && records[to].values[level] == records[from].values[level]) ++to;
      StoreKey entry;
      EntryKey(records[from].values[level], entry);
      std::vector<SortedRecord> group(records.begin() + long(from), records.begin() + long(to));
      if (level + 1 == records[from].values.size()) {
        int16_t groupCursor = 0;
        StoreNewCursor(&groupCursor);
        EXPECT_EQ(StorePutKey(block, entry), 0);
        EXPECT_TRUE(StoreDescendOrMake(block, entry, groupCursor));
        for (const SortedRecord& record : group) EXPECT_EQ(StorePutKey(groupCursor, record.id.data()), 0);
        StoreFreeCursor(groupCursor);
      } else {
        StoreKey child, path;
        KeyFromByte(child, *nextBlock);
        EXPECT_EQ(StorePut(block, entry, child), 0);
        KeyJoin2(path, blockKey, entry);
        WriteBlock(base, nextBlock, group, level + 1, path);
      }
      from = to;
    }
    StoreFreeCursor(block);
  }
};

}  // namespace tabulo::core::testing
