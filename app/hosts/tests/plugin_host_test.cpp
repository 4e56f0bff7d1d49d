// The plug-in host's rules with modules of the test program: feature
// strings, init answers, the switched-off list, ordering, duplicate ids,
// calls and their blocks, nested calls, external functions and unloading.
#include <gtest/gtest.h>

#include "fake_plugins.h"
#include "plugin_host.h"

namespace tabulo::hosts {
namespace {

using testing::FakeModule;
using testing::FakeModules;

// The switched-off setting that every host in these tests reads. No value means the setting is
// missing, which the cases below keep apart from an empty string.
std::optional<std::string> gDisabled;
// Hosts get this reader, not the value, so a test can still change gDisabled after the fixture's
// host is built, as long as it does so before loading.
std::optional<std::string> ReadDisabled() { return gDisabled; }

class PlugInHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The call log is static and outlives each test's FakeModules; entries left by an earlier test
    // would break the comparisons of the whole log.
    FakeModules::Calls().clear();
    // Any non-empty list replaces the default one, and no test module has the id NONE, so plug-ins
    // start enabled unless a test says otherwise.
    gDisabled = std::string("NONE");
  }
  void Load() { host.LoadPlugIns("C:\\Tabulo\\SYSTEM\\", nullptr); }
  std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    for (const PlugInRecord& record : host.records()) ids.push_back(record.Id());
    return ids;
  }
  bool Enabled(const std::string& id) {
    for (const PlugInRecord& record : host.records())
      if (record.Id() == id) return record.enabled;
    ADD_FAILURE() << "no plug-in " << id;
    return false;
  }
  FakeModules modules;
  // Must stay declared after modules: the host is constructed from it, and members are destroyed
  // in reverse order, so the host goes before the fakes it uses.
  PlugInHost host{modules, ReadDisabled};
};

struct FeatureCase {
  const char* text;
  bool accepted;
};

TEST_F(PlugInHostTest, FeatureStringsFollowTheirRules) {
  const FeatureCase cases[] = {
      {"ABCD2nnnnn", false},     // 10 characters
      {"ABCD2nnnnnn", true},     // 11 characters do for any id but the web's
      {"QWEB3YYYYnn", false},    // the web plug-in needs a 12th character
      {"QWEB3YYYYnn0", false},   // ... of '1' or above
      {"QWEB3YYYYnn1", true},
      {"AB-D2nnnnnn", false},    // punctuation in the id
      {"ABCDxnnnnnn", false},    // a version that is not a digit
      {"LDAJ2nnYnnn", true},
      {"", false},
  };
  // A fresh host for each string keeps the cases apart, since an id registered by one case would
  // be refused as a duplicate in a later one.
  for (const FeatureCase& entry : cases) {
    FakeModules local;
    FakeModule& module = local.Add("Name", entry.text);
    PlugInHost other(local, ReadDisabled);
    // Address 1 cannot be called, so this relies on registering not calling the entry point, even
    // for a string with Y at 8, which asks for init.
    EXPECT_EQ(other.RegisterPlugIn("", reinterpret_cast<QVExternCallProcPtr>(1), 0, &module), entry.accepted)
        << entry.text;
  }
}

TEST_F(PlugInHostTest, RecordTakesFlagsAndVersionFromTheFeatureString) {
  // Counting from 1: Y at 6 makes it configurable, n at 7 gives no functions, Y at 8 asks for init
  // and shutdown, n at 9 refuses idle, Y at 10 asks for events, and the 1 at 12 is what the web id
  // needs.
  modules.Add("Web", "QWEB3YnYnYx1", {"One", "Two"});
  gDisabled = std::string("");  // treated as missing: the web plug-in stays off
  Load();
  ASSERT_EQ(host.records().size(), 1u);
  const PlugInRecord& record = host.records()[0];
  // The key is six bytes: 5 for the bytes that follow, 4 for the letters of the id, then the id
  // itself.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.key), 6), std::string("\x05\x04QWEB", 6));
  // The digit 3 in the feature string is held as 2 in the record.
  EXPECT_EQ(record.version, 2);
  EXPECT_TRUE(record.configurable);
  EXPECT_TRUE(record.wantsInitAndShutdown);
  EXPECT_FALSE(record.wantsIdle);  // 'n' at 9
  EXPECT_TRUE(record.wantsEvents);
  EXPECT_EQ(record.functionCount, 0);  // 'n' at 7: the names are not collected
  EXPECT_FALSE(record.enabled);
  EXPECT_EQ(modules.searchedFolder, "C:\\Tabulo\\SYSTEM\\");
}

