// The host services called through the slots of a built call block, over a
// real database file: memory, record edits that send events to plug-ins,
// values, deletion, the document information record, and the services
// that go to the installed application.
#include <gtest/gtest.h>

#include <cstring>

#include "editing_fixture.h"
#include "fake_plugins.h"
#include "host_application_double.h"
#include "plugin_core_seams.h"
#include "plugin_services.h"

namespace tabulo::hosts {
namespace {

using core::DocRecord;
using core::FieldRef;
using core::FieldValue;
using core::RecordSet;
using testing::FakeModules;
using testing::HostApplicationDouble;

// Drives the host services the way a plug-in does: the fixture fills a slot table, loads one fake
// plug-in with it, and the tests fetch functions from the shared block by offset and call them
// through a cast. Record edits made that way travel from the core through the notice sender to the
// host and on to the fake plug-in, whose calls are collected in a list shared by all tests.
// Services that need the application end in a double, whose fields the tests set beforehand and
// read afterwards.
std::optional<std::string> NoneDisabled() { return std::string("NONE"); }

class PlugInServicesTest : public core::testing::EditingTest {
 protected:
  // Gives the core the sender as its notice target; without it record edits would reach no plug-in
  // and Events() would stay empty.
  void ChooseServices(core::CoreServices* services) override { services->plugInNotices = &sender_; }
  // The call list is static and outlives a test, so it is cleared first. The slots are built
  // before LoadPlugIns, which takes them as its argument.
  void SetUp() override {
    EditingTest::SetUp();
    FakeModules::Calls().clear();
    modules_.Add("Events", "EVNT2nnnnYn");
    BuildPlugInServices(&application_, &host_, slots_);
    host_.LoadPlugIns("S\\", slots_);
    ASSERT_TRUE(host_.loaded());
  }
  // Plug-ins are unloaded while the services still stand. The rebuild with null pointers then
  // detaches the services from application_ and host_, which die with the fixture.
  void TearDown() override {
    host_.UnloadPlugIns();
    BuildPlugInServices(nullptr, nullptr, slots_);
    EditingTest::TearDown();
  }
  template <typename Function>
  Function* Slot(int offset) {
    // The offset counts bytes, four to a slot, and PlugInServiceSlot turns it into an index. The
    // slot is a bare pointer, so nothing checks that Function matches the service's real signature
    // and calling convention; a wrong type fails only when called.
    return reinterpret_cast<Function*>(host_.sharedBlock()->services[PlugInServiceSlot(offset)]);
  }
  std::vector<std::string> Events() {
    std::vector<std::string> texts;
    // Other selectors are skipped, so calls that are not events do not disturb the expected
    // sequence.
    for (const auto& call : FakeModules::Calls())
      if (call.selector == kPlugInEvent) texts.push_back(std::to_string(call.eventCode));
    return texts;
  }

