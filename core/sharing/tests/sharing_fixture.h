// A started storage layer with a shared file on the host side, guest
// sessions made by hand, and requests served as the network poll serves
// them (the sending guest made current around the dispatch).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sharing/host_dispatch.h"
#include "sharing/host_state.h"
#include "sharing/request_codec.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace tabulo::core::sharing::testing {

class HostSide : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ClearHostState();
    SetHostDisplayName("Hostess");
    hostSlot_ = NewFile("Shared.TQ5");
    static const uint8_t kName[] = "\x0ASHARED.TQ5";
    file_ = AddSharedFile(hostSlot_, kName, true);
  }
  void TearDown() override {
    ClearHostState();
    StorageTest::TearDown();
  }

  // Serves one request from a guest (0: the host's own user); false when refused.
  bool Serve(uint16_t guest, RequestBuffer* buffer) {
    GuestSession* session = guest ? FindGuestSession(guest) : nullptr;
    if (guest && !session) session = AddGuestSession(guest);
    Host().currentGuestId = guest;
    Host().currentSession = session;
    bool served = HostDispatch(guest ? &session->firstEntry : &Host().hostEntries, buffer->bytes, &buffer->length);
    Host().currentGuestId = 0;
    Host().currentSession = nullptr;
    return served;
  }

  // A guest opens the shared file under its name; the host cursor it got.
  uint16_t OpenAs(uint16_t guest, const char* userName) {
    RequestBuffer buffer{};
    uint8_t name[40] = {uint8_t(strlen(userName))};
    memcpy(name + 1, userName, strlen(userName));
    static const uint8_t kEmpty[1] = {0};
    BuildIntroduction(&buffer, name, kEmpty, kEmpty);
    EXPECT_TRUE(Serve(guest, &buffer));
    OpenRequestFor(&buffer);
    EXPECT_TRUE(Serve(guest, &buffer));
    EXPECT_EQ(buffer.length, 6);
    EXPECT_EQ(WordAt(buffer.bytes + 4), 0);
    return HostCursorAt(buffer.bytes);
  }

  // Request 0 for the shared file, its name in other letter case.
  static void OpenRequestFor(RequestBuffer* buffer) {
    QVFS spec{};
    spec.nameLength = 10;
    memcpy(spec.name, "shared.tq5", 10);
    HostedRequest request{};
    request.code = kOpenHostedFile;
    request.remoteCursor = kNoRemoteCursor;
    request.file = &spec;
    EncodeSlotRequest(request, buffer);
  }

  // A request on a host cursor from a guest (cursor in the host's order).
  static void Begin(RequestBuffer* buffer, uint16_t cursor, uint8_t code, uint8_t flags = 0) {
    BeginRequest(buffer, 0, code, flags);
    PutHostCursor(buffer->bytes, cursor);
  }
  bool Lock(uint16_t guest, uint16_t cursor, const uint8_t* key, uint8_t kind, std::string* holder) {
    RequestBuffer buffer{};
    BuildKeyRequest(&buffer, 0, kLockObject, 0, kind, key);
    PutHostCursor(buffer.bytes, cursor);
    EXPECT_TRUE(Serve(guest, &buffer));
    if (holder) holder->assign(reinterpret_cast<char*>(buffer.bytes + 1), buffer.length ? buffer.bytes[0] : 0);
    return buffer.length == 0;
  }
  void Unlock(uint16_t guest, uint16_t cursor, const uint8_t* key) {
    RequestBuffer buffer{};
    BuildKeyRequest(&buffer, 0, kUnlockObject, 0, 0, key);
    PutHostCursor(buffer.bytes, cursor);
    EXPECT_TRUE(Serve(guest, &buffer));
  }

  int16_t hostSlot_ = 0;
  SharedFile* file_ = nullptr;
};

}  // namespace tabulo::core::sharing::testing
