// Storage slots and the flat storage functions over local files: the slot
// table's allocation and its failure, stored value forms and padding, serial
// counters, the root keys of a new file, and hosted slots through a scripted
// request procedure.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "file/cursor_table.h"
#include "hosted_requests.h"
#include "key_listing.h"
#include "key_schema.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace tabulo::core {
namespace {

using testing::HexKey;
using testing::KeyHex;
using testing::gShellRecord;

// Puts the slot table and the storage calls through local files and a scripted host.
// StoreNewCursor hands out a slot number with nothing behind it; creating, opening, copying or
// descending then binds the slot to an engine cursor or to a cursor held by a host. Keys and short
// values carry their length in the first byte. A test starts with a fresh core and slot table,
// StoredValues adds an empty file, and HostedSlots sends its requests to whatever gHost points at.
class SlotTable : public testing::StorageTest {};

TEST_F(SlotTable, TwoHundredFiftyFiveSlotsThenTheStorageAlertAndFatalExit) {
  for (int16_t expected = 1; expected <= 255; ++expected) {
    int16_t slot = 0;
    StoreNewCursor(&slot);
    ASSERT_EQ(slot, expected);
    ASSERT_EQ(InspectSlot(slot).kind, kSlotUnset);
  }
  EXPECT_EQ(SlotHighWater(), 255);
  EXPECT_FALSE(StoreHasSpareSlots());
  int16_t slot = 0;
  // The recording shell's endProgram throws ProgramEnded, which brings the fatal exit back here
  // after the alert and the engine stop.
  try {
    StoreNewCursor(&slot);
    FAIL() << "a 256th slot was handed out: " << slot;
  } catch (const testing::ProgramEnded& ended) {
    EXPECT_EQ(ended.exitCode, 1);
  }
  ASSERT_EQ(gShellRecord.alerts.size(), 1u);
  EXPECT_EQ(gShellRecord.alerts[0], std::make_pair(int16_t(3952), int32_t(10010)));
  EXPECT_FALSE(StorageEngineRunning()) << "the fatal exit stops the storage engine";
}

TEST_F(SlotTable, FreedSlotsAreReusedLowestFirstOnceTheMarkIsAtTheTop) {
  int16_t slot = 0;
  for (int i = 0; i < 255; ++i) StoreNewCursor(&slot);
  // The slots are freed in falling order, yet 3 comes back before 7 and 7 before 200: the search
  // goes by number, not by time of release.
  StoreFreeCursor(200);
  StoreFreeCursor(7);
  StoreFreeCursor(3);
  EXPECT_EQ(SlotHighWater(), 255);
  StoreNewCursor(&slot);
  EXPECT_EQ(slot, 3);
  StoreNewCursor(&slot);
  EXPECT_EQ(slot, 7);
  StoreFreeCursor(255);  // the mark comes down by one; 254 is in use
  EXPECT_EQ(SlotHighWater(), 254);
  // Slot 200 is still free, yet 255 is given: below the top the table counts on from the mark,
  // here 254, and it looks for gaps once the mark is 255.
  StoreNewCursor(&slot);
  EXPECT_EQ(slot, 255) << "counting again once the mark is below the top";
}

TEST_F(SlotTable, ReleasingTheHighestSlotLowersTheMarkOverFreeSlots) {
  int16_t slot = 0;
  for (int i = 0; i < 10; ++i) StoreNewCursor(&slot);
  // Slots 1 to 4, 7 and 10 stay in use, and gaps under the mark do not move it. Freeing 10 takes
  // the mark past 9 and 8 to 7; freeing 7 takes it past 6 and 5 to 4.
  for (int16_t free : {9, 8, 6, 5}) StoreFreeCursor(free);
  EXPECT_EQ(SlotHighWater(), 10);
  StoreFreeCursor(10);
  EXPECT_EQ(SlotHighWater(), 7);
  StoreFreeCursor(7);
  EXPECT_EQ(SlotHighWater(), 4);
}

TEST_F(SlotTable, SpareSlotsMeanMoreThanFifty) {
  int16_t slot = 0;
  for (int i = 0; i < 204; ++i) StoreNewCursor(&slot);
  EXPECT_TRUE(StoreHasSpareSlots());  // 51 free
  StoreNewCursor(&slot);
  EXPECT_FALSE(StoreHasSpareSlots());  // 50 free
}

TEST_F(SlotTable, ReleaseOwnedByFreesOnlyThatOwnersSlots) {
  int16_t mine = 0, guests[3] = {};
  StoreNewCursor(&mine);
  // A slot takes its owner from this global when StoreNewCursor runs, so it is set before the
  // guests' slots are made and put back to 0 after them. Slot 1 was made earlier under another
  // tag, so releasing 77 frees slots 2 to 4 and the mark falls to 1.
  gCurrentOwnerTag = 77;
  for (int16_t& guest : guests) StoreNewCursor(&guest);
  gCurrentOwnerTag = 0;
  CStoreCursor::ReleaseOwnedBy(77);
  EXPECT_EQ(InspectSlot(mine).kind, kSlotUnset);
  for (int16_t guest : guests) EXPECT_EQ(InspectSlot(guest).kind, kSlotFree);
  EXPECT_EQ(SlotHighWater(), 1);
}

class StoredValues : public testing::StorageTest {
 protected:
  void SetUp() override {
    // The base comes first, because NewFile needs the running engine.
    StorageTest::SetUp();
    file_ = NewFile("values.TQ5");
  }
  int16_t file_ = 0;
};

TEST_F(StoredValues, CreatingBindsTheSlotToTheLocalFile) {
  EXPECT_EQ(InspectSlot(file_).kind, kSlotLocal);
  EXPECT_EQ(InspectSlot(file_).flags & kSlotOpenedLocallyBit, kSlotOpenedLocallyBit);
  ASSERT_NE(StoreFileSpec(file_), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(StoreFileSpec(file_)->name), StoreFileSpec(file_)->nameLength),
            "values.TQ5");
  int16_t other = 0;
  StoreNewCursor(&other);
  StoreCopyCursor(file_, other);
  EXPECT_EQ(StoreFileIdentity(other), StoreFileIdentity(file_));
  EXPECT_EQ(StoreFileSpec(other), StoreFileSpec(file_));
}

