// Walkers of sorted record lists against the sorted vector the list was
// written from: order both ways, the sort level each move reports, moves
// held to a lowest level, saved positions, deleting and adding records, and
// the twelve-walker limit.
#include "records/temp_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "record_fixture.h"

namespace tabulo::core {
namespace {

using testing::Id;
using testing::IdOf;
using testing::SortedRecord;

const uint8_t kListKey[] = {2, 1, 8};

// Each test has one walker, walker_, and the list it expects as a sorted vector, sorted_.
// MakeRecords fills that vector and ExpectedLevel reads it, so MakeRecords must run before any
// expected level is asked for.
class TempLists : public testing::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_TRUE(TempListAcquire(&walker_));
  }
  void TearDown() override {
    // Tests expect TempListsInUse() to count just the walkers they took themselves, so a walker
    // must not stay taken after its test.
    TempListRelease(walker_);
    RecordTest::TearDown();
  }

  // Records over `levels` sort fields with values drawn from a few choices,
  // so that groups and blocks of every size occur.
  std::vector<SortedRecord> MakeRecords(int n, size_t levels, int spread, uint32_t seed) {
    CreateRecords(n, [](int) { return true; });
    std::mt19937 random(seed);
    std::vector<SortedRecord> records;
    for (const Id& id : allIds_) {
      SortedRecord record{{}, id};
      // A small spread gives large groups: with spread 1 the records share a single group, and
      // with 4 choices on two levels there are at most 16 groups.
      for (size_t level = 0; level < levels; ++level) record.values.push_back(uint16_t(random() % spread));
      records.push_back(record);
    }
    // The unsorted records go to WriteSortedList, and the sorted copy stays here. The tests use
    // the same index into sorted_ and into the order that WriteSortedList returns, so both must
    // agree, records with equal values included.
    sorted_ = records;
    std::sort(sorted_.begin(), sorted_.end());
    return records;
  }

  // The level a move from sorted record a to b reports.
  int16_t ExpectedLevel(size_t a, size_t b) const {
    // Levels count from 1, and the first differing value decides. With two fields, {1, 1} to {1,
    // 2} gives 2, {1, 3} to {2, 1} gives 1, and two records with equal values give 3, one more
    // than the number of fields. The result is the same in both directions.
    const auto& x = sorted_[a].values;
    const auto& y = sorted_[b].values;
    for (size_t level = 0; level < x.size(); ++level)
      if (x[level] != y[level]) return int16_t(level + 1);
    return int16_t(x.size() + 1);
  }

  uint8_t walker_ = 0;
  std::vector<SortedRecord> sorted_;
};

TEST_F(TempLists, WalksForwardAndBackwardInSortedOrderWithTheLevelThatChanged) {
  struct Case {
    int records;
    size_t levels;
    int spread;
  };
  const Case cases[] = {{1, 1, 1}, {40, 1, 5}, {120, 2, 4}, {200, 3, 3}, {90, 2, 1}, {60, 3, 8}};
  uint32_t seed = 1;
  for (const Case& c : cases) {
    // MakeRecords gives values to each id in allIds_, so the ids of the case before have to go
    // first.
    allIds_.clear();
    foundIds_.clear();
    // The seed is part of the key, so each case gets a list of its own. It is read here before the
    // next statement raises it.
    const uint8_t key[] = {3, 2, 0x20, uint8_t(seed)};
    std::vector<Id> order = WriteSortedList(file_, key, MakeRecords(c.records, c.levels, c.spread, seed++));
    StoreKey id;
    ASSERT_TRUE(TempListFind(file_, key, walker_, id));
    EXPECT_EQ(IdOf(id), order.front());
    for (size_t i = 1; i < order.size(); ++i) {
      int16_t level = 0;
      ASSERT_TRUE(TempListNext(walker_, 0, &level, id)) << i;
      EXPECT_EQ(IdOf(id), order[i]) << i;
      EXPECT_EQ(level, ExpectedLevel(i - 1, i)) << i;
    }
    // At the end the move fails without losing the place. The level pointer may be null when the
    // caller does not need the level.
    EXPECT_FALSE(TempListNext(walker_, 0, nullptr, id));
    EXPECT_EQ(IdOf(TempListState(walker_)->recordId), order.back()) << "stays on the last record";
    ASSERT_TRUE(TempListLast(file_, key, walker_, id));
    EXPECT_EQ(IdOf(id), order.back());
    for (size_t i = order.size() - 1; i > 0; --i) {
      int16_t level = 0;
      ASSERT_TRUE(TempListPrev(walker_, 0, &level, id)) << i;
      EXPECT_EQ(IdOf(id), order[i - 1]) << i;
      // The expected level takes the lower index first here too: stepping back over a boundary
      // reports the same level as stepping forward over it.
      EXPECT_EQ(level, ExpectedLevel(i - 1, i)) << i;
    }
    EXPECT_FALSE(TempListPrev(walker_, 0, nullptr, id));
    EXPECT_EQ(IdOf(TempListState(walker_)->recordId), order.front());
  }
}

