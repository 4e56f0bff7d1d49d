// A host and two guests in one process over the TCP stand-in of the
// transport on 127.0.0.1: the host's shared file "Shared.TQ5", and the
// guests Ann and Bob, each with a session and a slot on that file.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_schema.h"
#include "records/record_core.h"
#include "records/record_set.h"
#include "sharing/change_notices.h"
#include "sharing/host_state.h"
#include "sharing/loopback_transport.h"
#include "sharing/network_session.h"
#include "storage_facade.h"
#include "storage_fixture.h"
#include "store_cursor.h"
#include "store_key.h"
#include "test_support.h"

namespace tabulo::core::sharing::testing {

using core::testing::gShellRecord;

// A length-prefixed key's bytes, its length byte included.
inline std::string KeyBytes(const uint8_t* key) {
  return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
}

// The notices the session handed to documents, with the key each carried,
// since the last RecordNotices().
struct RecordedNotice {
  const DocRecord* document;
  uint8_t type;
  std::string data;
};
inline std::vector<RecordedNotice>& RecordedNotices() {
  static std::vector<RecordedNotice> notices;
  return notices;
}
inline void RecordNotices() {
  RecordedNotices().clear();
  SetOtherNoticeProc([](DocRecord* document, uint8_t type, const uint8_t* data) {
    RecordedNotices().push_back({document, type, KeyBytes(data)});
    return false;
  });
}

class TwoGuests : public core::testing::StorageTest {
 protected:
  void ChooseServices(CoreServices* services) override {
    services->network = &SharingNetworkHooks();
    services->hostedRequests = SlotRequestProc;
    // A clock that moves on every reading, so waits end.
    services_.tickCount = [] { return ++gShellRecord.ticks; };
  }
  void SetUp() override {
    StorageTest::SetUp();
    ASSERT_TRUE(StartNetworkSession(Transport(), "Hostess"));
    uint16_t port = LoopbackListen(0);
    ASSERT_NE(port, 0);
    LoopbackNodeAddress(port, address_);
    hostSlot_ = NewFile("Shared.TQ5");
    static const uint8_t kName[] = "\x0AShared.TQ5";
    AddSharedFile(hostSlot_, kName, true);
    annSlot_ = Guest("Ann", &annSession_);
    bobSlot_ = Guest("Bob", &bobSession_);
  }
  void TearDown() override {
    RemoveNoticeDocument(&annDocument_);
    RemoveNoticeDocument(&bobDocument_);
    StopNetworkSession();
    StorageTest::TearDown();
  }

  // The transport the host and the guests share.
  virtual const TransportEntryTable* Transport() { return &LoopbackTransport(); }

  // A guest session and a slot on the shared file through it.
  int16_t Guest(const char* user, uint16_t* session) {
    EXPECT_EQ(HostConnect(address_, user, session), 0);
    specs_.push_back(folder_.Spec("Shared.TQ5"));
    blocks_.emplace_back();
    int16_t slot = 0;
    StoreNewCursor(&slot);
    EXPECT_TRUE(StoreOpenFile(slot, &specs_.back(), &blocks_.back(), *session, 0));
    EXPECT_EQ(KindOfSlot(slot), kSlotHosted);
    return slot;
  }

  // A guest's document: its main slot on the host, scratch and cache files of its own.
  void MakeDocument(DocRecord* document, int16_t mainSlot, const std::string& name) {
    document->mainSlot = mainSlot;
    document->scratchSlot = NewFile(name + "-scratch.TQ5");
    document->cacheSlot = NewFile(name + "-cache.TQ5");
    AddNoticeDocument(document);
  }

  // The host's own session record of the guest `name`, 0 when it has none.
  static uint16_t HostSessionOf(const char* name) {
    for (const GuestSession* session = Host().sessions; session; session = session->next)
      if (std::string(reinterpret_cast<const char*>(session->name + 1), session->name[0]) == name)
        return session->sessionId;
    return 0;
  }
  // The host's messages the guests' copies took, each as the session it
  // came on, from RecordHostMessages() on.
  static std::vector<uint16_t>& HostMessages() {
    static std::vector<uint16_t> sessions;
    return sessions;
  }
  static void RecordHostMessages() {
    HostMessages().clear();
    SetNetworkMessageProc([](DocRecord*, uint16_t fromSession, uint8_t type, const uint8_t*, int16_t) {
      if (type == kNoticeHostMessage) HostMessages().push_back(fromSession);
      return false;
    });
  }
  static int HostMessagesOn(uint16_t session) {
    int count = 0;
    for (uint16_t each : HostMessages()) count += each == session;
    return count;
  }

  static uint8_t QueuedNotice(const DocRecord& document, const uint8_t* id) {
    StoreKey key;
    KeyJoin2(key, kChangeNoticesKey, id);
    uint8_t value[4] = {0};
    return StoreGet(document.scratchSlot, key, value) ? value[1] : 0;
  }

  uint8_t address_[kNodeAddressBytes];
  int16_t hostSlot_ = 0, annSlot_ = 0, bobSlot_ = 0;
  uint16_t annSession_ = 0, bobSession_ = 0;
  DocRecord annDocument_, bobDocument_;
};

}  // namespace tabulo::core::sharing::testing
