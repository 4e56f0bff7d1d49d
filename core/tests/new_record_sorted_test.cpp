// New records made through a set that walks a sorted list: the new id joins
// the group of the set's current record (or the last group when the set has
// no place in the list), the set's position is the new record's place in
// the sorted order, other sets past that place move by one, and a walk over
// the list meets the new record there. Checked against a model of the
// sorted order for every starting record, on the sorted found set of a
// sorted document, on a sorted related list and on the all-records list; a
// record made through a relationship joins the sorted order of a document
// that shows all its records.
#include <gtest/gtest.h>

#include <algorithm>

#include "editing/record_editing.h"
#include "record_fixture.h"
#include "records/sorted_list.h"
#include "records/temp_list.h"

namespace tabulo::core {
namespace {

using testing::Id;
using testing::IdOf;
using testing::SortedRecord;

class NewSortedRecord : public testing::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    UseNewFiles();
  }

  // A fresh document: its own main file and scratch file, no sets, no records.
  void UseNewFiles() {
    RecordTest::UseNewFiles(++files_);
    records_.clear();
  }

  // Records with two sort values each, many sharing both (groups of
  // several records); every other record is in the found set.
  void MakeRecords(int n) {
    CreateRecords(n, [](int i) { return i % 2 == 0; });
    for (size_t i = 0; i < allIds_.size(); ++i)
      records_.push_back({{uint16_t((i * 7) % 3), uint16_t(i % 2)}, allIds_[i]});
  }

  std::vector<SortedRecord> Only(const std::vector<Id>& ids) const {
    std::vector<SortedRecord> chosen;
    for (const SortedRecord& record : records_)
      if (std::find(ids.begin(), ids.end(), record.id) != ids.end()) chosen.push_back(record);
    return chosen;
  }

  // The model: the new id goes right after the last record of the group
  // holding `current` (ids grow, so it is the last of its group), or after
  // the last record of the list when there is no current record.
  static std::vector<Id> ModelInsert(const std::vector<SortedRecord>& sorted, const Id* current, const Id& id,
                                     size_t* place) {
    size_t at = sorted.size();
    if (current) {
      auto found = std::find_if(sorted.begin(), sorted.end(), [&](const SortedRecord& r) { return r.id == *current; });
      at = size_t(found - sorted.begin()) + 1;
      while (at < sorted.size() && sorted[at].values == found->values) ++at;
    }
    std::vector<Id> order;
    for (const SortedRecord& record : sorted) order.push_back(record.id);
    order.insert(order.begin() + long(at), id);
    *place = at + 1;
    return order;
  }

  static std::vector<SortedRecord> Sorted(std::vector<SortedRecord> records) {
    std::sort(records.begin(), records.end());
    return records;
  }

  // Every record of the list in order, walked by a new set on it.
  std::vector<Id> Walk(const uint8_t* listKey, size_t n) {
    RecordSet* walker = nullptr;
    EXPECT_TRUE(OpenRecordSetAt(&doc_, nullptr, listKey, false, &walker));
    std::vector<Id> met;
    for (size_t i = 1; i <= n + 1; ++i)
      if (RecordSetGoToIndex(walker, int32_t(i))) met.push_back(Current(walker));
    CloseRecordSet(&walker);
    return met;
  }

  std::vector<SortedRecord> records_;
  int files_ = 0;
};

TEST_F(NewSortedRecord, JoinsTheGroupOfTheCurrentRecordInTheSortedFoundSet) {
  constexpr int kRecords = 24;
  constexpr size_t kFound = kRecords / 2;
  // 0: no place in the list (a set opened on a record without walking to it).
  for (size_t start = 0; start <= kFound; ++start) {
    UseNewFiles();
    MakeRecords(kRecords);
    const std::vector<SortedRecord> sorted = Sorted(Only(foundIds_));
    WriteSortedList(doc_.stateSlot, kSortedFoundSetKey, sorted);
    RecordSet *set = nullptr, *first = nullptr, *last = nullptr;
    const Id& someone = foundIds_[3];
    ASSERT_TRUE(OpenRecordSetAt(&doc_, someone.data(), kFoundSetListKey, false, &set));
    doc_.mainRecordSet = set;
    doc_.sortState = kSorted;
    if (start > 0) {
      ASSERT_TRUE(RecordSetGoToIndex(set, int32_t(start)));
    }
    ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 1, kFoundSetListKey, false, &first));
    ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, int32_t(kFound), kFoundSetListKey, false, &last));
    const Id current = Current(set);

    ASSERT_EQ(RecordSetNewRecord(set, false, false), 0) << start;
    const Id added = Current(set);
    size_t place = 0;
    const std::vector<Id> expected = ModelInsert(sorted, start > 0 ? &current : nullptr, added, &place);
    EXPECT_EQ(set->position, int32_t(place)) << "start " << start;
    EXPECT_EQ(doc_.foundCount, kFound + 1);
    EXPECT_EQ(doc_.sortState, kSorted) << "only the all-records list marks additions";
    EXPECT_EQ(first->position, place == 1 ? 2 : 1) << "start " << start;
    EXPECT_EQ(last->position, int32_t(place <= kFound ? kFound + 1 : kFound)) << "start " << start;
    EXPECT_EQ(Walk(kFoundSetListKey, kFound + 1), expected) << "start " << start;
  }
}

