// The core's transport table over a loaded module, against the stand-in
// modules: starting it loads the chosen module with a message-only window
// when the process has none, and stopping it unloads the module and the
// window; a refused start leaves neither; entries the module lacks fail
// as failed calls; a module the program loaded itself is used and left
// loaded.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "resources/xresource.h"
#include "sharing/transport.h"
#include "transport_loader.h"
#include "transport_sharing.h"
#include "xapp.h"

namespace tabulo::app::hosts {
namespace {

using core::sharing::kErrCallFailed;
using core::sharing::kTransportNameBytes;

std::string Pascal(const uint8_t* bytes) { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }

class TransportSharingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  void SetUp() override {
    SetTransportLoaderHost(TransportLoaderHost{});
    SetEnvironmentVariableA("FAKE_TRANSPORT_STOPS", "0");
  }
  void TearDown() override { UnloadTransport(); }
  static std::string Stops() {
    char stops[16] = {};
    GetEnvironmentVariableA("FAKE_TRANSPORT_STOPS", stops, sizeof stops);
    return stops;
  }
};

TEST_F(TransportSharingTest, StartingLoadsTheModuleWithAMessageOnlyWindowAndStoppingUnloadsBoth) {
  SetTransportModule("PARTIAL.NET");
  const core::sharing::TransportEntryTable& table = ModuleSharingTransport();
  uint8_t name[kTransportNameBytes] = {4, 'n', 'o', 'd', 'e'};
  ASSERT_TRUE(table.NS_NetworkInit(name));
  HWND window = static_cast<HWND>(SharingMessageWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetAncestor(FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr),
                                                         GA_PARENT));  // a message-only window
  EXPECT_NE(GetAncestor(window, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(CurrentTransportLoaderHost().mainWindow, window);
  EXPECT_NE(GetModuleHandleA("PARTIAL.NET"), nullptr);
  uint8_t version[256] = {};
  table.NS_NetworkVersion(version);
  EXPECT_EQ(Pascal(version), "fake");
  // The stand-in has no session entries: each is a failed call, not a crash.
  uint8_t address[36] = {};
  uint16_t session = 7;
  EXPECT_NE(table.NS_OpenRemoteSession(address, &session, nullptr, nullptr), 0);
  EXPECT_EQ(session, 0);
  uint8_t buffer[16] = {1, 2, 3, 4};
  int16_t length = 4;
  EXPECT_EQ(table.NS_CallRemoteSession(1, buffer, &length, nullptr, nullptr), kErrCallFailed);
  EXPECT_EQ(length, 4);
  EXPECT_NE(table.NS_CallSessionReceived(1, [](uint16_t, uint8_t*, int16_t*) {}), 0);
  table.NS_OpenSessionReceived([](uint16_t) { FAIL() << "no session was opened"; });
  table.NS_NetworkIdle();
  table.NS_NetworkStop();
  EXPECT_EQ(Stops(), "1");
  EXPECT_EQ(GetModuleHandleA("PARTIAL.NET"), nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(SharingMessageWindow(), nullptr);
  EXPECT_EQ(CurrentTransportLoaderHost().mainWindow, nullptr);
}

TEST_F(TransportSharingTest, ARefusedStartLeavesNoModuleAndNoWindowAndGivesTheModulesText) {
  SetTransportModule("REFUSE.NET");
  uint8_t name[kTransportNameBytes] = {4, 'n', 'o', 'd', 'e'};
  EXPECT_FALSE(ModuleSharingTransport().NS_NetworkInit(name));
  EXPECT_EQ(Pascal(name), "refused by the test module (42)");
  EXPECT_EQ(SharingMessageWindow(), nullptr);
  EXPECT_EQ(CurrentTransportLoaderHost().mainWindow, nullptr);
  EXPECT_EQ(GetModuleHandleA("REFUSE.NET"), nullptr);
}

TEST_F(TransportSharingTest, AModuleTheProgramLoadedIsUsedAndLeftLoaded) {
  SetTransportModule("PARTIAL.NET");
  uint8_t name[kTransportNameBytes] = {4, 'n', 'o', 'd', 'e'};
  ASSERT_TRUE(LoadTransport(name));
  const core::sharing::TransportEntryTable& table = ModuleSharingTransport();
  uint8_t again[kTransportNameBytes] = {4, 'h', 'o', 's', 't'};
  EXPECT_TRUE(table.NS_NetworkInit(again));
  EXPECT_EQ(SharingMessageWindow(), nullptr);
  table.NS_NetworkStop();
  EXPECT_EQ(Stops(), "0");
  EXPECT_NE(GetModuleHandleA("PARTIAL.NET"), nullptr);
}

}  // namespace
}  // namespace tabulo::app::hosts