TEST_F(PlugInHostTest, InitAnswersFrom4To255KeepThePlugInOn) {
  const std::pair<intptr_t, bool> cases[] = {{3, false}, {4, true}, {255, true}, {256, false}, {-1, false}, {0, false}};
  for (const auto& [answer, on] : cases) {
    FakeModules local;
    local.Add("P", "ABCD2nnYnnn").initAnswer = answer;
    PlugInHost other(local, ReadDisabled);
    other.LoadPlugIns("S\\", nullptr);
    // A refused init answer does not remove the plug-in; its record stays in the list with enabled
    // off.
    ASSERT_EQ(other.records().size(), 1u);
    EXPECT_EQ(bool(other.records()[0].enabled), on) << answer;
  }
}

struct DisabledCase {
  std::optional<std::string> setting;
  std::vector<bool> enabled;  // QWEB, RDAJ, LDAJ in name order
};

// A list is four-letter ids written back to back. A list set by the user replaces the default, so
// "LDAJ" alone lets the web and remote plug-ins start.
TEST_F(PlugInHostTest, SwitchedOffListDecidesWhichPlugInsStart) {
  const DisabledCase cases[] = {
      {std::nullopt, {false, false, true}},        // missing: web and remote data access off
      {std::string(""), {false, false, true}},     // empty: the same
      {std::string("LDAJ"), {true, true, false}},  // set by the user
      {std::string("RDAJQWEB"), {false, false, true}},
  };
  for (const DisabledCase& entry : cases) {
    FakeModules local;
    local.Add("A Web", "QWEB3nnYnnn1");
    local.Add("B Remote", "RDAJ2nnYnnn");
    local.Add("C Local", "LDAJ2nnYnnn");
    gDisabled = entry.setting;
    PlugInHost other(local, ReadDisabled);
    other.LoadPlugIns("S\\", nullptr);
    std::vector<bool> enabled;
    for (const PlugInRecord& record : other.records()) enabled.push_back(record.enabled);
    EXPECT_EQ(enabled, entry.enabled) << entry.setting.value_or("(missing)");
  }
}

TEST_F(PlugInHostTest, IdListsCompareWholeIds) {
  EXPECT_TRUE(IsPlugInIdListed("QWEB", std::nullopt));
  // Loading keeps RDAJ off when the setting is missing, yet this function answers false for it:
  // that default is not decided here.
  EXPECT_FALSE(IsPlugInIdListed("RDAJ", std::nullopt));
  EXPECT_TRUE(IsPlugInIdListed("RDAJ", std::string("QWEBRDAJ")));
  // WEBR does occur in the text, at offset 1, but only offsets 0 and 4 begin an entry.
  EXPECT_FALSE(IsPlugInIdListed("WEBR", std::string("QWEBRDAJ")));  // not across entries
  EXPECT_FALSE(IsPlugInIdListed("QWEB", std::string("QWE")));
}

TEST_F(PlugInHostTest, NamesSortInLanguageOrderAndEqualNamesKeepLoadingOrder) {
  modules.Add("delta", "DDDD2nnnnnn");
  // The literal is split because c is a hex digit and would otherwise be read as part of the \x8E
  // escape.
  modules.Add("\x8E" "cole", "EEEE2nnnnnn");  // an accented e sorts with e
  // Alpha and ALPHA compare equal without regard to case, so AAAA comes before BBBB only because
  // it was loaded first; the sort must be stable.
  modules.Add("Alpha", "AAAA2nnnnnn");
  modules.Add("ALPHA", "BBBB2nnnnnn");
  modules.Add("beta", "CCCC2nnnnnn");
  Load();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"AAAA", "BBBB", "CCCC", "DDDD", "EEEE"}));
}

