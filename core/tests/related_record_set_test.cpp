// Related record sets over a parent file holding two related lists (for
// two parent records) and a related file holding the records: positioning
// modes, the codes of every failure, the table limit, sets that lend their
// own list, sorted related lists and the sorting marker, and dropping the
// related lists when a set closes.
#include "records/related_record_set.h"

#include <gtest/gtest.h>

#include <string>

#include "record_fixture.h"
#include "records/record_set_codes.h"
#include "records/record_walk.h"
#include "records/sorted_list.h"

namespace tabulo::core {
namespace {

using testing::Id;
using testing::IdOf;
using testing::SortedRecord;

const uint8_t kRelation[] = {2, 1, 4};         // the relationship's catalog key
const uint8_t kMissingFile[] = {2, 1, 5};      // a relationship whose file cannot be opened
const uint8_t kMatchHere[] = {2, 1, 9};
const uint8_t kMatchRelated[] = {2, 1, 11};

// What the stand-in relationship table and list builder were asked.
struct RelationRecord {
  DocRecord* related = nullptr;
  uint16_t options = 0;
  int16_t buildResult = 3000;
  std::vector<int16_t> scriptErrors;
  std::vector<std::string> dropped;
  int builds = 0;
  std::vector<Id> built;  // the list the builder writes
};
RelationRecord gRelations;

// The stand-in relationship table; without answers, the relationships of a
// program that has none. A test may give the related lists a builder of its own.
using ListBuilder = int16_t (*)(RecordSet* set, const uint8_t* here, const uint8_t* there, uint8_t* first);
int16_t BuildStandInList(RecordSet* set, const uint8_t* here, const uint8_t* there, uint8_t* first) {
  ++gRelations.builds;
  EXPECT_TRUE(KeyCompare(here, kMatchHere));
  EXPECT_TRUE(KeyCompare(there, kMatchRelated));
  if (gRelations.buildResult != 0) return gRelations.buildResult;
  int16_t list = 0;
  StoreNewCursor(&list);
  StoreDescendOrMake(set->listSlot, set->listKey, list);
  for (const Id& id : gRelations.built) EXPECT_EQ(StorePutKey(list, id.data()), 0);
  StoreFreeCursor(list);
  KeyCopy(first, gRelations.built.front().data());
  return int16_t(0);
}

class StandInRelations : public Relationships {
 public:
  bool answers = true;
  ListBuilder builder = BuildStandInList;
  int16_t LookupRelation(DocRecord* document, const uint8_t* key, DocRecord** related, uint8_t* here,
                         uint8_t* there, uint16_t* options) override {
    if (!answers) return Relationships::LookupRelation(document, key, related, here, there, options);
    if (KeyCompare(key, kMissingFile)) return 1;
    if (!KeyCompare(key, kRelation)) return 103;
    *related = gRelations.related;
    KeyCopy(here, kMatchHere);
    KeyCopy(there, kMatchRelated);
    *options = gRelations.options;
    return 0;
  }
  int16_t BuildRelatedList(RecordSet* set, const uint8_t* here, const uint8_t* there, uint8_t* first) override {
    if (!answers) return Relationships::BuildRelatedList(set, here, there, first);
    return builder(set, here, there, first);
  }
  void DropRelatedLists(DocRecord*, const uint8_t* key) override {
    if (answers) gRelations.dropped.push_back(testing::KeyHex(key));
  }
  void NoteScriptError(int16_t code) override {
    if (answers) gRelations.scriptErrors.push_back(code);
  }
};

class RelatedSets : public testing::RecordTest {
 protected:
  // The core calls the relationships it was given, so a test may change
  // their answers in place.
  void ChooseServices(CoreServices* services) override { services->relationships = &relations_; }
  void SetUp() override {
    RecordTest::SetUp();
    gRelations = RelationRecord{};
    // The related file and its records.
    relatedFile_ = NewFile("related.db");
    related_.mainSlot = related_.localSlot = related_.scratchSlot = related_.cacheSlot = related_.stateSlot =
        relatedFile_;
    gRelations.related = &related_;
    int16_t records = Node(KeyOfByte(5), relatedFile_);
    for (int i = 0; i < 30; ++i) {
      StoreKey id;
      EXPECT_EQ(StoreNextSerial(id, records), 0);
      relatedIds_.push_back(IdOf(id));
    }
    // Parent records and their two related lists in the parent's scratch slot.
    CreateRecords(4, [](int) { return true; });
    for (size_t parent : {size_t(0), size_t(1)}) {
      StoreKey listKey;
      ASSERT_TRUE(MakeRelatedListKey(allIds_[parent].data(), kRelation, listKey));
      std::vector<Id> ids;
      for (size_t i = parent; i < relatedIds_.size(); i += 2 + parent) ids.push_back(relatedIds_[i]);
      WriteList(doc_.scratchSlot, listKey, ids);
      lists_.push_back(ids);
    }
    ASSERT_TRUE(OpenRecordSetAt(&doc_, allIds_[0].data(), kAllRecordsListKey, false, &parent_));
  }
  void TearDown() override {
    CloseRecordSet(&parent_);
    RecordTest::TearDown();
  }

