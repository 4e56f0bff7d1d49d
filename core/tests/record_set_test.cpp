// Record sets over records created through the storage functions: positions,
// counts and current-record moves against a plain vector of the list's ids,
// the table's limit, and where walks to an index start.
#include "records/record_set.h"

#include <gtest/gtest.h>

#include <vector>

#include "key_schema.h"
#include "record_fixture.h"
#include "storage_facade.h"

namespace tabulo::core {
namespace {

using testing::Id;
using testing::IdOf;

// Compares record sets with plain vectors of ids: a set's position is 1-based, so position p must
// show model[p - 1], and 0 means that no position is known or exists. Tests create records, open
// sets on a list key, move them by index, key or steps, and check current record, position and
// count together. Some change the stored list or a document counter directly to see what a set
// keeps cached and what it counts again. Sets occupy a table of fixed size and a chain on the
// document, so each test closes what it opens.
class RecordSets : public testing::RecordTest {
 protected:
  static Id NoRecord() { return testing::NoRecordId(); }
};

// The index is 0-based, so foundIds_[k] is allIds_[3 * k]; tests below rely on this when they
// compare positions in the two lists.
bool EveryThird(int i) { return i % 3 == 0; }
bool All(int) { return true; }

TEST_F(RecordSets, GoToIndexReachesEachRecordOfTheModelFromAnyStart) {
  CreateRecords(200, EveryThird);
  for (const uint8_t* listKey : {kAllRecordsListKey, kFoundSetListKey}) {
    // Compares pointers, not key bytes, which works because the loop variable holds one of these
    // same two pointers.
    const std::vector<Id>& model = listKey == kAllRecordsListKey ? allIds_ : foundIds_;
    RecordSet* set = nullptr;
    ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, listKey, false, &set));
    EXPECT_EQ(RecordSetCount(set), model.size());
    const int32_t n = int32_t(model.size());
    // Each walk starts where the last one ended, which mixes long jumps with short ones. For 200
    // records the targets are 1, 200, 2, 199, 100, 97, 7, 180, 1, 200. The list needs more than 20
    // records for n - 20 to be a valid index; the found set has 67.
    for (int32_t index : {1, n, 2, n - 1, n / 2, n / 2 - 3, 7, n - 20, 1, n}) {
      ASSERT_TRUE(RecordSetGoToIndex(set, index)) << index;
      EXPECT_EQ(Current(set), model[size_t(index - 1)]) << index;
      EXPECT_EQ(RecordSetGetPosition(set), index);
    }
    CloseRecordSet(&set);
    EXPECT_EQ(set, nullptr);
  }
}

TEST_F(RecordSets, PositionOfARecordGivenByKeyIsCountedInTheList) {
  CreateRecords(60, EveryThird);
  RecordSet* set = nullptr;
  // First, sixth and last of the 20 found records, which should count as positions 1, 6 and 20.
  for (size_t i : {size_t(0), size_t(5), foundIds_.size() - 1}) {
    ASSERT_TRUE(OpenRecordSetAt(&doc_, foundIds_[i].data(), kFoundSetListKey, false, &set));
    EXPECT_EQ(RecordSetGetPosition(set), int32_t(i + 1));
    CloseRecordSet(&set);
  }
  // A stored record outside the found set has no position there.
  ASSERT_TRUE(OpenRecordSetAt(&doc_, allIds_[1].data(), kFoundSetListKey, false, &set));
  EXPECT_EQ(RecordSetGetPosition(set), 0);
  // False means that the record is not in the set's list. The next call succeeds because
  // allIds_[3] is foundIds_[1], hence position 2.
  EXPECT_FALSE(RecordSetGoToKey(set, allIds_[2].data()));
  EXPECT_TRUE(RecordSetGoToKey(set, allIds_[3].data()));
  EXPECT_EQ(RecordSetGetPosition(set), 2);
  EXPECT_FALSE(RecordSetGoToKey(set, nullptr));
  EXPECT_EQ(Current(set), NoRecord());
  EXPECT_EQ(RecordSetGetPosition(set), 0);
  CloseRecordSet(&set);
}

