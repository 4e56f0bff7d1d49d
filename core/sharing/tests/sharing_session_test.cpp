// A host and two guests in one process, over the TCP stand-in of the
// transport on 127.0.0.1: the guests reach the shared file through their
// storage slots, each guest's call is served by the host while it waits
// (as a copy that hosts and is a guest at once does), locks keep the two
// guests apart, change notices reach the other guest, and sub-trees move
// both ways in several buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cache/block_cache.h"
#include "key_listing.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_core.h"
#include "records/record_set.h"
#include "fields/field_options.h"
#include "rules/auto_enter.h"
#include "rules/date_stamps.h"
#include "rules/serial_requests.h"
#include "sharing/change_notices.h"
#include "sharing/document_locks.h"
#include "sharing/guest_locks.h"
#include "sharing/host_state.h"
#include "sharing/loopback_transport.h"
#include "sharing/network_session.h"
#include "sharing/record_notices.h"
#include "sharing/subtree_copy.h"
#include "storage_facade.h"
#include "values/record_cursors.h"
#include "storage_fixture.h"
#include "store_cursor.h"
#include "test_support.h"
#include "two_guests_fixture.h"

namespace tabulo::core::sharing {
namespace {

using core::testing::gShellRecord;
using core::testing::HexKey;
using testing::TwoGuests;

TEST_F(TwoGuests, AnEditUnderLockIsRefusedToTheOtherAndItsNoticeReachesIt) {
  uint8_t id[] = {3, 2, 0x81, 0x00};
  HexKey record("050105028100");
  EXPECT_EQ(StorePut(hostSlot_, record, reinterpret_cast<const uint8_t*>("\x02v1")), 0);
  MakeDocument(&annDocument_, annSlot_, "Ann");
  MakeDocument(&bobDocument_, bobSlot_, "Bob");
  // Bob has a cached copy of the record.
  EXPECT_EQ(StorePut(bobDocument_.cacheSlot, record, reinterpret_cast<const uint8_t*>("\x02v1")), 0);

  ASSERT_TRUE(HostLockObject(annSlot_, record, 2));
  EXPECT_FALSE(HostLockObject(bobSlot_, record, 2));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(LockHolderName() + 1), LockHolderName()[0]), "Ann");

  EXPECT_EQ(StorePut(annSlot_, record, reinterpret_cast<const uint8_t*>("\x02v2")), 0);
  HostUnlockObject(annSlot_, record);
  PollNetwork(0);  // Bob's copy takes its attention messages
  EXPECT_EQ(QueuedNotice(bobDocument_, id), kNoticeKindChanged);
  EXPECT_EQ(QueuedNotice(annDocument_, id), 0);  // not sent back to the one who changed it
  EXPECT_TRUE(bobDocument_.pendingNotices);
  EXPECT_EQ(ApplyChangeNotices(&bobDocument_), 1);
  EXPECT_FALSE(StoreKeyExists(bobDocument_.cacheSlot, record));

  uint8_t value[8] = {0};
  ASSERT_TRUE(StoreGet(bobSlot_, record, value));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value + 1), value[0]), "v2");
  EXPECT_TRUE(HostLockObject(bobSlot_, record, 2));
  EXPECT_FALSE(HostLockObject(annSlot_, record, 0));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(LockHolderName() + 1), LockHolderName()[0]), "Bob");
}

