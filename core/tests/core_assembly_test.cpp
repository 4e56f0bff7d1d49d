// Putting the core together: a service left out is a start-up error naming
// it, with nothing started; with every service the storage engine and the
// record core run, the given services are the ones the core calls, and
// stopping takes it all down. The editing tests start their core through the
// same assembly, and so does tqdb.
#include <gtest/gtest.h>

#include <cstring>

#include "cache/block_cache.h"
#include "core_assembly.h"
#include "editing_fixture.h"
#include "records/record_core.h"
#include "storage_engine.h"
#include "storage_fixture.h"

namespace tabulo::core::testing {
namespace {

class CoreAssembly : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    StopCore();  // each test starts the core itself
  }
  void TearDown() override {
    StopCore();
    StorageTest::TearDown();
  }
};

struct LeftOut {
  CoreService service;
  void (*leaveOut)(CoreServices* services);
};

TEST_F(CoreAssembly, AServiceLeftOutIsAStartUpErrorNamingIt) {
  const LeftOut cases[] = {
      {CoreService::kShell, [](CoreServices* s) { s->shell = nullptr; }},
      {CoreService::kRegistry, [](CoreServices* s) { s->registry = nullptr; }},
      {CoreService::kIndexLanguageMap, [](CoreServices* s) { s->indexLanguageMap = nullptr; }},
      {CoreService::kRelationships, [](CoreServices* s) { s->relationships = nullptr; }},
      {CoreService::kContainerUses, [](CoreServices* s) { s->containerUses = nullptr; }},
      {CoreService::kRecordState, [](CoreServices* s) { s->recordState = nullptr; }},
      {CoreService::kPlugInNotices, [](CoreServices* s) { s->plugInNotices = nullptr; }},
      {CoreService::kRecordDisplay, [](CoreServices* s) { s->recordDisplay = nullptr; }},
      {CoreService::kNetwork, [](CoreServices* s) { s->network = nullptr; }},
      {CoreService::kHostedRequests, [](CoreServices* s) { s->hostedRequests = nullptr; }},
      {CoreService::kDocumentFiles, [](CoreServices* s) { s->documentFiles = nullptr; }},
      {CoreService::kSummaryValues, [](CoreServices* s) { s->summaryValues = nullptr; }},
      {CoreService::kValueListItems, [](CoreServices* s) { s->valueListItems = nullptr; }},
  };
  for (const LeftOut& leftOut : cases) {
    CoreServices services = TestCoreServices();
    leftOut.leaveOut(&services);
    CoreStart start = StartCore(services);
    EXPECT_EQ(start.error, kErrServiceMissing) << CoreServiceName(leftOut.service);
    EXPECT_EQ(start.missing, leftOut.service) << CoreServiceName(leftOut.service);
    EXPECT_FALSE(CoreRunning());
    EXPECT_FALSE(StorageEngineRunning());
    EXPECT_FALSE(RecordCoreRunning());
  }
  EXPECT_STREQ(CoreServiceName(CoreService::kPlugInNotices), "plug-in notices");
}

TEST_F(CoreAssembly, WithEveryServiceTheCoreRunsAndCallsThem) {
  CoreServices services = TestCoreServices();
  CoreStart start = StartCore(services);
  ASSERT_EQ(start.error, 0);
  EXPECT_EQ(start.missing, CoreService::kNone);
  EXPECT_TRUE(CoreRunning());
  EXPECT_TRUE(StorageEngineRunning());
  EXPECT_TRUE(RecordCoreRunning());
  // The shell given is the one in force: an alert reaches the recording shell.
  AlertWithNumber(kAlertStorage, 42);
  ASSERT_EQ(gShellRecord.alerts.size(), 1u);
  EXPECT_EQ(gShellRecord.alerts[0], std::make_pair(int16_t(kAlertStorage), int32_t(42)));
  // The registry given sizes the cache.
  StopCore();
  EXPECT_FALSE(StorageEngineRunning());
  EXPECT_FALSE(RecordCoreRunning());
  registry_.values[std::string(kCacheSettingSection) + "/" + kCacheSettingName] = 64;
  ASSERT_EQ(StartCore(services).error, 0);
  EXPECT_EQ(engine::GetCacheFigures().capacity, CacheBuffersForSetting(64));
}

// The editing fixture starts its core through the assembly with its own
// recording notices: a new record left without a value ends its edit with
// the "unchanged" notice, and that reaches them. (The container use
// tests add the catalog's use hooks the same way, as tqdb does.)
using AssembledEditing = EditingTest;

TEST_F(AssembledEditing, TheNoticesGivenAtStartUpAreTheOnesCalled) {
  RecordSet* set = OpenAll();
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  ASSERT_FALSE(notices_.notices.empty());
  EXPECT_EQ(notices_.notices.back().event, kPlugInEditUnchanged);
  EXPECT_EQ(notices_.notices.back().document, &doc_);
}

}  // namespace
}  // namespace tabulo::core::testing