TEST_F(StoredValues, NumbersAreBigEndianInsideValues) {
  const uint8_t number[] = {4, 0x00, 0x01, 0x02, 0x03};  // the stored 32-bit number 66,051
  EXPECT_EQ(StorePut(file_, KeyOfByte(40), number), 0);
  uint8_t bytes[988];
  uint16_t length = 0;
  // StoreGetData gives the four bytes with their length apart, while StoreGet below puts the count
  // byte 4 in front of them.
  ASSERT_TRUE(StoreGetData(file_, KeyOfByte(40), bytes, &length));
  EXPECT_EQ(testing::Hex(bytes, length), "00010203");
  uint8_t value[256];
  ASSERT_TRUE(StoreGet(file_, KeyOfByte(40), value));
  EXPECT_EQ(testing::Hex(value, 5), "0400010203");
}

TEST_F(StoredValues, InvalidValueLargeValueAndBareKeyAreToldApart) {
  const uint8_t invalid[] = {1, 0x00};  // a value whose first byte is 0: the invalid value
  EXPECT_EQ(StorePut(file_, KeyOfByte(41), invalid), 0);
  EXPECT_EQ(StorePutKey(file_, KeyOfByte(42)), 0);
  std::string big(1000, 'x');
  XHandle handle = _XNewHandle(XSize(big.size()));
  ASSERT_NE(handle, nullptr);
  memcpy(*handle, big.data(), big.size());
  EXPECT_EQ(StoreBigPut(file_, KeyOfByte(43), handle, int32_t(big.size())), 0);
  // The three entries read back differently: [1][0] for the invalid value, [0][1] for a key
  // without a value and [0][2] for a large value. StoreGet answers true for all three, so a caller
  // has to look at the first two bytes to tell them apart.
  uint8_t value[256];
  ASSERT_TRUE(StoreGet(file_, KeyOfByte(41), value));
  EXPECT_EQ(testing::Hex(value, 2), "0100");
  ASSERT_TRUE(StoreGet(file_, KeyOfByte(42), value));
  EXPECT_EQ(testing::Hex(value, 2), "0001");
  ASSERT_TRUE(StoreGet(file_, KeyOfByte(43), value));
  EXPECT_TRUE(KeyIsNone(value)) << "a plain read of a large value gives the marker [0][2]";
  // Starts with no bytes; StoreBigGet fills it and reports the length. Both handles stay the
  // caller's to dispose of, the one given to StoreBigPut as well.
  XHandle back = _XNewHandle(0);
  int32_t length = 0;
  ASSERT_EQ(StoreBigGet(file_, KeyOfByte(43), &back, &length), 0);
  ASSERT_EQ(length, 1000);
  EXPECT_EQ(std::string(*back, size_t(length)), big);
  XDisposeHandle(handle);
  XDisposeHandle(back);
}