TEST_F(TwoGuests, AFiftyKilobyteSubTreeIsPulledAndPushedInSeveralBuffers) {
  HexKey tree("020109"), copy("02010A");
  int16_t node = 0;
  StoreNewCursor(&node);
  ASSERT_TRUE(StoreDescendOrMake(hostSlot_, tree, node));
  std::string value(500, ' ');
  for (uint16_t n = 1; n <= 100; ++n) {
    for (size_t i = 0; i < value.size(); ++i) value[i] = char('a' + (i * 7 + n) % 26);
    StoreKey key;
    KeyFromNumber(key, n);
    ASSERT_EQ(StorePutData(node, key, value.data(), int32_t(value.size())), kEngineNoErr);
  }
  const std::string hostListing = ListKeys(node);
  ASSERT_GT(hostListing.size(), 100000u);  // 50,000 value bytes as hexadecimal text

  int16_t local = NewFile("Ann-local.TQ5");
  ASSERT_TRUE(CopyKeyAs(local, annSlot_, tree, tree, 0));
  EXPECT_GT(LastTransferRequests(), 10);
  int16_t pulled = 0;
  StoreNewCursor(&pulled);
  ASSERT_TRUE(StoreDescend(local, tree, pulled));
  EXPECT_EQ(ListKeys(pulled), hostListing);

  ASSERT_TRUE(CopyKeyAs(annSlot_, local, tree, copy, 0));
  EXPECT_GT(LastTransferRequests(), 10);
  int16_t pushed = 0;
  StoreNewCursor(&pushed);
  ASSERT_TRUE(StoreDescend(hostSlot_, copy, pushed));
  EXPECT_EQ(ListKeys(pushed), hostListing);

  // A missing source deletes the destination key, unless told to keep it.
  HexKey missing("020177");
  EXPECT_TRUE(CopyKeyAs(local, annSlot_, missing, tree, kCopyDescendCreate));
  EXPECT_TRUE(StoreKeyExists(local, tree));
  EXPECT_TRUE(CopyKeyAs(local, annSlot_, missing, tree, 0));
  EXPECT_FALSE(StoreKeyExists(local, tree));
  for (int16_t slot : {node, pulled, pushed}) StoreFreeCursor(slot);
}

// A guest's put answers what the host's engine answered: values of 800,
// 801, 988 and 989 bytes are stored and read back equal, or refused with an
// error, and one of 5,000 bytes is refused; a put the host's engine refuses
// (an empty key path) is refused at the guest too, and the session goes on.
TEST_F(TwoGuests, AGuestsPutAnswersTheHostsResultAndNoValueVanishes) {
  const HexKey key("020133");
  for (int32_t size : {800, 801, 988, 989, 5000}) {
    std::vector<uint8_t> value(static_cast<size_t>(size));
    for (size_t i = 0; i < value.size(); ++i) value[i] = uint8_t(i * 13 + 5);
    EXPECT_EQ(IgnoreMissing(StoreDelete(annSlot_, key)), kEngineNoErr);
    int16_t error = StorePutData(annSlot_, key, value.data(), size);
    uint8_t back[1100] = {};
    uint16_t length = 0;
    bool found = StoreGetData(hostSlot_, key, back, &length);
    if (error == kEngineNoErr) {
      ASSERT_TRUE(found) << size << " reported stored";
      EXPECT_EQ(std::vector<uint8_t>(back, back + length), value) << size;
      found = StoreGetData(annSlot_, key, back, &length);
      EXPECT_TRUE(found && std::vector<uint8_t>(back, back + length) == value) << size << " read by the guest";
    } else {
      EXPECT_EQ(error, kErrBadParameter) << size;
      EXPECT_FALSE(found) << size << " refused but stored";
    }
    EXPECT_EQ(error == kEngineNoErr, size <= kMaxStoreData) << size;
  }
  const uint8_t emptyPath[2] = {0, 0};
  EXPECT_EQ(StorePutData(annSlot_, emptyPath, "x", 1), kErrBadParameter);
  EXPECT_EQ(StorePutKey(annSlot_, emptyPath), kErrBadParameter);
  EXPECT_EQ(StorePutData(annSlot_, key, "ok", 2), kEngineNoErr) << "the session goes on";
}