  // Declaration order matters: host_ is built from modules_ and sender_ from host_, and
  // destruction runs the other way round.
  FakeModules modules_;
  PlugInHost host_{modules_, NoneDisabled};
  PlugInNoticeSender sender_{host_};
  HostApplicationDouble application_;
  void* slots_[kPlugInServiceCount] = {};
};

TEST_F(PlugInServicesTest, EmptySlotsAreNullAndEveryServiceIsSet) {
  int count = 0;
  const PlugInServiceEntry* entries = PlugInServiceEntries(&count);
  EXPECT_EQ(count, 178);
  for (int offset : {72, 76, 80, 736}) EXPECT_EQ(slots_[PlugInServiceSlot(offset)], nullptr) << offset;
  for (int offset = 360; offset <= 432; offset += 4) EXPECT_EQ(slots_[PlugInServiceSlot(offset)], nullptr) << offset;
  for (int i = 0; i < count; ++i) EXPECT_NE(slots_[PlugInServiceSlot(entries[i].offset)], nullptr) << entries[i].name;
  // Together with the loop above this proves a one-to-one table: two entries sharing an offset
  // would lower the count, and a filled slot without an entry would raise it.
  int filled = 0;
  for (void* slot : slots_) filled += slot != nullptr;
  EXPECT_EQ(filled, 178);
}

TEST_F(PlugInServicesTest, MemoryServicesUseTheHostsHandles) {
  auto newHandle = Slot<XHandle QV_SERVICE_CALL(XSize)>(32);
  auto setSize = Slot<int QV_SERVICE_CALL(XHandle, XSize)>(36);
  auto getSize = Slot<XSize QV_SERVICE_CALL(XHandle)>(40);
  auto dispose = Slot<void QV_SERVICE_CALL(XHandle)>(44);
  XHandle handle = newHandle(10);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(XGetHandleSize(handle), 10);
  // Resizing reports success as nonzero, unlike the error service at 68, where 0 means no error.
  // The size 64001 would not fit a signed 16-bit integer.
  EXPECT_NE(setSize(handle, 64001), 0);
  EXPECT_EQ(getSize(handle), 64001);
  dispose(handle);
  EXPECT_EQ(Slot<XErr QV_SERVICE_CALL()>(68)(), 0);
}

TEST_F(PlugInServicesTest, RecordEditsThroughServicesSendEvents) {
  const auto name = MakeField("Name", 1, 1);
  FieldRef reference = Ref(name);
  RecordSet* set = nullptr;
  ASSERT_TRUE((Slot<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, const uint8_t*, bool, RecordSet**)>(216)(
      &doc_, nullptr, core::kAllRecordsListKey, false, &set)));
  auto commit = Slot<int16_t QV_SERVICE_CALL(RecordSet*, bool, bool)>(312);
  auto lock = Slot<int16_t QV_SERVICE_CALL(RecordSet*, bool)>(284);
  auto unlock = Slot<int16_t QV_SERVICE_CALL(RecordSet*)>(288);
  auto store = Slot<int16_t QV_SERVICE_CALL(RecordSet*, FieldRef*, FieldValue*)>(348);
  auto read = Slot<int16_t QV_SERVICE_CALL(RecordSet*, FieldRef*, FieldValue*)>(344);
  auto write = [&](const char* text) {
    uint8_t buffer[core::kShortValueBytes];
    FieldValue value;
    Slot<void QV_SERVICE_CALL(FieldValue*, uint8_t*, XHandle, int32_t)>(336)(&value, buffer, nullptr, 0);
    core::FieldValueSetBytes(&value, reinterpret_cast<const uint8_t*>(text), int32_t(std::strlen(text)));
    value.document = &doc_;
    // The result is kept so that the value is disposed of before returning, even when storing
    // failed.
    const int16_t code = store(set, &reference, &value);
    Slot<void QV_SERVICE_CALL(FieldValue*)>(340)(&value);
    return code;
  };
  ASSERT_EQ(commit(set, false, false), 0);  // a new record, being edited
  ASSERT_EQ(write("Ada"), 0);
  ASSERT_EQ(unlock(set), 0);
  ASSERT_EQ(commit(set, false, false), 0);
  ASSERT_EQ(write("Alan"), 0);
  ASSERT_EQ(unlock(set), 0);
  EXPECT_EQ((Slot<uint32_t QV_SERVICE_CALL(RecordSet*)>(252)(set)), 2u);
  ASSERT_TRUE((Slot<bool QV_SERVICE_CALL(RecordSet*, int32_t)>(236)(set, 1)));
  ASSERT_EQ(lock(set, false), 0);
  ASSERT_EQ(write("Grace"), 0);
  ASSERT_EQ(unlock(set), 0);
  // A lock and unlock without a store between them still sends an event, the 255 expected below.
  ASSERT_EQ(lock(set, false), 0);
  ASSERT_EQ(unlock(set), 0);  // nothing stored
  uint8_t buffer[core::kShortValueBytes];
  FieldValue value;
  core::FieldValueInit(&value, buffer, nullptr, 0);
  ASSERT_EQ(read(set, &reference, &value), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(core::FieldValueBytes(&value)), size_t(value.length)), "Grace");
  core::FieldValueDispose(&value);
  EXPECT_EQ((Slot<int16_t QV_SERVICE_CALL(RecordSet*)>(276)(set)), 0);
  EXPECT_EQ((Slot<uint32_t QV_SERVICE_CALL(RecordSet*)>(252)(set)), 1u);
  Slot<void QV_SERVICE_CALL(RecordSet**)>(228)(&set);
  // In order: 0 for each of the new records Ada and Alan, 1 for the change to Grace, 255 for the
  // unlock with nothing stored, 2 for the deletion.
  EXPECT_EQ(Events(), (std::vector<std::string>{"0", "0", "1", "255", "2"}));
  // The record key travels as the event's extra value.
  for (const auto& call : FakeModules::Calls()) EXPECT_NE(call.parameter2, 0);
}

