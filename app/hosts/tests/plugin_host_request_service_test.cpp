// A plug-in's requests to the host of a guest file, over a host and two
// guests in one process: the host's time and the offered file's name come
// back from the host; a local file, another request code or a bad size send
// nothing. A guest reads a layout's change counter from the host's file, and
// the scripts under the host's lock of the script list.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "key_schema.h"
#include "layout_keys.h"
#include "node_cursor.h"
#include "plugin_host_request_service.h"
#include "plugin_layout_services.h"
#include "plugin_script_name_services.h"
#include "script_list_models.h"
#include "sharing/guest_locks.h"
#include "sharing/request_buffer.h"
#include "storage_facade.h"
#include "store_key.h"
#include "two_guests_fixture.h"

namespace tabulo::hosts {
namespace {

using core::sharing::kRequestBufferBytes;

class HostRequestService : public core::sharing::testing::TwoGuests {
 protected:
  // A bare request: the cursor bytes, a code the service replaces, no flags.
  std::vector<uint8_t> Request() {
    std::vector<uint8_t> buffer(kRequestBufferBytes, 0);
    buffer[0] = buffer[1] = 0x80;
    buffer[2] = 0xEE;
    return buffer;
  }
};

TEST_F(HostRequestService, TheHostsTimeAndFileNameComeBackToAGuest) {
  std::vector<uint8_t> buffer = Request();
  int16_t size = 4;
  ASSERT_TRUE(SendHostRequest(buffer.data(), annSlot_, 36, &size));
  ASSERT_EQ(size, 18);
  const std::time_t now = std::time(nullptr);
  const std::tm local = *std::localtime(&now);
  EXPECT_EQ(core::sharing::WordAt(buffer.data()), local.tm_year + 1900);
  EXPECT_EQ(core::sharing::WordAt(buffer.data() + 2), local.tm_mon + 1);
  EXPECT_EQ(core::sharing::WordAt(buffer.data() + 4), local.tm_mday);

  buffer = Request();
  size = 4;
  ASSERT_TRUE(SendHostRequest(buffer.data(), bobSlot_, 47, &size));
  ASSERT_EQ(size, 12);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()) + 2, buffer[1]), "Shared.TQ5");
}