TEST_F(NewSortedRecord, JoinsTheSortedRelatedListBesideTheCurrentRecord) {
  MakeRecords(16);
  StoreKey listKey, sortedKey;
  const uint8_t parent[] = {2, 1, 9};
  const uint8_t relation[] = {2, 1, 4};
  KeyJoin3(listKey, KeyOfByte(15), parent, relation);
  ASSERT_TRUE(SortedRelatedListKey(listKey, sortedKey));
  std::vector<Id> related(allIds_.begin() + 2, allIds_.begin() + 12);
  // Related lists live in the scratch slot.
  WriteList(doc_.scratchSlot, listKey, related);
  const std::vector<SortedRecord> sorted = Sorted(Only(related));
  WriteSortedList(doc_.scratchSlot, sortedKey, sorted);
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, listKey, false, &set));
  ASSERT_TRUE(RecordSetGoToIndex(set, 4));
  const Id current = Current(set);

  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  const Id added = Current(set);
  size_t place = 0;
  const std::vector<Id> expected = ModelInsert(sorted, &current, added, &place);
  EXPECT_EQ(set->position, int32_t(place));
  EXPECT_EQ(Walk(listKey, related.size() + 1), expected);
  // The unsorted list holds it too, in id order at its end.
  StoreKey inList;
  KeyJoin2(inList, listKey, added.data());
  EXPECT_TRUE(StoreKeyExists(doc_.scratchSlot, inList));
  EXPECT_EQ(doc_.sortState, kNotSorted);
}

TEST_F(NewSortedRecord, TheSortedAllRecordsListIsMarkedAsHavingAdditions) {
  MakeRecords(10);
  const std::vector<SortedRecord> sorted = Sorted(records_);
  WriteSortedList(doc_.stateSlot, kSortedFoundSetKey, sorted);
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kAllRecordsListKey, false, &set));
  doc_.mainRecordSet = set;
  doc_.sortState = kSorted;
  ASSERT_TRUE(RecordSetGoToIndex(set, 6));
  const Id current = Current(set);
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  size_t place = 0;
  const std::vector<Id> expected = ModelInsert(sorted, &current, Current(set), &place);
  EXPECT_EQ(set->position, int32_t(place));
  EXPECT_EQ(doc_.totalCount, 11u);
  EXPECT_EQ(doc_.sortState, kSortedWithAdditions);
  EXPECT_EQ(Walk(kAllRecordsListKey, 11), expected);
}

TEST_F(NewSortedRecord, ARelatedRecordJoinsTheSortedOrderOnlyWhileAllRecordsAreShown) {
  for (bool foundSet : {false, true}) {
    UseNewFiles();
    MakeRecords(9);
    if (!foundSet) {
      EXPECT_EQ(IgnoreMissing(StoreDelete(file_, kFoundSetListKey)), kEngineNoErr);
    }
    std::vector<SortedRecord> sorted = Sorted(records_);
    WriteSortedList(doc_.stateSlot, kSortedFoundSetKey, sorted);
    RecordSet *shown = nullptr, *related = nullptr;
    ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 1, kAllRecordsListKey, false, &shown));
    doc_.mainRecordSet = shown;
    doc_.sortState = kSorted;
    // The shown set's count of its sorted order is cached before the record comes.
    ASSERT_EQ(RecordSetCount(shown), 9u);
    StoreKey listKey;
    const uint8_t relation[] = {2, 1, 4};
    KeyJoin3(listKey, KeyOfByte(15), shown->currentKey, relation);
    ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, listKey, false, &related));
    related->parent = shown;
    ASSERT_EQ(RecordSetNewRecord(related, false, false), 0);
    std::vector<Id> expected;
    for (const SortedRecord& record : sorted) expected.push_back(record.id);
    if (!foundSet) expected.push_back(Current(related));
    EXPECT_EQ(SortedIds(doc_.stateSlot, kSortedFoundSetKey), expected) << (foundSet ? "with" : "without")
                                                                       << " a found set";
    EXPECT_EQ(doc_.sortState, kSorted);
    if (foundSet) continue;
    // Shown without a found set, the set walking the sorted order counts the
    // record that joined it, and meets it last.
    const Id made = Current(related);
    EXPECT_EQ(RecordSetCount(shown), 10u);
    ASSERT_TRUE(RecordSetGoToIndex(shown, 10));
    EXPECT_EQ(Current(shown), made);
  }
}

TEST_F(NewSortedRecord, AnUnsortedListTakesTheNewRecordAtItsEnd) {
  MakeRecords(10);
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 3, kFoundSetListKey, false, &set));
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  EXPECT_EQ(set->position, 6);
  EXPECT_EQ(doc_.foundCount, 6u);
  EXPECT_EQ(doc_.sortState, kNotSorted);
  std::vector<Id> expected = foundIds_;
  expected.push_back(Current(set));
  EXPECT_EQ(Walk(kFoundSetListKey, 6), expected);
}

}  // namespace
}  // namespace tabulo::core