TEST_F(StoredValues, ExpectedLengthPadsShorterValuesAndRefusesLongerOnes) {
  const uint8_t three[] = {3, 0xA1, 0xA2, 0xA3};
  EXPECT_EQ(StorePut(file_, KeyOfByte(50), three), 0);
  uint8_t record[8];
  // The fill of 0xEE shows that the five zero bytes after A1A2A3 are written by the read and not
  // left over.
  memset(record, 0xEE, sizeof record);
  ASSERT_TRUE(StoreGetRecord(file_, KeyOfByte(50), record, 8));
  EXPECT_EQ(testing::Hex(record, 8), "A1A2A30000000000");
  EXPECT_FALSE(StoreGetRecord(file_, KeyOfByte(50), record, 2));
  CStoreCursor cursor(file_);
  uint16_t length = 0;
  // The length reported is the 3 bytes stored, not the 8 asked for, so a caller can tell padding
  // from data.
  ASSERT_TRUE(cursor.GetData(KeyOfByte(50), record, &length, 8));
  EXPECT_EQ(length, 3);
  EXPECT_FALSE(StoreGetRecord(file_, KeyOfByte(51), record, 8)) << "missing";
}

TEST_F(StoredValues, LongValuesAreCutTo255InTheLengthPrefixedForm) {
  std::string long300(300, '\0');
  for (size_t i = 0; i < long300.size(); ++i) long300[i] = char(i);
  EXPECT_EQ(StorePutData(file_, KeyOfByte(60), long300.data(), 300), 0);
  uint8_t value[256];
  // One count byte cannot hold 300, so StoreGet keeps the first 255 bytes and still answers true.
  // StoreGetData has a separate 16-bit length and reports the full 300.
  ASSERT_TRUE(StoreGet(file_, KeyOfByte(60), value));
  EXPECT_EQ(value[0], 255);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value + 1), 255), long300.substr(0, 255));
  uint8_t bytes[988];
  uint16_t length = 0;
  ASSERT_TRUE(StoreGetData(file_, KeyOfByte(60), bytes, &length));
  EXPECT_EQ(length, 300);
  std::string tooLong(989, 'z');
  EXPECT_EQ(StorePutData(file_, KeyOfByte(61), tooLong.data(), 989), kErrBadParameter);
  EXPECT_FALSE(StoreKeyExists(file_, KeyOfByte(61))) << "a value over the limit is refused and stores nothing";
}

