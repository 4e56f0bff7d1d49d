// The host's dispatcher and handlers on their own: opens, the cursor
// requests, locks between users of one document, malformed and foreign
// requests refused, and the queue of record change notices.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "key_listing.h"
#include "records/record_core.h"
#include "records/record_set.h"
#include "sharing/change_notices.h"
#include "sharing/host_lock_table.h"
#include "sharing/record_notices.h"
#include "sharing_fixture.h"
#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::core::sharing {
namespace {

using core::testing::Hex;
using core::testing::HexKey;
using core::testing::KeyHex;

class Dispatch : public testing::HostSide {};

TEST_F(Dispatch, AGuestOpensTheSharedFileAndTheHostCountsItsUsers) {
  uint16_t cursor = OpenAs(5, "Ann");
  EXPECT_EQ(KindOfSlot(int16_t(cursor)), kSlotLocal);
  EXPECT_EQ(InspectSlot(int16_t(cursor)).ownerTag, 5);
  RequestBuffer buffer{};
  Begin(&buffer, cursor, kUserCount);
  ASSERT_TRUE(Serve(5, &buffer));
  ASSERT_EQ(buffer.length, 4);
  EXPECT_EQ(LongAt(buffer.bytes), 2u);
  Begin(&buffer, cursor, kHostName);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.bytes + 1), buffer.bytes[0]), "Hostess");
  // The guest's slots go with its session.
  RemoveGuestSession(FindGuestSession(5));
  EXPECT_EQ(KindOfSlot(int16_t(cursor)), kSlotFree);
}

TEST_F(Dispatch, OpenAnswersNoSuchFileNotSharedAndLowOnSlots) {
  RequestBuffer buffer{};
  BeginRequest(&buffer, kNoRemoteCursor, kOpenHostedFile);
  const uint8_t kOther[] = "\x09Other.TQ5";
  AppendCounted(&buffer, kOther);
  AppendByte(&buffer, 0);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(int16_t(WordAt(buffer.bytes + 4)), -43);
  file_->shared = false;
  OpenRequestFor(&buffer);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(int16_t(WordAt(buffer.bytes + 4)), -49);
  file_->shared = true;
  // Exactly 50 free slots: result 3; with 51 the open goes ahead.
  std::vector<int16_t> taken;
  while (FreeSlotCount() > 50) {
    int16_t slot = 0;
    StoreNewCursor(&slot);
    taken.push_back(slot);
  }
  OpenRequestFor(&buffer);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(int16_t(WordAt(buffer.bytes + 4)), 3);
  StoreFreeCursor(taken.back());
  OpenRequestFor(&buffer);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(int16_t(WordAt(buffer.bytes + 4)), 0);
  for (size_t i = 0; i + 1 < taken.size(); ++i) StoreFreeCursor(taken[i]);
}

// The guest table holds 32 users of a file: the 33rd is refused and keeps
// neither an entry nor a slot; once a guest closes the file (request 1)
// its place is free again.
TEST_F(Dispatch, AThirtyThirdGuestIsRefusedWithoutAnEntryUntilOneCloses) {
  std::vector<uint16_t> cursors;
  for (uint16_t guest = 1; guest <= kGuestTableSize; ++guest)
    cursors.push_back(OpenAs(guest, ("Guest" + std::to_string(guest)).c_str()));
  for (OpenDocEntry* entry : file_->guestTable) EXPECT_NE(entry, nullptr);
  const int freeBefore = FreeSlotCount();
  RequestBuffer buffer{};
  OpenRequestFor(&buffer);
  ASSERT_TRUE(Serve(33, &buffer));
  ASSERT_EQ(buffer.length, 6);
  EXPECT_EQ(int16_t(WordAt(buffer.bytes + 4)), -42);
  EXPECT_EQ(HostCursorAt(buffer.bytes), kNoRemoteCursor);
  EXPECT_EQ(FindGuestSession(33)->firstEntry, nullptr);
  EXPECT_EQ(FreeSlotCount(), freeBefore);
  // Guest 7 closes its file; the 33rd takes its place in the table.
  Begin(&buffer, cursors[6], kCloseHostedFile);
  ASSERT_TRUE(Serve(7, &buffer));
  EXPECT_EQ(FindGuestSession(7)->firstEntry, nullptr);
  EXPECT_EQ(file_->guestTable[6], nullptr);
  OpenRequestFor(&buffer);
  ASSERT_TRUE(Serve(33, &buffer));
  EXPECT_EQ(WordAt(buffer.bytes + 4), 0);
  ASSERT_NE(FindGuestSession(33)->firstEntry, nullptr);
  EXPECT_EQ(file_->guestTable[6], FindGuestSession(33)->firstEntry);
}

