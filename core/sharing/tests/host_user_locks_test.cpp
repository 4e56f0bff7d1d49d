// The host's own user and its guests meet in one lock table for the records
// of a file the host shares: the host's lock (taken by a set that edits the
// file in place, or by any other set) refuses the guests, naming the host,
// and a guest's lock refuses the host, naming the guest; the host's release
// tells the guests the record was let go and lets them lock it. A local file
// that is not shared gets no answer from the table, and releasing a record
// the host does not hold leaves another user's lock in place.
#include <gtest/gtest.h>

#include <string>

#include "editing/host_locks.h"
#include "sharing/guest_locks.h"
#include "sharing/record_notices.h"
#include "two_guests_fixture.h"

namespace tabulo::core::sharing {
namespace {

using core::testing::HexKey;
using testing::TwoGuests;

std::string Holder() { return std::string(reinterpret_cast<const char*>(LockHolderName() + 1), LockHolderName()[0]); }

class HostUserLocks : public TwoGuests {
 protected:
  void SetUp() override {
    TwoGuests::SetUp();
    hostDocument_.mainSlot = hostDocument_.localSlot = hostDocument_.scratchSlot = hostSlot_;
    MakeDocument(&annDocument_, annSlot_, "Ann");
  }
  DocRecord hostDocument_;
};

TEST_F(HostUserLocks, TheHostAndAGuestRefuseEachOtherTheRecordOneOfThemHolds) {
  const uint8_t id[] = {3, 2, 0x81, 0x07};
  const HexKey record("050105028107");

  ASSERT_EQ(SharedTableLock(&hostDocument_, record), SharedLockAnswer::kGranted);
  EXPECT_FALSE(HostLockObject(annSlot_, record, 2));
  EXPECT_EQ(Holder(), "Hostess");
  // The record core's own request of the guest is refused alike.
  EXPECT_FALSE(HostLockObject(&annDocument_, record));
  EXPECT_EQ(Holder(), "Hostess");
  // The host's other sets meet its own lock too (two windows join one edit instead).
  EXPECT_FALSE(HostLockObject(&hostDocument_, record));

  SharedTableUnlock(&hostDocument_, record);
  PollNetwork(0);
  EXPECT_EQ(QueuedNotice(annDocument_, id), kNoticeKindChanged) << "the guest drops its copy of the record";
  ASSERT_TRUE(HostLockObject(&annDocument_, record));
  EXPECT_EQ(SharedTableLock(&hostDocument_, record), SharedLockAnswer::kRefused);
  EXPECT_EQ(Holder(), "Ann");
  EXPECT_FALSE(HostLockObject(&hostDocument_, record));
  EXPECT_EQ(Holder(), "Ann");

  // Letting go of what the host does not hold keeps the guest's lock.
  SharedTableUnlock(&hostDocument_, record);
  HostUnlockObject(&hostDocument_, record);
  EXPECT_FALSE(HostLockObject(bobSlot_, record, 2));
  EXPECT_EQ(Holder(), "Ann");
  HostUnlockObject(&annDocument_, record);
  EXPECT_EQ(SharedTableLock(&hostDocument_, record), SharedLockAnswer::kGranted);
  SharedTableUnlock(&hostDocument_, record);
}

TEST_F(HostUserLocks, ALocalFileNotSharedKeepsItsLocksToItself) {
  DocRecord local;
  local.mainSlot = local.localSlot = local.scratchSlot = NewFile("Alone.TQ5");
  const HexKey record("050105028101");
  EXPECT_EQ(SharedTableLock(&local, record), SharedLockAnswer::kNotShared);
  ASSERT_TRUE(HostLockObject(&local, record));
  DocRecord other = local;
  other.userTag = 7;
  EXPECT_FALSE(HostLockObject(&other, record));
  HostUnlockObject(&local, record);
  EXPECT_TRUE(HostLockObject(&other, record));
  HostUnlockObject(&other, record);
}

}  // namespace
}  // namespace tabulo::core::sharing