TEST_F(StoredValues, SeekFirstThenNextGivesTheFirstEntryBelowACursor) {
  int16_t node = 0;
  StoreNewCursor(&node);
  ASSERT_TRUE(StoreDescendOrMake(file_, KeyOfByte(5), node));
  const uint8_t one[] = {1, 0x11};
  // 9 goes in before 3, but the walk gives 3 first: order follows the key and not the time of
  // writing.
  EXPECT_EQ(StorePut(node, KeyOfByte(9), one), 0);
  EXPECT_EQ(StorePut(node, KeyOfByte(3), one), 0);
  // The answer is false although entries exist. The call puts the cursor before the first entry,
  // and the next step returns that entry.
  EXPECT_FALSE(StoreSeekFirst(node));
  StoreKey key;
  uint8_t value[256];
  ASSERT_TRUE(StoreNext(node, key, value));
  EXPECT_EQ(KeyHex(key), "020103");
  ASSERT_TRUE(StoreNextKey(node, key));
  EXPECT_EQ(KeyHex(key), "020109");
  EXPECT_FALSE(StoreNextKey(node, key));
  // The step past 9 failed and left the cursor on 9, so going back gives 3.
  ASSERT_TRUE(StorePrevKey(node, key));
  EXPECT_EQ(KeyHex(key), "020103");
}

TEST_F(StoredValues, DescendFindsOnlyExistingPathsUnlessAskedToMakeThem) {
  int16_t node = 0;
  StoreNewCursor(&node);
  EXPECT_FALSE(StoreDescend(file_, KeyOfByte(17), node));
  EXPECT_TRUE(gShellRecord.engineErrors.empty());
  // The checked form also returns false but reports the missing path through showEngineError, so
  // it suits paths that a sound file must hold.
  EXPECT_FALSE(StoreDescendChecked(file_, KeyOfByte(17), node));
  ASSERT_EQ(gShellRecord.engineErrors.size(), 1u) << "a missing path that means damage is shown";
  EXPECT_EQ(gShellRecord.engineErrors[0], 0);
  int16_t unset = 0;
  StoreNewCursor(&unset);
  EXPECT_FALSE(StoreDescendOrMake(unset, KeyOfByte(17), node)) << "no file, nothing made";
  EXPECT_TRUE(StoreDescendOrMake(file_, KeyOfByte(17), node));
  EXPECT_TRUE(StoreDescend(file_, KeyOfByte(17), node));
  int16_t again = 0;
  StoreNewCursor(&again);
  ASSERT_TRUE(StoreDescend(file_, KeyOfByte(17), again));
  EXPECT_TRUE(CStoreCursor(again).SamePosition(CStoreCursor(node)));
  EXPECT_FALSE(CStoreCursor(again).SamePosition(CStoreCursor(file_)));
}

TEST_F(StoredValues, SerialCountersStartAtOneAndWiden) {
  int16_t records = 0;
  StoreNewCursor(&records);
  ASSERT_TRUE(StoreDescendOrMake(file_, KeyOfByte(5), records));
  StoreKey counter;
  EXPECT_EQ(StoreNextSerial(counter, records), 0);
  EXPECT_EQ(KeyHex(counter), "020101");
  // One call and 127 more give serial 128, which takes two bytes, 80 00. The part's length byte
  // therefore goes from 1 to 2 and the key's count from 2 to 3.
  for (int i = 0; i < 127; ++i) EXPECT_EQ(StoreNextSerial(counter, records), 0);
  EXPECT_EQ(KeyHex(counter), "03028000");
  uint8_t stored[256];
  ASSERT_TRUE(StoreGet(records, kSerialCounterKey, stored));
  EXPECT_EQ(KeyHex(stored), "03028000");
}

TEST_F(StoredValues, NextFreeSerialSkipsTakenSerialsAndRaisesTheCounter) {
  int16_t records = 0;
  StoreNewCursor(&records);
  ASSERT_TRUE(StoreDescendOrMake(file_, KeyOfByte(5), records));
  for (const char* taken : {"020104", "020105", "020106", "020108"}) EXPECT_EQ(StorePutKey(records, HexKey(taken)), 0);
  HexKey serial("020104");
  // From 4 the search passes 5 and 6 and stops because 7 is free; the taken 8 beyond the gap is
  // not reached. The counter ends at 6 as well, since it holds the last serial used, as
  // StoreNextSerial leaves it.
  EXPECT_EQ(NextFreeSerial(serial, records, records), 0);
  EXPECT_EQ(KeyHex(serial), "020106") << "the last of the run of taken serials";
  uint8_t stored[256];
  ASSERT_TRUE(StoreGet(records, kSerialCounterKey, stored));
  EXPECT_EQ(KeyHex(stored), "020106");
  HexKey lower("020101");
  EXPECT_EQ(NextFreeSerial(lower, records, records), 0);
  ASSERT_TRUE(StoreGet(records, kSerialCounterKey, stored));
  EXPECT_EQ(KeyHex(stored), "020106") << "a smaller serial leaves the counter alone";
}

