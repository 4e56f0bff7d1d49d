// A started storage engine with recording shell services, a registry that
// holds what the test puts in it, and a scratch folder for database files.
// The engine starts through the core assembly, like every program's.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../../engine/tests/engine_test_folder.h"
#include "app_registry.h"
#include "core_assembly.h"
#include "shell_services.h"
#include "storage_engine.h"
#include "storage_facade.h"

namespace tabulo::core::testing {

// What the fake shell was asked to do.
struct ShellRecord {
  std::vector<std::pair<int16_t, int32_t>> alerts;
  std::vector<int16_t> engineErrors;
  std::vector<int16_t> pushedCursors;
  int cursorTicks = 0;
  uint32_t ticks = 1000;
};
inline ShellRecord gShellRecord;

// The fatal exit reaches the test as this exception instead of ending the process.
struct ProgramEnded {
  int exitCode;
};

inline ShellServices RecordingShell() {
  ShellServices services = StandInShellServices();
  services.alertWithNumber = [](int16_t alert, int32_t number) { gShellRecord.alerts.emplace_back(alert, number); };
  services.showEngineError = [](int16_t message, const QVFS*) {
    gShellRecord.engineErrors.push_back(message);
    return EngineErrorChoice::kContinue;
  };
  services.endProgram = [](int code) { throw ProgramEnded{code}; };
  services.cursorTick = [] { ++gShellRecord.cursorTicks; };
  services.pushCursor = [](int16_t kind) { gShellRecord.pushedCursors.push_back(kind); };
  services.tickCount = [] { return gShellRecord.ticks; };
  return services;
}

class MapRegistry : public AppRegistry {
 public:
  bool ReadInteger(const std::string& section, const std::string& name, int64_t* value) override {
    auto found = values.find(section + "/" + name);
    if (found == values.end()) return false;
    *value = found->second;
    return true;
  }
  std::map<std::string, int64_t> values;
};

// The services of a core with this shell and registry, every language
// offered, and none of the rest.
inline CoreServices TestServicesWith(const ShellServices* shell, AppRegistry* registry) {
  CoreServices services;
  services.shell = shell;
  services.registry = registry;
  services.indexLanguageMap = EveryIndexLanguage();
  services.relationships = &NoRelationships();
  services.containerUses = &NoContainerUses();
  services.recordState = &NoRecordStateHooks();
  services.plugInNotices = &NoPlugInNotices();
  services.recordDisplay = &NoRecordDisplay();
  services.network = &NoNetwork();
  services.hostedRequests = NoHostedRequests();
  services.documentFiles = &NoDocumentFiles();
  services.summaryValues = NoSummaryValues();
  services.valueListItems = NoValueLists();
  return services;
}

class StorageTest : public ::testing::Test {
 protected:
  // The storage layer of a core put together as every program does it; a
  // fixture adds the services its tests need. The recording shell is the
  // one installed, so a test may change what one of its calls does.
  virtual void ChooseServices(CoreServices*) {}
  void SetUp() override {
    gShellRecord = ShellRecord{};
    services_ = RecordingShell();
    CoreServices services = TestCoreServices();
    ChooseServices(&services);
    CoreStart start = StartCore(services, CoreParts::kStorage);
    ASSERT_EQ(start.error, 0) << CoreServiceName(start.missing);
  }
  void TearDown() override { StopCore(); }

  // The services of a core for tests: the recording shell and the map
  // registry, every language offered, and none of the rest.
  CoreServices TestCoreServices() { return TestServicesWith(&services_, &registry_); }
  // Stops the core and starts its storage layer again with these services.
  void RestartCore(const CoreServices& services) {
    StopCore();
    CoreStart start = StartCore(services, CoreParts::kStorage);
    ASSERT_EQ(start.error, 0) << CoreServiceName(start.missing);
  }

  // A new database file bound to a new slot.
  int16_t NewFile(const std::string& name) {
    specs_.push_back(folder_.Spec(name));
    blocks_.emplace_back();
    int16_t slot = 0;
    StoreNewCursor(&slot);
    EXPECT_TRUE(StoreCreateFile(slot, &specs_.back(), &blocks_.back()));
    return slot;
  }
  int16_t OpenFile(const std::string& name, bool readOnly) {
    specs_.push_back(folder_.Spec(name));
    blocks_.emplace_back();
    int16_t slot = 0;
    StoreNewCursor(&slot);
    StoreOpenFile(slot, &specs_.back(), &blocks_.back(), 0, readOnly ? 1 : 0);
    return slot;
  }

  ShellServices services_{};
  MapRegistry registry_;
  engine::testing::ScratchFolder folder_;
  std::deque<QVFS> specs_;
  std::deque<NetFileBlock> blocks_;
};

}  // namespace tabulo::core::testing