TEST_F(TwoGuests, AGuestsRecordIsFetchedFromTheHostIntoItsCacheOnce) {
  const uint8_t id[] = {3, 2, 0x81, 0x00};
  StoreKey record;
  RecordDataKey(id, record);
  StoreKey field;
  KeyJoin2(field, record, KeyOfByte(9));
  {
    // The record's node holds no value of its own, only its fields.
    NodeCursor node(hostSlot_, record, NodeCursor::Missing::kCreate);
    EXPECT_EQ(StorePut(node.slot(), KeyOfByte(9), reinterpret_cast<const uint8_t*>("\x05" "Alpha")), 0);
  }
  MakeDocument(&annDocument_, annSlot_, "Ann");
  RecordSet set{};
  set.document = &annDocument_;
  KeyCopy(set.currentKey, id);
  int16_t cursor = 0;
  StoreNewCursor(&cursor);
  // The cache does not hold it: the record's sub-tree is pulled over the session.
  ASSERT_TRUE(OpenStoredRecordCursor(&set, cursor, false));
  EXPECT_EQ(annDocument_.cachedRecords, 1u);
  EXPECT_TRUE(StoreKeyExists(annDocument_.cacheSlot, field));
  uint8_t value[16] = {0};
  ASSERT_TRUE(StoreGet(cursor, KeyOfByte(9), value));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value + 1), value[0]), "Alpha");
  ASSERT_TRUE(OpenStoredRecordCursor(&set, cursor, false));
  EXPECT_EQ(annDocument_.cachedRecords, 1u) << "the second read finds the cached copy";

  // A copy from the guest's own file to the host goes the other way.
  StoreKey moved;
  KeyJoin2(moved, KeyOfByte(2), KeyOfByte(0x77));
  ASSERT_TRUE(StoreCopyTree(annDocument_.cacheSlot, record, annSlot_, moved, false));
  EXPECT_TRUE(StoreKeyExists(hostSlot_, moved));
  // Between two hosted slots nothing is copied.
  EXPECT_FALSE(StoreCopyTree(annSlot_, record, bobSlot_, moved, false));
  StoreFreeCursor(cursor);
}

// A guest's cursor descended into a node of the hosted file reads, writes
// and counts below that node, as a cursor on a local file does.
// (Before, the host descended a cursor of its own and the guest's stayed at
// the parent, so serial numbers under a node started again at 1 and a
// guest's new catalog object overwrote one of the host's.)
TEST_F(TwoGuests, AGuestsNodeCursorWorksBelowItsNode) {
  HexKey node("020133"), counter("0401330100");
  EXPECT_EQ(StorePut(hostSlot_, counter, reinterpret_cast<const uint8_t*>("\x02\x01\x04")), 0);
  {
    NodeCursor guest(annSlot_, node);
    ASSERT_TRUE(guest.open());
    uint8_t value[16] = {0};
    ASSERT_TRUE(StoreGet(guest.slot(), HexKey("020100"), value));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(value), 3), std::string("\x02\x01\x04", 3));
    StoreKey serial;
    EXPECT_EQ(StoreNextSerial(serial, guest.slot()), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(serial), 3), std::string("\x02\x01\x05", 3));
  }
  uint8_t value[16] = {0};
  ASSERT_TRUE(StoreGet(hostSlot_, counter, value));
  EXPECT_EQ(value[2], 5) << "the counter below the node moved on the host";
  NodeCursor missing(annSlot_, HexKey("020134"));
  EXPECT_FALSE(missing.open());
}

// A guest's cursor on a node it made (absent before) writes below that node,
// as one descended into an existing node does. (Before, the slot stayed at
// the parent's copy: the values went beside the node.)
TEST_F(TwoGuests, AGuestsCursorOnANodeItMadeWritesBelowIt) {
  HexKey node("020135"), value("020100");
  {
    NodeCursor made(annSlot_, node, NodeCursor::Missing::kCreate);
    ASSERT_TRUE(made.open());
    EXPECT_EQ(StorePut(made.slot(), value, reinterpret_cast<const uint8_t*>("\x02" "in")), 0);
    uint8_t read[16] = {0};
    ASSERT_TRUE(StoreGet(made.slot(), value, read));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read), 3), "\x02in");
  }
  StoreKey below;
  KeyJoin2(below, node, value);
  uint8_t read[16] = {0};
  EXPECT_TRUE(StoreGet(hostSlot_, below, read)) << "the value is below the node on the host";
  EXPECT_FALSE(StoreKeyExists(hostSlot_, value)) << "and not beside it at the root";
}