TEST_F(TempLists, TwoFieldsWithThreeEqualFirstValuesReportTheFirstFieldAtTheirEnd) {
  CreateRecords(5, [](int) { return true; });
  std::vector<SortedRecord> records = {{{1, 1}, allIds_[0]}, {{1, 2}, allIds_[1]}, {{1, 3}, allIds_[2]},
                                       {{2, 1}, allIds_[3]}, {{2, 1}, allIds_[4]}};
  WriteSortedList(file_, kListKey, records);
  StoreKey id;
  int16_t level = 0;
  ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
  // The top block holds the values of the first field, and each of its entries leads to a child
  // block with the values of the second. The walker therefore stands two blocks deep even on the
  // first record.
  EXPECT_EQ(TempListState(walker_)->depth, 2) << "groups lie in the child blocks";
  ASSERT_TRUE(TempListNext(walker_, 0, &level, id));
  EXPECT_EQ(level, 2);
  ASSERT_TRUE(TempListNext(walker_, 0, &level, id));
  EXPECT_EQ(level, 2);
  ASSERT_TRUE(TempListNext(walker_, 0, &level, id));
  EXPECT_EQ(level, 1) << "the first field changed";
  EXPECT_EQ(IdOf(id), allIds_[3]);
  ASSERT_TRUE(TempListNext(walker_, 0, &level, id));
  EXPECT_EQ(level, 3) << "same group";
}

TEST_F(TempLists, MovesHeldToALowestLevelStopAtTheGroupOfThatLevel) {
  std::vector<Id> order = WriteSortedList(file_, kListKey, MakeRecords(150, 3, 3, 77));
  StoreKey id;
  // A move is refused when the level it would report is not above the lowest level. With lowest 1
  // the walk stays among records with the same first value; with lowest 3, for three fields, only
  // moves inside one group, level 4, get through. Lowest 0 refuses nothing but the end of the
  // list.
  for (int16_t lowest : {int16_t(0), int16_t(1), int16_t(2), int16_t(3)}) {
    ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
    size_t at = 0;
    while (at + 1 < order.size()) {
      int16_t level = 0;
      bool moved = TempListNext(walker_, lowest, &level, id);
      int16_t expected = ExpectedLevel(at, at + 1);
      if (expected <= lowest) {
        EXPECT_FALSE(moved) << "lowest " << lowest << " at " << at;
        // A refused move leaves the walker on its record, which is what lets the next call,
        // without a limit, carry on from the same place.
        EXPECT_EQ(IdOf(TempListState(walker_)->recordId), order[at]);
        // Past the group's end with no limit, then on.
        ASSERT_TRUE(TempListNext(walker_, 0, &level, id));
      } else {
        ASSERT_TRUE(moved) << "lowest " << lowest << " at " << at;
        EXPECT_EQ(level, expected);
      }
      ++at;
      EXPECT_EQ(IdOf(id), order[at]);
    }
  }
}