TEST_F(RecordSets, IndexOutsideTheListGivesTheNoRecordKey) {
  CreateRecords(10, All);
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 4, kAllRecordsListKey, false, &set));
  EXPECT_EQ(Current(set), allIds_[3]);
  for (int32_t index : {0, -1, 11}) {
    // Back to a real record in each round, so that the no-record key seen below comes from this
    // index and is not left over from the one before.
    ASSERT_TRUE(RecordSetGoToIndex(set, 4));
    EXPECT_FALSE(RecordSetGoToIndex(set, index)) << index;
    EXPECT_EQ(Current(set), NoRecord()) << index;
    EXPECT_EQ(RecordSetGetPosition(set), 0) << index;
  }
  CloseRecordSet(&set);
}

TEST_F(RecordSets, UncountedListIsCountedOnceAndAShortListKeepsTheCurrentRecord) {
  CreateRecords(12, All);
  // A related list of five records in the scratch slot; the document keeps no counter for it.
  const uint8_t relatedKey[] = {7, 1, 15, 1, 1, 2, 0, 9};
  int16_t related = Node(relatedKey);
  // Takes allIds_[0], [2], [4], [6] and [8], so index 3 of this list is allIds_[4].
  for (int i = 0; i < 5; ++i) EXPECT_EQ(StorePutKey(related, allIds_[size_t(i * 2)].data()), 0);
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, relatedKey, false, &set));
  EXPECT_EQ(set->listSlot, doc_.scratchSlot);
  // 0 stands for not counted yet; the first RecordSetCount call counts the list and stores the
  // result in the set.
  EXPECT_EQ(set->count, 0u);
  EXPECT_EQ(RecordSetCount(set), 5u);
  EXPECT_EQ(set->count, 5u);
  ASSERT_TRUE(RecordSetGoToIndex(set, 3));
  EXPECT_EQ(Current(set), allIds_[4]);
  set->count = 0;  // count unknown again: the walk itself finds the list too short
  // With a known count, an index past the end gives the no-record key. Here the walk runs out of
  // records instead, and the set stays on record 3.
  EXPECT_FALSE(RecordSetGoToIndex(set, 6));
  EXPECT_EQ(Current(set), allIds_[4]);
  EXPECT_EQ(RecordSetGetPosition(set), 3);
  CloseRecordSet(&set);
}

TEST_F(RecordSets, AnotherListIsCountedAfresh) {
  CreateRecords(12, All);
  const uint8_t fiveKey[] = {4, 1, 15, 1, 41}, threeKey[] = {4, 1, 15, 1, 42};
  WriteList(file_, fiveKey, {allIds_[0], allIds_[1], allIds_[2], allIds_[3], allIds_[4]});
  WriteList(file_, threeKey, {allIds_[0], allIds_[5], allIds_[6]});
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 4, fiveKey, false, &set));
  EXPECT_EQ(RecordSetCount(set), 5u);
  // A block for the list change below to drop; setting the same key again must not count as a
  // change.
  set->savedTempPosition = new uint8_t[kTempPositionBytes]();
  ASSERT_TRUE(RecordSetSetListKey(set, fiveKey));
  EXPECT_EQ(RecordSetGetPosition(set), 4) << "the same list changes nothing";
  // A real change of list discards the count, position and saved walk position, all of which
  // described the old list.
  ASSERT_TRUE(RecordSetSetListKey(set, threeKey));
  EXPECT_EQ(RecordSetCount(set), 3u);
  EXPECT_EQ(set->savedTempPosition, nullptr);
  EXPECT_EQ(RecordSetGetPosition(set), 0) << "record 4 is not in the new list";
  EXPECT_FALSE(RecordSetGoToIndex(set, 4));
  // A key of 16 bytes after the length byte. It is refused, and the set goes on with its
  // three-record list.
  const uint8_t tooLong[] = {16, 1, 15, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_FALSE(RecordSetSetListKey(set, tooLong));
  EXPECT_EQ(RecordSetCount(set), 3u);
  CloseRecordSet(&set);
}

TEST_F(RecordSets, MoveByStepsLikeTheModelAndStopsAtTheEnds) {
  CreateRecords(30, All);
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 10, kAllRecordsListKey, false, &set));
  struct Move {
    int32_t steps;
    // True only if every step was taken. A move that stops early at an end still changes the
    // record but reports false.
    bool result;
    int32_t position;
  };
  // The moves run one after another from position 10. The last asks for 10 steps from 27, takes
  // the 3 there are and stops at 30 with false, while 1 step from 30 moves nothing.
  const Move moves[] = {{1, true, 11}, {5, true, 16}, {-15, true, 1}, {-1, false, 1},
                        {29, true, 30}, {1, false, 30}, {-3, true, 27}, {10, false, 30}};
  for (const Move& move : moves) {
    EXPECT_EQ(RecordSetMoveBy(set, move.steps), move.result) << move.steps;
    EXPECT_EQ(RecordSetGetPosition(set), move.position) << move.steps;
    EXPECT_EQ(Current(set), allIds_[size_t(move.position - 1)]) << move.steps;
  }
  CloseRecordSet(&set);
}

