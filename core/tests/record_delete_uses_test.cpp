// Deleting records gives back the uses their container values hold of the
// catalog's objects, whether the values were committed or are still in an
// edit that was never committed.
#include <gtest/gtest.h>

#include "container_uses_fixture.h"
#include "operations/record_operations.h"

namespace tabulo::core {
namespace {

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


}  // namespace
}  // namespace tabulo::core