TEST_F(PlugInHostTest, SecondModuleWithARegisteredIdIsRefusedAndFreed) {
  FakeModule& first = modules.Add("First", "SAME2nnYnnn");
  FakeModule& second = modules.Add("Second", "SAME2nnYnnn");
  FakeModule& broken = modules.Add("Broken", "BAD");
  FakeModule& noEntry = modules.Add("No entry", "NOEP2nnnnnn");
  noEntry.hasEntry = false;
  modules.Add("Unloadable", "UNLD2nnnnnn").loadable = false;
  Load();
  EXPECT_EQ(Ids(), std::vector<std::string>{"SAME"});
  EXPECT_FALSE(first.freed);
  EXPECT_TRUE(second.freed);
  EXPECT_TRUE(broken.freed);
  EXPECT_TRUE(noEntry.freed);
  // Both SAME modules ask for init, so a single entry shows that the duplicate is turned away
  // before its first call.
  EXPECT_EQ(FakeModules::CallTexts(), std::vector<std::string>{"SAME init"});  // only the first was called
}

TEST_F(PlugInHostTest, NoModulesLeaveTheHostWithoutPlugIns) {
  Load();
  EXPECT_FALSE(host.loaded());
  // With nothing loaded, idle and event calls do nothing and an external function reports false.
  host.IdlePlugIns(0);
  host.NotifyPlugIns(1, 0, 0);
  EXPECT_FALSE(host.CallExternalFunction(0, "Any", nullptr, nullptr));
  EXPECT_TRUE(FakeModules::Calls().empty());
}

TEST_F(PlugInHostTest, CallsGoOnlyToEnabledPlugInsThatAskedForThem) {
  modules.Add("A", "AAAA2nnYYYn");  // init, idle, events
  modules.Add("B", "BBBB2nnnYnn");  // idle only, no init
  modules.Add("C", "CCCC2nnYYYn");  // switched off below
  gDisabled = std::string("CCCC");
  Load();
  host.IdlePlugIns(0);
  host.IdlePlugIns(1);
  host.NotifyPlugIns(kPlugInEventRecordChanged, 7, 9);
  host.NotifyPlugIns(kPlugInEventEditUnchanged, 7, 9);
  EXPECT_TRUE(host.EnablePlugIn(0, true));  // already on: nothing is sent
  // Both feature strings have n at 6, yet the configure calls are sent: this call does not check
  // the configurable flag. True sends configure, false configure-document, and a null record is
  // ignored.
  host.ConfigurePlugIn(&host.records()[1], true, 5);
  host.ConfigurePlugIn(&host.records()[0], false, 7);
  host.ConfigurePlugIn(nullptr, true, 1);
  // Shutdown goes only to A: B never asked for init, and C is off. All three modules are freed all
  // the same.
  host.UnloadPlugIns();
  EXPECT_EQ(FakeModules::CallTexts(),
            (std::vector<std::string>{"AAAA init", "AAAA idle 0", "BBBB idle 0", "AAAA idle 1", "BBBB idle 1",
                                      "AAAA event 1", "AAAA event 255", "BBBB configure 5",
                                      "AAAA configure-document 7", "AAAA shutdown"}));
  for (const auto& module : modules.modules) EXPECT_TRUE(module->freed);
}

TEST_F(PlugInHostTest, PreparedHeaderIsRewrittenAtEveryCall) {
  modules.Add("A", "AAAA2nnYYYn");
  Load();
  PlugInRecord& record = host.records()[0];
  PlugInCallBlock* block = host.PreparePlugInCall(record, kPlugInEvent);
  // Dirty the block so that the zeros checked below can only come from the second prepare.
  block->eventCode = 9;
  block->parameter1 = 1;
  block->result = 77;
  // Each prepare needs its release. Here the use count falls back to 0, which lets the next
  // prepare hand out the shared block again.
  host.ReleasePlugInCall(record);
  block = host.PreparePlugInCall(record, kPlugInIdle);
  EXPECT_EQ(block, host.sharedBlock());
  EXPECT_EQ(block->version, 14);
  EXPECT_EQ(block->selector, kPlugInIdle);
  EXPECT_EQ(block->eventCode, 0);
  EXPECT_EQ(block->parameter1, 0);
  EXPECT_EQ(block->result, 0);
  EXPECT_EQ(block->moduleHandle, record.moduleHandle);
  EXPECT_EQ(block->entryPoint, record.entryPoint);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(host.callingPlugInKey()), 6), std::string("\x05\x04" "AAAA", 6));
  EXPECT_EQ(host.sharedUseCount(), 1);
  host.ReleasePlugInCall(record);
  EXPECT_EQ(host.sharedUseCount(), 0);
}