// A file withdrawn while a guest has it open: the guest's entry and its
// slot on the file go with it, and the guest's next request on that slot
// is refused; its session stays, and a new open finds no such file.
TEST_F(Dispatch, AWithdrawnFileTakesItsGuestsEntriesAndSlotsWithIt) {
  const uint16_t cursor = OpenAs(5, "Ann");
  GuestSession* ann = FindGuestSession(5);
  ASSERT_NE(ann->firstEntry, nullptr);
  RemoveSharedFile(file_);
  file_ = nullptr;
  EXPECT_EQ(Host().files, nullptr);
  EXPECT_EQ(Host().hostEntries, nullptr);
  EXPECT_EQ(FindGuestSession(5), ann);
  EXPECT_EQ(ann->firstEntry, nullptr);
  EXPECT_EQ(KindOfSlot(int16_t(cursor)), kSlotFree);
  RequestBuffer buffer{};
  Begin(&buffer, cursor, kUserCount);
  EXPECT_FALSE(Serve(5, &buffer));
  OpenRequestFor(&buffer);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(int16_t(WordAt(buffer.bytes + 4)), -43);
}

TEST_F(Dispatch, CursorRequestsPutGetStepAndDescend) {
  uint16_t cursor = OpenAs(5, "Ann");
  HexKey key("020109");
  RequestBuffer buffer{};
  // Put "xyz" under [9], read it back, step onto it.
  Begin(&buffer, cursor, kPutValue);
  AppendWord(&buffer, 3);
  AppendCounted(&buffer, key);
  AppendBytes(&buffer, reinterpret_cast<const uint8_t*>("xyz"), 3);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(buffer.length, 0);
  Begin(&buffer, cursor, kGetValue);
  AppendCounted(&buffer, key);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(Hex(buffer.bytes, size_t(buffer.length)), "00030000" "78797A");
  StoreKey stepped;
  StoreSeekFirst(hostSlot_);
  ASSERT_TRUE(StoreKeyExists(hostSlot_, key));
  // A missing path with a cursor to be made answers 0x8080 and keeps no slot.
  int freeBefore = FreeSlotCount();
  Begin(&buffer, cursor, kDescendPath);
  AppendWord(&buffer, kNoRemoteCursor);
  HexKey missing("020177");
  AppendCounted(&buffer, missing);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(buffer.length, 2);
  EXPECT_EQ(HostCursorAt(buffer.bytes), kNoRemoteCursor);
  EXPECT_EQ(FreeSlotCount(), freeBefore);
  // Next entry from the first: the key at +2, the value after it.
  Begin(&buffer, cursor, kKeyExists);
  AppendCounted(&buffer, HexKey("020108"));
  ASSERT_TRUE(Serve(5, &buffer));
  Begin(&buffer, cursor, kNextEntry);
  ASSERT_TRUE(Serve(5, &buffer));
  ASSERT_GE(buffer.length, 3);
  KeyCopy(stepped, buffer.bytes + 2);
  EXPECT_EQ(KeyHex(stepped), "020109");
  EXPECT_EQ(Hex(buffer.bytes, size_t(buffer.length)), "0003" "020109" "78797A");
}