TEST_F(RecordSets, WalkFromARecordRemovedFromTheListReachesItsNeighbours) {
  CreateRecords(10, All);
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 5, kAllRecordsListKey, false, &set));
  int16_t all = Node(kAllRecordsListKey);
  // Only the list entry goes; the set still holds the key of allIds_[4]. The walk finds its place
  // by key order, so one step forward gives allIds_[5], with no record skipped.
  ASSERT_TRUE(StoreDelete(all, allIds_[4].data()).removed);
  ASSERT_TRUE(RecordSetMoveBy(set, 1));
  EXPECT_EQ(Current(set), allIds_[5]);
  ASSERT_TRUE(RecordSetGoToKey(set, allIds_[5].data()));
  ASSERT_TRUE(StoreDelete(all, allIds_[5].data()).removed);
  // Both allIds_[4] and allIds_[5] have now left the list, so the nearest record before the
  // current key is allIds_[3].
  ASSERT_TRUE(RecordSetMoveBy(set, -1));
  EXPECT_EQ(Current(set), allIds_[3]);
  CloseRecordSet(&set);
}

// Needs no document: the plan is worked out from three numbers alone.
TEST(IndexWalkPlan, StartsAtTheCheapestOfFirstLastAndCurrentRecord) {
  struct Case {
    int32_t position;
    uint32_t count;
    int32_t index;
    WalkStart start;
    // Signed steps from the chosen start: index - 1 from the first record, index - count from the
    // last, index - position from the current one.
    int32_t steps;
  };
  // The rows fit a rule in which one step backwards weighs as much as 60 forwards. That is why 500
  // to 510 stays with the current record, 10 cheap steps, while 100 to 95 goes forward from the
  // first record rather than 5 back. A position or count of 0 rules out the start that depends on
  // it.
  const Case cases[] = {
      {1000, 1000, 995, WalkStart::kCurrent, -5},  // 995 is not below 60 x 5
      {100, 1000, 95, WalkStart::kFirst, 94},      // 95 is below 60 x 5
      {10, 1000, 999, WalkStart::kLast, -1},       // 60 x 1 is below 989
      {0, 1000, 500, WalkStart::kFirst, 499},      // position not known
      {10, 0, 999, WalkStart::kCurrent, 989},      // count not known
      {500, 1000, 510, WalkStart::kCurrent, 10},
      {500, 1000, 500, WalkStart::kCurrent, 0},
      {10, 1000, 983, WalkStart::kCurrent, 973},   // 60 x 17 is not below 973
      {10, 1000, 984, WalkStart::kLast, -16},      // 60 x 16 is below 974
  };
  for (const Case& c : cases) {
    IndexWalk walk = PlanIndexWalk(c.position, c.count, c.index);
    EXPECT_EQ(walk.start, c.start) << c.position << " -> " << c.index;
    EXPECT_EQ(walk.steps, c.steps) << c.position << " -> " << c.index;
  }
}

TEST_F(RecordSets, TheTableHoldsAFixedNumberOfSets) {
  std::vector<RecordSet*> sets(kRecordSetLimit, nullptr);
  // Iterates by reference so that each opened pointer lands in the vector and can be closed later.
  for (RecordSet*& set : sets) ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kAllRecordsListKey, false, &set));
  EXPECT_EQ(RecordSetOpenCount(), kRecordSetLimit);
  RecordSet* extra = nullptr;
  EXPECT_FALSE(OpenRecordSetAt(&doc_, nullptr, kFoundSetListKey, false, &extra));
  EXPECT_EQ(extra, nullptr);
  // The refused open must not have taken over an entry: every set still has the all-records key,
  // not the found-set key asked for.
  for (RecordSet* set : sets) EXPECT_TRUE(KeyCompare(set->listKey, kAllRecordsListKey));
  // Frees one entry, which lets the next open succeed. It also leaves a null in the vector, which
  // the closing loop below passes to CloseRecordSet again.
  CloseRecordSet(&sets[40]);
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFoundSetListKey, false, &extra));
  EXPECT_EQ(RecordSetOpenCount(), kRecordSetLimit);
  // Every open set is on the document's chain exactly once.
  int chained = 0;
  for (RecordSet* set = doc_.firstRecordSet; set; set = set->nextInDocument) ++chained;
  EXPECT_EQ(chained, kRecordSetLimit);
  // A newly opened set goes to the head of the chain.
  EXPECT_EQ(doc_.firstRecordSet, extra);
  CloseRecordSet(&extra);
  for (RecordSet*& set : sets) CloseRecordSet(&set);
  EXPECT_EQ(RecordSetOpenCount(), 0);
  EXPECT_EQ(doc_.firstRecordSet, nullptr);
}