TEST_F(HostRequestService, NothingIsSentForALocalFileAnotherCodeOrABadSize) {
  struct Case {
    const char* what;
    int16_t slot;
    int16_t code;
    int16_t size;
  } cases[] = {
      {"host time of a local file", 0, 36, 4},
      {"a code below the session requests", 1, 46, 4},
      {"a code above them", 1, 52, 4},
      {"a storage request", 1, 8, 4},
      {"shorter than a header", 1, 36, 3},
      {"longer than a request buffer", 1, 36, kRequestBufferBytes + 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer = Request();
    const std::vector<uint8_t> before = buffer;
    int16_t size = c.size;
    const int16_t slot = c.slot == 0 ? hostSlot_ : annSlot_;
    EXPECT_FALSE(SendHostRequest(buffer.data(), slot, c.code, &size)) << c.what;
    EXPECT_EQ(size, c.size) << c.what;
    EXPECT_EQ(buffer, before) << c.what;
  }
}

TEST_F(HostRequestService, AGuestReadsALayoutsChangeCounterFromTheHost) {
  const uint8_t layoutKey[4] = {3, 2, 0x10, 0x01};
  core::StoreKey entryKey;
  ASSERT_TRUE(layout::LayoutListEntryKey(layoutKey, entryKey));
  {
    core::NodeCursor entry(hostSlot_, entryKey, core::NodeCursor::Missing::kCreate);
    ASSERT_TRUE(entry.open());
    const uint8_t counter[2] = {0x40, 0x07};
    ASSERT_EQ(core::StorePutData(entry.slot(), core::KeyOfByte(0), counter, 2), kEngineNoErr);
  }
  core::DocRecord guest;
  guest.mainSlot = annSlot_;
  EXPECT_EQ(GetLayoutStoredWord(&guest, layoutKey), 0x4007);
  const uint8_t unknown[4] = {3, 2, 0x10, 0x02};
  EXPECT_EQ(GetLayoutStoredWord(&guest, unknown), 0x3FFF);
  // The lock of the list was given back: Bob reads it too.
  guest.mainSlot = bobSlot_;
  EXPECT_EQ(GetLayoutStoredWord(&guest, layoutKey), 0x4007);
}

TEST_F(HostRequestService, AGuestsScriptNamesHoldTheHostsLockUntilClosed) {
  core::DocRecord host, ann, bob;
  host.mainSlot = hostSlot_;
  host.scratchSlot = NewFile("Host-scratch.TQ5");  // where a changed script is marked
  ann.mainSlot = annSlot_;
  bob.mainSlot = bobSlot_;
  scripts_dialog::ScriptKey made{};
  ASSERT_EQ(scripts_dialog::CreateScript(&host, "Nightly Export", false, &made), kEngineNoErr);
  ScriptNameCursor* cursor = nullptr;
  ASSERT_TRUE(OpenScriptNames(&ann, &cursor));
  uint8_t key[8] = {}, name[256] = {};
  ASSERT_TRUE(NextScriptName(cursor, key, name));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name) + 1, name[0]), "Nightly Export");
  EXPECT_EQ(std::vector<uint8_t>(key, key + key[0] + 1), std::vector<uint8_t>(made.begin(), made.begin() + made[0] + 1));
  EXPECT_FALSE(NextScriptName(cursor, key, name));
  // Readers share the lock: Bob finds the script while Ann's cursor is open,
  // but one who would change the scripts waits until she closes it.
  uint8_t asked[] = "\x0Enightly export";
  EXPECT_TRUE(FindScriptByName(&bob, asked, key));
  core::sharing::SetLockWaitLimits({nullptr, 200});
  EXPECT_FALSE(core::sharing::HostLockKey(bobSlot_, core::KeyOfByte(17), 2));
  CloseScriptNames(&cursor);
  EXPECT_TRUE(core::sharing::HostLockKey(bobSlot_, core::KeyOfByte(17), 2));
  core::sharing::HostUnlockKey(bobSlot_, core::KeyOfByte(17));
  core::sharing::SetLockWaitLimits({nullptr, 3600});
}

// Printing all scripts of a hosted file reads the script list under the
// host's lock; one who is changing the scripts keeps a reader out (the print
// run then shows 302). The host's own file takes no lock.
TEST_F(HostRequestService, AllScriptsAreReadUnderTheHostsLockOfTheScriptList) {
  core::DocRecord host, ann;
  host.mainSlot = hostSlot_;
  ann.mainSlot = annSlot_;
  bool locked = true;
  EXPECT_TRUE(scripts_dialog::LockScriptList(&host, &locked));
  EXPECT_FALSE(locked);
  ASSERT_TRUE(core::sharing::HostLockKey(bobSlot_, core::KeyOfByte(17), 2));
  core::sharing::SetLockWaitLimits({nullptr, 200});
  EXPECT_FALSE(scripts_dialog::LockScriptList(&ann, &locked));
  EXPECT_FALSE(locked);
  core::sharing::HostUnlockKey(bobSlot_, core::KeyOfByte(17));
  EXPECT_TRUE(scripts_dialog::LockScriptList(&ann, &locked));
  EXPECT_TRUE(locked);
  // While Ann reads, Bob cannot change them; after her, he can.
  EXPECT_FALSE(core::sharing::HostLockKey(bobSlot_, core::KeyOfByte(17), 2));
  scripts_dialog::UnlockScriptList(&ann, locked);
  EXPECT_TRUE(core::sharing::HostLockKey(bobSlot_, core::KeyOfByte(17), 2));
  core::sharing::HostUnlockKey(bobSlot_, core::KeyOfByte(17));
  core::sharing::SetLockWaitLimits({nullptr, 3600});
}

}  // namespace
}  // namespace tabulo::hosts