TEST_F(TempLists, GroupStartFindsTheFirstRecordOfTheGroupOfEachLevel) {
  std::vector<Id> order = WriteSortedList(file_, kListKey, MakeRecords(160, 3, 3, 41));
  uint8_t target = 0;
  // The group's start is delivered in a second walker, so the first one can go on with its walk
  // undisturbed.
  ASSERT_TRUE(TempListAcquire(&target));
  StoreKey id;
  ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
  // For each level, records of one group share one path and groups do not share paths.
  std::vector<std::map<std::string, std::vector<uint16_t>>> paths(4);
  for (size_t at = 0; at < order.size(); ++at) {
    if (at > 0) {
      ASSERT_TRUE(TempListNext(walker_, 0, nullptr, id));
    }
    for (int16_t level = 0; level <= 3; ++level) {
      StoreKey path, first;
      ASSERT_TRUE(TempListGroupStart(walker_, target, level, path, first)) << at << " level " << level;
      size_t start = at;
      // Compares the first `level` values only. At level 0 nothing is compared and any two records
      // agree, so the start runs back to record 0 and the whole list is one group.
      auto agree = [&](size_t a, size_t b) {
        return std::equal(sorted_[a].values.begin(), sorted_[a].values.begin() + level, sorted_[b].values.begin());
      };
      while (start > 0 && agree(start - 1, at)) --start;
      EXPECT_EQ(IdOf(first), order[start]) << at << " level " << level;
      std::vector<uint16_t> group(sorted_[at].values.begin(), sorted_[at].values.begin() + level);
      // emplace keeps the values already known for a path. If a second group produced the same
      // path, known->second would hold the first group's values and the comparison below would
      // fail.
      auto [known, added] = paths[size_t(level)].emplace(testing::KeyHex(path), group);
      EXPECT_EQ(known->second, group) << "one path, one group";
      // The target walks on from the group's start.
      if (start + 1 < order.size()) {
        // Finding the right record is not enough: the target must be a complete walker, able to
        // move on from the place it was given.
        ASSERT_TRUE(TempListNext(target, 0, nullptr, first));
        EXPECT_EQ(IdOf(first), order[start + 1]);
      }
    }
    EXPECT_EQ(IdOf(TempListState(walker_)->recordId), order[at]) << "the source stays";
  }
  EXPECT_EQ(paths[0].size(), 1u);
  // At level 0 no field narrows the group, so its path is the empty key.
  EXPECT_EQ(paths[0].begin()->first, "00");
  TempListRelease(target);
}

TEST_F(TempLists, APositionSavedAndRestoredIntoAnotherWalkerContinuesTheWalk) {
  std::vector<Id> order = WriteSortedList(file_, kListKey, MakeRecords(80, 2, 4, 5));
  StoreKey id;
  ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
  for (int i = 0; i < 37; ++i) ASSERT_TRUE(TempListNext(walker_, 0, nullptr, id));
  // Saving allocates the buffer, and the caller frees it with delete[]. One buffer may be restored
  // any number of times, as the calls below do.
  uint8_t* saved = nullptr;
  ASSERT_TRUE(TempListSavePosition(walker_, &saved));
  ASSERT_NE(saved, nullptr);
  uint8_t other = 0;
  ASSERT_TRUE(TempListAcquire(&other));
  EXPECT_NE(other, walker_);
  // The saved bytes name the group and the record id picks the record within it, so both are
  // needed to get back to record 37.
  ASSERT_TRUE(TempListRestorePosition(file_, kListKey, other, saved, order[37].data()));
  for (size_t i = 38; i < order.size(); ++i) {
    ASSERT_TRUE(TempListNext(other, 0, nullptr, id));
    EXPECT_EQ(IdOf(id), order[i]);
  }
  // A record of another group is not found in the saved group, though the walker is placed there.
  ASSERT_NE(sorted_[0].values, sorted_[37].values);
  bool placed = false;
  // The return value says whether the record was found, and `placed` whether the walker reached
  // the saved group. A caller can so tell a record that has gone from a group that has gone.
  EXPECT_FALSE(TempListRestorePosition(file_, kListKey, other, saved, order[0].data(), false, &placed));
  EXPECT_TRUE(placed);
  // A list that is not there is not made by restoring.
  const uint8_t missingList[] = {2, 1, 9};
  EXPECT_FALSE(TempListRestorePosition(file_, missingList, other, saved, order[37].data(), false, &placed));
  EXPECT_FALSE(placed);
  int16_t probe = Node(KeyOfByte(1));
  // Looks for the list directly in the store, because a restore that made an empty list would
  // still have returned false above.
  EXPECT_FALSE(StoreDescend(file_, missingList, probe));
  // A copy walks on from the same record.
  ASSERT_TRUE(TempListRestorePosition(file_, kListKey, other, saved, order[37].data()));
  // The source comes first and the destination second; walker_ takes over the position, and its
  // step back gives record 36.
  TempListCopy(other, walker_);
  ASSERT_TRUE(TempListPrev(walker_, 0, nullptr, id));
  EXPECT_EQ(IdOf(id), order[36]);
  TempListRelease(other);
  delete[] saved;
}

