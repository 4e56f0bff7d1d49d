// Record operations on a sorted document: deleting the current record, lists
// of records (with records a relationship deletes along) and all records,
// and omitting records, checked against a model of the sorted order (a
// vector of ids). After each operation the window's set and other sets on
// the found set stand where the model says; whole walks forward and backward
// meet exactly the model's ids at the model's positions, also after the file
// is closed and opened again. Copies of lists carry or drop sorted copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "operations/record_lists.h"
#include "operations/record_operations.h"
#include "record_fixture.h"
#include "records/sorted_list.h"
#include "records/store_probe.h"
#include "records/temp_list.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

using testing::Id;
using testing::SortedRecord;

// A relationship of the document to itself: some records delete their
// partner along with them. Until it is given the partners, and after it
// stops, the document has no relationship.
class PartnerRelations : public Relationships {
 public:
  explicit PartnerRelations(DocRecord* document) : document_(document) {}
  void Use(std::map<Id, Id> partners) {
    partners_ = std::move(partners);
    active_ = true;
  }
  void Stop() { active_ = false; }
  std::vector<DocRecord*> OpenDocuments() override { return {document_}; }
  int RelationCount(DocRecord*) override { return active_ ? 1 : 0; }
  uint16_t RelationOptions(DocRecord*, int) override { return kRelationDeleteRelated; }
  DocRecord* RelatedDocument(DocRecord*, int) override { return document_; }
  bool MakeRelatedList(DocRecord* document, int, const uint8_t* recordId, uint8_t* listKey) override {
    KeyJoin3(listKey, KeyOfByte(15), recordId, KeyOfByte(1));
    EXPECT_EQ(IgnoreMissing(StoreDelete(document->scratchSlot, listKey)), kEngineNoErr);
    int16_t list = 0;
    StoreNewCursor(&list);
    StoreDescendOrMake(document->scratchSlot, listKey, list);
    auto partner = partners_.find(testing::IdOf(recordId));
    if (partner != partners_.end()) {
      EXPECT_EQ(StorePutKey(list, partner->second.data()), 0);
    }
    StoreFreeCursor(list);
    return true;
  }

 private:
  DocRecord* document_;
  std::map<Id, Id> partners_;
  bool active_ = false;
};

class SortedOperations : public testing::RecordTest {
 protected:
  void ChooseServices(CoreServices* services) override { services->relationships = &relations_; }
  void TearDown() override {
    CloseAll();
    testing::RecordTest::TearDown();
  }

  void CloseAll() {
    while (doc_.firstRecordSet) {
      RecordSet* set = doc_.firstRecordSet;
      CloseRecordSet(&set);
    }
    doc_.mainRecordSet = nullptr;
    FreeRecordCursorCache();
  }

  // The found set sorted on two random levels; the window's set shows it.
  void SortFoundSet(std::mt19937& random) {
    std::vector<SortedRecord> records;
    for (const Id& id : foundIds_) records.push_back({{uint16_t(random() % 50), uint16_t(random() % 4)}, id});
    model_ = WriteSortedList(doc_.stateSlot, kSortedFoundSetKey, records);
    ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFoundSetListKey, false, &shown_));
    doc_.mainRecordSet = shown_;
    doc_.sortState = kSorted;
  }

  size_t IndexOf(const Id& id) const { return size_t(std::find(model_.begin(), model_.end(), id) - model_.begin()); }

  // Where a set on `id` goes when `gone` leave the model: the next survivor,
  // else the previous one; its index in the model after the removal.
  struct Landing {
    bool found;
    Id id;
  };
  Landing Survivor(const Id& id, const std::set<Id>& gone) const {
    size_t at = IndexOf(id);
    for (size_t j = at + 1; j < model_.size(); ++j)
      if (!gone.count(model_[j])) return {true, model_[j]};
    for (size_t j = at; j-- > 0;)
      if (!gone.count(model_[j])) return {true, model_[j]};
    return {false, testing::NoRecordId()};
  }

  void Remove(const std::set<Id>& gone) {
    model_.erase(std::remove_if(model_.begin(), model_.end(), [&](const Id& id) { return gone.count(id) > 0; }),
                 model_.end());
  }

  // The set stands on `id` at its model position (no record: position 0).
  void ExpectOn(RecordSet* set, const Landing& landing, const std::string& when) {
    ASSERT_EQ(Current(set), landing.id) << when;
    int32_t expected = landing.found ? int32_t(IndexOf(landing.id) + 1) : 0;
    EXPECT_EQ(RecordSetGetPosition(set), expected) << when;
  }

  // Walks the whole set forward and back: the model's ids at the model's
  // positions, the count equal to the model's size.
  void ExpectWalks(RecordSet* set, const std::string& when) {
    ASSERT_EQ(RecordSetCount(set), model_.size()) << when;
    if (model_.empty()) {
      EXPECT_FALSE(RecordSetGoToIndex(set, 1)) << when;
      return;
    }
    ASSERT_TRUE(RecordSetGoToIndex(set, 1)) << when;
    for (size_t i = 0; i < model_.size(); ++i) {
      ASSERT_EQ(Current(set), model_[i]) << when << ": forward at " << i;
      ASSERT_EQ(RecordSetGetPosition(set), int32_t(i + 1)) << when;
      ASSERT_EQ(RecordSetMoveBy(set, 1), i + 1 < model_.size()) << when << ": forward at " << i;
    }
    ASSERT_TRUE(RecordSetGoToIndex(set, int32_t(model_.size()))) << when;
    for (size_t i = model_.size(); i-- > 0;) {
      ASSERT_EQ(Current(set), model_[i]) << when << ": backward at " << i;
      ASSERT_EQ(RecordSetGetPosition(set), int32_t(i + 1)) << when;
      ASSERT_EQ(RecordSetMoveBy(set, -1), i > 0) << when << ": backward at " << i;
    }
    EXPECT_EQ(TempListsInUse(), 0);
  }

  std::vector<Id> model_;
  RecordSet* shown_ = nullptr;
  PartnerRelations relations_{&doc_};
};