TEST_F(PlugInHostTest, EventInsideAnExternalFunctionReusesItsBlockWhileOthersGetACopy) {
  FakeModule& a = modules.Add("A", "AAAA2nYYnYn", {"Echo"});
  modules.Add("B", "BBBB2nnYnYn");
  Load();
  // The selector check stops endless recursion: the event sent from here reaches A again and runs
  // this hook a second time.
  a.duringCall = [this](PlugInCallBlock* block) {
    if (block->selector == kPlugInExternalFunction) host.NotifyPlugIns(kPlugInEventRecordChanged, 3, 4);
  };
  // Both plug-ins ask for init; dropping those entries makes calls[0] the external function.
  FakeModules::Calls().clear();
  EXPECT_TRUE(host.CallExternalFunction(2, "echo", nullptr, nullptr));
  const auto& calls = FakeModules::Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].selector, kPlugInExternalFunction);
  EXPECT_EQ(calls[0].block, host.sharedBlock());
  EXPECT_EQ(calls[1].id, "AAAA");
  EXPECT_EQ(calls[1].block, calls[0].block);  // the same plug-in: its block of the call in progress
  EXPECT_EQ(calls[2].id, "BBBB");
  EXPECT_NE(calls[2].block, host.sharedBlock());  // another plug-in meanwhile: a private copy
  EXPECT_EQ(host.sharedUseCount(), 0);
  // Once the outer call returns, no record may keep a depth or a block pointer, or a later call
  // would take it for one still in progress.
  for (const PlugInRecord& record : host.records()) {
    EXPECT_EQ(record.callDepth, 0);
    EXPECT_EQ(record.callBlock, nullptr);
  }
}

TEST_F(PlugInHostTest, ExternalFunctionsGoToTheFirstEnabledPlugInBearingTheName) {
  modules.Add("Zulu", "ZZZZ2nYYnnn", {"Shared", "OnlyZ"});
  modules.Add("Alpha", "AAAA2nYYnnn", {"First", "shared"});
  modules.Add("Mike", "MMMM2nYYnnn", {"OnlyM"});
  gDisabled = std::string("MMMM");
  Load();
  EXPECT_EQ(host.FunctionsOf(0), (std::vector<std::string>{"First", "shared"}));
  // Indexes follow the sorted names, not the loading order: Alpha is 0, Mike 1 and Zulu 2.
  EXPECT_EQ(host.FunctionsOf(2), (std::vector<std::string>{"Shared", "OnlyZ"}));
  FakeModules::Calls().clear();
  int parameter = 0, result = 0;
  EXPECT_TRUE(host.CallExternalFunction(5, "SHARED", &parameter, &result));
  EXPECT_TRUE(host.CallExternalFunction(5, "OnlyZ", &parameter, &result));
  EXPECT_FALSE(host.CallExternalFunction(5, "OnlyM", &parameter, &result));  // its plug-in is off
  EXPECT_FALSE(host.CallExternalFunction(5, "Nobody", &parameter, &result));
  // The number is the name's place in its own plug-in's list, from 0. SHARED matches "shared" at 1
  // in Alpha, which sorts before Zulu; OnlyZ is at 1 in Zulu.
  EXPECT_EQ(FakeModules::CallTexts(), (std::vector<std::string>{"AAAA function 1", "ZZZZ function 1"}));
  const auto& call = FakeModules::Calls()[0];
  EXPECT_EQ(call.parameter2, reinterpret_cast<intptr_t>(&parameter));
}

TEST_F(PlugInHostTest, SwitchingOffSendsShutdownAndOnSendsInitAgain) {
  FakeModule& a = modules.Add("A", "AAAA2nnYnnn");
  Load();
  EXPECT_TRUE(host.EnablePlugIn(0, false));
  // 3 is just below the accepted range, so init is sent again but the plug-in stays off, and no
  // shutdown follows the refusal.
  a.initAnswer = 3;
  EXPECT_FALSE(host.EnablePlugIn(0, true));
  EXPECT_FALSE(host.records()[0].enabled);
  // An index past the last record returns false and sends nothing.
  EXPECT_FALSE(host.EnablePlugIn(9, true));
  EXPECT_EQ(FakeModules::CallTexts(), (std::vector<std::string>{"AAAA init", "AAAA shutdown", "AAAA init"}));
}

}  // namespace
}  // namespace tabulo::hosts