TEST_F(PlugInServicesTest, DocumentInformationRecord) {
  HostDocumentFacts facts;
  facts.privileges = 0xF3FF;
  facts.windowVisible = true;
  facts.inSharing = true;
  facts.fullPath = "C:\\Data\\records.TQ5";
  application_.facts[&doc_] = facts;
  application_.markedId = "QWEB";
  auto info = Slot<bool QV_SERVICE_CALL(DocRecord*, const char*, DocumentInfoRecord*)>(664);
  DocumentInfoRecord record;
  // The fill pattern shows whether a refused call wrote anything: with version 0 the flags must
  // still read 0xABABABAB.
  std::memset(&record, 0xAB, sizeof record);
  record.version = 0;
  EXPECT_FALSE(info(&doc_, "QWEB", &record));
  EXPECT_EQ(record.flags, 0xABABABABu);  // untouched
  record.version = 1;
  EXPECT_FALSE(info(nullptr, "QWEB", &record));
  doc_.totalCount = 3;
  ASSERT_TRUE(info(&doc_, "QWEB", &record));
  EXPECT_EQ(record.version, 1);
  // The privileges 0xF3FF contribute only 0x13FF, their top three bits (0xE000) being dropped
  // before the document flags are added.
  EXPECT_EQ(record.flags, 0x13FFu | kDocInfoWindowVisible | kDocInfoInSharing | kDocInfoPlugInMarked);
  EXPECT_EQ(record.recordCount, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.fileName) + 1, record.fileName[0]), "records.TQ5");
  EXPECT_STREQ(record.fullPath, "C:\\Data\\records.TQ5");
  // The marked id is QWEB, so asking as LDAJ must clear the mark left in the reused record.
  ASSERT_TRUE(info(&doc_, "LDAJ", &record));
  EXPECT_EQ(record.flags & kDocInfoPlugInMarked, 0u);
}

TEST_F(PlugInServicesTest, UnderscoreAtTheEndOfAFileName) {
  // The underscore must come last once a .TQ5 ending is set aside. Other endings count as part of
  // the name, so "A_.B" ends in B and fails.
  const std::pair<const char*, bool> cases[] = {
      {"Orders_", true},   {"Orders_.TQ5", true}, {"Ord_ers.TQ5", false}, {"Orders.TQ5", false},
      {"_", true},         {"A_.B", false},       {"Orders_.TQ", false},  {"", false}};
  for (const auto& [name, ends] : cases) {
    uint8_t pascal[256] = {uint8_t(std::strlen(name))};
    std::memcpy(pascal + 1, name, pascal[0]);
    EXPECT_EQ(FileNameEndsWithUnderscore(pascal), ends) << name;
  }
}

TEST_F(PlugInServicesTest, ApplicationServicesGoToTheInstalledApplication) {
  application_.documents = {&doc_};
  // Null asks for the first document, and a document asks for the one after it; the only open
  // document has none.
  EXPECT_EQ((Slot<DocRecord* QV_SERVICE_CALL(DocRecord*)>(744)(nullptr)), &doc_);
  EXPECT_EQ((Slot<DocRecord* QV_SERVICE_CALL(DocRecord*)>(744)(&doc_)), nullptr);
  // Mode 7 arrives as 3, and the reading service returns the reduced value too.
  Slot<void QV_SERVICE_CALL(uint8_t)>(672)(7);
  EXPECT_EQ(application_.alertMode, 3);
  EXPECT_EQ(Slot<uint8_t QV_SERVICE_CALL()>(668)(), 3);
  auto runScript = Slot<intptr_t QV_SERVICE_CALL(intptr_t, intptr_t, intptr_t, intptr_t)>(732);
  // The 742 is the service's offset 732 plus the first argument 10, which shows that both reached
  // the double.
  EXPECT_EQ(runScript(10, 0, 0, 0), 742);
  EXPECT_EQ(application_.services, std::vector<int>{732});
  // The preferences' user name, cut to 31 characters.
  uint8_t name[64];
  application_.userName = "Grace";
  Slot<void QV_SERVICE_CALL(uint8_t*)>(112)(name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name) + 1, name[0]), "Grace");
  application_.userName = std::string(40, 'n');
  Slot<void QV_SERVICE_CALL(uint8_t*)>(112)(name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name) + 1, name[0]), std::string(31, 'n'));
  EXPECT_EQ((Slot<uint16_t QV_SERVICE_CALL(DocRecord*)>(636)(nullptr)), 0x8080);
  EXPECT_EQ((Slot<intptr_t QV_SERVICE_CALL(intptr_t, intptr_t)>(624)(5, 6)), 0);
}

}  // namespace
}  // namespace tabulo::hosts
