// Deleting records gives back the uses their container values hold of the
// catalog's objects, whether the values were committed or are still in an
// edit that was never committed; a guest's opening adds a use of each
// object its global container values name, and its closing gives it back.
#include <gtest/gtest.h>

#include "container_uses_fixture.h"
#include "operations/record_lists.h"
#include "operations/record_operations.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::ContainerEditUses;


TEST_F(ContainerEditUses, DeletingANewRecordBeforeItsFirstCommitGivesBackItsUses) {
  RecordSet* set = OpenAll();
  // A record that stays, so that the delete is not one of all records.
  ASSERT_EQ(RecordSetNewRecord(set, false, true), 0);
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  ASSERT_EQ(Write(set, Ref(picture_), Id(a_)), 0);
  ASSERT_EQ(Uses(a_), 1);
  ASSERT_EQ(RecordSetDeleteCurrent(set), 0);
  EXPECT_EQ(Uses(a_), 0);
  EXPECT_EQ(Uses(b_), 0);
}


TEST_F(ContainerEditUses, AListDeleteLeavesARecordInItsFirstEditWithItsUses) {
  RecordSet* set = OpenAll();
  ASSERT_EQ(RecordSetNewRecord(set, false, true), 0);
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  ASSERT_EQ(Write(set, Ref(picture_), Id(a_)), 0);
  ASSERT_EQ(Uses(a_), 1);
  StoreKey list;
  ASSERT_TRUE(NewSerialKey(&doc_, list));
  EXPECT_EQ(PutInList(doc_.scratchSlot, list, set->currentKey), 0);
  int32_t notDeleted = -1;
  ASSERT_EQ(DeleteListRecords(&doc_, list, &notDeleted), 0);
  EXPECT_EQ(notDeleted, 1) << "the record's edit holds it";
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  EXPECT_EQ(Read(set, Ref(picture_)), Id(a_));
  EXPECT_EQ(Uses(a_), 1);
}


}  // namespace
TEST_F(ContainerEditUses, TheGlobalValuesHoldAUseWhileTheFileIsOpen) {
  Bytes global = MakeField("Global picture", kGlobalField, kContainerType);
  RecordSet* set = OpenAll();
  ASSERT_EQ(RecordSetNewRecord(set, false, true), 0);
  ASSERT_EQ(Write(set, Ref(global), Id(b_)), 0);
  const int written = Uses(b_);
  ASSERT_GE(written, 1);
  GlobalValueContainerUses(&doc_, true);
  EXPECT_EQ(Uses(b_), written + 1);
  EXPECT_EQ(Uses(a_), 0) << "no global value names it";
  GlobalValueContainerUses(&doc_, false);
  EXPECT_EQ(Uses(b_), written);
}

}  // namespace tabulo::core
