// Record sets over 10,000 generated records against a brute-force model (a
// vector of ids): random walks to an index, moves, jumps to records in and
// out of the list, positions and counts; walks that keep their cursor with
// turn-back at the ends; position upkeep as records leave and join a list;
// and the same over the sorted found set of a sorted document.
#include "records/record_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "record_fixture.h"
#include "records/sorted_list.h"
#include "records/temp_list.h"

namespace tabulo::core {
namespace {

using testing::Id;
using testing::IdOf;
using testing::SortedRecord;

// Where the model says a move of `steps` from `current` ends, and whether it
// took every step; `moved` false when no record lies that way.
struct ModelMove {
  bool moved;
  bool complete;
  size_t index;
};

ModelMove ModelMoveBy(const std::vector<Id>& list, const Id& current, int32_t steps,
                      bool (*before)(const Id&, const Id&)) {
  auto found = std::lower_bound(list.begin(), list.end(), current, before);
  const int64_t j = found - list.begin();
  const bool inList = found != list.end() && *found == current;
  const int64_t n = int64_t(list.size());
  if (steps > 0) {
    int64_t first = inList ? j + 1 : j;
    int64_t target = first + steps - 1;
    if (first > n - 1) return {false, false, 0};
    return {true, target <= n - 1, size_t(std::min(target, n - 1))};
  }
  int64_t first = inList ? j - 1 : j - 1;
  int64_t target = first + steps + 1;
  if (first < 0) return {false, false, 0};
  return {true, target >= 0, size_t(std::max<int64_t>(target, 0))};
}

bool IdBefore(const Id& a, const Id& b) { return KeyOrder(a.data(), b.data()) < 0; }

class RecordWalks : public testing::RecordTest {
 protected:
  // Checks the set against the model: current record, position and count.
  void ExpectAt(RecordSet* set, const std::vector<Id>& list, size_t index, const char* what, int round) {
    ASSERT_EQ(Current(set), list[index]) << what << " round " << round;
    EXPECT_EQ(RecordSetGetPosition(set), int32_t(index + 1)) << what << " round " << round;
  }
};

TEST_F(RecordWalks, RandomWalksOverTenThousandRecordsFollowTheModel) {
  std::mt19937 random(20261214);
  CreateRecords(10000, [](int i) { return (i * 7919) % 5 < 2; });
  // A related-style list in the scratch slot with no document counter.
  const uint8_t relatedKey[] = {7, 1, 15, 2, 0x81, 0x23, 1, 4};
  std::vector<Id> related;
  for (size_t i = 0; i < allIds_.size(); i += 3) related.push_back(allIds_[i]);
  WriteList(file_, relatedKey, related);
  struct List {
    const uint8_t* key;
    const std::vector<Id>* ids;
  };
  for (List list : {List{kAllRecordsListKey, &allIds_}, List{kFoundSetListKey, &foundIds_},
                    List{relatedKey, &related}}) {
    const std::vector<Id>& ids = *list.ids;
    const int32_t n = int32_t(ids.size());
    RecordSet* set = nullptr;
    ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, list.key, false, &set));
    EXPECT_EQ(RecordSetCount(set), uint32_t(n));
    size_t at = 0;
    ASSERT_TRUE(RecordSetGoToIndex(set, 1));
    for (int round = 0; round < 400; ++round) {
      switch (random() % 4) {
        case 0: {  // to an index, now and then outside the list
          int32_t index = int32_t(random() % uint32_t(n + 2));
          bool inside = index >= 1 && index <= n;
          ASSERT_EQ(RecordSetGoToIndex(set, index), inside) << index;
          if (!inside) {
            EXPECT_EQ(Current(set), testing::NoRecordId());
            EXPECT_EQ(RecordSetGetPosition(set), 0);
            ASSERT_TRUE(RecordSetGoToIndex(set, int32_t(at + 1)));
          } else {
            at = size_t(index - 1);
          }
          break;
        }
        case 1: {  // a near index: from the current record, or the nearer end
          int32_t index = std::clamp(int32_t(at) + 1 + int32_t(random() % 41) - 20, 1, n);
          ASSERT_TRUE(RecordSetGoToIndex(set, index));
          at = size_t(index - 1);
          break;
        }
        case 2: {  // a move
          int32_t steps = int32_t(random() % 31) - 15;
          if (steps == 0) steps = 1;
          ModelMove expected = ModelMoveBy(ids, ids[at], steps, IdBefore);
          ASSERT_EQ(RecordSetMoveBy(set, steps), expected.complete) << steps;
          if (expected.moved) at = expected.index;
          break;
        }
        default: {  // a record given by key, in the list or not
          const Id& id = allIds_[random() % allIds_.size()];
          auto found = std::lower_bound(ids.begin(), ids.end(), id, IdBefore);
          bool inList = found != ids.end() && *found == id;
          ASSERT_EQ(RecordSetGoToKey(set, id.data()), inList);
          if (inList) {
            at = size_t(found - ids.begin());
          } else {
            EXPECT_EQ(RecordSetGetPosition(set), 0);
            // A move from a record outside the list reaches its neighbours.
            int32_t steps = random() % 2 ? 1 : -1;
            ModelMove expected = ModelMoveBy(ids, id, steps, IdBefore);
            ASSERT_EQ(RecordSetMoveBy(set, steps), expected.complete);
            if (expected.moved) {
              at = expected.index;
            } else {
              ASSERT_TRUE(RecordSetGoToIndex(set, int32_t(at + 1)));
            }
          }
        }
      }
      ExpectAt(set, ids, at, "after", round);
    }
    CloseRecordSet(&set);
  }
}

