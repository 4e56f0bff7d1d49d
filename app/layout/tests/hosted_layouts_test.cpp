// Requests 30 and 31 for layouts between two guests and their host over the
// transport's TCP stand-in: Ann's new layout is made on the host's file
// under Ann's lock (Bob is refused the layout until Ann lets it go) and
// reaches Bob as notice 8 with its key; deleting it reaches Bob as notice
// 10; the host's own user's layouts go through the same requests and reach
// both guests; the file's only layout is refused (3410's case); a 6-byte key in 30
// or 31 and a key outside the layouts are refused and change nothing. A
// guest reads a layout's change counter under the host's lock of its list
// entry: not while another guest holds it to change it, and the lock is
// given back after the read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosted_layouts.h"
#include "layout_keys.h"
#include "layout_publishing.h"
#include "layout_requests.h"
#include "layout_storage_copies.h"
#include "layout_store_writer.h"
#include "sharing/change_notices.h"
#include "sharing/guest_locks.h"
#include "sharing/host_dispatch.h"
#include "sharing/network_session.h"
#include "sharing/request_buffer.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "two_guests_fixture.h"

namespace tabulo::layout {
namespace {

using namespace tabulo::core;

using sharing::testing::KeyBytes;
using sharing::testing::RecordedNotice;
using sharing::testing::RecordedNotices;

class HostedLayouts : public sharing::testing::TwoGuests {
 protected:
  void SetUp() override {
    TwoGuests::SetUp();
    MakeDocument(&bobDocument_, bobSlot_, "Bob");
    MakeDocument(&annDocument_, annSlot_, "Ann");
    sharing::testing::RecordNotices();
    sharing::SetHostWorkService(ServeLayoutRequest);
    uint8_t key[8];
    ASSERT_TRUE(CreateLayoutStorage(hostSlot_, "Host's", key));
  }
  void TearDown() override {
    sharing::SetHostWorkService(nullptr);
    sharing::SetOtherNoticeProc(nullptr);
    TwoGuests::TearDown();
  }
  // A raw request with a key at byte 6 and, for 30, a name after it.
  sharing::RequestBuffer Raw(uint8_t code, const uint8_t* key, bool withName) {
    sharing::RequestBuffer buffer;
    sharing::BeginRequest(&buffer, 0, code);
    sharing::AppendByte(&buffer, 1);
    sharing::AppendByte(&buffer, 0);
    sharing::AppendCounted(&buffer, key);
    static const uint8_t kName[] = "\x04" "Evil";
    if (withName) sharing::AppendCounted(&buffer, kName);
    sharing::SendRequest(annSlot_, &buffer);
    return buffer;
  }
  int NoticesOf(uint8_t type, const uint8_t* key, const DocRecord* to = nullptr) {
    if (to == nullptr) to = &bobDocument_;
    int count = 0;
    for (const RecordedNotice& notice : RecordedNotices()) count += notice.document == to && notice.type == type &&
                                                   notice.data == KeyBytes(key);
    return count;
  }
};

TEST_F(HostedLayouts, AGuestsNewLayoutIsLockedToItAndToldToTheOthers) {
  uint8_t key[8] = {};
  ASSERT_EQ(RequestNewLayout(annSlot_, "Ann's", key), 0);
  EXPECT_EQ(CountLayouts(hostSlot_), 2);
  EXPECT_TRUE(IsStoredLayout(hostSlot_, key));
  sharing::PollNetwork(0);
  EXPECT_EQ(NoticesOf(sharing::kNoticeObjectAdded, key), 1) << "Bob is told of the new layout";

  StoreKey dataKey;
  ASSERT_TRUE(LayoutDataKey(key, dataKey));
  EXPECT_FALSE(sharing::HostLockObject(bobSlot_, dataKey, 1)) << "the creator holds the new layout";
  EXPECT_EQ(KeyBytes(sharing::LockHolderName()), KeyBytes(reinterpret_cast<const uint8_t*>("\x03" "Ann")));
  sharing::HostUnlockObject(annSlot_, dataKey);
  EXPECT_TRUE(sharing::HostLockObject(bobSlot_, dataKey, 1));
  sharing::HostUnlockObject(bobSlot_, dataKey);

  EXPECT_EQ(RequestDeleteLayout(annSlot_, key), LayoutDeletion::kDeleted);
  EXPECT_EQ(CountLayouts(hostSlot_), 1);
  sharing::PollNetwork(0);
  EXPECT_EQ(NoticesOf(sharing::kNoticeLayoutDeleted, key), 1);

  uint8_t only[8] = {};
  int16_t number = 1;
  GetLayoutKeyByNumber(hostSlot_, &number, only);
  EXPECT_EQ(RequestDeleteLayout(annSlot_, only), LayoutDeletion::kLastLayout);
  EXPECT_EQ(CountLayouts(hostSlot_), 1);
}

TEST_F(HostedLayouts, TheHostsOwnNewLayoutAndDeleteAreToldToTheGuests) {
  uint8_t key[8] = {};
  ASSERT_EQ(RequestNewLayout(hostSlot_, "Host's second", key), 0) << "served here, with its lock and notice";
  EXPECT_EQ(CountLayouts(hostSlot_), 2);
  sharing::PollNetwork(0);
  EXPECT_EQ(NoticesOf(sharing::kNoticeObjectAdded, key, &annDocument_), 1);
  EXPECT_EQ(NoticesOf(sharing::kNoticeObjectAdded, key, &bobDocument_), 1);
  StoreKey dataKey;
  ASSERT_TRUE(LayoutDataKey(key, dataKey));
  EXPECT_FALSE(sharing::HostLockObject(annSlot_, dataKey, 1)) << "the host's user holds its new layout";
  sharing::HostUnlockObject(hostSlot_, dataKey);
  EXPECT_EQ(RequestDeleteLayout(hostSlot_, key), LayoutDeletion::kDeleted);
  sharing::PollNetwork(0);
  EXPECT_EQ(NoticesOf(sharing::kNoticeLayoutDeleted, key, &annDocument_), 1);
  EXPECT_EQ(CountLayouts(hostSlot_), 1);
}

TEST_F(HostedLayouts, AGuestReadsTheChangeCounterUnderTheHostsLock) {
  uint8_t key[8] = {};
  int16_t number = 1;
  GetLayoutKeyByNumber(hostSlot_, &number, key);
  StoreKey entryKey;
  ASSERT_TRUE(LayoutListEntryKey(key, entryKey));
  {
    NodeCursor entry(hostSlot_, entryKey, NodeCursor::Missing::kCreate);
    const uint8_t counter[2] = {0x40, 0x07};
    ASSERT_EQ(StorePutData(entry.slot(), KeyOfByte(kChangeCounterItem), counter, 2), kEngineNoErr);
  }
  // Bob holds the entry to change it: Ann's read waits and gives up.
  ASSERT_TRUE(sharing::HostLockKey(bobSlot_, entryKey, 2));
  sharing::SetLockWaitLimits({nullptr, 200});
  uint16_t counter = 0;
  EXPECT_FALSE(GetLayoutChangeCounterLocked(annSlot_, key, &counter));
  sharing::HostUnlockKey(bobSlot_, entryKey);
  EXPECT_TRUE(GetLayoutChangeCounterLocked(annSlot_, key, &counter));
  EXPECT_EQ(counter, 0x4007);
  // Ann gave her lock back: Bob may hold the entry again.
  EXPECT_TRUE(sharing::HostLockKey(bobSlot_, entryKey, 2));
  sharing::HostUnlockKey(bobSlot_, entryKey);
  sharing::SetLockWaitLimits({nullptr, 3600});
  // The host's own file is read without a lock.
  EXPECT_TRUE(GetLayoutChangeCounterLocked(hostSlot_, key, &counter));
  EXPECT_EQ(counter, 0x4007);
}

TEST_F(HostedLayouts, LongKeysAndKeysOutsideTheLayoutsAreRefused) {
  static const uint8_t kSixBytes[] = {6, 1, 4, 1, 5, 1, 1};
  static const uint8_t kLayouts[] = {2, 1, 4};
  static const uint8_t kNotALayout[] = {2, 1, 99};
  static const uint8_t kRecords[] = {2, 1, 5};
  uint8_t second[8];
  ASSERT_TRUE(CreateLayoutStorage(hostSlot_, "Second", second));
  struct Case {
    const char* what;
    uint8_t code;
    const uint8_t* key;
  };
  const Case cases[] = {
      {"30 with a 6-byte parent", sharing::kNewObject, kSixBytes},
      {"30 below the records", sharing::kNewObject, kRecords},
      {"31 with a 6-byte key", sharing::kDeleteLayout, kSixBytes},
      {"31 outside the layouts", sharing::kDeleteLayout, kNotALayout},
      {"31 of the layouts' parent", sharing::kDeleteLayout, kLayouts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sharing::RequestBuffer reply = Raw(c.code, c.key, c.code == sharing::kNewObject);
    ASSERT_EQ(reply.length, 1);
    EXPECT_EQ(reply.bytes[0], 0);
    EXPECT_EQ(CountLayouts(hostSlot_), 2);
  }
  // The guest session is kept: a proper request is still served.
  sharing::RequestBuffer made = Raw(sharing::kNewObject, kLayouts, true);
  ASSERT_GT(made.length, 1);
  EXPECT_EQ(CountLayouts(hostSlot_), 3);
}

}  // namespace
}  // namespace tabulo::layout