TEST_F(StoredValues, AFailedOpenLeavesTheResultAndAnUnsetSlot) {
  // OpenFile drops the answer of StoreOpenFile, so the failure is read from StoreLastResult. The
  // slot is unset, not free, and still belongs to the caller.
  int16_t slot = OpenFile("missing.TQ5", false);
  EXPECT_EQ(StoreLastResult, kErrFileNotFound);
  EXPECT_EQ(InspectSlot(slot).kind, kSlotUnset);
  EXPECT_EQ(StoreCloseFile(slot), kSlotUnset) << "closing an unset slot answers its kind";
}

TEST_F(StoredValues, ClosingAndReopeningKeepsTheData) {
  const uint8_t value[] = {2, 0xBE, 0xEF};
  EXPECT_EQ(StorePut(file_, KeyOfByte(70), value), 0);
  // Closing unbinds the slot but does not free it, so the reopened file gets another slot number.
  EXPECT_EQ(StoreCloseFile(file_), 0);
  EXPECT_EQ(InspectSlot(file_).kind, kSlotUnset);
  int16_t reopened = OpenFile("values.TQ5", true);
  ASSERT_EQ(StoreLastResult, 0);
  EXPECT_EQ(InspectSlot(reopened).flags & kSlotOpenModeBit, 1);
  uint8_t back[256];
  ASSERT_TRUE(StoreGet(reopened, KeyOfByte(70), back));
  EXPECT_EQ(testing::Hex(back, 3), "02BEEF");
  EXPECT_TRUE(StoreVerifyFile(reopened));
}

TEST_F(StoredValues, ANewFilesKeysEqualTheCheckedInListing) {
  EXPECT_EQ(WriteNewFileRootKeys(file_), 0);
  std::ifstream expected(TABULO_TEST_DATA_DIR "/new_file_keys.txt");
  ASSERT_TRUE(expected);
  std::stringstream text;
  text << expected.rdbuf();
  // The whole text is compared, so a root key added, dropped or written differently needs the
  // listing changed too.
  EXPECT_EQ(ListKeys(file_), text.str());
}

// Hosted slots through a scripted request procedure that plays the host.
struct ScriptedHost {
  static inline std::vector<HostedRequest> requests;
  static inline uint16_t nextRemote = 40;
  static HostedReply Answer(const HostedRequest& request) {
    requests.push_back(request);
    HostedReply reply;
    switch (request.code) {
      // The first two bytes are the file's remote cursor, high byte first: 00 09 gives 9.
      case kRequestOpen: reply.bytes = {0x00, 0x09, 0x01, 0, 0, 0}; break;
      case kRequestCopyCursor:
      case kRequestSetCursor:
      case kRequestMakePath:
      case kRequestDescend:
        // key[2] is the byte given to KeyOfByte, after the key's count and the part's length. For
        // 99 the host answers 80 80, which the descent takes as a failure. Otherwise a request
        // without a target cursor gets a new number, and one with a target gets that number back.
        if (request.code == kRequestDescend && request.key[2] == 99) reply.bytes = {0x80, 0x80};
        else if (request.targetCursor == kNoCursor) reply.bytes = {0, uint8_t(nextRemote++)};
        else reply.bytes = {uint8_t(request.targetCursor >> 8), uint8_t(request.targetCursor)};
        break;
      case kRequestGet: reply.bytes = {0xCA, 0xFE}, reply.present = true; break;
      default: break;
    }
    return reply;
  }
};