// A put the host's engine refuses is answered with the engine's error as a
// word (an empty reply means stored), and the guest keeps its session.
TEST_F(Dispatch, APutTheEngineRefusesIsAnsweredWithItsError) {
  uint16_t cursor = OpenAs(5, "Ann");
  HexKey key("020109");
  RequestBuffer buffer{};
  const std::vector<uint8_t> tooLong(size_t(kMaxStoreData) + 1, 'v');
  Begin(&buffer, cursor, kPutValue);
  AppendWord(&buffer, uint16_t(tooLong.size()));
  AppendCounted(&buffer, key);
  AppendBytes(&buffer, tooLong.data(), int32_t(tooLong.size()));
  ASSERT_TRUE(Serve(5, &buffer));
  ASSERT_EQ(buffer.length, 2);
  EXPECT_EQ(int16_t(WordAt(buffer.bytes)), kErrBadParameter);
  EXPECT_FALSE(StoreKeyExists(hostSlot_, key));
  HexKey empty("00");
  Begin(&buffer, cursor, kPutKey);
  AppendCounted(&buffer, empty);
  ASSERT_TRUE(Serve(5, &buffer));
  ASSERT_EQ(buffer.length, 2);
  EXPECT_EQ(int16_t(WordAt(buffer.bytes)), kErrBadParameter);
}

TEST_F(Dispatch, RepliesOfKeyStepsCursorsTimeAndSizeHaveTheirLayouts) {
  uint16_t cursor = OpenAs(5, "Ann");
  HexKey a("020141"), b("020142");
  EXPECT_EQ(StorePutKey(hostSlot_, a), 0);
  EXPECT_EQ(StorePutKey(hostSlot_, b), 0);
  RequestBuffer buffer{};
  // Key exists leaves the cursor on [41]; next key answers [42] (length key + 1).
  Begin(&buffer, cursor, kKeyExists);
  AppendCounted(&buffer, a);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(Hex(buffer.bytes, size_t(buffer.length)), "01");
  Begin(&buffer, cursor, kNextKey);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(Hex(buffer.bytes, size_t(buffer.length)), "020142");
  Begin(&buffer, cursor, kPrevKey);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(Hex(buffer.bytes, size_t(buffer.length)), "020141");
  // Delete answers 1 once, then nothing.
  Begin(&buffer, cursor, kDeleteKey);
  AppendCounted(&buffer, b);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(Hex(buffer.bytes, size_t(buffer.length)), "01");
  Begin(&buffer, cursor, kDeleteKey);
  AppendCounted(&buffer, b);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(buffer.length, 0);
  // A new cursor is a slot of this guest, in the host's order; freeing it lets it go.
  Begin(&buffer, cursor, kNewCursor);
  ASSERT_TRUE(Serve(5, &buffer));
  ASSERT_EQ(buffer.length, 2);
  uint16_t made = HostCursorAt(buffer.bytes);
  EXPECT_EQ(buffer.bytes[1], 0);
  EXPECT_EQ(InspectSlot(int16_t(made)).ownerTag, 5);
  // Set position onto it: it stands on the file now, and no slot is made.
  Begin(&buffer, cursor, kSetPosition);
  uint8_t target[2];
  PutHostCursor(target, made);
  AppendBytes(&buffer, target, 2);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(buffer.length, 0);
  EXPECT_EQ(KindOfSlot(int16_t(made)), kSlotLocal);
  Begin(&buffer, made, kFreeCursor);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(buffer.length, 0);
  EXPECT_EQ(KindOfSlot(int16_t(made)), kSlotFree);
  // Host time: nine u16, the year and month first.
  Begin(&buffer, cursor, kHostTime);
  ASSERT_TRUE(Serve(5, &buffer));
  ASSERT_EQ(buffer.length, 18);
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  EXPECT_EQ(WordAt(buffer.bytes), local.tm_year + 1900);
  EXPECT_EQ(WordAt(buffer.bytes + 2), local.tm_mon + 1);
  EXPECT_LE(WordAt(buffer.bytes + 12), 6);  // day of the week
  // File size: the OS size of the shared file, a whole number of blocks.
  Begin(&buffer, cursor, kFileSize);
  ASSERT_TRUE(Serve(5, &buffer));
  ASSERT_EQ(buffer.length, 4);
  EXPECT_GT(LongAt(buffer.bytes), 0u);
  EXPECT_EQ(LongAt(buffer.bytes) % 1024, 0u);
}

