// A record set's switches and the bits that depend on others, the editing
// state it reports (its own or its joined set's), copies of sets, and the
// cached record cursors dropped when they go stale.
#include "records/record_set_flags.h"

#include <gtest/gtest.h>

#include "editing/record_editing.h"
#include "record_fixture.h"
#include "records/record_set_copy.h"
#include "records/sorted_list.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

// Checks one record set's flag setters, its edit-state queries, copying, and the cursor cache.
// Each test starts from ten records with set_ open on the all-records list at index 4, so its
// current record is allIds_[3]. Tests drive the set through the record-set functions or write its
// fields directly, then read back flags, flags2 and the cache. A test that raises the shared edit
// count or edits fields by hand undoes what would outlive it before TearDown closes the set.
class SetFlags : public testing::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    CreateRecords(10, [](int) { return true; });
    ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 4, kAllRecordsListKey, false, &set_));
  }
  // The set goes first because it belongs to doc_, which the base fixture manages. One test closes
  // set_ itself, so the pointer passed here can already be null.
  void TearDown() override {
    CloseRecordSet(&set_);
    RecordTest::TearDown();
  }
  // Reads through a cursor of the set (on the globals area, which every set
  // can read), which then waits in the cache.
  void CacheCursor(RecordSet* set) {
    int16_t cursor = 0;
    // A failed ASSERT leaves only this helper, not the calling test, which would carry on without
    // a cached cursor.
    ASSERT_TRUE(OpenRecordCursor(set, true, &cursor));
    ReleaseRecordCursor(set, cursor);
    ASSERT_TRUE(RecordCursorCached(set));
  }
  RecordSet* set_ = nullptr;
};

TEST_F(SetFlags, AResetSetIsDisplayedWithAutoEnterAndProcessesDependents) {
  // Both flag fields are compared whole, not masked, so an extra bit set at opening fails here
  // too.
  EXPECT_EQ(set_->flags, kSetDisplayed | kSetAutoEnter);
  EXPECT_EQ(set_->flags2, kSet2ProcessDependents);
  EXPECT_EQ(set_->editCount, 0);
  EXPECT_EQ(set_->savedTempPosition, nullptr);
}

TEST_F(SetFlags, DirectModeOnlyWhileNoRecordIsEditedAndEveryChangeDropsCursors) {
  RecordSet* other = nullptr;
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 2, kAllRecordsListKey, false, &other));
  CacheCursor(set_);
  CacheCursor(other);
  // The count is global, not tied to a set: raising it is enough for set_ to refuse direct mode,
  // though set_ itself is not being edited.
  RaiseGlobalEditCount();
  EXPECT_FALSE(RecordSetSetDirect(set_, true));
  EXPECT_EQ(set_->flags & kSetDirect, 0);
  EXPECT_TRUE(RecordCursorCached(set_)) << "nothing changed";
  LowerGlobalEditCount();
  EXPECT_TRUE(RecordSetSetDirect(set_, true));
  EXPECT_EQ(set_->flags & kSetDirect, kSetDirect);
  EXPECT_FALSE(RecordCursorCached(set_));
  EXPECT_FALSE(RecordCursorCached(other)) << "all of the document's cursors";
  // Cached again so that the next call, which asks for the mode already in force, can be told
  // apart from a real change.
  CacheCursor(set_);
  EXPECT_TRUE(RecordSetSetDirect(set_, true));
  EXPECT_TRUE(RecordCursorCached(set_)) << "no change, no drop";
  // With the count back at 1, entering direct mode would be refused, so the next call shows that
  // only entering is guarded.
  RaiseGlobalEditCount();
  EXPECT_TRUE(RecordSetSetDirect(set_, false)) << "leaving direct mode is always allowed";
  EXPECT_EQ(set_->flags & kSetDirect, 0);
  EXPECT_FALSE(RecordCursorCached(set_));
  CloseRecordSet(&other);
  // The count is 1 here: the first call brings it to 0 and the second must leave it there.
  LowerGlobalEditCount();
  LowerGlobalEditCount();
  EXPECT_EQ(GlobalEditCount(), 0) << "never below zero";
}

TEST_F(SetFlags, DisplayAndAutoEnterAreSetAndCleared) {
  RecordSetSetDisplayed(set_, false);
  // Drives kSetAutoEnter, as the masks below show. Both bits start set, so clearing both and
  // restoring one proves that the two setters don't disturb each other.
  RecordSetSetHighFlag(set_, false);
  EXPECT_EQ(set_->flags & (kSetDisplayed | kSetAutoEnter), 0);
  RecordSetSetHighFlag(set_, true);
  EXPECT_EQ(set_->flags & (kSetDisplayed | kSetAutoEnter), kSetAutoEnter);
}

