// Whether a record may be modified, for every mix of read-only state,
// record privileges, records created here, the no-record key and the
// relationship's creation option; and what a set answers while edited.
#include "records/record_modify_check.h"

#include <gtest/gtest.h>

#include "record_fixture.h"

namespace tabulo::core {
namespace {

using testing::Id;

class ModifyChecks : public testing::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    CreateRecords(3, [](int) { return true; });
    // Record 2 was created through this document while the password could not edit records.
    int16_t created = Node(kCreatedHereKey);
    EXPECT_EQ(StorePutKey(created, allIds_[1].data()), 0);
    StoreFreeCursor(created);
  }
};

TEST_F(ModifyChecks, TheAnswerFollowsReadOnlyStatePrivilegesAndCreatedRecords) {
  enum Record { kOther, kCreatedHere, kNoRecord };
  struct Case {
    bool readOnly;
    uint8_t privileges;
    Record record;
    uint16_t options;
    bool may;
  };
  const uint8_t all = kMayEditRecords | kMayCreateRecords | kMayDeleteRecords;
  const Case cases[] = {
      {false, all, kOther, 0, true},
      {true, all, kOther, 0, false},
      {true, all, kCreatedHere, 0, false},
      {false, kMayEditRecords, kNoRecord, 0, true},
      {false, kMayCreateRecords, kOther, kRelationAllowCreation, false},
      {false, kMayCreateRecords, kCreatedHere, 0, true},
      {false, 0, kCreatedHere, 0, true},
      {false, 0, kOther, kRelationAllowCreation, false},
      {false, kMayCreateRecords, kNoRecord, kRelationAllowCreation, true},
      {false, kMayCreateRecords, kNoRecord, kRelationSorted | kRelationDeleteRelated, false},
      {false, kMayDeleteRecords, kNoRecord, kRelationAllowCreation, false},
      {true, kMayCreateRecords, kNoRecord, kRelationAllowCreation, false},
  };
  for (const Case& c : cases) {
    doc_.readOnly = c.readOnly;
    SetRecordPrivileges(&doc_, RecordPrivileges{c.privileges});
    EXPECT_EQ(GetRecordPrivileges(&doc_).bits, c.privileges);
    const uint8_t* id = c.record == kNoRecord ? kNoRecordKey : allIds_[c.record == kOther ? 0 : 1].data();
    EXPECT_EQ(CanModifyRecord(&doc_, id, c.options), c.may)
        << "read-only " << c.readOnly << " privileges " << c.privileges << " record " << c.record << " options "
        << c.options;
  }
}

TEST_F(ModifyChecks, ASetAnswersForItsCurrentRecordUnlessUnstoredOrEdited) {
  SetRecordPrivileges(&doc_, RecordPrivileges{0});
  RecordSet *set = nullptr, *requests = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, allIds_[0].data(), kAllRecordsListKey, false, &set));
  ASSERT_TRUE(OpenRecordSetAt(&doc_, allIds_[0].data(), kFindRequestListKey, true, &requests));
  EXPECT_FALSE(RecordSetCanModify(set, false));
  EXPECT_TRUE(RecordSetCanModify(set, true)) << "the caller ignores privileges";
  EXPECT_TRUE(RecordSetCanModify(requests, false)) << "find requests are always editable";
  ASSERT_TRUE(RecordSetGoToKey(set, allIds_[1].data()));
  EXPECT_TRUE(RecordSetCanModify(set, false));
  // While edited, the decision taken when the edit began holds.
  set->editCount = 1;
  set->flags &= uint8_t(~kSetMayModify);
  EXPECT_FALSE(RecordSetCanModify(set, false));
  ASSERT_TRUE(RecordSetGoToKey(set, allIds_[0].data()));
  set->editCount = 1;
  set->flags |= kSetMayModify;
  EXPECT_TRUE(RecordSetCanModify(set, false));
  set->editCount = 0;
  // A related set with creation allowed may make its first record.
  SetRecordPrivileges(&doc_, RecordPrivileges{kMayCreateRecords});
  ASSERT_FALSE(RecordSetGoToKey(set, nullptr));
  EXPECT_FALSE(RecordSetCanModify(set, false));
  set->relationOptions = kRelationAllowCreation;
  EXPECT_TRUE(RecordSetCanModify(set, false));
  CloseRecordSet(&set);
  CloseRecordSet(&requests);
}

}  // namespace
}  // namespace tabulo::core