  StandInRelations relations_;
  int16_t relatedFile_ = 0;
  DocRecord related_;
  std::vector<Id> relatedIds_;
  std::vector<std::vector<Id>> lists_;
  RecordSet* parent_ = nullptr;
};

TEST_F(RelatedSets, PositioningModesPickTheRelatedRecord) {
  struct Case {
    int32_t mode;
    int16_t code;
    int32_t index;  // 0: no current record
  };
  const Case cases[] = {{1, 0, 1}, {3, 0, 3}, {15, 0, 15}, {16, 101, 0}, {0, 101, 0}, {-2, 101, 0}};
  for (size_t parent : {size_t(0), size_t(1)}) {
    ASSERT_TRUE(RecordSetGoToKey(parent_, allIds_[parent].data()));
    const std::vector<Id>& list = lists_[parent];
    for (const Case& c : cases) {
      if (c.index > int32_t(list.size())) continue;
      RecordSet* set = nullptr;
      int16_t code = OpenRelatedRecordSet(parent_, kRelation, c.mode, &set);
      int32_t index = c.mode > int32_t(list.size()) ? 0 : c.index;
      EXPECT_EQ(code, index == 0 ? 101 : c.code) << "mode " << c.mode;
      ASSERT_NE(set, nullptr) << "the set stays open without a current record";
      EXPECT_EQ(RecordSetGetDocument(set), &related_);
      EXPECT_EQ(RecordSetGetParent(set), parent_);
      EXPECT_EQ(set->listSlot, doc_.scratchSlot);
      EXPECT_EQ(RecordSetCount(set), list.size());
      EXPECT_EQ(Current(set), index ? list[size_t(index - 1)] : testing::NoRecordId()) << "mode " << c.mode;
      EXPECT_EQ(RecordSetGetPosition(set), index);
      StoreKey relation;
      RecordSetGetRelationName(set, relation);
      EXPECT_TRUE(KeyCompare(relation, kRelation));
      CloseRecordSet(&set);
    }
  }
  EXPECT_EQ(RecordSetOpenCount(), 1);
  EXPECT_EQ(gRelations.builds, 0) << "ready lists are not built again";
}

TEST_F(RelatedSets, FailuresGiveTheirCodesAndLeaveNoSetOpen) {
  RecordSet* set = reinterpret_cast<RecordSet*>(1);
  const uint8_t empty[] = {0, 0};
  const uint8_t unknown[] = {2, 1, 77};
  const uint8_t tooLong[] = {6, 5, 1, 2, 3, 4, 5};
  struct Case {
    const uint8_t* key;
    int16_t code;
  };
  for (Case c : {Case{empty, 103}, Case{nullptr, 103}, Case{unknown, 103}, Case{tooLong, 103},
                 Case{kMissingFile, 1}}) {
    EXPECT_EQ(OpenRelatedRecordSet(parent_, c.key, 1, &set), c.code);
    EXPECT_EQ(set, nullptr);
  }
  // A parent of find requests: -1, also noted for a running script.
  RecordSet* requests = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, allIds_[0].data(), kFindRequestListKey, true, &requests));
  EXPECT_EQ(OpenRelatedRecordSet(requests, kRelation, 1, &set), -1);
  EXPECT_EQ(gRelations.scriptErrors, std::vector<int16_t>{-1});
  CloseRecordSet(&requests);
  // Codes of a list that has to be built: no access, no match field, no record.
  ASSERT_TRUE(RecordSetGoToKey(parent_, allIds_[2].data()));
  for (int16_t built : {int16_t(202), int16_t(407)}) {
    gRelations.buildResult = built;
    EXPECT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &set), built);
    EXPECT_EQ(set, nullptr);
  }
  gRelations.buildResult = 3000;
  EXPECT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &set), 101);
  ASSERT_NE(set, nullptr);
  CloseRecordSet(&set);
  // A list built now gives its first record.
  gRelations.buildResult = 0;
  gRelations.built = {relatedIds_[7], relatedIds_[9]};
  EXPECT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &set), 0);
  EXPECT_EQ(Current(set), relatedIds_[7]);
  CloseRecordSet(&set);
  EXPECT_EQ(RecordSetOpenCount(), 1);
  // Without relationship services every relationship is unknown.
  relations_.answers = false;
  EXPECT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &set), 103);
}