TEST_F(RecordWalks, AWalkToAnIndexStartsWhereTheFewestWeightedStepsAre) {
  // The list changes behind the set's back (first id gone, two appended)
  // while its position and count stay cached, so that each start reaches a
  // different record: the first record gives list[to - 1], the last record
  // list[to], the current record list[to - 2] of the changed list.
  CreateRecords(1002, [](int) { return true; });
  std::vector<Id> list(allIds_.begin(), allIds_.begin() + 1000);
  struct Case {
    int32_t from, to;
    WalkStart start;
  };
  const Case cases[] = {
      {1000, 995, WalkStart::kCurrent}, {100, 95, WalkStart::kFirst}, {10, 999, WalkStart::kLast},
      {500, 520, WalkStart::kCurrent},  {900, 40, WalkStart::kFirst}, {30, 983, WalkStart::kCurrent},
      {30, 985, WalkStart::kLast},
  };
  int n = 0;
  for (const Case& c : cases) {
    const uint8_t key[] = {7, 1, 15, 2, 0x80, 0x07, 1, uint8_t(10 + n++)};
    WriteList(file_, key, list);
    RecordSet* set = nullptr;
    ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, c.from, key, false, &set));
    ASSERT_EQ(RecordSetCount(set), 1000u);
    int16_t node = Node(key);
    EXPECT_EQ(IgnoreMissing(StoreDelete(node, list[0].data())), kEngineNoErr);
    EXPECT_EQ(StorePutKey(node, allIds_[1000].data()), 0);
    EXPECT_EQ(StorePutKey(node, allIds_[1001].data()), 0);
    std::vector<Id> changed(allIds_.begin() + 1, allIds_.end());
    ASSERT_EQ(PlanIndexWalk(c.from, 1000, c.to).start, c.start);
    size_t expected = c.start == WalkStart::kFirst ? size_t(c.to - 1)
                      : c.start == WalkStart::kLast ? size_t(c.to)
                                                    : size_t(c.to - 2);
    ASSERT_TRUE(RecordSetGoToIndex(set, c.to));
    EXPECT_EQ(Current(set), changed[expected]) << c.from << " -> " << c.to;
    CloseRecordSet(&set);
  }
}

