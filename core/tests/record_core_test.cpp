// Start and stop of the record core, and the record state a document gets
// when it opens and loses when it closes: the flags read from its local
// slot, the emptied notice queue, the global values copied to the state
// slot and the backup area emptied once per opening of a writable file.
#include "records/record_core.h"

#include <gtest/gtest.h>

#include "record_fixture.h"
#include "records/store_probe.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

class RecordCore : public testing::RecordTest {
 protected:
  // The core calls the hooks it was given; a test fills them in.
  void ChooseServices(CoreServices* services) override { services->recordState = &stateHooks_; }
  static const uint8_t* Path(std::initializer_list<uint8_t> bytes, uint8_t* key) {
    key[0] = 0;
    for (uint8_t b : bytes) KeyAppend(key, KeyOfByte(b));
    return key;
  }

  RecordStateHooks stateHooks_{};
};

TEST_F(RecordCore, TheSharedKeysAreTheOneByteKeysOfTheirLists) {
  EXPECT_EQ(testing::KeyHex(kPendingListsKey), "0201CA");
  EXPECT_EQ(testing::KeyHex(kDeleteListKey), "0201CB");
  EXPECT_EQ(testing::KeyHex(kSerialListsKey), "020113");
}

TEST_F(RecordCore, StartingMakesTheTableAndTheCountersAfresh) {
  StopRecordCore();
  EXPECT_FALSE(RecordCoreRunning());
  StartRecordCore();
  EXPECT_EQ(RecordSetOpenCount(), 0);
  EXPECT_EQ(GlobalEditCount(), 0);
  EXPECT_GT(SharedFieldAreaCursor().cursor, 0);
  EXPECT_EQ(SharedFieldAreaCursor().owner, nullptr);
  // Counters left over from an earlier run start at zero again.
  RecordSet* set = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kAllRecordsListKey, false, &set));
  set->savedTempPosition = new uint8_t[kTempPositionBytes]();  // freed with the table, not leaked
  int16_t cursor = 0;
  ASSERT_TRUE(OpenRecordCursor(set, true, &cursor));
  ReleaseRecordCursor(set, cursor);
  ASSERT_TRUE(RecordCursorCached(set));
  RaiseGlobalEditCount();
  LastNoticeTick() = 500;
  StopRecordCore();
  EXPECT_FALSE(RecordCursorCached(set)) << "the cached cursors go with the core";
  doc_.firstRecordSet = nullptr;
  StartRecordCore();
  EXPECT_EQ(RecordSetOpenCount(), 0);
  EXPECT_EQ(GlobalEditCount(), 0);
  EXPECT_EQ(LastNoticeTick(), 0u);
}

TEST_F(RecordCore, OpeningReadsEachStateFlagFromItsOwnList) {
  struct Case {
    std::initializer_list<uint8_t> path;
    uint8_t flag;
  };
  const Case cases[] = {
      {{3, 5}, kStateHasFieldOptions},
      {{3, 15}, kStateHasContainerFields},
      {{3, 2, 5}, kStateHasStandardContainers},
      {{14, 0}, kStateHasCreationDependents},
      {{14, 252}, kStateHasModificationDependents},
  };
  int n = 0;
  for (const Case& c : cases) {
    int16_t local = NewFile("local" + std::to_string(n++) + ".db");
    DocRecord document;
    document.mainSlot = document.localSlot = document.scratchSlot = document.cacheSlot = document.stateSlot = local;
    StoreKey path;
    Path(c.path, path);
    WriteList(local, path, {});
    OpenDocRecordState(&document);
    EXPECT_EQ(document.recordStateFlags, 0) << "an empty list is no entry";
    WriteList(local, path, {testing::IdOf(KeyOfByte(1))});
    OpenDocRecordState(&document);
    EXPECT_EQ(document.recordStateFlags, c.flag) << testing::KeyHex(path);
  }
  // [14][0xFF00] with a 16-bit segment.
  StoreKey ff00;
  KeyJoin2(ff00, KeyOfByte(14), kNumberKeyFF00);
  WriteList(file_, ff00, {testing::IdOf(KeyOfByte(2))});
  OpenDocRecordState(&doc_);
  EXPECT_EQ(doc_.recordStateFlags, kStateHasPseudoTriggerDependents);
}