// Requests that a peer could send: each is refused and nothing is read
// past what arrived (the sanitizers watch the copy the handlers read).
struct MalformedCase {
  const char* what;
  std::vector<uint8_t> bytes;  // the cursor bytes 0-1 are filled with the guest's cursor when 0xCC 0xCC
};

TEST_F(Dispatch, MalformedAndForeignRequestsAreRefused) {
  uint16_t mine = OpenAs(5, "Ann");
  uint16_t theirs = OpenAs(6, "Bob");
  uint8_t lo = uint8_t(mine), hi = uint8_t(mine >> 8);
  uint8_t tlo = uint8_t(theirs), thi = uint8_t(theirs >> 8);
  const std::vector<MalformedCase> cases = {
      {"shorter than a header", {lo, hi, kGetValue}},
      {"get without its key", {lo, hi, kGetValue, 0}},
      {"get whose key counts past the end", {lo, hi, kGetValue, 0, 9, 1, 5}},
      {"put whose value length lies", {lo, hi, kPutValue, 0, 0x10, 0x00, 2, 1, 5, 'a'}},
      {"put with a value longer than the store takes", {lo, hi, kPutValue, 0, 0x03, 0xE8, 2, 1, 5}},
      {"lock without its key", {lo, hi, kLockObject, 0, 2, 0}},
      {"lock whose key counts past the end", {lo, hi, kLockObject, 0, 2, 0, 30, 1}},
      {"set position without a target", {lo, hi, kSetPosition, 0, 0x80}},
      {"descend whose key lies", {lo, hi, kDescendPath, 0, 0x80, 0x80, 200}},
      {"notice whose data lies", {lo, hi, kChangeNotice, 2, 50, 'a'}},
      {"open whose name lies", {0x80, 0x80, kOpenHostedFile, 0, 40, 'a'}},
      {"a get without a document cursor", {0x80, 0x80, kGetValue, 0, 2, 1, 5}},
      {"a code that is not served", {lo, hi, 3, 0}},
      {"a code above the table", {lo, hi, kHighestRequestCode + 1, 0}},
      {"a cursor outside the slot table", {0x2C, 0x01, kNextEntry, 0}},
      {"another guest's cursor", {tlo, thi, kNextEntry, 0}},
      {"another guest's cursor as the target", {lo, hi, kCopyPosition, 0, tlo, thi}},
      {"the host's own file slot", {uint8_t(hostSlot_), 0, kNextEntry, 0}},
      {"a continued receive without a transfer", {lo, hi, kContinueReceiving, 0, 0xC0}},
      {"a find on another guest's cursor", {tlo, thi, kFind, 0, 15, 0, 1, 'a', 2, 1, 1, 0}},
      {"a find without its record id", {lo, hi, kFind, 0, 15, 0, 1, 'a', 2, 1, 1}},
      {"a find whose field key lies", {lo, hi, kFind, 0, 2, 0, 1, 'a', 9, 1, 1}},
      {"an index request on another guest's cursor", {tlo, thi, kIndexRequest, 0, 2, 1, 5, 0}},
      {"an index request of an unknown operation", {lo, hi, kIndexRequest, 3, 2, 1, 5}},
      {"an index request whose record id lies", {lo, hi, kIndexRequest, 0, 7, 1, 5}},
      {"an index request without its field key", {lo, hi, kIndexRequest, 0, 2, 1, 5}},
      {"a new record on another guest's cursor", {tlo, thi, kNewObject, 0, 1, 0, 0}},
      {"a serial request on another guest's cursor", {tlo, thi, kFieldOption, 0, 0, 2, 0, 0, 0, 0, 2, 1, 1}},
      {"a definitions drop whose key lies", {lo, hi, kDropFieldDefinitions, 0, 4, 1}},
  };
  for (const MalformedCase& each : cases) {
    RequestBuffer buffer{};
    memcpy(buffer.bytes, each.bytes.data(), each.bytes.size());
    buffer.length = int16_t(each.bytes.size());
    EXPECT_FALSE(Serve(5, &buffer)) << each.what;
  }
  // None of them changed the file.
  HexKey record("020105");
  EXPECT_FALSE(StoreKeyExists(hostSlot_, record));
}