// The core is started with a transport that hands each request to the host
// a test chooses; with none chosen the reply is cleared, as without a transport.
HostedRequestProc gHost = nullptr;
HostedReply ToChosenHost(const HostedRequest& request) { return gHost ? gHost(request) : HostedReply{}; }

class HostedSlots : public testing::StorageTest {
 protected:
  void ChooseServices(CoreServices* services) override { services->hostedRequests = ToChosenHost; }
  void SetUp() override {
    ScriptedHost::requests.clear();
    // Set again for each test, since some swap the host midway. The core keeps calling
    // ToChosenHost, which looks at gHost on every request.
    gHost = ScriptedHost::Answer;
    StorageTest::SetUp();
  }
  int16_t OpenHosted(uint16_t session) {
    specs_.push_back(folder_.Spec("shared.TQ5"));
    blocks_.emplace_back();
    int16_t slot = 0;
    StoreNewCursor(&slot);
    // A session other than 0 sends the open to the host; OpenFile passes 0 for a local file.
    EXPECT_TRUE(StoreOpenFile(slot, &specs_.back(), &blocks_.back(), session, 0));
    return slot;
  }
};

TEST_F(HostedSlots, OpenBindsToTheRemoteCursorAndCursorsAreMadeLazily) {
  int16_t file = OpenHosted(3);
  EXPECT_EQ(InspectSlot(file).kind, kSlotHosted);
  EXPECT_EQ(InspectSlot(file).cursorId, 9);
  // OpenHosted asks with mode 0, so the set bit follows the 1 in the third byte of the host's
  // reply.
  EXPECT_EQ(InspectSlot(file).flags & kSlotOpenModeBit, 1);
  EXPECT_EQ(InspectSlot(file).hostTag, 0) << "a six-byte reply carries no host tag";
  int16_t node = 0;
  StoreNewCursor(&node);
  ASSERT_TRUE(StoreDescend(file, KeyOfByte(5), node));
  EXPECT_EQ(InspectSlot(node).kind, kSlotHosted);
  // The copy asked the host for a new cursor (40) at the file's position;
  // the descent's cursor (41) stands at the node and the slot takes it,
  // giving 40 back.
  EXPECT_EQ(InspectSlot(node).cursorId, 41) << "the slot stands at the node the host descended to";
  ASSERT_GE(ScriptedHost::requests.size(), 2u);
  EXPECT_EQ(ScriptedHost::requests.back().code, kRequestFreeCursor);
  EXPECT_EQ(ScriptedHost::requests.back().remoteCursor, 40);
  EXPECT_FALSE(StoreDescend(file, KeyOfByte(99), node));
  uint8_t value[256];
  ASSERT_TRUE(StoreGet(node, KeyOfByte(1), value));
  EXPECT_EQ(testing::Hex(value, 3), "02CAFE");
  size_t before = ScriptedHost::requests.size();
  StoreFreeCursor(node);
  ASSERT_EQ(ScriptedHost::requests.size(), before + 1);
  EXPECT_EQ(ScriptedHost::requests.back().code, kRequestFreeCursor);
  int16_t untouched = 0;
  StoreNewCursor(&untouched);
  // Matching the kind gives the slot no remote cursor, so freeing it has nothing to give back to
  // the host.
  CStoreCursor(untouched).MatchKind(CStoreCursor(file));
  EXPECT_EQ(InspectSlot(untouched).cursorId, kNoCursor);
  before = ScriptedHost::requests.size();
  StoreFreeCursor(untouched);
  EXPECT_EQ(ScriptedHost::requests.size(), before) << "no remote cursor, no request";
}