TEST_F(RecordCore, OpeningEmptiesTheNoticeQueueAndCopiesTheGlobalValues) {
  int16_t state = NewFile("state.db");
  doc_.stateSlot = state;
  WriteList(file_, kChangeNoticesKey, {testing::IdOf(KeyOfByte(9))});
  doc_.pendingNotices = true;
  doc_.builtListCount = 7;
  doc_.cachedRecords = 3;
  // Global values in the local slot: a short value and a repeated one with values below it.
  int16_t globals = Node(kGlobalValuesKey);
  const uint8_t shortValue[] = {3, 'a', 'b', 'c'};
  EXPECT_EQ(StorePut(globals, KeyOfByte(4), shortValue), 0);
  EXPECT_EQ(StorePutKey(globals, KeyOfByte(6)), 0);
  int16_t repeated = Node(KeyOfByte(6), globals);
  const uint8_t second[] = {1, 'x'};
  EXPECT_EQ(StorePut(repeated, KeyOfByte(2), second), 0);
  // A stale global of the state slot goes.
  int16_t stale = Node(kGlobalValuesKey, state);
  EXPECT_EQ(StorePut(stale, KeyOfByte(99), shortValue), 0);
  OpenDocRecordState(&doc_);
  EXPECT_FALSE(NodeHasEntries(file_, kChangeNoticesKey));
  EXPECT_FALSE(doc_.pendingNotices);
  EXPECT_EQ(doc_.builtListCount, 0);
  EXPECT_EQ(doc_.cachedRecords, 0u);
  int16_t copied = Node(kGlobalValuesKey, state);
  StoreKey value;
  ASSERT_TRUE(StoreGet(copied, KeyOfByte(4), value));
  EXPECT_EQ(testing::KeyHex(value), "03616263");
  EXPECT_FALSE(StoreGet(copied, KeyOfByte(99), value));
  int16_t copiedRepeat = Node(KeyOfByte(6), copied);
  ASSERT_TRUE(StoreGet(copiedRepeat, KeyOfByte(2), value));
  EXPECT_EQ(testing::KeyHex(value), "0178");
  // Without global values of its own the document keeps none from an earlier opening.
  EXPECT_EQ(IgnoreMissing(StoreDelete(file_, kGlobalValuesKey)), kEngineNoErr);
  OpenDocRecordState(&doc_);
  EXPECT_FALSE(PathExists(state, kGlobalValuesKey));
}

TEST_F(RecordCore, TheBackupAreaIsEmptiedOncePerOpeningOfAWritableLocalFile) {
  StoreKey backupKey;
  KeyJoin2(backupKey, kBackupAreaKey, KeyOfByte(7));
  auto leftover = [&] {
    int16_t area = Node(kBackupAreaKey);
    EXPECT_EQ(StorePutKey(area, KeyOfByte(7)), 0);
    StoreFreeCursor(area);
  };
  leftover();
  OpenDocRecordState(&doc_);
  EXPECT_TRUE(doc_.backupAreaPrepared);
  int16_t probe = Node(KeyOfByte(1));
  EXPECT_TRUE(StoreDescend(file_, kBackupAreaKey, probe)) << "the area is there";
  EXPECT_FALSE(NodeHasEntries(file_, kBackupAreaKey)) << "and empty";
  // Later in the same opening nothing is emptied again.
  leftover();
  EXPECT_EQ(PrepareBackupArea(&doc_), 0);
  EXPECT_TRUE(NodeHasEntries(file_, kBackupAreaKey));
  // Read-only and guest documents leave the area alone.
  DocRecord readOnly = doc_;
  readOnly.readOnly = true;
  readOnly.firstRecordSet = nullptr;
  OpenDocRecordState(&readOnly);
  EXPECT_FALSE(readOnly.backupAreaPrepared);
  EXPECT_TRUE(NodeHasEntries(file_, kBackupAreaKey));
  DocRecord guest = doc_;
  guest.mainSlot = int16_t(file_ + 30);
  OpenDocRecordState(&guest);
  EXPECT_TRUE(NodeHasEntries(file_, kBackupAreaKey));
}

struct StateHookRecord {
  std::vector<std::pair<DocRecord*, bool>> uses;
};
StateHookRecord gStateHooks;

TEST_F(RecordCore, AGuestWithContainerFieldsKeepsUsesOfItsGlobalContainers) {
  stateHooks_.globalContainerUses = [](DocRecord* document, bool add) { gStateHooks.uses.emplace_back(document, add); };
  gStateHooks = StateHookRecord{};
  StoreKey containers;
  WriteList(file_, Path({3, 15}, containers), {testing::IdOf(KeyOfByte(3))});
  // A local document: no uses of its own.
  OpenDocRecordState(&doc_);
  CloseDocRecordState(&doc_);
  EXPECT_TRUE(gStateHooks.uses.empty());
  // A guest: its main slot is the host's file, its cache its own.
  DocRecord guest = doc_;
  guest.mainSlot = NewFile("host.db");
  OpenDocRecordState(&guest);
  CloseDocRecordState(&guest);
  using Use = std::pair<DocRecord*, bool>;
  EXPECT_EQ(gStateHooks.uses, (std::vector<Use>{{&guest, true}, {&guest, false}}));
  // A guest without container fields has none.
  DocRecord plain = guest;
  plain.localSlot = plain.scratchSlot = plain.cacheSlot = plain.stateSlot = NewFile("plain.db");
  OpenDocRecordState(&plain);
  CloseDocRecordState(&plain);
  EXPECT_EQ(gStateHooks.uses.size(), 2u);
}

TEST_F(RecordCore, ClosingClearsTheHooksAndReleasesTheFieldAreaCursorItHolds) {
  DocRecord other;
  OpenDocRecordState(&doc_);
  const FieldHook hook = [](RecordSet**, FieldRef*, FieldValue*, int16_t*) { return true; };
  doc_.readHook = hook;
  doc_.writeHook = hook;
  SharedFieldAreaCursor().owner = &other;
  SharedFieldAreaCursor().inUse = true;
  CloseDocRecordState(&doc_);
  EXPECT_EQ(doc_.readHook, nullptr);
  EXPECT_EQ(doc_.writeHook, nullptr);
  EXPECT_EQ(SharedFieldAreaCursor().owner, &other) << "another document's placement stays";
  SharedFieldAreaCursor().owner = &doc_;
  CloseDocRecordState(&doc_);
  EXPECT_EQ(SharedFieldAreaCursor().owner, nullptr);
  EXPECT_FALSE(SharedFieldAreaCursor().inUse);
}

}  // namespace
}  // namespace tabulo::core