TEST_F(Dispatch, ALockHeldByOneUserIsRefusedToTheOtherWithTheHoldersName) {
  uint16_t ann = OpenAs(5, "Ann");
  uint16_t bob = OpenAs(6, "Bob");
  HexKey recordKey("050105028100");
  std::string holder;
  EXPECT_TRUE(Lock(5, ann, recordKey, 2, &holder));
  EXPECT_FALSE(Lock(6, bob, recordKey, 2, &holder));
  EXPECT_EQ(holder, "Ann");
  // The host's own user is refused the same way.
  EXPECT_FALSE(Lock(0, uint16_t(hostSlot_), recordKey, 0, &holder));
  EXPECT_EQ(holder, "Ann");
  Unlock(5, ann, recordKey);
  EXPECT_TRUE(Lock(6, bob, recordKey, 2, &holder));
  EXPECT_FALSE(Lock(0, uint16_t(hostSlot_), recordKey, 0, &holder));
  EXPECT_EQ(holder, "Bob");
}

TEST_F(Dispatch, WithEveryLockSlotTakenALockIsRefusedNotGranted) {
  uint16_t ann = OpenAs(5, "Ann");
  uint16_t bob = OpenAs(6, "Bob");
  std::string holder = "unset";
  for (uint8_t n = 1; n <= kLockSlotsPerEntry; ++n) {
    uint8_t key[] = {4, 1, 5, 1, n};
    ASSERT_TRUE(Lock(5, ann, key, 2, nullptr));
  }
  uint8_t sixth[] = {4, 1, 5, 1, 9};
  EXPECT_FALSE(Lock(5, ann, sixth, 2, &holder));
  EXPECT_EQ(holder, "");
  // So the other user can have it, and the two never hold it together.
  EXPECT_TRUE(Lock(6, bob, sixth, 2, nullptr));
  EXPECT_FALSE(Lock(5, ann, sixth, 0, &holder));
  EXPECT_EQ(holder, "Bob");
  // A key longer than a lock slot holds is refused too.
  HexKey longKey("1E" + std::string(60, '1'));
  EXPECT_FALSE(Lock(6, bob, longKey, 0, &holder));
}

TEST_F(Dispatch, TheOtherUsersDialogsRequestsAreServedWithoutLosingTheSession) {
  uint16_t ann = OpenAs(5, "Ann");
  OpenAs(6, "Bob");
  RequestBuffer buffer{};
  // The list of the other users from the first name on: Bob, the other
  // guest (the host's own user keeps the file open and is not among them).
  Begin(&buffer, ann, kAskHostToClose, 0);
  AppendWord(&buffer, 0);
  AppendWord(&buffer, 0);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(Hex(buffer.bytes, size_t(buffer.length)), "0001" "0001" "03426F62");
  // From index 1 on: nothing left after Bob.
  Begin(&buffer, ann, kAskHostToClose, 0);
  AppendWord(&buffer, 1);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(Hex(buffer.bytes, size_t(buffer.length)), "0001" "0001");
  Begin(&buffer, ann, kAskHostToClose, 2);
  AppendWord(&buffer, 0);
  ASSERT_TRUE(Serve(5, &buffer));
  // Permission to make the others close is refused; the session stays.
  Begin(&buffer, ann, kClosePermission, 0);
  AppendWord(&buffer, 0);
  AppendWord(&buffer, 0);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(Hex(buffer.bytes, size_t(buffer.length)), "01");
  // The access note of a guest's open is acknowledged without a service.
  Begin(&buffer, ann, kGuestAccessNote, 0);
  AppendByte(&buffer, 1);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(buffer.length, 0);
  // The name of the file offered, asked before any document is open.
  BeginRequest(&buffer, kNoRemoteCursor, kOfferedFileName);
  AppendWord(&buffer, 0);
  AppendWord(&buffer, 0);
  ASSERT_TRUE(Serve(7, &buffer));
  EXPECT_EQ(Hex(buffer.bytes, size_t(buffer.length)), "00" "0A5348415245442E545135");
  // Work that lives elsewhere answers as a failed call would, and keeps the session.
  Begin(&buffer, ann, kLayoutCount);
  AppendByte(&buffer, 0);
  ASSERT_TRUE(Serve(5, &buffer));
  EXPECT_EQ(buffer.length, 0);
  EXPECT_EQ(Hex(buffer.bytes, 8), "0000000000000000");
}