TEST_F(RelatedSets, AListReadyWithoutSortAccessStillGivesItsFirstRecord) {
  relations_.builder = [](RecordSet* set, const uint8_t*, const uint8_t*, uint8_t* first) -> int16_t {
    int16_t list = 0;
    StoreNewCursor(&list);
    StoreDescendOrMake(set->listSlot, set->listKey, list);
    EXPECT_EQ(StorePutKey(list, gRelations.built.front().data()), 0);
    StoreFreeCursor(list);
    if (gRelations.buildResult == 204) KeyCopy(first, gRelations.built.front().data());
    return gRelations.buildResult;
  };
  gRelations.built = {relatedIds_[3]};
  ASSERT_TRUE(RecordSetGoToKey(parent_, allIds_[2].data()));
  gRelations.buildResult = 204;
  RecordSet* set = nullptr;
  EXPECT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &set), 204);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(Current(set), relatedIds_[3]);
  CloseRecordSet(&set);
  // A list said to be ready without a first record gives none rather than stray bytes.
  ASSERT_TRUE(RecordSetGoToKey(parent_, allIds_[3].data()));
  gRelations.buildResult = 0;
  EXPECT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &set), 101);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(Current(set), testing::NoRecordId());
  CloseRecordSet(&set);
}

TEST_F(RelatedSets, AFullTableGivesTwoAndChangesNothing) {
  std::vector<RecordSet*> sets;
  RecordSet* set = nullptr;
  while (OpenRecordSetAt(&doc_, nullptr, kFoundSetListKey, false, &set)) sets.push_back(set);
  EXPECT_EQ(RecordSetOpenCount(), kRecordSetLimit);
  RecordSet* related = nullptr;
  EXPECT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &related), 2);
  EXPECT_EQ(related, nullptr);
  EXPECT_EQ(related_.firstRecordSet, nullptr);
  CloseRecordSet(&sets.back());
  EXPECT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &related), 0);
  EXPECT_EQ(related_.firstRecordSet, related);
  CloseRecordSet(&related);
  for (RecordSet*& open : sets) CloseRecordSet(&open);
}