TEST_F(TempLists, DeletingTheOnlyRecordOfAGroupRemovesTheGroupAndAnEmptiedBlock) {
  CreateRecords(4, [](int) { return true; });
  std::vector<SortedRecord> records = {
      {{1, 1}, allIds_[0]}, {{1, 2}, allIds_[1]}, {{2, 5}, allIds_[2]}, {{3, 1}, allIds_[3]}};
  WriteSortedList(file_, kListKey, records);
  int16_t list = Node(kListKey);
  // The top block has number 1 and the child blocks follow in the order of the first field: value
  // 1 leads to block 2, value 2 to block 3.
  const uint8_t block1[] = {2, 1, 1}, block3[] = {2, 1, 3};
  StoreKey id, entry, path;
  ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
  ASSERT_TRUE(TempListNext(walker_, 0, nullptr, id));
  ASSERT_TRUE(TempListNext(walker_, 0, nullptr, id));
  ASSERT_EQ(IdOf(id), allIds_[2]);
  // The only record of value 2: its group, its block (number 3) and the parent entry go.
  TempListDeleteRecord(walker_, allIds_[2].data());
  // The removal goes upwards: the group was the only entry of block 3, so the block goes, and with
  // it the entry for 2 in the top block. An entry left behind would lead the walk to a block that
  // is not there.
  EXPECT_FALSE(StoreDescend(list, block3, Node(KeyOfByte(1))));
  EntryKey(2, entry);
  KeyJoin2(path, block1, entry);
  EXPECT_FALSE(StoreDescend(list, path, Node(KeyOfByte(1))));
  std::vector<Id> walked;
  // The find takes the place of the first step, so an empty or missing list runs the loop zero
  // times.
  for (bool more = TempListFind(file_, kListKey, walker_, id); more; more = TempListNext(walker_, 0, nullptr, id))
    walked.push_back(IdOf(id));
  EXPECT_EQ(walked, (std::vector<Id>{allIds_[0], allIds_[1], allIds_[3]}));
  // One record of a group of two: the group stays.
  ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
  // The block of value 1 still has the entry for 2 after this, so it stays, and the list now
  // starts at allIds_[1].
  TempListDeleteRecord(walker_, allIds_[0].data());
  EXPECT_TRUE(TempListFind(file_, kListKey, walker_, id));
  EXPECT_EQ(IdOf(id), allIds_[1]);
}

TEST_F(TempLists, RemovingTheCurrentRecordMovesToItsNeighbourAndCountsDown) {
  std::vector<Id> order = WriteSortedList(file_, kListKey, MakeRecords(30, 2, 3, 9));
  StoreKey id;
  uint32_t count = uint32_t(order.size());
  ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(TempListNext(walker_, 0, nullptr, id));
  // The walker stands on index 10. Removal takes it to the next record, index 11 in the old
  // numbering, and lowers the count from 30 to 29.
  ASSERT_TRUE(TempListRemoveCurrent(walker_, id, &count));
  EXPECT_EQ(IdOf(id), order[11]);
  EXPECT_EQ(count, order.size() - 1);
  // The vector follows each deletion by hand, so that the full walk at the end can be compared
  // with it.
  order.erase(order.begin() + 10);
  // Removing the last record goes back to the one before.
  ASSERT_TRUE(TempListLast(file_, kListKey, walker_, id));
  ASSERT_TRUE(TempListRemoveCurrent(walker_, id, &count));
  // 29 records are left at this point, and the last, index 28, has no successor; the walker steps
  // back to index 27, which is size() - 2 until pop_back runs.
  EXPECT_EQ(IdOf(id), order[order.size() - 2]);
  order.pop_back();
  ASSERT_TRUE(TempListFindAndDelete(file_, kListKey, order[5].data()));
  order.erase(order.begin() + 5);
  std::vector<Id> walked;
  for (bool more = TempListFind(file_, kListKey, walker_, id); more; more = TempListNext(walker_, 0, nullptr, id))
    walked.push_back(IdOf(id));
  EXPECT_EQ(walked, order);
  // Deleting by list key and id takes no walker from the caller. The count shows that one used on
  // the way has been given back.
  EXPECT_EQ(TempListsInUse(), 1);
  const uint8_t missingList[] = {2, 1, 9};
  EXPECT_FALSE(TempListFindAndDelete(file_, missingList, order[0].data()));
}