TEST(LockConflicts, FollowKindsAndKeyPrefixes) {
  struct Case {
    uint8_t requestedKind;
    std::string requested;
    uint8_t heldKind;
    std::string held;
    bool conflicts;
  };
  const std::string key = "050105028100";        // [5][8100]
  const std::string parent = "020105";           // [5]
  const std::string other = "050105028101";      // [5][8101]
  const std::vector<Case> cases = {
      {0, key, 0, key, false},     {2, key, 0, key, true},     {2, key, 0, parent, true},
      {2, key, 0, "070105028100" "0101", true},  // a child of the key                 {0, key, 2, key, true},
      {1, key, 1, key, true},      {1, key, 0, key, false},    {2, key, 2, other, false},
      {2, "00", 2, key, false},    {2, key, 2, "00", false},   {1, parent, 1, key, true},
  };
  for (const Case& each : cases) {
    LockSlot held{};
    held.kind = each.heldKind;
    HexKey heldKey(each.held);
    memcpy(held.key, heldKey.bytes, size_t(heldKey.bytes[0]) + 1);
    HexKey requested(each.requested);
    EXPECT_EQ(LocksConflict(each.requestedKind, requested, held), each.conflicts)
        << int(each.requestedKind) << " " << each.requested << " / " << int(each.heldKind) << " " << each.held;
  }
}

TEST(KeySplit, GivesTheLastSegmentAndTheHeadBeforeTheLastTwo) {
  struct Case {
    const char* key;
    const char* head;
    const char* last;
  };
  const Case cases[] = {
      {"050105028100", "00", "03028100"},              // a record: [5][serial]
      {"06010401050181", "020104", "020181"},          // a layout: [4][5][serial]
      {"020105", "020105", "020105"},                  // one segment is its own head
  };
  for (const Case& each : cases) {
    StoreKey head, last;
    ASSERT_TRUE(SplitKey(HexKey(each.key), head, last)) << each.key;
    EXPECT_EQ(KeyHex(head), each.head) << each.key;
    EXPECT_EQ(KeyHex(last), each.last) << each.key;
  }
  StoreKey head, last;
  EXPECT_FALSE(SplitKey(HexKey("030109"), head, last));  // a segment that runs past the key
}

class Notices : public core::testing::StorageTest {};

TEST_F(Notices, QueuedNoticesMergeAsTheRulesSay) {
  DocRecord document;
  document.scratchSlot = NewFile("Scratch.TQ5");
  document.cacheSlot = document.scratchSlot;
  struct Case {
    std::vector<uint8_t> kinds;
    int queued;  // the kind left in the queue, 0 for none
  };
  const std::vector<Case> cases = {
      {{kNoticeKindAdded, kNoticeKindDeleted}, 0},
      {{kNoticeKindAdded, kNoticeKindDeletedOther}, 0},
      {{kNoticeKindAdded, kNoticeKindChanged}, kNoticeKindAdded},
      {{kNoticeKindDeleted, kNoticeKindChangedOther}, kNoticeKindDeleted},
      {{kNoticeKindChanged, kNoticeKindDeleted}, kNoticeKindDeleted},
      {{kNoticeKindChanged, kNoticeKindIgnored}, kNoticeKindChanged},
      {{kNoticeKindIgnored}, 0},
  };
  uint8_t serial = 0x10;
  for (const Case& each : cases) {
    uint8_t id[] = {2, 1, serial++};
    for (uint8_t kind : each.kinds) RecordChangeNotice(&document, kind, id);
    StoreKey key;
    KeyJoin2(key, kChangeNoticesKey, id);
    uint8_t value[4] = {0};
    bool queued = StoreGet(document.scratchSlot, key, value);
    EXPECT_EQ(queued ? value[1] : 0, each.queued) << int(serial);
  }
}