TEST_F(SetFlags, RecalculationIsDeferredOnlyWhenTheDocumentListsDependentsForIt) {
  struct Step {
    void (*apply)(RecordSet*);
    // Expected state of the two masked bits after the step, not of the whole field.
    uint8_t flags2;
  };
  // Without [14][250]: deferring only stops per-change processing.
  RecordSetDeferRecalc(set_, true);
  // Both bits are off: processing has stopped, but with no list of deferred dependents the set
  // does not mark itself as deferred.
  EXPECT_EQ(set_->flags2 & (kSet2DeferredRecalc | kSet2ProcessDependents), 0);
  RecordSetDeferRecalc(set_, false);
  EXPECT_EQ(set_->flags2 & (kSet2DeferredRecalc | kSet2ProcessDependents), kSet2ProcessDependents);
  int16_t deferred = Node(kDeferredDependentsKey);
  // One key under this node is enough to make the document list dependents, so the same call now
  // sets kSet2DeferredRecalc.
  EXPECT_EQ(StorePutKey(deferred, KeyOfByte(3)), 0);
  // The steps share one set and each starts from the state the last one left, so their order
  // matters. The second shows that enabling dependents has no effect while recalculation is
  // deferred; the last shows that it works again once deferral has ended.
  const Step steps[] = {
      {[](RecordSet* s) { RecordSetDeferRecalc(s, true); }, kSet2DeferredRecalc},
      {[](RecordSet* s) { RecordSetEnableDependents(s, true); }, kSet2DeferredRecalc},
      {[](RecordSet* s) { RecordSetDeferRecalc(s, false); }, kSet2ProcessDependents},
      {[](RecordSet* s) { RecordSetEnableDependents(s, false); }, 0},
      {[](RecordSet* s) { RecordSetEnableDependents(s, true); }, kSet2ProcessDependents},
  };
  int i = 0;
  for (const Step& step : steps) {
    step.apply(set_);
    EXPECT_EQ(set_->flags2 & (kSet2DeferredRecalc | kSet2ProcessDependents), step.flags2) << "step " << i++;
  }
}

TEST_F(SetFlags, EditingStateIsTheSetsOwnOrItsJoinedSets) {
  RecordSet* holder = nullptr;
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 4, kAllRecordsListKey, false, &holder));
  EXPECT_FALSE(RecordSetIsLocked(set_));
  EXPECT_FALSE(RecordSetIsModified(set_));
  EXPECT_FALSE(RecordSetIsNew(set_));
  // Written directly to stand for an open edit; the lock query answers from this count.
  set_->editCount = 2;
  EXPECT_TRUE(RecordSetIsLocked(set_));
  // From here the modified and new-record answers come from holder. The flags of set_ stay
  // untouched, so a true result can only be the joined set's.
  set_->child = holder;
  holder->flags |= kSetModified;
  EXPECT_TRUE(RecordSetIsModified(set_));
  EXPECT_FALSE(RecordSetIsNew(set_));
  holder->flags |= kSetNewRecord;
  EXPECT_TRUE(RecordSetIsNew(set_));
  // Unjoined again, set_ answers for itself: it has its own new-record bit, while the modified bit
  // was only ever on holder.
  set_->child = nullptr;
  set_->flags |= kSetNewRecord;
  EXPECT_TRUE(RecordSetIsNew(set_));
  EXPECT_FALSE(RecordSetIsModified(set_));
  set_->editCount = 0;
  set_->flags &= uint8_t(~kSetNewRecord);
  CloseRecordSet(&holder);
}

TEST_F(SetFlags, TheModificationCountIsReadFromTheRecordOrItsEditCopy) {
  int16_t records = Node(KeyOfByte(5));
  // The count lives at [5][record id][252], and allIds_[3] is the current record of set_.
  int16_t record = Node(allIds_[3].data(), records);
  EXPECT_EQ(RecordSetGetModCount(set_), 0) << "not counted yet";
  // The first byte is the length of the value, 5. The last two bytes are the count, high byte
  // first: 0x01, 0x02 gives 0x0102.
  const uint8_t counted[] = {5, 0, 0, 0, 0x01, 0x02};
  EXPECT_EQ(StorePut(record, KeyOfByte(252), counted), 0);
  EXPECT_EQ(RecordSetGetModCount(set_), 0x0102);
  // While the set holds the lock, the edit copy in the scratch slot answers.
  int16_t scratch = NewFile("scratch.db");
  doc_.scratchSlot = scratch;
  // Same path as the stored record, but in the scratch file and with a count one higher, so the
  // result tells which of the two was read.
  int16_t copy = Node(allIds_[3].data(), Node(KeyOfByte(5), scratch));
  const uint8_t raised[] = {5, 0, 0, 0, 0x01, 0x03};
  EXPECT_EQ(StorePut(copy, KeyOfByte(252), raised), 0);
  set_->flags |= kSetHostLocked;
  EXPECT_EQ(RecordSetGetModCount(set_), 0x0103);
  set_->flags &= uint8_t(~kSetHostLocked);
  // A record that is not there, and no record at all.
  const uint8_t stranger[] = {2, 1, 0x7F};
  // The move reports false, yet the set no longer stands on its old record. The result -1 means no
  // record, unlike the 0 given above for a record without a count.
  ASSERT_FALSE(RecordSetGoToKey(set_, stranger));
  EXPECT_EQ(RecordSetGetModCount(set_), -1);
  ASSERT_FALSE(RecordSetGoToKey(set_, nullptr));
  EXPECT_EQ(RecordSetGetModCount(set_), -1);
}