TEST_F(RecordWalks, AWalkKeepsItsCursorAndTurnsBackAtTheEnds) {
  CreateRecords(50, [](int) { return true; });
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 48, kAllRecordsListKey, false, &set));
  RecordWalk walk;
  ASSERT_TRUE(RecordSetBeginMove(set, &walk));
  EXPECT_TRUE(walk.positioned);
  EXPECT_EQ(set->walkStack, &walk);
  struct Step {
    int32_t steps;
    AtEnd atEnd;
    bool reached;
    int32_t position;
  };
  const Step steps[] = {
      {1, AtEnd::kStop, true, 49},     {1, AtEnd::kStop, true, 50},     {1, AtEnd::kStop, false, 50},
      {1, AtEnd::kTurnBack, true, 49}, {-10, AtEnd::kStop, true, 39},   {-45, AtEnd::kStop, true, 1},
      {-1, AtEnd::kTurnBack, true, 2}, {3, AtEnd::kTurnBack, true, 5},  {-1, AtEnd::kStop, true, 4},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(RecordSetMoveStep(set, &walk, step.steps, step.atEnd), step.reached) << step.steps;
    EXPECT_EQ(set->position, step.position) << step.steps;
    EXPECT_EQ(Current(set), allIds_[size_t(step.position - 1)]) << step.steps;
  }
  // A second walk stacks on the first.
  RecordWalk inner;
  ASSERT_TRUE(RecordSetBeginMove(set, &inner));
  EXPECT_EQ(set->walkStack, &inner);
  EXPECT_EQ(inner.previous, &walk);
  RecordSetEndMove(set, &inner);
  EXPECT_EQ(set->walkStack, &walk);
  RecordSetEndMove(set, &walk);
  EXPECT_EQ(set->walkStack, nullptr);
  // A list that is not there: no walk.
  const uint8_t missing[] = {4, 1, 15, 1, 9};
  ASSERT_TRUE(RecordSetSetListKey(set, missing));
  EXPECT_FALSE(RecordSetBeginMove(set, &walk));
  EXPECT_EQ(set->walkStack, nullptr);
  EXPECT_TRUE(testing::gShellRecord.pushedCursors.empty());
  EXPECT_FALSE(RecordSetMoveBy(set, 1));
  EXPECT_EQ(testing::gShellRecord.pushedCursors, std::vector<int16_t>{4}) << "the busy cursor around a move";
  CloseRecordSet(&set);
}

TEST_F(RecordWalks, PositionsFollowRecordsLeavingAndJoiningAList) {
  std::mt19937 random(7);
  CreateRecords(600, [](int) { return true; });
  const uint8_t listKey[] = {7, 1, 15, 2, 0x80, 0x05, 1, 2};
  std::vector<Id> list(allIds_.begin(), allIds_.begin() + 400);
  WriteList(file_, listKey, list);
  int16_t node = Node(listKey);
  std::vector<RecordSet*> sets(20, nullptr);
  for (RecordSet*& set : sets) {
    ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, int32_t(1 + random() % list.size()), listKey, false, &set));
    EXPECT_EQ(RecordSetCount(set), list.size());
  }
  // One set given by key: its position is not known until asked for.
  sets.push_back(nullptr);
  ASSERT_TRUE(OpenRecordSetAt(&doc_, list[50].data(), listKey, false, &sets.back()));
  size_t nextNew = 400;
  for (int round = 0; round < 60; ++round) {
    if (random() % 2) {
      // A record leaves; sets standing on it are moved to the record in its place first.
      size_t gone = random() % list.size();
      const int32_t replacement = gone + 1 < list.size() ? int32_t(gone + 2) : int32_t(gone);
      for (RecordSet* set : sets) {
        if (Current(set) == list[gone]) {
          ASSERT_TRUE(RecordSetGoToIndex(set, replacement));
        }
      }
      EXPECT_EQ(IgnoreMissing(StoreDelete(node, list[gone].data())), kEngineNoErr);
      list.erase(list.begin() + long(gone));
      AdjustListPositions(&doc_, listKey, int32_t(gone + 1), -1, false);
    } else {
      // A record joins at the end.
      EXPECT_EQ(StorePutKey(node, allIds_[nextNew].data()), 0);
      list.push_back(allIds_[nextNew++]);
      AdjustListPositions(&doc_, listKey, int32_t(list.size() - 1), 1, false);
    }
    for (RecordSet* set : sets) {
      auto found = std::find(list.begin(), list.end(), Current(set));
      ASSERT_NE(found, list.end());
      int32_t expected = int32_t(found - list.begin() + 1);
      EXPECT_EQ(RecordSetGetPosition(set), expected) << round;
      EXPECT_EQ(RecordSetCount(set), list.size()) << round;
    }
  }
  for (RecordSet*& set : sets) CloseRecordSet(&set);
}