TEST_F(Notices, ShortAndLyingAttentionMessagesAreDropped) {
  DocRecord document;
  document.mainSlot = NewFile("Main.TQ5");
  document.scratchSlot = NewFile("Scratch.TQ5");
  AddNoticeDocument(&document);
  static int others = 0;
  SetOtherNoticeProc([](DocRecord*, uint8_t, const uint8_t*) { return ++others > 0; });
  uint8_t hi = uint8_t(uint16_t(document.mainSlot) >> 8), lo = uint8_t(document.mainSlot);
  const std::vector<std::vector<uint8_t>> messages = {
      {},
      {hi, lo, 2},
      {hi, lo, 2, 0},
      {hi, lo, 2, 0, 3, 2, 0x81},                  // data counts 3 bytes, 2 came
      {hi, lo, 2, 0, 2, 5, 0x81},                  // the id's segment counts 5 bytes
      {hi, lo, 4, 0, 1, 0},                        // a deletion without an id
      {hi, lo, 13, 0, 1, 'H', 9, 'x'},             // the text counts 9 bytes, 1 came
      {hi, lo, 13, 0, 1, 'H'},                     // no text at all
      {uint8_t(hi + 1), lo, 2, 0, 3, 2, 0x81, 0},  // no such document
  };
  for (const std::vector<uint8_t>& message : messages) {
    // Each message in a buffer of exactly its size, so a read past it is caught.
    std::vector<uint8_t> exact(message);
    OnAttention(0, exact.empty() ? nullptr : exact.data(), int16_t(exact.size()));
  }
  EXPECT_FALSE(document.pendingNotices);
  EXPECT_EQ(others, 0);
  // A well-formed one goes through.
  std::vector<uint8_t> good = {hi, lo, 2, 0, 3, 2, 0x81, 0x00};
  OnAttention(0, good.data(), int16_t(good.size()));
  EXPECT_TRUE(document.pendingNotices);
  RemoveNoticeDocument(&document);
  SetOtherNoticeProc(nullptr);
}

TEST_F(Notices, ApplyingDropsCachedCopiesAndKeepsTheCount) {
  DocRecord document;
  document.scratchSlot = NewFile("Scratch.TQ5");
  document.cacheSlot = NewFile("Cache.TQ5");
  document.totalCount = 10;
  uint8_t changed[] = {2, 1, 0x21}, deleted[] = {2, 1, 0x22}, added[] = {2, 1, 0x23};
  for (const uint8_t* id : {changed, deleted}) {
    StoreKey key;
    KeyJoin2(key, KeyOfByte(5), id);
    EXPECT_EQ(StorePut(document.cacheSlot, key, reinterpret_cast<const uint8_t*>("\x01x")), 0);
  }
  RecordChangeNotice(&document, kNoticeKindChanged, changed);
  RecordChangeNotice(&document, kNoticeKindDeleted, deleted);
  RecordChangeNotice(&document, kNoticeKindAdded, added);
  EXPECT_TRUE(document.pendingNotices);
  core::testing::gShellRecord.ticks = 5000;
  EXPECT_EQ(ApplyChangeNotices(&document), 3);
  EXPECT_EQ(document.totalCount, 10u);  // one added, one deleted
  StoreKey key;
  KeyJoin2(key, KeyOfByte(5), changed);
  EXPECT_FALSE(StoreKeyExists(document.cacheSlot, key));
  KeyJoin2(key, KeyOfByte(13), added);
  EXPECT_TRUE(StoreKeyExists(document.cacheSlot, key));
  EXPECT_FALSE(document.pendingNotices);
  // Within 241 ticks of the last application nothing runs.
  RecordChangeNotice(&document, kNoticeKindChanged, added);
  EXPECT_EQ(ApplyChangeNotices(&document), 0);
  EXPECT_TRUE(document.pendingNotices);
  core::testing::gShellRecord.ticks += kNoticeSpacingTicks;
  EXPECT_EQ(ApplyChangeNotices(&document), 1);
  EXPECT_FALSE(document.pendingNotices);
}

}  // namespace
}  // namespace tabulo::core::sharing