TEST_F(RelatedSets, DisplayAndOptionsComeFromTheParentAndTheRelationship) {
  gRelations.options = kRelationAllowCreation | kRelationDeleteRelated;
  parent_->flags &= uint8_t(~kSetDisplayed);
  RecordSet* set = nullptr;
  ASSERT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &set), 0);
  EXPECT_EQ(set->flags & kSetDisplayed, 0);
  EXPECT_EQ(RecordSetGetRelationId(set), kRelationAllowCreation | kRelationDeleteRelated);
  // A related set of a related set reaches back through its parent.
  RecordSet* deeper = nullptr;
  gRelations.related = &doc_;
  gRelations.buildResult = 0;
  gRelations.built = {allIds_[3]};
  ASSERT_EQ(OpenRelatedRecordSet(set, kRelation, 1, &deeper), 0);
  EXPECT_EQ(RecordSetGetParent(deeper), set);
  EXPECT_EQ(deeper->listSlot, related_.scratchSlot);
  EXPECT_EQ(Current(deeper), allIds_[3]);
  CloseRecordSet(&deeper);
  CloseRecordSet(&set);
  EXPECT_EQ(RecordSetGetParent(nullptr), nullptr);
}

TEST_F(RelatedSets, AParentMayLendItsOwnListToItsRelatedSets) {
  parent_->flags2 |= kSet2OwnListForRelated;
  RecordSet* set = nullptr;
  ASSERT_EQ(OpenRelatedRecordSet(parent_, kRelation, 3, &set), 0);
  StoreKey listKey;
  RecordSetGetListKey(set, listKey);
  EXPECT_TRUE(KeyCompare(listKey, kAllRecordsListKey));
  EXPECT_EQ(set->listSlot, doc_.stateSlot);
  EXPECT_EQ(RecordSetCount(set), doc_.totalCount) << "the parent document counts its list";
  EXPECT_EQ(Current(set), allIds_[2]);
  CloseRecordSet(&set);
}

TEST_F(RelatedSets, SortedRelationshipsUseTheSortedListOnceItIsReady) {
  gRelations.options = kRelationSorted;
  StoreKey listKey, sortedKey, markerKey;
  ASSERT_TRUE(MakeRelatedListKey(allIds_[0].data(), kRelation, listKey));
  ASSERT_TRUE(SortedRelatedListKey(listKey, sortedKey));
  ASSERT_TRUE(SortingMarkerKey(listKey, markerKey));
  // The relationship's segment [1][4] becomes [2][4][S] in the sorted list's key and [1][L] in the marker's.
  const std::string head = testing::KeyHex(listKey).substr(2, 2 * (listKey[0] - 2));
  EXPECT_EQ(testing::KeyHex(sortedKey), testing::Hex(&sortedKey[0], 1) + head + "020453");
  EXPECT_EQ(sortedKey[0], listKey[0] + 1);
  EXPECT_EQ(testing::KeyHex(markerKey), testing::Hex(&listKey[0], 1) + head + "014C");
  // Sorted in reverse id order, one record a group.
  std::vector<SortedRecord> records;
  const std::vector<Id>& list = lists_[0];
  for (size_t i = 0; i < list.size(); ++i) records.push_back({{uint16_t(100 - i)}, list[i]});
  std::vector<Id> sorted = WriteSortedList(doc_.scratchSlot, sortedKey, records);
  ASSERT_EQ(sorted.front(), list.back());
  RecordSet* set = nullptr;
  ASSERT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &set), 0);
  EXPECT_EQ(Current(set), sorted[0]);
  for (size_t i = 1; i < sorted.size(); ++i) {
    ASSERT_TRUE(RecordSetMoveBy(set, 1));
    EXPECT_EQ(Current(set), sorted[i]);
    EXPECT_EQ(RecordSetGetPosition(set), int32_t(i + 1));
  }
  ASSERT_TRUE(RecordSetGoToIndex(set, 4));
  EXPECT_EQ(Current(set), sorted[3]);
  CloseRecordSet(&set);
  // While the marker says the list is being sorted, the plain list serves.
  WriteList(doc_.scratchSlot, markerKey, {});
  ASSERT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &set), 0);
  EXPECT_EQ(Current(set), list[0]);
  ASSERT_TRUE(RecordSetMoveBy(set, 1));
  EXPECT_EQ(Current(set), list[1]);
  CloseRecordSet(&set);
}