TEST_F(RecordWalks, ASortedDocumentWalksItsFoundSetInSortedOrder) {
  std::mt19937 random(99);
  CreateRecords(3000, [](int i) { return i % 2 == 0; });
  std::vector<SortedRecord> records;
  for (const Id& id : foundIds_) records.push_back({{uint16_t(random() % 40), uint16_t(random() % 6)}, id});
  std::vector<Id> sorted = WriteSortedList(doc_.stateSlot, kSortedFoundSetKey, records);
  RecordSet* shown = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFoundSetListKey, false, &shown));
  doc_.mainRecordSet = shown;
  // Not sorted yet: id order.
  ASSERT_TRUE(RecordSetGoToIndex(shown, 10));
  EXPECT_EQ(Current(shown), foundIds_[9]);
  doc_.sortState = 1;
  const int32_t n = int32_t(sorted.size());
  size_t at = 0;
  ASSERT_TRUE(RecordSetGoToIndex(shown, 1));
  for (int round = 0; round < 300; ++round) {
    if (random() % 2) {
      int32_t index = random() % 3 ? std::clamp(int32_t(at) + 1 + int32_t(random() % 21) - 10, 1, n)
                                   : int32_t(1 + random() % uint32_t(n));
      ASSERT_TRUE(RecordSetGoToIndex(shown, index)) << index;
      at = size_t(index - 1);
    } else {
      int32_t steps = int32_t(random() % 21) - 10;
      if (steps == 0) steps = -1;
      int64_t target = int64_t(at) + steps;
      EXPECT_EQ(RecordSetMoveBy(shown, steps), target >= 0 && target < n) << steps;
      at = size_t(std::clamp<int64_t>(target, 0, n - 1));
    }
    ASSERT_EQ(Current(shown), sorted[at]) << round;
    ASSERT_EQ(shown->position, int32_t(at + 1)) << round;
    EXPECT_EQ(TempListsInUse(), 0);
  }
  // Another set on the found set counts its position in sorted order too.
  RecordSet* other = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, sorted[123].data(), kFoundSetListKey, false, &other));
  EXPECT_EQ(RecordSetGetPosition(other), 124);
  // A walk in list order ignores the sorted list.
  RecordWalk walk;
  ASSERT_TRUE(RecordSetBeginMove(other, &walk, WalkOrder::kListOrder));
  EXPECT_FALSE(walk.usesTempList);
  auto inIdOrder = std::find(foundIds_.begin(), foundIds_.end(), sorted[123]);
  ASSERT_TRUE(RecordSetMoveStep(other, &walk, 1));
  EXPECT_EQ(Current(other), *(inIdOrder + 1));
  RecordSetEndMove(other, &walk);
  CloseRecordSet(&other);
  CloseRecordSet(&shown);
}

TEST_F(RecordWalks, WithEveryWalkerTakenASortedSetStaysWhereItIs) {
  CreateRecords(20, [](int) { return true; });
  std::vector<SortedRecord> records;
  for (size_t i = 0; i < allIds_.size(); ++i) records.push_back({{uint16_t(20 - i)}, allIds_[i]});
  std::vector<Id> sorted = WriteSortedList(doc_.stateSlot, kSortedFoundSetKey, records);
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kAllRecordsListKey, false, &set));
  doc_.mainRecordSet = set;
  doc_.sortState = 1;
  ASSERT_TRUE(RecordSetGoToIndex(set, 3));
  EXPECT_EQ(Current(set), sorted[2]);
  std::vector<uint8_t> taken;
  uint8_t walker = 0;
  while (TempListAcquire(&walker)) taken.push_back(walker);
  ASSERT_EQ(taken.size(), size_t(kTempListSlots));
  EXPECT_FALSE(RecordSetGoToIndex(set, 7));
  EXPECT_FALSE(RecordSetMoveBy(set, 1));
  RecordWalk walk;
  EXPECT_FALSE(RecordSetBeginMove(set, &walk));
  EXPECT_EQ(set->walkStack, nullptr);
  EXPECT_EQ(Current(set), sorted[2]);
  EXPECT_EQ(RecordSetGetPosition(set), 3);
  for (uint8_t slot : taken) TempListRelease(slot);
  ASSERT_TRUE(RecordSetGoToIndex(set, 7));
  EXPECT_EQ(Current(set), sorted[6]);
  CloseRecordSet(&set);
}