// A record list walked over a hosted slot meets each record once, forward
// and backward, as on the host's own slot; another list and the records'
// own data beside the list are not counted.
TEST_F(TwoGuests, ARecordListWalkedOverAHostedSlotMeetsEachRecordOnce) {
  std::vector<std::string> ids;
  {
    NodeCursor list(hostSlot_, KeyOfByte(13), NodeCursor::Missing::kCreate);
    NodeCursor found(hostSlot_, KeyOfByte(7), NodeCursor::Missing::kCreate);
    for (int i = 1; i <= 25; ++i) {
      // Serials as a file numbers its records (its counter [1][0] in the list too).
      StoreKey serial;
      EXPECT_EQ(StoreNextSerial(serial, list.slot()), 0);
      std::string id(reinterpret_cast<char*>(serial), serial[0] + 1);
      ids.push_back(id);
      EXPECT_EQ(StorePutKey(list.slot(), reinterpret_cast<const uint8_t*>(id.data())), 0);
      if (i % 2) {
        EXPECT_EQ(StorePutKey(found.slot(), reinterpret_cast<const uint8_t*>(id.data())), 0);
      }
      StoreKey record, field;
      RecordDataKey(reinterpret_cast<const uint8_t*>(id.data()), record);
      KeyJoin2(field, record, KeyOfByte(9));
      EXPECT_EQ(StorePut(hostSlot_, field, reinterpret_cast<const uint8_t*>("\x01x")), 0);
    }
  }
  auto walk = [&](int16_t parent, bool forward) {
    std::vector<std::string> met;
    NodeCursor list(parent, KeyOfByte(13));
    EXPECT_TRUE(list.open());
    StoreKey key;
    if (forward) {
      StoreSeekFirst(list.slot());
      while (StoreNextKey(list.slot(), key)) met.emplace_back(reinterpret_cast<char*>(key), key[0] + 1);
    } else {
      EXPECT_TRUE(StoreKeyExists(list.slot(), reinterpret_cast<const uint8_t*>(ids.back().data())));
      met.push_back(ids.back());
      while (StorePrevKey(list.slot(), key)) met.emplace_back(reinterpret_cast<char*>(key), key[0] + 1);
    }
    return met;
  };
  // Backward from the last record down to the list's counter [1][0].
  std::vector<std::string> backward(ids.rbegin(), ids.rend());
  backward.push_back(std::string("\x02\x01\x00", 3));
  EXPECT_EQ(walk(hostSlot_, true), ids);
  EXPECT_EQ(walk(annSlot_, true), ids);
  EXPECT_EQ(walk(hostSlot_, false), backward);
  EXPECT_EQ(walk(annSlot_, false), backward);
}

TEST_F(TwoGuests, TheHostNamesTheFileItOffersBeforeAnyOfItsFilesIsOpen) {
  uint8_t name[32];
  ASSERT_TRUE(AskOfferedFileName(annSession_, name));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Shared.TQ5");
  Host().files->shared = false;  // taken out of sharing
  EXPECT_FALSE(AskOfferedFileName(annSession_, name)) << "a host that offers nothing answers status 1";
  EXPECT_EQ(name[0], 0);
}

TEST_F(TwoGuests, AKeyLockWaitGivesUpAtItsTimeOutAndOnAbort) {
  HexKey documentKey("02013D");
  ASSERT_TRUE(HostLockKey(annSlot_, documentKey, 2));
  SetLockWaitLimits({nullptr, 200});
  EXPECT_FALSE(HostLockKey(bobSlot_, documentKey, 2));
  SetLockWaitLimits({[] { return true; }, 1000000});
  EXPECT_FALSE(HostLockKey(bobSlot_, documentKey, 0));
  HostUnlockKey(annSlot_, documentKey);
  EXPECT_TRUE(HostLockKey(bobSlot_, documentKey, 2));
  SetLockWaitLimits({nullptr, 3600});
}