TEST_F(SetFlags, CopiesKeepTheRoadAndTheirOwnOrTheGivenEditState) {
  // Every field set here differs from its value at opening, so a copy that loses one, or keeps one
  // it should reset, is noticed.
  set_->flags |= kSetHostLocked | kSetModified;
  set_->flags2 |= kSet2DataChanged;
  set_->editCount = 1;
  set_->relationOptions = kRelationAllowCreation;
  // The set owns this block from here on; the test never deletes it. It is zero-filled, so 12 in
  // the first byte marks it.
  set_->savedTempPosition = new uint8_t[kTempPositionBytes]();
  set_->savedTempPosition[0] = 12;
  RecordSet *own = nullptr, *kept = nullptr;
  ASSERT_TRUE(OpenRecordSetCopy(set_, &own));
  ASSERT_TRUE(OpenRecordSetCopyEx(set_, EditState::kKeep, &kept));
  for (RecordSet* copy : {own, kept}) {
    EXPECT_EQ(copy->document, set_->document);
    EXPECT_EQ(Current(copy), Current(set_));
    EXPECT_EQ(copy->position, 4);
    EXPECT_EQ(copy->listSlot, set_->listSlot);
    EXPECT_EQ(copy->relationOptions, kRelationAllowCreation);
    ASSERT_NE(copy->savedTempPosition, nullptr);
    EXPECT_NE(copy->savedTempPosition, set_->savedTempPosition) << "a block of its own";
    EXPECT_EQ(copy->savedTempPosition[0], 12);
    EXPECT_EQ(copy->walkStack, nullptr);
  }
  // The plain copy starts with the flags of a newly opened set: neither the lock nor the modified
  // bit comes along.
  EXPECT_EQ(own->editCount, 0);
  EXPECT_EQ(own->flags, kSetDisplayed | kSetAutoEnter);
  EXPECT_EQ(kept->editCount, 1);
  EXPECT_EQ(kept->flags, set_->flags);
  EXPECT_EQ(kept->flags2, set_->flags2);
  // The unstored bit always comes along.
  RecordSet *requests = nullptr, *requestCopy = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFindRequestListKey, true, &requests));
  ASSERT_TRUE(OpenRecordSetCopy(requests, &requestCopy));
  EXPECT_TRUE(RecordSetHasNoRecord(requestCopy));
  set_->editCount = 0;
  for (RecordSet** copy : {&own, &kept, &requests, &requestCopy}) CloseRecordSet(copy);
}

TEST_F(SetFlags, ChangingTheCurrentRecordDropsItsCursorsAndSavedPosition) {
  set_->savedTempPosition = new uint8_t[kTempPositionBytes]();
  CacheCursor(set_);
  ASSERT_TRUE(RecordSetGoToKey(set_, allIds_[2].data()));
  EXPECT_FALSE(RecordCursorCached(set_));
  EXPECT_EQ(set_->savedTempPosition, nullptr);
  // A key with a saved position keeps that position for the next walk.
  uint8_t position[kTempPositionBytes] = {11, 0, 0, 1, 2, 1, 1};
  // The move drops the old saved position but stores the one passed in, so the block is present
  // afterwards instead of null.
  ASSERT_TRUE(RecordSetGoToKey(set_, allIds_[3].data(), position));
  ASSERT_NE(set_->savedTempPosition, nullptr);
  EXPECT_EQ(set_->savedTempPosition[0], 11);
  EXPECT_EQ(set_->tempListState, 0);
  CacheCursor(set_);
  ASSERT_TRUE(RecordSetGoToIndex(set_, 7));
  EXPECT_FALSE(RecordCursorCached(set_));
  CacheCursor(set_);
  // Closing nulls set_, so the address is kept to ask the cache about the closed entry.
  RecordSet* closed = set_;
  CloseRecordSet(&set_);
  EXPECT_FALSE(RecordCursorCached(closed)) << "a closed set's entry may be taken by the next set opened";
}

TEST_F(SetFlags, ListSlotsAreWorkedOutAgainWhenTheDocumentsSlotsChange) {
  RecordSet* found = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFoundSetListKey, false, &found));
  doc_.readOnly = true;
  // Plain numbers unlike the slots in use, only compared below. With readOnly set, the all-records
  // list moves to the cache slot while the found set stays in the state slot.
  doc_.cacheSlot = int16_t(file_ + 40);
  doc_.stateSlot = int16_t(file_ + 41);
  RefreshListSlots(&doc_);
  EXPECT_EQ(set_->listSlot, file_ + 40);
  EXPECT_EQ(found->listSlot, file_ + 41);
  CloseRecordSet(&found);
}

}  // namespace
}  // namespace tabulo::core