TEST_F(SortedOperations, RandomDeletesAndOmitsKeepTheSortedFoundSetInStep) {
  std::mt19937 random(20261214);
  CreateRecords(3000, [](int i) { return i % 3 != 0; });
  // Every seventh record deletes the record made after it.
  std::map<Id, Id> partners;
  for (size_t i = 0; i + 1 < allIds_.size(); i += 7) partners[allIds_[i]] = allIds_[i + 1];
  relations_.Use(partners);
  SortFoundSet(random);
  std::vector<RecordSet*> others(3, nullptr);
  for (RecordSet*& other : others)
    ASSERT_TRUE(OpenRecordSetAt(&doc_, model_[random() % model_.size()].data(), kFoundSetListKey, false, &other));
  std::set<Id> deleted;
  // The records a delete of `asked` takes: the asked ones and their partners, once each.
  auto closure = [&](const std::vector<Id>& asked) {
    std::set<Id> gone;
    for (const Id& id : asked) {
      if (deleted.count(id)) continue;
      gone.insert(id);
      auto partner = partners.find(id);
      if (partner != partners.end() && !deleted.count(partner->second)) gone.insert(partner->second);
    }
    return gone;
  };
  for (int round = 0; round < 60; ++round) {
    const std::string when = "round " + std::to_string(round);
    ASSERT_FALSE(model_.empty()) << when;
    ASSERT_TRUE(RecordSetGoToIndex(shown_, int32_t(1 + random() % model_.size()))) << when;
    std::set<Id> gone;
    Landing shownLanding{};
    switch (random() % 3) {
      case 0: {  // the current record
        gone = closure({Current(shown_)});
        shownLanding = Survivor(Current(shown_), gone);
        ASSERT_EQ(RecordSetDeleteCurrent(shown_), 0) << when;
        break;
      }
      case 1: {  // a list of records, some outside the found set
        std::vector<Id> asked;
        for (int k = int(1 + random() % 40); k > 0; --k) asked.push_back(allIds_[random() % allIds_.size()]);
        gone = closure(asked);
        shownLanding = gone.count(Current(shown_)) ? Survivor(Current(shown_), gone) : Landing{true, Current(shown_)};
        StoreKey listKey;
        ASSERT_TRUE(NewSerialKey(&doc_, listKey));
        for (const Id& id : asked) EXPECT_EQ(PutInList(doc_.scratchSlot, listKey, id.data()), 0);
        int32_t notDeleted = -1;
        ASSERT_EQ(DeleteListRecords(&doc_, listKey, &notDeleted), 0) << when;
        EXPECT_EQ(notDeleted, 0);
        DeleteSerialKey(&doc_, listKey);
        break;
      }
      default: {  // omitting a run of records from the current one
        size_t at = IndexOf(Current(shown_));
        size_t n = std::min<size_t>(1 + random() % 30, model_.size() - at);
        std::set<Id> omitted(model_.begin() + long(at), model_.begin() + long(at + n));
        shownLanding = Survivor(Current(shown_), omitted);
        for (RecordSet* other : others)
          if (omitted.count(Current(other)) && shownLanding.found) {
            ASSERT_TRUE(RecordSetGoToKey(other, shownLanding.id.data()));
          }
        OmitRecords(shown_, int32_t(n));
        Remove(omitted);
        ASSERT_EQ(doc_.foundCount, model_.size()) << when;
        ExpectOn(shown_, shownLanding, when + " omit");
        continue;
      }
    }
    std::vector<Landing> otherLandings;
    for (RecordSet* other : others)
      otherLandings.push_back(gone.count(Current(other)) ? Survivor(Current(other), gone)
                                                         : Landing{true, Current(other)});
    for (const Id& id : gone) deleted.insert(id);
    Remove(gone);
    ASSERT_EQ(doc_.foundCount, model_.size()) << when;
    ExpectOn(shown_, shownLanding, when + " window's set");
    for (size_t i = 0; i < others.size(); ++i) {
      ExpectOn(others[i], otherLandings[i], when + " another set");
      if (!otherLandings[i].found) {
        ASSERT_TRUE(RecordSetGoToIndex(others[i], 1));
      }
    }
    if (round % 15 == 14) ExpectWalks(shown_, when);
  }
  ExpectWalks(shown_, "after the rounds");
  ExpectWalks(others[0], "another set after the rounds");

  // The file closed and opened again keeps the sorted order in step.
  relations_.Stop();
  CloseAll();
  ASSERT_EQ(StoreCloseFile(file_), 0);
  file_ = OpenFile("records.db", false);
  const uint8_t privileges = doc_.privileges;
  doc_ = DocRecord{};
  doc_.mainSlot = doc_.localSlot = doc_.scratchSlot = doc_.cacheSlot = doc_.stateSlot = file_;
  doc_.privileges = privileges;
  doc_.foundCount = uint32_t(model_.size());
  doc_.totalCount = uint32_t(allIds_.size() - deleted.size());
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFoundSetListKey, false, &shown_));
  doc_.mainRecordSet = shown_;
  doc_.sortState = kSorted;
  ExpectWalks(shown_, "after reopening");
  // The found set itself holds the same records.
  std::vector<Id> found;
  for (const RecordId& id : ReadRecordList(doc_.stateSlot, kFoundSetListKey)) found.push_back(id);
  std::vector<Id> expected = model_;
  std::sort(expected.begin(), expected.end(),
            [](const Id& a, const Id& b) { return KeyOrder(a.data(), b.data()) < 0; });
  EXPECT_EQ(found, expected);

  // Deleting every record unsorts the document and leaves nothing to walk.
  int32_t notDeleted = -1;
  ASSERT_EQ(DeleteListRecords(&doc_, kAllRecordsListKey, &notDeleted), 0);
  EXPECT_EQ(doc_.sortState, kNotSorted);
  EXPECT_FALSE(PathExists(doc_.stateSlot, kSortedFoundSetKey));
  model_.clear();
  ExpectWalks(shown_, "after deleting every record");
}

