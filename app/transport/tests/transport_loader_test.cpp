// The transport loader against stand-in modules and the real modules in the
// SYSTEM folder beside the test: every failure gives its text and leaves no
// module loaded; a module lacking some entries still loads; the IPX/SPX
// module, which cannot start here, answers its socket error and leaves no
// thread behind.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "resources/xresource.h"
#include "transport_loader.h"
#include "transport_preferences.h"
#include "xapp.h"

namespace tabulo::app::hosts {
namespace {

// Puts one module after another through the loader and reads the outcome from the process itself:
// module handles, thread count and an environment variable. A test picks a module with
// SetTransportModule or ApplyStoredPreferences, starts it with LoadTransport and inspects the
// table from Transport(). The loader keeps its state for the whole process, so a chosen module
// carries over from test to test until another is chosen, while the fixture unloads whatever is
// still running.
std::string Pascal(const uint8_t* bytes) { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }

// Reads the expected text from the list the loader itself uses, so the cases name an index and not
// a copy of the wording. The 256 bytes hold a length byte and up to 255 characters.
std::string ListText(int index) {
  uint8_t text[256];
  XGetIndString(text, 1049, index);
  return Pascal(text);
}

// A thread snapshot covers the whole system whatever process id is passed, so the owner of each
// entry has to be compared.
int ThreadsOfThisProcess() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry = {};
  // Thread32First fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

class TransportLoaderTest : public ::testing::Test {
 protected:
  // The loader takes its failure texts from the resource library, which therefore has to be loaded
  // before the first test.
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  // The host keeps a null window and an empty program folder, so modules are sought in SYSTEM
  // beside the test program; only the data folder is the current directory.
  void SetUp() override {
    TransportLoaderHost host;
    char folder[MAX_PATH];
    GetCurrentDirectoryA(sizeof folder, folder);
    host.dataFolder = folder;
    SetTransportLoaderHost(host);
  }
  // Does nothing when no module is loaded, so tests that unload for themselves or whose load
  // failed can end here too.
  void TearDown() override { UnloadTransport(); }
};

TEST_F(TransportLoaderTest, EveryFailureGivesItsTextAndLeavesNoModule) {
  // The first four texts are the loader's own; the last two are written into the name buffer by
  // the module's NS_NetworkInit.
  struct Case { const char* module; std::string text; } cases[] = {
      {"", ListText(17)},
      {"MISSING.NET", ListText(6)},
      {"BROKEN.NET", ListText(7)},
      {"NOVER.NET", ListText(8)},
      {"REFUSE.NET", "refused by the test module (42)"},
      {"QVIPX32.NET", "of an unexpected IPX/SPX error (10044)"},
  };
  for (const Case& c : cases) {
    // An empty expected text would mean the list was not read, and comparing with it would prove
    // nothing.
    ASSERT_FALSE(c.text.empty()) << c.module;
    int threadsBefore = ThreadsOfThisProcess();
    // The reader leaves the preferences at their defaults, so the module name and with it the
    // protocol name are empty, which LoadTransport answers with text 17.
    if (c.module[0] != 0) SetTransportModule(c.module);
    else ApplyStoredPreferences(0, [](int16_t, StoredNetworkPreferences*) { return true; });
    // A Pascal string: the length 4, then the node's name. The same buffer brings back the failure
    // text.
    uint8_t name[256] = {4, 'n', 'o', 'd', 'e'};
    EXPECT_FALSE(LoadTransport(name)) << c.module;
    EXPECT_EQ(Pascal(name), c.text) << c.module;
    EXPECT_EQ(Transport().instance, nullptr) << c.module;
    EXPECT_EQ(Transport().NS_NetworkInit, nullptr) << c.module;
    if (c.module[0] != 0) EXPECT_EQ(GetModuleHandleA(c.module), nullptr) << c.module;
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore) << c.module;
    EXPECT_EQ(DefaultZoneEntry()[0], 1);
    EXPECT_EQ(DefaultZoneEntry()[1], '*');
    EXPECT_EQ(DefaultZoneEntry()[33], 0) << c.module;  // reset, not filled by a refused module
  }
}

TEST_F(TransportLoaderTest, AModuleWithSomeEntriesLoadsAndIsStoppedBeforeUnloading) {
  // The count is kept in the environment because it must outlive the module, whose own memory goes
  // with the unload.
  SetEnvironmentVariableA("FAKE_TRANSPORT_STOPS", "0");
  SetTransportModule("PARTIAL.NET");
  // The name differs from the file name, so it must have come from the module's string 9110.
  EXPECT_EQ(TransportProtocolName(), "Partial Protocol");
  EXPECT_EQ(TransportModulePath(), "SYSTEM\\PARTIAL.NET");
  uint8_t name[256] = {4, 'n', 'o', 'd', 'e'};
  ASSERT_TRUE(LoadTransport(name));
  EXPECT_NE(Transport().instance, nullptr);
  EXPECT_NE(Transport().NS_NetworkVersion, nullptr);
  EXPECT_NE(Transport().NS_NetworkStop, nullptr);
  EXPECT_EQ(Transport().NS_NetworkIdle, nullptr);
  EXPECT_EQ(Transport().NS_CallSessionReceived, nullptr);
  EXPECT_EQ(DefaultZoneEntry()[33], 9);
  UnloadTransport();
  char stops[16] = {};
  GetEnvironmentVariableA("FAKE_TRANSPORT_STOPS", stops, sizeof stops);
  // Exactly one stop: the check made by SetTransportModule loads and frees the module without
  // starting or stopping it.
  EXPECT_STREQ(stops, "1");
  EXPECT_EQ(GetModuleHandleA("PARTIAL.NET"), nullptr);
  EXPECT_EQ(Transport().instance, nullptr);
}

TEST_F(TransportLoaderTest, TheTcpModuleLoadsWithItsNameKindAndEveryEntry) {
  SetTransportModule("QVTCP32.NET");
  EXPECT_EQ(TransportProtocolName(), "TCP/IP");
  uint8_t name[256] = {4, 'n', 'o', 'd', 'e'};
  ASSERT_TRUE(LoadTransport(name)) << Pascal(name);
  char hostName[256] = {};
  DWORD size = sizeof hostName;
  GetComputerNameA(hostName, &size);
  EXPECT_FALSE(Pascal(name).empty());
  EXPECT_EQ(DefaultZoneEntry()[33], 2);
  const TransportEntryTable& table = Transport();
  // The twenty entries bound by ordinals 1 to 20, cast to one pointer type because their
  // signatures differ. NS_NetworkVersion is tested by calling it below.
  const void* entries[] = {
      reinterpret_cast<const void*>(table.NS_NetworkInit), reinterpret_cast<const void*>(table.NS_NetworkStop),
      reinterpret_cast<const void*>(table.NS_NetworkIdle), reinterpret_cast<const void*>(table.NS_AddrBlockEqual),
      reinterpret_cast<const void*>(table.NS_NetworkMsg), reinterpret_cast<const void*>(table.NS_FreeZoneList),
      reinterpret_cast<const void*>(table.NS_FreeNodeList), reinterpret_cast<const void*>(table.NS_FreeNodeStatus),
      reinterpret_cast<const void*>(table.NS_CloseSession), reinterpret_cast<const void*>(table.NS_GetZoneList),
      reinterpret_cast<const void*>(table.NS_GetNodeList), reinterpret_cast<const void*>(table.NS_SetNodeStatus),
      reinterpret_cast<const void*>(table.NS_GetNodeStatus), reinterpret_cast<const void*>(table.NS_SendAttn),
      reinterpret_cast<const void*>(table.NS_AttnReceived), reinterpret_cast<const void*>(table.NS_OpenRemoteSession),
      reinterpret_cast<const void*>(table.NS_CloseRemoteSession),
      reinterpret_cast<const void*>(table.NS_CallRemoteSession),
      reinterpret_cast<const void*>(table.NS_OpenSessionReceived),
      reinterpret_cast<const void*>(table.NS_CallSessionReceived)};
  for (const void* entry : entries) EXPECT_NE(entry, nullptr);
  EXPECT_EQ(table.NS_FreeZoneList, table.NS_FreeNodeStatus);  // one function serves all three
  uint8_t version[256];
  table.NS_NetworkVersion(version);
  EXPECT_EQ(Pascal(version), "WinSock32 TCP/IP 5.0v1");
  // Messages of other numbers, and the module's own wake-up, change nothing.
  EXPECT_EQ(table.NS_NetworkMsg(1049, 5, 0), 0);
  EXPECT_EQ(table.NS_NetworkMsg(1058, static_cast<uintptr_t>(-1), 0), 0);
  uint8_t other[36] = {};
  // Session 77 was never opened here, so the call must fail with the module's error.
  EXPECT_EQ(table.NS_SendAttn(77, other, 1, nullptr, 0), -20);
  table.NS_FreeNodeList(nullptr);
  // Starts at 0 so that the -1 expected below can only come from the module.
  int16_t preselection = 0;
  uint8_t* zones = table.NS_GetZoneList(&preselection, nullptr, 0);
  ASSERT_NE(zones, nullptr);
  EXPECT_EQ(preselection, -1);
  // The entries begin after two leading bytes and lie 34 bytes apart, each a Pascal string, so the
  // second is at 2 + 34 = 36.
  EXPECT_EQ(Pascal(zones + 2), "Local Hosts");
  EXPECT_EQ(Pascal(zones + 2 + 34), "Specify Host...");
  // The list is the module's memory and goes back through its own entry while the module is still
  // loaded.
  table.NS_FreeZoneList(zones);
  UnloadTransport();
  EXPECT_EQ(GetModuleHandleA("QVTCP32.NET"), nullptr);
}

// REFUSE.NET passes although it would refuse to start, because the check looks for ordinal 17050
// and does not call NS_NetworkInit.
TEST_F(TransportLoaderTest, CheckingModulesForThePreferences) {
  struct Case { const char* file; bool isTransport; const char* protocol; } cases[] = {
      {"QVTCP32.NET", true, "TCP/IP"},   {"QVIPX32.NET", true, "IPX/SPX"}, {"REFUSE.NET", true, "REFUSE.NET"},
      {"NOVER.NET", false, "NOVER.NET"}, {"MISSING.NET", false, "MISSING.NET"}, {"BROKEN.NET", false, "BROKEN.NET"},
  };
  for (const Case& c : cases) {
    // The preset value shows that the name is replaced even when the check fails; it is then the
    // file name.
    std::string protocol = "unset";
    EXPECT_EQ(CheckTransportModule(c.file, &protocol), c.isTransport) << c.file;
    EXPECT_EQ(protocol, c.protocol) << c.file;
    EXPECT_EQ(GetModuleHandleA(c.file), nullptr) << c.file;
  }
}

TEST_F(TransportLoaderTest, TheProtocolListHoldsTheModulesThatPassTheCheck) {
  std::vector<std::string> listed;
  for (const TransportModuleChoice& module : ListTransportModules()) {
    listed.push_back(module.fileName + "=" + module.protocolName);
    EXPECT_EQ(GetModuleHandleA(module.fileName.c_str()), nullptr) << module.fileName;
  }
  // The list comes in the folder's order, which depends on the file system, so it is sorted before
  // the comparison.
  std::sort(listed.begin(), listed.end());
  // BROKEN.NET does not load and NOVER.NET lacks ordinal 17050.
  const std::vector<std::string> expected = {"PARTIAL.NET=Partial Protocol", "QVIPX32.NET=IPX/SPX",
                                             "QVTCP32.NET=TCP/IP", "REFUSE.NET=REFUSE.NET"};
  EXPECT_EQ(listed, expected);
}

// Answers alike for any group, so the difference between groups 7 and 0 must come from the loader.
// The 45 minutes become choice 4.
bool StoredTcpEvery45Minutes(int16_t group, StoredNetworkPreferences* out) {
  out->moduleFileName = "QVTCP32.NET";
  out->cacheFlushChoice = CacheFlushChoiceFromMinutes(45);
  out->displayFlag = true;
  return true;
}
// A global because DisplayFlagSetter is a plain function pointer, which a capturing lambda cannot
// become.
bool gDisplayFlag = false;

TEST_F(TransportLoaderTest, StoredPreferencesOfGroupZeroChooseTheModule) {
  SetTransportModule("PARTIAL.NET");
  ApplyStoredPreferences(7, StoredTcpEvery45Minutes, [](bool flag) { gDisplayFlag = flag; });
  EXPECT_EQ(TransportModulePath(), "SYSTEM\\PARTIAL.NET");  // other groups leave it
  EXPECT_FALSE(gDisplayFlag);
  ApplyStoredPreferences(0, StoredTcpEvery45Minutes, [](bool flag) { gDisplayFlag = flag; });
  EXPECT_EQ(TransportModulePath(), "SYSTEM\\QVTCP32.NET");
  EXPECT_EQ(TransportProtocolName(), "TCP/IP");
  EXPECT_TRUE(gDisplayFlag);
}

}  // namespace
}  // namespace tabulo::app::hosts