TEST_F(TwoGuests, AGuestThatTriesAnotherGuestsCursorLosesItsSessionAlone) {
  MakeDocument(&bobDocument_, bobSlot_, "Bob");
  RequestBuffer forged;
  BeginRequest(&forged, InspectSlot(annSlot_).cursorId, kNextKey);
  EXPECT_NE(CallHost(bobSession_, &forged, CallIdle, nullptr), 0);
  // Bob's calls now fail: his document is cut off and the alert shows once.
  uint8_t value[8];
  EXPECT_FALSE(StoreGet(bobSlot_, HexKey("020105"), value));
  EXPECT_TRUE(DocumentCutOff(&bobDocument_));
  int alerts = 0;
  for (const auto& alert : gShellRecord.alerts) alerts += alert.first == kAlertStorage;
  EXPECT_EQ(alerts, 1);
  // Ann goes on.
  EXPECT_EQ(StorePut(annSlot_, HexKey("020105"), reinterpret_cast<const uint8_t*>("\x01z")), 0);
  EXPECT_TRUE(StoreGet(annSlot_, HexKey("020105"), value));
}

// A host that stops answering (here its serving is blocked) keeps no guest
// waiting: the call gives up at its deadline with the failed-call error,
// and from then on every call on that session answers that error at once:
// a put is refused, a read finds no value and leaves the error for its
// caller, the document is cut off with the alert shown once, and handed
// once to the cut-off procedure (which closes its window in the program).
// Bob goes on, his document never handed over.
std::vector<DocRecord*> gCutOffDocuments;
void RecordCutOff(DocRecord* document) { gCutOffDocuments.push_back(document); }

TEST_F(TwoGuests, ACallToAHostThatStopsAnsweringGivesUpAtItsDeadline) {
  MakeDocument(&annDocument_, annSlot_, "Ann");
  MakeDocument(&bobDocument_, bobSlot_, "Bob");
  gCutOffDocuments.clear();
  SetCutOffProc(RecordCutOff);
  HexKey key("020107");
  SetNetworkDeadlines({40, 40});
  {
    ServeBlock stopped;
    EXPECT_EQ(StorePut(annSlot_, key, reinterpret_cast<const uint8_t*>("\x01q")), kErrCallFailed);
  }
  EXPECT_EQ(SessionFailure(annSession_), kErrCallFailed);
  const uint32_t ticks = gShellRecord.ticks;
  uint8_t value[8];
  StoreLastResult = 0;
  EXPECT_FALSE(StoreGet(annSlot_, key, value));
  EXPECT_EQ(StoreLastResult, kErrCallFailed);
  EXPECT_EQ(StorePut(annSlot_, key, reinterpret_cast<const uint8_t*>("\x01r")), kErrCallFailed);
  EXPECT_LT(gShellRecord.ticks - ticks, 10u);  // answered without waiting again
  EXPECT_TRUE(DocumentCutOff(&annDocument_));
  int alerts = 0;
  for (const auto& alert : gShellRecord.alerts) alerts += alert.first == kAlertStorage;
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(SessionFailure(bobSession_), 0);
  EXPECT_EQ(StorePut(bobSlot_, key, reinterpret_cast<const uint8_t*>("\x01s")), 0);
  ASSERT_TRUE(StoreGet(bobSlot_, key, value));
  EXPECT_EQ(value[1], 's');
  EXPECT_EQ(gCutOffDocuments, std::vector<DocRecord*>{&annDocument_});
  EXPECT_FALSE(DocumentCutOff(&bobDocument_));
  SetCutOffProc(nullptr);
  SetNetworkDeadlines({});
}

// A guest that closes the file was told its work is kept: the host has
// flushed it to the disk before the close is answered.
TEST_F(TwoGuests, AGuestsCloseIsAnsweredOnceItsWorkIsOnTheDisk) {
  EXPECT_EQ(StorePut(annSlot_, HexKey("020108"), reinterpret_cast<const uint8_t*>("\x01k")), 0);
  EXPECT_GT(tabulo::engine::GetCacheFigures().dirty, 0);
  const int64_t flushes = tabulo::engine::GetCacheFigures().completedFlushes;
  EXPECT_EQ(StoreCloseFile(annSlot_), 0);
  EXPECT_EQ(tabulo::engine::GetCacheFigures().dirty, 0);
  EXPECT_EQ(tabulo::engine::GetCacheFigures().completedFlushes, flushes + 1);
}

