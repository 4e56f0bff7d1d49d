// A field write saves the field's prior value into the backup area by
// copying its sub-tree, and a duplicated record gets its data by copying the
// source's. Here the disk refuses every extension of a file while the record
// holds a large value (many blocks, so its copy needs new ones while the
// small entries of the write itself fit in the blocks already there):
// - the write answers the engine's error instead of going on without a backup
//   it could not revert; the record still reads its old value, in the edit
//   copy and once the edit ends; the write's own level of the edit is undone,
//   so one unlock ends the edit and leaves no host lock, and another user may
//   then lock the record;
// - a duplicated new record answers the engine's error.
#include <gtest/gtest.h>

#include <string>

#include "editing/record_editing.h"
#include "editing_fixture.h"
#include "failing_disk.h"
#include "startup/engine_callbacks.h"
#include "storage_engine.h"

namespace tabulo::core {
namespace {

using engine::testing::DiskCall;
using engine::testing::FailingDisk;
using testing::Bytes;

class RefusedCopy : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    name_ = MakeField("Name", kStandardField, kTextType);
    for (size_t i = 0; i < long_.size(); ++i) long_[i] = char('a' + i % 26);
    set_ = OpenAll();
    ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
    ASSERT_EQ(Write(set_, Ref(name_), long_), 0);
    ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
    ASSERT_EQ(StoreFlushAll(), kEngineNoErr);
  }
  void TearDown() override {
    CloseRecordSet(&set_);
    EditingTest::TearDown();
  }

  // Runs `step` with every file extension refused and no user to ask whether
  // to try again; answers its code.
  template <typename Step>
  int16_t WithExtensionsRefused(Step step) {
    FailingDisk disk;
    disk.FailFrom(DiskCall::Extend, 1);
    ::OSInitSupport(nullptr, nullptr);
    const int16_t code = step();
    extensionsRefused_ = disk.Refused();
    disk.Heal();
    ::OSInitSupport(ShowEngineError, nullptr);
    return code;
  }

  Bytes name_;
  std::string long_ = std::string(30000, ' ');
  RecordSet* set_ = nullptr;
  int64_t extensionsRefused_ = 0;
};

TEST_F(RefusedCopy, AWriteWhosePriorValueCannotBeSavedFailsAndLeavesTheRecord) {
  // The edit copy is made on a working disk; only the backup meets the refusal.
  ASSERT_EQ(RecordSetLockCurrent(set_, false), 0);
  const int16_t code = WithExtensionsRefused([&] { return Write(set_, Ref(name_), "short"); });
  EXPECT_GT(extensionsRefused_, 0) << "the backup copy never needed a new block";
  EXPECT_LT(code, 0) << "not the engine's error: " << code;
  EXPECT_TRUE(Read(set_, Ref(name_)) == long_) << "the edit copy changed";
  // The write's own level of the edit is gone: one unlock ends the edit.
  EXPECT_EQ(RecordSetUnlockCurrent(set_), 0);
  EXPECT_EQ(set_->flags & kSetHostLocked, 0) << "the failed write left the record locked";
  EXPECT_TRUE(Read(set_, Ref(name_)) == long_) << "the stored record changed";
  // Another copy of the program with the file open may edit it.
  DocRecord otherUser = doc_;
  otherUser.firstRecordSet = nullptr;
  otherUser.userTag = 2;
  const Bytes id = testing::KeyOf(set_->currentKey);
  RecordSet* theirs = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&otherUser, id.data(), kAllRecordsListKey, false, &theirs));
  EXPECT_EQ(RecordSetLockCurrent(theirs, false), 0) << "another user cannot edit the record";
  EXPECT_EQ(RecordSetUnlockCurrent(theirs), 0);
  CloseRecordSet(&theirs);
}

TEST_F(RefusedCopy, ADuplicateWhoseDataCannotBeCopiedAnswersTheError) {
  const int16_t code = WithExtensionsRefused([&] { return RecordSetNewRecord(set_, true, false); });
  EXPECT_GT(extensionsRefused_, 0) << "the duplicate's copy never needed a new block";
  EXPECT_LT(code, 0) << "not the engine's error: " << code;
}

}  // namespace
}  // namespace tabulo::core