TEST_F(RecordSets, FindRequestsAndRecordsWithTheSameIdAreNotEqual) {
  CreateRecords(3, All);
  RecordSet *records = nullptr, *requests = nullptr, *again = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, allIds_[0].data(), kAllRecordsListKey, false, &records));
  // Same id as above, but opened as unstored. That makes it unequal to the stored record and makes
  // RecordSetHasNoRecord true despite the id.
  ASSERT_TRUE(OpenRecordSetAt(&doc_, allIds_[0].data(), kFindRequestListKey, true, &requests));
  ASSERT_TRUE(OpenRecordSetAt(&doc_, allIds_[0].data(), kFoundSetListKey, false, &again));
  EXPECT_FALSE(RecordSetsEqual(records, requests));
  // The list plays no part in equality: one set is on all records, the other on the found set, and
  // both show the same stored record.
  EXPECT_TRUE(RecordSetsEqual(records, again));
  EXPECT_TRUE(RecordSetHasNoRecord(requests));
  EXPECT_FALSE(RecordSetsEqual(records, nullptr));
  EXPECT_TRUE(RecordSetsEqual(nullptr, nullptr));
  CloseRecordSet(&records);
  CloseRecordSet(&requests);
  CloseRecordSet(&again);
}

TEST_F(RecordSets, ListSlotFollowsTheListAndTheReadOnlyState) {
  // Three different numbers, so each result names the slot it came from. While the document is
  // writable, the three main lists share the state slot and another key falls to the scratch slot.
  doc_.cacheSlot = 7;
  doc_.stateSlot = 8;
  doc_.scratchSlot = 9;
  EXPECT_EQ(GetListSlot(&doc_, kAllRecordsListKey), 8);
  EXPECT_EQ(GetListSlot(&doc_, kFoundSetListKey), 8);
  EXPECT_EQ(GetListSlot(&doc_, kFindRequestListKey), 8);
  EXPECT_EQ(GetListSlot(&doc_, KeyOfByte(8)), 9);
  doc_.readOnly = true;
  EXPECT_EQ(GetListSlot(&doc_, kAllRecordsListKey), 7);
}

TEST_F(RecordSets, AdjustingPositionsFollowsRecordsAddedAndRemoved) {
  CreateRecords(20, All);
  RecordSet *before = nullptr, *after = nullptr, *other = nullptr;
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 3, kAllRecordsListKey, false, &before));
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 15, kAllRecordsListKey, false, &after));
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 15, kFindRequestListKey, true, &other));
  // Record 10 removed: the set past it moves back one, the others stay.
  doc_.totalCount = 19;
  // Position 15 is past point 10 and becomes 14; position 3 is before it and stays. The third set
  // is on another list and is left alone.
  AdjustListPositions(&doc_, kAllRecordsListKey, 10, -1, false);
  EXPECT_EQ(before->position, 3);
  EXPECT_EQ(after->position, 14);
  EXPECT_EQ(other->position, 0);
  // A change at point 0 makes positions past it unknown.
  AdjustListPositions(&doc_, nullptr, 0, 1, false);
  EXPECT_EQ(before->position, 0);
  EXPECT_EQ(after->position, 0);
  // Gives 15, not the adjusted 14, because record 10 was never removed from the stored list.
  EXPECT_EQ(RecordSetGetPosition(after), 15) << "counted again from the list";
  // A position beyond the list's count is cut to the count.
  doc_.totalCount = 12;
  // The count above left the position at 15. That is before point 20, so the -1 does not apply,
  // but it exceeds the count of 12 and is cut to 12.
  AdjustListPositions(&doc_, kAllRecordsListKey, 20, -1, false);
  EXPECT_EQ(after->position, 12);
  CloseRecordSet(&before);
  CloseRecordSet(&after);
  CloseRecordSet(&other);
}

}  // namespace
}  // namespace tabulo::core