TEST_F(SortedOperations, OmittingFromAllRecordsCarriesTheSortedOrderToTheFoundSet) {
  std::mt19937 random(7);
  CreateRecords(300, [](int) { return true; });
  std::vector<SortedRecord> records;
  for (const Id& id : allIds_) records.push_back({{uint16_t(random() % 9)}, id});
  model_ = WriteSortedList(doc_.stateSlot, kSortedFoundSetKey, records);
  EXPECT_EQ(IgnoreMissing(StoreDelete(doc_.stateSlot, kFoundSetListKey)), kEngineNoErr);
  doc_.foundCount = 0;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kAllRecordsListKey, false, &shown_));
  doc_.mainRecordSet = shown_;
  doc_.sortState = kSorted;
  ASSERT_TRUE(RecordSetGoToIndex(shown_, 299));
  // Past the end of the sorted order the omit goes on backward.
  std::set<Id> omitted(model_.begin() + 295, model_.end());
  Landing landing = Survivor(Current(shown_), omitted);
  OmitRecords(shown_, 5);
  EXPECT_TRUE(KeyCompare(shown_->listKey, kFoundSetListKey));
  Remove(omitted);
  EXPECT_EQ(doc_.foundCount, 295u);
  ExpectOn(shown_, landing, "at the end of the sorted order");
  ExpectWalks(shown_, "after omitting");
}

TEST_F(SortedOperations, OmittingARecordTheSortedOrderLacksUnsortsTheDocument) {
  std::mt19937 random(3);
  CreateRecords(60, [](int) { return true; });
  std::vector<SortedRecord> records;
  for (size_t i = 1; i < allIds_.size(); ++i) records.push_back({{uint16_t(random() % 5)}, allIds_[i]});
  WriteSortedList(doc_.stateSlot, kSortedFoundSetKey, records);
  ASSERT_TRUE(OpenRecordSetAt(&doc_, allIds_[0].data(), kFoundSetListKey, false, &shown_));
  doc_.mainRecordSet = shown_;
  doc_.sortState = kSorted;
  OmitRecords(shown_, 3);
  EXPECT_EQ(doc_.sortState, kNotSorted) << "the sorted order no longer matches the found set";
  EXPECT_FALSE(PathExists(doc_.stateSlot, kSortedFoundSetKey));
  EXPECT_EQ(doc_.foundCount, 59u) << "the omit ends at the record the sorted order lacked";
  model_.assign(allIds_.begin() + 1, allIds_.end());
  ExpectOn(shown_, {true, allIds_[1]}, "the next record in list order");
  ExpectWalks(shown_, "in list order");
}