TEST_F(TwoGuests, DocumentLocksNestAndKeepTheOtherGuestOut) {
  annDocument_.mainSlot = annSlot_;
  bobDocument_.mainSlot = bobSlot_;
  ASSERT_TRUE(DocLockExclusive(&annDocument_));
  ASSERT_TRUE(DocLock(&annDocument_));  // nested: no second key lock
  EXPECT_EQ(DocLockDepth(&annDocument_), 2);
  SetLockWaitLimits({nullptr, 120});
  EXPECT_FALSE(DocLock(&bobDocument_));
  EXPECT_EQ(DocLockDepth(&bobDocument_), 0);
  DocUnlock(&annDocument_);
  EXPECT_FALSE(DocLock(&bobDocument_));  // still held by the outer lock
  DocUnlock(&annDocument_);
  EXPECT_EQ(DocLockDepth(&annDocument_), 0);
  EXPECT_TRUE(DocLock(&bobDocument_));
  EXPECT_TRUE(DocLock(&annDocument_));  // two shared locks go together
  DocUnlock(&bobDocument_);
  DocUnlock(&annDocument_);
  SetLockWaitLimits({nullptr, 3600});
}

int gShownMessages = 0;
std::string gLastMessage;

TEST_F(TwoGuests, HostMessagesReachTheGuestsCutToFitAndAreShownOnce) {
  MakeDocument(&annDocument_, annSlot_, "Ann");
  SetOtherNoticeProc([](DocRecord*, uint8_t type, const uint8_t* data) {
    gLastMessage = std::to_string(type) + ":" + std::string(reinterpret_cast<const char*>(data + 1), data[0]);
    const uint8_t* text = data + 1 + data[0];
    if (type == kNoticeHostMessage) gLastMessage += "|" + std::to_string(text[0]);
    return true;
  });
  SetShowHostMessagesProc([] { ++gShownMessages; });
  uint8_t text[256];
  text[0] = 255;
  memset(text + 1, 'm', 255);
  SendHostMessage(hostSlot_, text);
  PollNetwork(kKeepHostMessages);
  // "Hostess" takes 8 bytes of the 248, its text's length byte 1: 239 characters stay.
  EXPECT_EQ(gLastMessage, "13:Hostess|239");
  EXPECT_TRUE(HostMessagesWaiting());
  EXPECT_EQ(gShownMessages, 0);
  PollNetwork(0);
  EXPECT_EQ(gShownMessages, 1);
  EXPECT_FALSE(HostMessagesWaiting());
  AskGuestsToClose(hostSlot_);
  PollNetwork(0);
  EXPECT_EQ(gLastMessage, "7:Hostess");
  EXPECT_EQ(gShownMessages, 2);
  SetOtherNoticeProc(nullptr);
  SetShowHostMessagesProc(nullptr);
}

TEST_F(TwoGuests, StoppingTheEngineWithGuestsConnectedLetsTheNetworkGo) {
  HexKey record("050105028100");
  ASSERT_TRUE(HostLockObject(annSlot_, record, 2));
  StopCore();
  EXPECT_EQ(CurrentTransport(), nullptr);
  EXPECT_FALSE(NetworkRunning());
  EXPECT_EQ(Host().sessions, nullptr);
  EXPECT_EQ(Host().files, nullptr);
}