TEST_F(RecordWalks, AWalkFromARecordGoneFromASortedListReachesItsNeighbours) {
  CreateRecords(40, [](int) { return true; });
  std::vector<SortedRecord> records;
  for (size_t i = 0; i < allIds_.size(); ++i) records.push_back({{uint16_t(i % 4), uint16_t(i % 3)}, allIds_[i]});
  doc_.foundCount = 40;
  WriteList(file_, kFoundSetListKey, allIds_);
  std::vector<Id> sorted = WriteSortedList(doc_.stateSlot, kSortedFoundSetKey, records);
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFoundSetListKey, false, &set));
  doc_.mainRecordSet = set;
  doc_.sortState = 1;
  // A set with no current record starts at the first sorted record.
  RecordWalk walk;
  ASSERT_TRUE(RecordSetBeginMove(set, &walk));
  EXPECT_TRUE(walk.usesTempList);
  EXPECT_EQ(Current(set), sorted[0]);
  RecordSetEndMove(set, &walk);
  ASSERT_TRUE(RecordSetGoToIndex(set, 20));
  ASSERT_NE(set->savedTempPosition, nullptr);
  // The current record leaves the sorted list (its group keeps other records).
  std::vector<Id> order = sorted;
  ASSERT_TRUE(TempListFindAndDelete(doc_.stateSlot, kSortedFoundSetKey, order[19].data()));
  order.erase(order.begin() + 19);
  ASSERT_TRUE(RecordSetMoveBy(set, 1));
  EXPECT_EQ(Current(set), order[19]) << "the record that took its place";
  ASSERT_TRUE(RecordSetGoToIndex(set, 25));
  EXPECT_EQ(Current(set), order[24]);
  ASSERT_TRUE(TempListFindAndDelete(doc_.stateSlot, kSortedFoundSetKey, order[24].data()));
  order.erase(order.begin() + 24);
  ASSERT_TRUE(RecordSetMoveBy(set, -1));
  EXPECT_EQ(Current(set), order[23]);
  // Without a saved position the list is searched; a record not there starts before the first.
  const uint8_t stranger[] = {2, 1, 0x7F};
  EXPECT_FALSE(RecordSetGoToKey(set, stranger));
  ASSERT_TRUE(RecordSetMoveBy(set, 1));
  EXPECT_EQ(Current(set), order[0]);
  EXPECT_EQ(set->position, 1);
  EXPECT_EQ(TempListsInUse(), 0);
  CloseRecordSet(&set);
}

TEST_F(RecordWalks, ASortedListShorterThanItsCounterGivesTheCountAndPositionsOfTheSortedList) {
  CreateRecords(50, [](int) { return true; });
  // The sorted found set lacks ten records the counter still counts.
  std::vector<SortedRecord> records;
  for (size_t i = 0; i < allIds_.size(); ++i)
    if (i % 5 != 2) records.push_back({{uint16_t((i * 13) % 7)}, allIds_[i]});
  std::vector<Id> sorted = WriteSortedList(doc_.stateSlot, kSortedFoundSetKey, records);
  ASSERT_EQ(sorted.size(), 40u);
  ASSERT_EQ(doc_.foundCount, 50u);
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFoundSetListKey, false, &set));
  doc_.mainRecordSet = set;
  doc_.sortState = kSorted;
  EXPECT_EQ(RecordSetCount(set), 40u);
  // From the first record the last is reached from the end of the list.
  ASSERT_TRUE(RecordSetGoToIndex(set, 1));
  ASSERT_TRUE(RecordSetGoToIndex(set, 40));
  EXPECT_EQ(Current(set), sorted[39]);
  EXPECT_EQ(RecordSetGetPosition(set), 40);
  EXPECT_FALSE(RecordSetMoveBy(set, 1)) << "nothing after the last sorted record";
  EXPECT_EQ(Current(set), sorted[39]);
  EXPECT_EQ(set->position, 40);
  ASSERT_TRUE(RecordSetGoToIndex(set, 1));
  ASSERT_TRUE(RecordSetGoToIndex(set, 38));
  EXPECT_EQ(Current(set), sorted[37]);
  EXPECT_FALSE(RecordSetGoToIndex(set, 50)) << "the counter's last index is beyond the sorted list";
  EXPECT_EQ(Current(set), testing::NoRecordId());
  EXPECT_EQ(RecordSetGetPosition(set), 0);
  // Whole walks agree with the count.
  ASSERT_TRUE(RecordSetGoToIndex(set, 1));
  for (int32_t i = 1; i <= 40; ++i) {
    ASSERT_EQ(Current(set), sorted[size_t(i - 1)]);
    ASSERT_EQ(RecordSetGetPosition(set), i);
    ASSERT_EQ(RecordSetMoveBy(set, 1), i < 40);
  }
  for (int32_t i = 40; i >= 1; --i) {
    ASSERT_EQ(Current(set), sorted[size_t(i - 1)]);
    ASSERT_EQ(set->position, i);
    ASSERT_EQ(RecordSetMoveBy(set, -1), i > 1);
  }
  // A set on the same list that walks it unsorted counts the counter's records.
  doc_.sortState = kNotSorted;
  AdjustListPositions(&doc_, nullptr, 0, 0, false, true);
  EXPECT_EQ(RecordSetCount(set), 50u);
  ASSERT_TRUE(RecordSetGoToIndex(set, 50));
  EXPECT_EQ(Current(set), allIds_[49]);
  CloseRecordSet(&set);
}

}  // namespace
}  // namespace tabulo::core