TEST_F(RelatedSets, ASetOutlivingItsParentOrClosedTwiceIsSafe) {
  RecordSet* set = nullptr;
  ASSERT_EQ(OpenRelatedRecordSet(parent_, kRelation, 2, &set), 0);
  set->child = parent_;
  set->flags2 |= kSet2DropRelatedLists;
  RecordSet* alias = parent_;
  CloseRecordSet(&parent_);
  EXPECT_EQ(RecordSetGetParent(set), nullptr) << "no link to a free entry";
  EXPECT_EQ(set->child, nullptr);
  // Its list is still walked where it was opened.
  EXPECT_EQ(set->listSlot, doc_.scratchSlot);
  ASSERT_TRUE(RecordSetMoveBy(set, 1));
  EXPECT_EQ(Current(set), lists_[0][2]);
  const int open = RecordSetOpenCount();
  CloseRecordSet(&alias);
  EXPECT_EQ(alias, nullptr);
  EXPECT_EQ(RecordSetOpenCount(), open) << "a second close changes nothing";
  CloseRecordSet(&set);
  EXPECT_TRUE(gRelations.dropped.empty()) << "no parent left whose lists could be dropped";
}

TEST_F(RelatedSets, ACursorOnTheListGathersAMissingListFirst) {
  RecordSet* set = nullptr;
  ASSERT_EQ(OpenRelatedRecordSet(parent_, kRelation, 2, &set), 0);
  int16_t cursor = -1;
  ASSERT_TRUE(RecordSetOpenCursor(set, &cursor));
  StoreKey id;
  StoreSeekFirst(cursor);
  ASSERT_TRUE(StoreNextKey(cursor, id));
  EXPECT_EQ(IdOf(id), lists_[0][0]);
  RecordSetCloseCursor(set, &cursor);
  EXPECT_EQ(cursor, 0);
  EXPECT_EQ(gRelations.builds, 0);
  CloseRecordSet(&set);
  // Parent 3 has no list: opening gathers none, a cursor asks for it again.
  ASSERT_TRUE(RecordSetGoToKey(parent_, allIds_[2].data()));
  EXPECT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &set), 101);
  gRelations.buildResult = 0;
  gRelations.built = {relatedIds_[4]};
  ASSERT_TRUE(RecordSetOpenCursor(set, &cursor));
  EXPECT_EQ(gRelations.builds, 2);
  StoreSeekFirst(cursor);
  ASSERT_TRUE(StoreNextKey(cursor, id));
  EXPECT_EQ(IdOf(id), relatedIds_[4]);
  RecordSetCloseCursor(set, &cursor);
  // A top set on a missing list has nothing to gather.
  RecordSet* top = nullptr;
  const uint8_t missing[] = {4, 1, 15, 1, 99};
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, missing, false, &top));
  EXPECT_FALSE(RecordSetOpenCursor(top, &cursor));
  EXPECT_EQ(cursor, 0);
  CloseRecordSet(&top);
  CloseRecordSet(&set);
}

TEST_F(RelatedSets, ClosingASetMarkedSoDropsItsRelationshipsLists) {
  RecordSet* set = nullptr;
  ASSERT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &set), 0);
  CloseRecordSet(&set);
  EXPECT_TRUE(gRelations.dropped.empty());
  ASSERT_EQ(OpenRelatedRecordSet(parent_, kRelation, 1, &set), 0);
  set->flags2 |= kSet2DropRelatedLists;
  CloseRecordSet(&set);
  EXPECT_EQ(gRelations.dropped, std::vector<std::string>{testing::KeyHex(kRelation)});
  // A top set marked so has no relationship to drop.
  RecordSet* top = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFoundSetListKey, false, &top));
  top->flags2 |= kSet2DropRelatedLists;
  CloseRecordSet(&top);
  EXPECT_EQ(gRelations.dropped.size(), 1u);
}

}  // namespace
}  // namespace tabulo::core