TEST_F(HostedSlots, OnlySlotsOnLocalFilesGiveTheirEngineCursor) {
  int16_t local = NewFile("local.db");
  int16_t hosted = OpenHosted(3);
  int16_t unset = 0;
  StoreNewCursor(&unset);
  EXPECT_EQ(LocalEngineCursor(local), int16_t(InspectSlot(local).cursorId));
  EXPECT_NE(LocalEngineCursor(local), kNoSlot);
  // Hosted slots, unset slots and numbers outside the table get the same answer, so a caller need
  // not check the range first.
  for (int16_t other : {hosted, unset, int16_t(0), int16_t(-1), int16_t(kHighestSlot + 1), kNoSlot})
    EXPECT_EQ(LocalEngineCursor(other), kNoSlot) << other;
  StoreFreeCursor(unset);
}

TEST_F(HostedSlots, BindingALocalSlotToAHostedOneFreesItsEngineCursor) {
  int16_t hosted = OpenHosted(3);
  int16_t local = NewFile("local.TQ5");
  int16_t walker = 0;
  StoreNewCursor(&walker);
  StoreCopyCursor(local, walker);
  // Read before the copy, because binding the slot to the host replaces its cursorId. The states
  // checked with :: belong to the engine's own slots; ::kSlotFree is not the kSlotFree that
  // InspectSlot gives.
  int16_t engineId = int16_t(InspectSlot(walker).cursorId);
  ASSERT_EQ(engine::Slot(engineId)->slotState, ::kSlotAttached);
  StoreCopyCursor(hosted, walker);
  EXPECT_EQ(InspectSlot(walker).kind, kSlotHosted);
  EXPECT_EQ(InspectSlot(walker).sessionId, 3);
  EXPECT_EQ(engine::Slot(engineId)->slotState, ::kSlotFree) << "the engine cursor was given back";
  StoreCopyCursor(local, walker);
  EXPECT_EQ(InspectSlot(walker).kind, kSlotLocal);
  EXPECT_EQ(ScriptedHost::requests.back().code, kRequestFreeCursor) << "the remote cursor was given back";
}

// A host that answers a step with more bytes than any entry holds.
HostedReply OversizedStep(const HostedRequest& request) {
  HostedReply reply;
  if (request.code == kRequestNext) reply.bytes.assign(5000, 0x41), reply.bytes[0] = 2;
  return reply;
}

TEST_F(HostedSlots, AnOversizedReplyIsRefusedNotCopied) {
  int16_t file = OpenHosted(3);
  // Swapped after the open, because OversizedStep answers an open with an empty reply. Its 5000
  // bytes do not fit the 988-byte buffer, so StoreNextData must refuse them.
  gHost = OversizedStep;
  StoreKey key;
  uint8_t bytes[988];
  uint16_t length = 0;
  EXPECT_FALSE(StoreNextData(file, key, bytes, &length));
  uint8_t value[256];
  ASSERT_TRUE(StoreNext(file, key, value)) << "the length-prefixed form is cut to 255";
  EXPECT_EQ(value[0], 255);
}

TEST_F(HostedSlots, CursorsOfDifferentSessionsNeverCompareEqual) {
  int16_t first = OpenHosted(3), second = OpenHosted(4);
  // The scripted host answers both opens with cursor 9, so equal numbers are not enough: a remote
  // cursor has meaning within its session.
  ASSERT_EQ(InspectSlot(first).cursorId, InspectSlot(second).cursorId);
  EXPECT_FALSE(CStoreCursor(first).SamePosition(CStoreCursor(second)));
}

TEST_F(HostedSlots, WithoutATransportReadsFindNothing) {
  int16_t file = OpenHosted(3);
  // Replies are cleared from here on: reads see present as false, and the open below fails and
  // leaves its slot unset.
  gHost = nullptr;
  uint8_t value[256];
  EXPECT_FALSE(StoreGet(file, KeyOfByte(1), value));
  EXPECT_FALSE(StoreKeyExists(file, KeyOfByte(1)));
  int16_t slot = 0;
  StoreNewCursor(&slot);
  EXPECT_FALSE(StoreOpenFile(slot, &specs_.back(), &blocks_.back(), 5, 0));
  EXPECT_EQ(InspectSlot(slot).kind, kSlotUnset);
}

}  // namespace
}  // namespace tabulo::core