// Serial numbers of a shared file come from the copy that holds it: each
// guest's request 42 reaches the host's field options, so two guests taking
// numbers in turn get successive ones (the host's increment of 5 applied
// once per take, the width of the digits kept), the next value can be read
// and set from a guest, and a field without entry options gives nothing.
TEST_F(TwoGuests, GuestsTakeSerialNumbersFromTheHostsFieldOptions) {
  const uint8_t invoice[] = {2, 1, 0x21}, plain[] = {2, 1, 0x22};
  FieldDocument host{};
  host.localSlot = host.mainSlot = hostSlot_;
  FieldEntryOptions entry{};
  entry.requiredType = 1;
  entry.number16 = 5;
  uint8_t bytes[kEntryOptionsBytes];
  EntryOptionsToBytes(entry, bytes);
  StoreKey path;
  KeyJoin4(path, KeyOfByte(3), KeyOfByte(5), invoice, KeyOfByte(kEntryOptionsKey));
  ASSERT_EQ(StorePutData(hostSlot_, path, bytes, kEntryOptionsBytes), kEngineNoErr);
  ASSERT_EQ(PutFieldSerialNext(&host, invoice, reinterpret_cast<const uint8_t*>("\x04" "A098")), kEngineNoErr);

  auto text = [](const uint8_t* counted) { return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]); };
  auto hostNext = [&] {
    uint8_t next[256];
    GetFieldSerialNext(&host, invoice, next);
    return text(next);
  };
  FieldDocument ann{}, bob{};
  ann.localSlot = NewFile("Ann-fields.TQ5");
  ann.mainSlot = annSlot_;
  bob.localSlot = NewFile("Bob-fields.TQ5");
  bob.mainSlot = bobSlot_;
  const char* const expected[] = {"A098", "A103", "A108", "A113"};
  for (int i = 0; i < 4; ++i) {
    uint8_t serial[256] = {};
    ASSERT_EQ(TakeNextSerial(i % 2 ? &bob : &ann, invoice, serial), kEngineNoErr);
    EXPECT_EQ(text(serial), expected[i]) << "take " << i;
  }
  EXPECT_EQ(hostNext(), "A118");
  // The guests' own files were never written.
  EXPECT_FALSE(StoreKeyExists(ann.localSlot, KeyOfByte(3)));

  uint8_t value[256] = {0};
  int32_t step = 0;
  ASSERT_EQ(SendSerialRequest(bobSlot_, kSerialRead, invoice, value, &step), kEngineNoErr);
  EXPECT_EQ(text(value), "A118");
  EXPECT_EQ(step, 5);
  value[0] = 3;
  std::memcpy(value + 1, "B07", 3);
  step = 4;
  ASSERT_EQ(SendSerialRequest(annSlot_, kSerialStorePlusStep, invoice, value, &step), kEngineNoErr);
  EXPECT_EQ(hostNext(), "B11");
  ASSERT_EQ(SendSerialRequest(annSlot_, kSerialStore, invoice, reinterpret_cast<uint8_t*>(value), &step), kEngineNoErr);
  EXPECT_EQ(hostNext(), "B07");

  uint8_t none[256] = {};
  EXPECT_EQ(TakeNextSerial(&ann, plain, none), kEngineNoErr);
  EXPECT_EQ(none[0], 0);
  // A slot on a local file is not asked over the network.
  EXPECT_EQ(SendSerialRequest(hostSlot_, kSerialRead, invoice, value, &step), kErrBadParameter);
}

// A guest's date check goes to the host: the first asks on a day answer
// that the file's date calculations are due and move the stamp of the file
// to the host's today; the next is answered "not due". A file without date
// calculations answers "not due" and keeps no stamp. (Either guest asks: the
// stamp is the file's, so each day one user recomputes.)
TEST_F(TwoGuests, AGuestsDateCheckIsAnsweredByTheHostOncePerDay) {
  auto ask = [](int16_t slot) {
    const HostedReply reply = SendFileRequest(RequestForSlot(slot, kRequestDateStamp));
    return reply.result == 0 && reply.bytes.size() == 1 ? int(reply.bytes[0]) : -1;
  };
  StoreKey stamp;
  KeyJoin2(stamp, KeyOfByte(2), KeyOfByte(253));
  EXPECT_EQ(ask(annSlot_), 0);
  EXPECT_FALSE(StoreKeyExists(hostSlot_, stamp));

  StoreKey dateList;
  KeyJoin2(dateList, KeyOfByte(14), KeyOfByte(253));
  ASSERT_EQ(StorePutKey(hostSlot_, dateList), 0);
  ASSERT_EQ(StorePutData(hostSlot_, stamp, "1/1/1999", 8), 0);
  EXPECT_EQ(ask(annSlot_), 1);
  EXPECT_EQ(ask(bobSlot_), 0);
  uint8_t today[40], stored[40];
  TodayText(calendar::LocalNow(), today);
  uint16_t length = 0;
  ASSERT_TRUE(StoreGetData(hostSlot_, stamp, stored, &length));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(stored), length), std::string(reinterpret_cast<char*>(today + 1), today[0]));
}

}  // namespace
}  // namespace tabulo::core::sharing