TEST_F(TempLists, RecordsAreAddedToTheGroupASavedPositionNames) {
  std::vector<Id> order = WriteSortedList(file_, kListKey, MakeRecords(20, 1, 4, 3));
  StoreKey id;
  ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
  uint8_t* saved = nullptr;
  ASSERT_TRUE(TempListSavePosition(walker_, &saved));
  // The id 0x7E is higher than those of the 20 records made here, so it belongs at the end of its
  // group, directly before the first record of the next.
  const uint8_t newId[] = {2, 1, 0x7E};
  ASSERT_TRUE(TempListPutRecord(file_, kListKey, saved, newId));
  std::vector<Id> walked;
  for (bool more = TempListFind(file_, kListKey, walker_, id); more; more = TempListNext(walker_, 0, nullptr, id))
    walked.push_back(IdOf(id));
  // Counts the records that share the first value. This is also the index at which the new id must
  // appear in the walk.
  size_t firstGroup = 0;
  while (firstGroup < sorted_.size() && sorted_[firstGroup].values == sorted_[0].values) ++firstGroup;
  order.insert(order.begin() + long(firstGroup), IdOf(newId));
  EXPECT_EQ(walked, order);
  uint32_t count = 0;
  ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
  const uint8_t anotherId[] = {2, 1, 0x7D};
  EXPECT_EQ(TempListAppend(walker_, anotherId, &count), 0);
  // The count is the size of the walker's group after the append: its original records, 0x7E from
  // above and 0x7D.
  EXPECT_EQ(count, firstGroup + 2);
  delete[] saved;
}

TEST_F(TempLists, TwelveWalkersAtMostAndAFullTableChangesNothing) {
  std::vector<uint8_t> taken = {walker_};
  uint8_t slot = 0;
  while (TempListAcquire(&slot)) taken.push_back(slot);
  EXPECT_EQ(taken.size(), size_t(kTempListSlots));
  EXPECT_EQ(TempListsInUse(), kTempListSlots);
  // 99 is no walker number, so it shows whether a refused call writes to its output.
  slot = 99;
  EXPECT_FALSE(TempListAcquire(&slot));
  EXPECT_EQ(slot, 99);
  TempListRelease(taken[4]);
  ASSERT_TRUE(TempListAcquire(&slot));
  EXPECT_EQ(slot, taken[4]) << "the lowest free walker";
  // Starts at 1 because taken[0] is walker_, which TearDown releases.
  for (size_t i = 1; i < taken.size(); ++i) TempListRelease(taken[i]);
  EXPECT_EQ(TempListsInUse(), 1);
}

TEST_F(TempLists, MissingEmptyAndDamagedListsGiveFalse) {
  StoreKey id;
  EXPECT_FALSE(TempListFind(file_, kListKey, walker_, id));
  // Called for its effect on the store: it makes the list's node, still without any block in it.
  Node(kListKey);
  EXPECT_FALSE(TempListFind(file_, kListKey, walker_, id)) << "no block";
  int16_t top = Node(KeyOfByte(1), Node(kListKey));
  EXPECT_FALSE(TempListLast(file_, kListKey, walker_, id)) << "empty top block";
  // A child block that does not name the entry leading to it is reported as damage.
  CreateRecords(2, [](int) { return true; });
  StoreKey entry, parentPath;
  EntryKey(1, entry);
  // A child block stores, under kHighestBoundKey, the path of the entry that leads to it: the
  // parent block's key joined with the entry. Here that is block 1, entry 1. Walkers use the name
  // to climb back and to check that they came down the right way.
  KeyJoin2(parentPath, KeyOfByte(1), entry);
  // An entry whose value is a block key leads to that child block. Entry 7 below is put without a
  // value, so its own sub-tree holds the records.
  EXPECT_EQ(StorePut(top, entry, KeyOfByte(2)), 0);
  int16_t child = Node(KeyOfByte(2), Node(kListKey));
  StoreKey seven;
  EntryKey(7, seven);
  EXPECT_EQ(StorePutKey(child, seven), 0);
  int16_t group = Node(seven, child);
  EXPECT_EQ(StorePutKey(group, allIds_[0].data()), 0);
  EXPECT_FALSE(TempListFind(file_, kListKey, walker_, id));
  EXPECT_EQ(testing::gShellRecord.engineErrors.size(), 1u);
  // Named, the list walks; losing the name on the way is damage too, and the walker stays.
  EXPECT_EQ(StorePut(child, kHighestBoundKey, parentPath), 0);
  // Cleared before each new step, so that the expected count of 1 belongs to that step alone.
  testing::gShellRecord.engineErrors.clear();
  ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
  EXPECT_EQ(IdOf(id), allIds_[0]);
  EXPECT_EQ(IgnoreMissing(StoreDelete(child, kHighestBoundKey)), kEngineNoErr);
  // The group has one record and the block one entry, so moving on means climbing to the parent by
  // the name just deleted. The move fails and reports it, and the walker keeps its record.
  EXPECT_FALSE(TempListNext(walker_, 0, nullptr, id));
  EXPECT_EQ(testing::gShellRecord.engineErrors.size(), 1u);
  EXPECT_EQ(IdOf(TempListState(walker_)->recordId), allIds_[0]);
  EXPECT_EQ(StorePut(child, kHighestBoundKey, parentPath), 0);
  // Two entries leading to one child block: the second is damage, not the same records again.
  StoreKey second;
  EntryKey(2, second);
  // Block 2 still names entry 1 as its parent. The find comes through entry 1 and succeeds; the
  // next move arrives through entry 2, and the name does not match.
  EXPECT_EQ(StorePut(top, second, KeyOfByte(2)), 0);
  testing::gShellRecord.engineErrors.clear();
  ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
  EXPECT_FALSE(TempListNext(walker_, 0, nullptr, id));
  EXPECT_EQ(testing::gShellRecord.engineErrors.size(), 1u);
  EXPECT_EQ(IdOf(TempListState(walker_)->recordId), allIds_[0]);
  // A block whose entry leads back to the block itself is damage, not an endless walk.
  EntryKey(1, entry);
  // Entry 1 of block 1 now leads to block 1. The check of the name stops the descent at the first
  // repeat, with a single report.
  EXPECT_EQ(StorePut(top, entry, KeyOfByte(1)), 0);
  testing::gShellRecord.engineErrors.clear();
  EXPECT_FALSE(TempListFind(file_, kListKey, walker_, id));
  EXPECT_EQ(testing::gShellRecord.engineErrors.size(), 1u);
}

