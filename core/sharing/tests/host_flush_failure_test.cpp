// A guest's writes are taken into the host's cache and answered at once; the
// host writes them to its disk at its flush. When that flush fails (the
// failing disk refuses every write), the guests hear it: each one's next put,
// key put, delete, sub-tree copy, path and lock to the host is answered with the error
// the host's flush met, the same error a local write of the host meets, and
// the host takes nothing more into its cache, so what the guest was refused
// is not stored later either. Once the disk takes writes again, the next
// write flushes the file first and is served; what was taken before the
// failure is on the disk. A guest's close, answered after the host's flush,
// carries the flush's error too.
#include <gtest/gtest.h>

#include <string>

#include "cache/block_cache.h"
#include "failing_disk.h"
#include "node_cursor.h"
#include "sharing/guest_locks.h"
#include "shell_services.h"
#include "startup/engine_callbacks.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "test_support.h"
#include "two_guests_fixture.h"

namespace tabulo::core::sharing {
namespace {

using core::testing::HexKey;
using engine::testing::DiskCall;
using engine::testing::FailingDisk;
using testing::TwoGuests;

const uint8_t* Value(const char* pascal) { return reinterpret_cast<const uint8_t*>(pascal); }

class HostFlushFailure : public TwoGuests {
 protected:
  // The disk refuses every write from now on; the engine answers its error
  // instead of asking a user whether to try again.
  void FailWrites() {
    disk_.ResetCounts();
    disk_.FailFrom(DiskCall::Write, 1);
    ::OSInitSupport(nullptr, nullptr);
  }
  void Heal() {
    disk_.Heal();
    ::OSInitSupport(ShowEngineError, nullptr);
  }
  void TearDown() override {
    Heal();
    TwoGuests::TearDown();
  }

  FailingDisk disk_;
};

TEST_F(HostFlushFailure, TheGuestsNextWriteHearsTheErrorOfTheHostsFailedFlush) {
  HexKey taken("020110"), refused("020111"), bare("020112"), pushed("020113");
  MakeDocument(&annDocument_, annSlot_, "Ann");  // its own files made while the disk works
  ASSERT_EQ(StorePut(annSlot_, taken, Value("\x01t")), kEngineNoErr);
  ASSERT_GT(engine::GetCacheFigures().dirty, 0);

  FailWrites();
  const int16_t flushed = StoreFlushAll();  // the host's idle flush meets the disk
  ASSERT_NE(flushed, kEngineNoErr);
  EXPECT_EQ(StoreFlushFailure(), flushed);

  // Each write of either guest is answered with that error and not taken.
  EXPECT_EQ(StorePut(annSlot_, refused, Value("\x01r")), flushed);
  EXPECT_EQ(StorePutKey(bobSlot_, bare), flushed);
  StoreDeleteResult deleted = StoreDelete(annSlot_, taken);
  EXPECT_EQ(deleted.error, flushed);
  EXPECT_FALSE(deleted.removed);
  EXPECT_TRUE(StoreKeyExists(hostSlot_, taken));
  EXPECT_FALSE(StoreKeyExists(hostSlot_, refused));
  EXPECT_FALSE(StoreKeyExists(hostSlot_, bare));

  // A record's data goes to the host as a copied sub-tree: refused alike.
  {
    NodeCursor record(annDocument_.scratchSlot, pushed, NodeCursor::Missing::kCreate);
    ASSERT_TRUE(record.open());
    ASSERT_EQ(StorePut(record.slot(), HexKey("020101"), Value("\x01p")), kEngineNoErr);
  }
  StoreLastResult = 0;
  EXPECT_FALSE(StoreCopyTree(annDocument_.scratchSlot, pushed, annSlot_, pushed, false));
  EXPECT_EQ(StoreLastResult, flushed);
  EXPECT_FALSE(StoreKeyExists(hostSlot_, pushed));

  // A path is made on the host's disk too: refused alike, no cursor given.
  HexKey node("020116");
  {
    NodeCursor made;
    EXPECT_EQ(StoreMakePath(bobSlot_, node, made.slot()), flushed);
    EXPECT_FALSE(StoreDescendOrMake(annSlot_, node, made.slot()));
  }
  EXPECT_FALSE(StoreKeyExists(hostSlot_, node));

  // A lock starts a change the host would write: refused with the error, at
  // once (no waiting for a holder that is not there).
  StoreLastResult = 0;
  EXPECT_FALSE(HostLockKey(annSlot_, HexKey("020117"), 0));
  EXPECT_EQ(StoreLastResult, flushed);
  StoreLastResult = 0;
  EXPECT_FALSE(HostLockObject(bobSlot_, HexKey("020118"), 0));
  EXPECT_EQ(StoreLastResult, flushed);
  EXPECT_EQ(LockHolderName()[0], 0) << "no user holds it";

  // The disk takes writes again: the next write flushes first and is served.
  Heal();
  EXPECT_EQ(StorePut(annSlot_, refused, Value("\x01s")), kEngineNoErr);
  EXPECT_EQ(StoreFlushAll(), kEngineNoErr);
  EXPECT_EQ(StoreFlushFailure(), kEngineNoErr);
  uint8_t value[8] = {};
  ASSERT_TRUE(StoreGet(hostSlot_, taken, value));
  EXPECT_EQ(value[1], 't');
  ASSERT_TRUE(StoreGet(hostSlot_, refused, value));
  EXPECT_EQ(value[1], 's');
  EXPECT_TRUE(HostLockKey(annSlot_, HexKey("020117"), 0)) << "granted once a flush succeeds";
  HostUnlockKey(annSlot_, HexKey("020117"));
}

TEST_F(HostFlushFailure, AGuestsCloseCarriesTheErrorOfTheFlushBeforeItsAnswer) {
  ASSERT_EQ(StorePut(annSlot_, HexKey("020114"), Value("\x01" "c")), kEngineNoErr);
  FailWrites();
  const int16_t closed = StoreCloseFile(annSlot_);
  EXPECT_NE(closed, kEngineNoErr);
  EXPECT_EQ(closed, StoreFlushFailure());
  // The other guest's next write hears it as well.
  EXPECT_EQ(StorePutKey(bobSlot_, HexKey("020115")), closed);
}

}  // namespace
}  // namespace tabulo::core::sharing