TEST_F(SortedOperations, DeletesKeepASortedRelatedListInStep) {
  std::mt19937 random(11);
  CreateRecords(400, [](int) { return true; });
  const uint8_t listKey[] = {7, 1, 15, 2, 0x81, 0x05, 1, 3};
  std::vector<Id> related;
  std::vector<SortedRecord> records;
  for (size_t i = 0; i < allIds_.size(); i += 2) {
    related.push_back(allIds_[i]);
    records.push_back({{uint16_t(random() % 12), uint16_t(random() % 3)}, allIds_[i]});
  }
  WriteList(doc_.scratchSlot, listKey, related);
  StoreKey sortedKey;
  ASSERT_TRUE(SortedRelatedListKey(listKey, sortedKey));
  model_ = WriteSortedList(doc_.scratchSlot, sortedKey, records);
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, listKey, false, &set));
  ASSERT_TRUE(RecordSetGoToIndex(set, 50));
  std::set<Id> gone;
  std::vector<Id> asked = {Current(set)};
  for (int k = 0; k < 60; ++k) asked.push_back(allIds_[random() % allIds_.size()]);
  gone.insert(asked.begin(), asked.end());
  Landing landing = Survivor(Current(set), gone);
  StoreKey deleteList;
  ASSERT_TRUE(NewSerialKey(&doc_, deleteList));
  for (const Id& id : asked) EXPECT_EQ(PutInList(doc_.scratchSlot, deleteList, id.data()), 0);
  int32_t notDeleted = -1;
  ASSERT_EQ(DeleteListRecords(&doc_, deleteList, &notDeleted), 0);
  Remove(gone);
  ExpectOn(set, landing, "the related set");
  ExpectWalks(set, "the sorted related list");
  // The plain list lost them too.
  for (const Id& id : gone) EXPECT_FALSE(ListHas(doc_.scratchSlot, listKey, id.data()));
  CloseRecordSet(&set);
}

TEST_F(SortedOperations, CopiesCarryTheSortedCopyOrDropIt) {
  std::mt19937 random(5);
  CreateRecords(120, [](int i) { return i % 2 == 0; });
  const uint8_t fromKey[] = {4, 1, 19, 1, 1};
  const uint8_t toKey[] = {4, 1, 19, 1, 2};
  std::vector<SortedRecord> records;
  for (const Id& id : foundIds_) records.push_back({{uint16_t(random() % 7)}, id});
  WriteList(doc_.scratchSlot, fromKey, foundIds_);
  StoreKey fromSorted, toSorted;
  ASSERT_TRUE(SortedRelatedListKey(fromKey, fromSorted));
  ASSERT_TRUE(SortedRelatedListKey(toKey, toSorted));
  model_ = WriteSortedList(doc_.scratchSlot, fromSorted, records);
  // A stale sorted copy under the destination goes; the source's comes along.
  WriteSortedList(doc_.scratchSlot, toSorted, {{{1}, allIds_[1]}});
  ASSERT_TRUE(CopyRecordList(&doc_, &doc_, fromKey, toKey));
  RecordSet* copy = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, toKey, false, &copy));
  ExpectWalks(copy, "the copy walks the source's sorted order");
  // A list without a sorted copy copied over it leaves none behind.
  const uint8_t plainKey[] = {4, 1, 19, 1, 3};
  WriteList(doc_.scratchSlot, plainKey, allIds_);
  ASSERT_TRUE(CopyRecordList(&doc_, &doc_, plainKey, toKey));
  EXPECT_FALSE(PathExists(doc_.scratchSlot, toSorted));
  model_ = allIds_;
  ExpectWalks(copy, "the copy walks in id order");
  CloseRecordSet(&copy);
  // A sorted found set replaced by a copy of an unsorted list is dropped.
  model_ = WriteSortedList(doc_.stateSlot, kSortedFoundSetKey, records);
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFoundSetListKey, false, &shown_));
  doc_.mainRecordSet = shown_;
  doc_.sortState = kSorted;
  ExpectWalks(shown_, "sorted");
  ASSERT_TRUE(CopyRecordList(&doc_, &doc_, plainKey, kFoundSetListKey));
  doc_.foundCount = uint32_t(allIds_.size());
  EXPECT_EQ(doc_.sortState, kNotSorted);
  EXPECT_FALSE(PathExists(doc_.stateSlot, kSortedFoundSetKey));
  model_ = allIds_;
  ExpectWalks(shown_, "unsorted");
}

}  // namespace
}  // namespace tabulo::core