TEST_F(TempLists, KeysTooLongForAWalkerOrASavedPositionAreRefused) {
  CreateRecords(1, [](int) { return true; });
  int16_t list = Node(kListKey);
  // A top block key of 6 bytes fits a walker but not a saved position.
  const uint8_t wideBlock[] = {6, 5, 1, 2, 3, 4, 5};
  int16_t top = Node(wideBlock, list);
  StoreKey entry;
  EntryKey(3, entry);
  // Put without a value, the entry leads straight to a group of records, so this list has one sort
  // level and no child blocks.
  EXPECT_EQ(StorePutKey(top, entry), 0);
  EXPECT_EQ(StorePutKey(Node(entry, top), allIds_[0].data()), 0);
  StoreKey id;
  ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
  uint8_t* saved = nullptr;
  EXPECT_FALSE(TempListSavePosition(walker_, &saved));
  // The refused save leaves the pointer null, so there is nothing to free.
  EXPECT_EQ(saved, nullptr);
  // A top block key longer than a walker holds.
  EXPECT_EQ(IgnoreMissing(StoreDelete(list, wideBlock)), kEngineNoErr);
  // The segment has 11 bytes and the key 12 after its length byte. The block is in the store and
  // intact; the find refuses it for its length alone, instead of cutting the key.
  const uint8_t tooWide[] = {12, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  top = Node(tooWide, list);
  EXPECT_EQ(StorePutKey(top, entry), 0);
  EXPECT_EQ(StorePutKey(Node(entry, top), allIds_[0].data()), 0);
  EXPECT_FALSE(TempListFind(file_, kListKey, walker_, id));
  // The longest entry key the store keeps fits a walker and a saved position.
  EXPECT_EQ(IgnoreMissing(StoreDelete(list, tooWide)), kEngineNoErr);
  top = Node(KeyOfByte(1), list);
  // One segment of 62 bytes, giving a length byte of 63 and 64 bytes in all. The bytes are zero
  // except the last, 0xEE, so losing or overwriting the tail would change the key.
  uint8_t longEntry[64] = {63, 62};
  longEntry[63] = 0xEE;
  EXPECT_EQ(StorePutKey(top, longEntry), 0);
  EXPECT_EQ(StorePutKey(Node(longEntry, top), allIds_[0].data()), 0);
  // Confirms that the store kept the whole entry key. Otherwise the find below would say nothing
  // about the walker's own room for it.
  ASSERT_TRUE(StoreKeyExists(top, longEntry));
  ASSERT_TRUE(TempListFind(file_, kListKey, walker_, id));
  ASSERT_TRUE(TempListSavePosition(walker_, &saved));
  EXPECT_TRUE(TempListRestorePosition(file_, kListKey, walker_, saved, allIds_[0].data()));
  delete[] saved;
}

}  // namespace
}  // namespace tabulo::core
