// Record editing: the codes of locks, writes, reverts and commits in one
// table; where an edit keeps its copy and prior values; what a commit stores
// and tells plug-ins; joined edits, repetitions, globals and find requests.
#include "editing/record_editing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editing/edit_areas.h"
#include "editing_fixture.h"
#include "key_schema.h"
#include "records/field_rule_hooks.h"
#include "test_support.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::KeyOf;
using testing::Notice;

// The three fields cover the cases the tests need: a plain text field, a number field that
// repeats, and a global that is written without an edit.
class RecordEditing : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    name_ = MakeField("Name", kStandardField, kTextType);
    // The last argument gives the field three repetitions, so 1 to 3 can be addressed and 4 must
    // be refused.
    scores_ = MakeField("Scores", kStandardField, kNumberType, 3);
    setting_ = MakeField("Setting", kGlobalField, kTextType);
  }

  // A committed record holding `name`; the set is left on it, not editing.
  Bytes NewRecord(RecordSet* set, const std::string& name) {
    // The last argument leaves the new record in its edit, so the name is stored by the one commit
    // below and plug-ins hear of a single added record. With true the record would be committed at
    // once, and the write would follow as a separate change.
    EXPECT_EQ(RecordSetNewRecord(set, false, false), 0);
    EXPECT_EQ(Write(set, Ref(name_), name), 0);
    EXPECT_EQ(RecordSetUnlockCurrent(set), 0);
    return KeyOf(set->currentKey);
  }

  // The bytes stored under a key of record data in a slot ("missing" when absent).
  std::string Stored(int16_t slot, const Bytes& recordId, const uint8_t* valueKey) {
    // The value's path is [5][record id][value key]. An absent key answers a word instead of an
    // empty string, because a key without a value is also found and has length 0.
    StoreKey key;
    KeyJoin3(key, KeyOfByte(5), recordId.data(), valueKey);
    uint8_t bytes[kMaxStoreData];
    uint16_t length = 0;
    if (!StoreGetData(slot, key, bytes, &length)) return "missing";
    return std::string(reinterpret_cast<char*>(bytes), length);
  }
  // The slot picks the copy that is read: scratch_ has the record as it is being edited, file_ has
  // it as last committed. Reading both shows whether a write has been committed yet.
  std::string NameIn(int16_t slot, const Bytes& recordId) {
    StoreKey valueKey;
    MakeFieldValueKey(nullptr, name_.data(), 1, valueKey);
    return Stored(slot, recordId, valueKey);
  }

  Bytes name_, scores_, setting_;
};

TEST_F(RecordEditing, LockWriteRevertAndCommitCodes) {
  RecordSet* set = OpenAll();
  Bytes id = NewRecord(set, "first");
  DocRecord otherUser = doc_;  // another copy of the program with the same file open
  // The copied document still points at the sets of doc_; cleared, it starts a list of its own
  // with the set opened below.
  otherUser.firstRecordSet = nullptr;
  // Both documents use the same file, so the differing tag is what makes their locks count as
  // those of two users.
  otherUser.userTag = 2;
  RecordSet* theirs = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&otherUser, id.data(), kAllRecordsListKey, false, &theirs));

  // Each row holds a function rather than a result, so that its call is made when the loop reaches
  // it and not while the table is built.
  struct Row {
    const char* what;
    std::function<int16_t()> run;
    int16_t expected;
  };
  // The rows share state and must stay in this order. The lock taken by the second row is held
  // until the commit after the revert; in between the other user gets kErrRecordInUse for a lock
  // and for a write alike, and afterwards the same lock call gives 0. A revert by itself does not
  // free the record.
  const Row rows[] = {
      {"write without a lock (the write locks and commits by itself)",
       [&] { return Write(set, Ref(name_), "second"); }, 0},
      {"first lock", [&] { return RecordSetLockCurrent(set, false); }, 0},
      {"a second lock by another user", [&] { return RecordSetLockCurrent(theirs, false); }, kErrRecordInUse},
      {"a write by that user without a lock", [&] { return Write(theirs, Ref(name_), "theirs"); }, kErrRecordInUse},
      {"a write in the edit", [&] { return Write(set, Ref(name_), "third"); }, 0},
      {"revert after the write", [&] { return RecordSetRevertCurrent(set); }, 0},
      {"commit after the revert", [&] { return RecordSetUnlockCurrent(set); }, 0},
      {"the other user's lock once the record is free", [&] { return RecordSetLockCurrent(theirs, false); }, 0},
      {"their commit without changes", [&] { return RecordSetUnlockCurrent(theirs); }, 0},
      {"a write to a read-only reference",
       [&] {
         // Only this copy of the reference is made read-only, so the other rows still write to the
         // same field.
         FieldRef reference = Ref(name_);
         reference.definition.access = kReadOnlyAccess;
         FieldValue value;
         // A short value is a length byte followed by its text, here 1 and then x.
         uint8_t buffer[kShortValueBytes] = {1, 'x'};
         FieldValueInit(&value, buffer, nullptr, 1);
         return SetFieldValueFromBuffer(set, &reference, &value, false, nullptr);
       },
       kErrFieldNotWritable},
      {"a read through a reference without access",
       [&] {
         FieldRef reference = Ref(name_);
         reference.definition.access = kNoAccess;
         // Starting from 0 makes the row fail if the read reports no code at all.
         int16_t code = 0;
         Read(set, reference, &code);
         return code;
       },
       kErrNoAccess},
  };
  for (const Row& row : rows) EXPECT_EQ(row.run(), row.expected) << row.what;
  EXPECT_EQ(Read(set, Ref(name_)), "second") << "the reverted write is gone, the first commit stays";
  // One notice for each commit, in order: the new record, the first row's write that commits by
  // itself, the edit whose write was reverted, and the other user's edit without changes. Refused
  // calls send none. The document in the notice is the one that committed, so the last names
  // otherUser.
  EXPECT_EQ(notices_.notices, (std::vector<Notice>{{kPlugInRecordAdded, &doc_, id},
                                                   {kPlugInRecordChanged, &doc_, id},
                                                   {kPlugInEditUnchanged, &doc_, id},
                                                   {kPlugInEditUnchanged, &otherUser, id}}));
  // This set was opened on otherUser, a local of the test, so it has to be closed before that goes
  // out of scope.
  CloseRecordSet(&theirs);
}

TEST_F(RecordEditing, ReadOnlyDocumentsDeletedRecordsAndMissingPrivilegesRefuse) {
  RecordSet* set = OpenAll();
  Bytes id = NewRecord(set, "kept");
  doc_.readOnly = true;
  // The lock succeeds on a read-only document, so the refusal comes only with the write. The set
  // still entered an edit and has to leave it through the unlock below.
  EXPECT_EQ(RecordSetLockCurrent(set, false), 0) << "a read-only edit without host lock";
  EXPECT_EQ(set->flags & (kSetHostLocked | kSetMayModify), 0);
  EXPECT_EQ(Write(set, Ref(name_), "changed"), kErrMayNotModify);
  EXPECT_EQ(RecordSetUnlockCurrent(set), 0);
  EXPECT_EQ(RecordSetNewRecord(set, false, false), kErrMayNotModify);
  doc_.readOnly = false;
  doc_.privileges = 0x02;  // may edit, may not create
  EXPECT_EQ(RecordSetNewRecord(set, false, false), kErrMayNotModify);
  // Both the edit bit 0x02 and the creation bit 0x20 are set again, so the failure below can only
  // come from the vanished record and not from a privilege.
  doc_.privileges = 0x62;
  // The record vanishes from the file while the set still points at it.
  StoreKey dataKey;
  KeyJoin2(dataKey, KeyOfByte(5), id.data());
  // Deleting [5][record id] directly in the store bypasses the set, which keeps its current key
  // and learns of the loss only when it tries to lock.
  ASSERT_TRUE(StoreDelete(file_, dataKey).removed);
  EXPECT_EQ(RecordSetLockCurrent(set, false), kErrRecordUnreadable);
  EXPECT_EQ(set->editCount, 0);
  EXPECT_EQ(HostLockHolder(&doc_, dataKey), 0) << "a failed lock holds nothing";
  EXPECT_EQ(GlobalEditCount(), 0);
}

TEST_F(RecordEditing, AnEditWritesTheCopyAndKeepsTheFirstPriorValueUntilCommit) {
  RecordSet* set = OpenAll();
  Bytes id = NewRecord(set, "before");
  // Making the record has already logged display calls; without this the exact comparison at the
  // end would include them.
  display_.calls.clear();
  ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
  ASSERT_EQ(Write(set, Ref(name_), "one"), 0);
  // The second write to the same field is what tests the backup: its prior value is now "one", but
  // a revert has to return to "before", so only the first prior value may be kept.
  ASSERT_EQ(Write(set, Ref(name_), "two"), 0);
  // Repetition 2 has never had a value, so this write gives the backup an empty prior value to
  // record.
  ASSERT_EQ(Write(set, Ref(scores_, 2), "42"), 0);
  EXPECT_EQ(NameIn(scratch_, id), "two") << "the edit copy";
  EXPECT_EQ(NameIn(file_, id), "before") << "the file keeps the record until commit";
  // The backup holds the first prior value and a key without value for the empty repetition.
  StoreKey nameKey, scoreKey, backupKey;
  MakeFieldValueKey(nullptr, name_.data(), 1, nameKey);
  MakeFieldValueKey(nullptr, scores_.data(), 2, scoreKey);
  BackupKey(id.data(), backupKey);
  int16_t backup = 0;
  StoreNewCursor(&backup);
  // The backup lies in the file beside the committed record and not in the scratch slot. The
  // cursor is moved onto its node, so the value keys below are looked up relative to it.
  ASSERT_TRUE(StoreDescend(file_, backupKey, backup));
  uint8_t bytes[kMaxStoreData];
  uint16_t length = 0;
  ASSERT_TRUE(StoreGetData(backup, nameKey, bytes, &length));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), length), "before");
  // The lookup must succeed although there is no value: the key's presence is what tells a revert
  // that this repetition was changed and has to be deleted again.
  ASSERT_TRUE(StoreGetData(backup, scoreKey, bytes, &length));
  EXPECT_EQ(length, 0);
  EXPECT_EQ(bytes[0], 1) << "a key without value";
  StoreFreeCursor(backup);
  ASSERT_EQ(RecordSetRevertCurrent(set), 0);
  EXPECT_EQ(Read(set, Ref(name_)), "before");
  EXPECT_EQ(Read(set, Ref(scores_, 2)), "") << "a value that was empty before the edit is deleted";
  // The revert undid the values but left the set in its edit, so this write goes into the edit
  // copy and reaches the file with the commit on the next line.
  ASSERT_EQ(Write(set, Ref(scores_, 3), "7"), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  EXPECT_EQ(Read(set, Ref(scores_, 3)), "7");
  EXPECT_EQ(NameIn(scratch_, id), "missing") << "the edit copy is gone after commit";
  EXPECT_FALSE(StoreKeyExists(file_, backupKey)) << "so is the backup";
  StoreKey dataKey;
  KeyJoin2(dataKey, KeyOfByte(5), id.data());
  EXPECT_EQ(HostLockHolder(&doc_, dataKey), 0);
  // The list is exact, so a redraw caused by one of the writes inside the edit would fail here as
  // well.
  EXPECT_EQ(display_.calls, (std::vector<std::string>{"inval", "related", "dependents"}))
      << "the revert redraws the record, the commit the dependent fields";
}

TEST_F(RecordEditing, TheModificationCountIsWrittenWithZeroLeadingBytes) {
  RecordSet* set = OpenAll();
  Bytes id = NewRecord(set, "counted");
  // Keys start with their length: 2, followed by the two bytes 1 and 252. The count is kept under
  // this key within the record, beside its field values.
  const uint8_t modKey[3] = {2, 1, 252};
  EXPECT_EQ(Stored(file_, id, modKey), "missing") << "a new record has no count yet";
  // A count whose leading bytes hold leftovers from elsewhere.
  StoreKey key;
  KeyJoin3(key, KeyOfByte(5), id.data(), modKey);
  // The count proper is the 7 at the end. The next write must carry on from it, giving 8, and
  // replace the AB CD EF in front with zeros instead of keeping them.
  const uint8_t leftovers[] = {0xAB, 0xCD, 0xEF, 0x00, 0x07};
  EXPECT_EQ(StorePutData(file_, key, leftovers, sizeof leftovers), 0);
  for (uint8_t expected : {8, 9}) {
    // No lock is held, so each write is an edit with its own commit and raises the count by one:
    // 0000000008 after the first, 0000000009 after the second.
    ASSERT_EQ(Write(set, Ref(name_), "edit " + std::to_string(expected)), 0);
    uint8_t bytes[kMaxStoreData];
    uint16_t length = 0;
    ASSERT_TRUE(StoreGetData(file_, key, bytes, &length));
    EXPECT_EQ(testing::Hex(bytes, length), "00000000" + testing::Hex(&expected, 1));
  }
  EXPECT_EQ(RecordSetGetModCount(set), 9);
  // A commit that changed nothing leaves the count alone.
  ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  EXPECT_EQ(RecordSetGetModCount(set), 9);
}

TEST_F(RecordEditing, ASecondSetOfThisProgramJoinsTheEditOfTheFirst) {
  RecordSet* first = OpenAll();
  Bytes id = NewRecord(first, "shared");
  RecordSet* second = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, id.data(), kAllRecordsListKey, false, &second));
  ASSERT_EQ(RecordSetLockCurrent(first, false), 0);
  // The record is already locked, but by the same document, so this lock succeeds where another
  // user's would be refused. The order matters: the set that locks first owns the edit, and the
  // later one is linked to it through child.
  ASSERT_EQ(RecordSetLockCurrent(second, false), 0);
  EXPECT_EQ(second->child, first);
  // The owner counts its own lock and that of the joined set. The record is written to the file
  // only when the last of the two is given back.
  EXPECT_EQ(first->editCount, 2);
  ASSERT_EQ(Write(second, Ref(name_), "through the second"), 0);
  EXPECT_EQ(Read(first, Ref(name_)), "through the second") << "both read the one edit copy";
  // This takes back only the second set's share of the edit. Its change stays in the edit copy,
  // and the first set must take over the modified mark, or the final unlock would see nothing to
  // commit.
  ASSERT_EQ(RecordSetUnlockCurrent(second), 0);
  EXPECT_EQ(NameIn(file_, id), "shared") << "the first set still edits";
  EXPECT_NE(first->flags & kSetModified, 0) << "the modified mark passed to the first set";
  ASSERT_EQ(RecordSetUnlockCurrent(first), 0);
  EXPECT_EQ(NameIn(file_, id), "through the second");
  EXPECT_EQ(GlobalEditCount(), 0);
  CloseRecordSet(&second);
}

TEST_F(RecordEditing, RepetitionsGlobalsAndFindRequests) {
  RecordSet* set = OpenAll();
  NewRecord(set, "a");
  FieldRef third = Ref(scores_, 3);
  // A refused repetition leaves the reference as it was, so it can still be used for repetition 3.
  EXPECT_FALSE(FieldRefSetRepetition(&third, 4));
  EXPECT_EQ(third.repetition, 3);
  FieldRef name = Ref(name_);
  EXPECT_FALSE(FieldRefSetRepetition(&name, 2)) << "a field that does not repeat has one repetition";
  for (int16_t repetition : {1, 2, 3})
    ASSERT_EQ(Write(set, Ref(scores_, repetition), std::to_string(repetition * 11)), 0);
  // Reading starts after the three writes of 11, 22 and 33, so a write that landed on another
  // repetition's value would show up here.
  for (int16_t repetition : {1, 2, 3}) EXPECT_EQ(Read(set, Ref(scores_, repetition)), std::to_string(repetition * 11));
  // A global is written without a lock and read from any record.
  ASSERT_EQ(Write(set, Ref(setting_), "everywhere"), 0);
  EXPECT_EQ(set->editCount, 0);
  // Moving to a second record shows that the global's value does not belong to the record it was
  // written from.
  NewRecord(set, "b");
  EXPECT_EQ(Read(set, Ref(setting_)), "everywhere");
  // A find request keeps its criteria under its own list; non-global short writes are refused there.
  RecordSet* requests = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFindRequestListKey, true, &requests));
  ASSERT_EQ(RecordSetNewRecord(requests, false, false), 0);
  EXPECT_EQ(RecordSetGetPosition(requests), 1);
  ASSERT_EQ(Write(requests, Ref(name_), "=a"), 0);
  const uint8_t criterion[] = {1, 'x'};
  FieldRef nameRef = Ref(name_);
  // The refusal does not disturb the criterion written before it, which is still "=a" after the
  // commit below.
  EXPECT_EQ(SetFieldValue(requests, &nameRef, criterion, false), kErrFieldNotWritable);
  ASSERT_EQ(RecordSetUnlockCurrent(requests), 0);
  EXPECT_EQ(Read(requests, Ref(name_)), "=a");
  // The request did receive a criterion, yet its commit reports an unchanged edit: plug-ins are
  // not told of a change for a find request.
  EXPECT_EQ(notices_.notices.back().event, kPlugInEditUnchanged) << "find requests are not records";
  CloseRecordSet(&requests);
}

TEST_F(RecordEditing, NotedFieldsAreDeletedByARevertAndMarkedEditsCommitAsChanges) {
  RecordSet* set = OpenAll();
  Bytes id = NewRecord(set, "noted");
  StoreKey scoreKey;
  MakeFieldValueKey(nullptr, scores_.data(), 1, scoreKey);
  ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
  // The field is noted before its value is changed, while it is still empty. That is what lets the
  // revert delete a value which never passed through a field write. Noting alone already marks the
  // set modified.
  EXPECT_EQ(RecordSetNoteChangedField(set, scoreKey), 0);
  EXPECT_NE(set->flags & kSetModified, 0);
  // A value put into the edit copy by other means than a field write.
  int16_t record = 0;
  ASSERT_TRUE(OpenRecordCursor(set, false, &record));
  // The stored form is the length byte 2 and the two digits, which a field read gives back as
  // "99".
  const uint8_t value[] = {2, '9', '9'};
  EXPECT_EQ(StorePut(record, scoreKey, value), 0);
  ReleaseRecordCursor(set, record);
  EXPECT_EQ(Read(set, Ref(scores_)), "99");
  ASSERT_EQ(RecordSetRevertCurrent(set), 0);
  EXPECT_EQ(Read(set, Ref(scores_)), "");
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  // The revert also took back the modified mark, so this commit counts as unchanged although a
  // value had been put into the copy.
  EXPECT_EQ(notices_.notices.back().event, kPlugInEditUnchanged);
  ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
  // The mark alone turns an edit without writes into a reported change. The modification count
  // stays at 0, since it follows changes to data fields and not the mark.
  RecordSetMarkModified(set);
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  EXPECT_EQ(notices_.notices.back().event, kPlugInRecordChanged);
  EXPECT_EQ(RecordSetGetModCount(set), 0) << "no data field changed";
  StoreKey backupKey;
  BackupKey(id.data(), backupKey);
  EXPECT_FALSE(StoreKeyExists(file_, backupKey));
}

TEST_F(RecordEditing, NotingAFieldChangedEarlierInTheEditKeepsItsPriorValue) {
  RecordSet* set = OpenAll();
  NewRecord(set, "before");
  StoreKey nameKey;
  MakeFieldValueKey(nullptr, name_.data(), 1, nameKey);
  ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
  ASSERT_EQ(Write(set, Ref(name_), "typed"), 0);
  // By now the copy holds "typed". Saving that as the prior value would make the revert stop
  // there, so a field that is already in the backup must be left alone.
  EXPECT_EQ(RecordSetNoteChangedField(set, nameKey), 0);  // then changed again by other means
  ASSERT_EQ(RecordSetRevertCurrent(set), 0);
  EXPECT_EQ(Read(set, Ref(name_)), "before");
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  // Read again after the commit, so that the value now comes from the stored record and not from
  // the edit copy.
  EXPECT_EQ(Read(set, Ref(name_)), "before");
}

TEST_F(RecordEditing, ContainersHoldTheIdOfTheirCatalogObject) {
  Bytes picture = MakeField("Picture", kStandardField, kContainerType);
  RecordSet* set = OpenAll();
  NewRecord(set, "with a picture");
  // A container field takes the three bytes of an id, not arbitrary text. Text that is no id is
  // refused below, while an empty value is accepted and clears the field.
  EXPECT_EQ(Write(set, Ref(picture), std::string("\x01\x02\x03", 3)), 0);
  EXPECT_EQ(Read(set, Ref(picture)), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(Write(set, Ref(picture), "not an id"), kErrContainerUnloadable);
  EXPECT_EQ(Read(set, Ref(picture)), std::string("\x01\x02\x03", 3)) << "a refused write keeps the value";
  EXPECT_EQ(Write(set, Ref(picture), ""), 0);
  EXPECT_EQ(Read(set, Ref(picture)), "");
}

TEST_F(RecordEditing, WriteHooksCanStopAWriteWithTheirCode) {
  RecordSet* set = OpenAll();
  NewRecord(set, "hooked");
  // Hook 0 runs for writes and hook 1 for reads. By returning false a hook stops the operation,
  // and the number it left in code becomes the caller's answer; a null hook removes it.
  SetFieldHook(set, 0, [](RecordSet**, FieldRef*, FieldValue*, int16_t* code) {
    *code = 509;
    return false;
  });
  EXPECT_EQ(Write(set, Ref(name_), "refused"), 509);
  SetFieldHook(set, 0, nullptr);
  SetFieldHook(set, 1, [](RecordSet**, FieldRef*, FieldValue*, int16_t* code) {
    *code = 42;
    return false;
  });
  int16_t code = 0;
  Read(set, Ref(name_), &code);
  EXPECT_EQ(code, 42);
  SetFieldHook(set, 1, nullptr);
  // With both hooks removed the original name is read, so the stopped write stored nothing.
  EXPECT_EQ(Read(set, Ref(name_)), "hooked");
}

// The rules run the modification values as the last level of an edit is
// stored: one they could not store is the commit's answer (it was dropped),
// while the record's own change is still stored and the set leaves its edit.
TEST_F(RecordEditing, AModificationValueThatCouldNotBeStoredIsTheCommitsAnswer) {
  RecordSet* set = OpenAll();
  const Bytes record = NewRecord(set, "before");
  // The hooks are shared by the program and refusing is a local of this test, so the previous ones
  // are put back as soon as the commit has been made.
  const FieldRuleHooks* previous = CurrentFieldRuleHooks();
  // The hook is a lambda without captures and cannot reach an ordinary local, hence the static. It
  // is reset on the next line because it keeps its value if the test runs again in the same
  // process.
  static int committings = 0;
  committings = 0;
  FieldRuleHooks refusing{};
  refusing.recordCommitting = [](RecordSet*) -> int16_t {
    ++committings;
    return kErrDiskFull;
  };
  SetFieldRuleHooks(&refusing);
  ASSERT_EQ(RecordSetLockCurrent(set, false), 0);
  ASSERT_EQ(Write(set, Ref(name_), "after"), 0);
  EXPECT_EQ(RecordSetUnlockCurrent(set), kErrDiskFull);
  SetFieldRuleHooks(previous);
  // The lock and the write do not call the hook; it runs once, when the edit ends.
  EXPECT_EQ(committings, 1);
  EXPECT_EQ(set->editCount, 0) << "the set left its edit";
  // The set is closed and a new one opened, so that the name is read from what was stored and not
  // from anything the old set still held.
  CloseRecordSet(&set);
  set = OpenAll();
  ASSERT_TRUE(RecordSetGoToKey(set, record.data()));
  EXPECT_EQ(Read(set, Ref(name_)), "after") << "the record's change was stored";
  CloseRecordSet(&set);
}

}  // namespace
}  // namespace tabulo::core

namespace tabulo::core {
namespace {

class NewRecords : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    name_ = MakeField("Name", kStandardField, kTextType);
    notes_ = MakeField("Notes", kStandardField, kTextType);
  }
  Bytes name_, notes_;
};

TEST_F(NewRecords, ADuplicateCopiesTheCurrentRecordsValuesIncludingLongOnes) {
  RecordSet* set = OpenAll();
  // 700 characters are more than one length byte can count (255 at most), so this value cannot be
  // stored in the short form and the duplicate has to copy a long one.
  std::string notes(700, 'n');
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  ASSERT_EQ(Write(set, Ref(name_), "original"), 0);
  ASSERT_EQ(Write(set, Ref(notes_), notes), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  Bytes original = KeyOf(set->currentKey);
  // The first flag asks for a copy of the current record and the second ends the edit at once, so
  // no unlock follows.
  ASSERT_EQ(RecordSetNewRecord(set, true, true), 0);
  EXPECT_NE(KeyOf(set->currentKey), original);
  EXPECT_EQ(set->editCount, 0) << "the end-edit flag committed it";
  EXPECT_EQ(Read(set, Ref(name_)), "original");
  EXPECT_EQ(Read(set, Ref(notes_)), notes);
  EXPECT_EQ(RecordSetGetPosition(set), 2);
  EXPECT_EQ(doc_.totalCount, 2u);
  EXPECT_EQ(notices_.notices.back().event, kPlugInRecordAdded);
  // Reverting a new record does nothing: its caller deletes it instead.
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  ASSERT_EQ(Write(set, Ref(name_), "new"), 0);
  EXPECT_EQ(RecordSetRevertCurrent(set), 0);
  EXPECT_EQ(Read(set, Ref(name_)), "new");
  // The mark must survive together with the value, so that the commit below still sees a change.
  EXPECT_NE(set->flags & kSetModified, 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
}

TEST_F(NewRecords, CreationWaitsForNoOneWhileAnotherUserCreates) {
  DocRecord otherUser = doc_;
  otherUser.firstRecordSet = nullptr;
  otherUser.userTag = 2;
  const uint8_t creationLock[] = {2, 1, 61};
  // The creation lock is one key for the whole file, not one per record. While another user holds
  // it, a new record is refused at once with kErrRecordInUse, and neither the record count nor the
  // set's edit count moves.
  ASSERT_TRUE(HostKeyLock(&otherUser, creationLock));
  RecordSet* set = OpenAll();
  EXPECT_EQ(RecordSetNewRecord(set, false, false), kErrRecordInUse);
  EXPECT_EQ(doc_.totalCount, 0u);
  EXPECT_EQ(set->editCount, 0);
  HostKeyUnlock(&otherUser, creationLock);
  EXPECT_EQ(RecordSetNewRecord(set, false, true), 0);
  EXPECT_EQ(doc_.totalCount, 1u);
  EXPECT_TRUE(HostKeyLock(&otherUser, creationLock)) << "the creation lock was given back";
  HostKeyUnlock(&otherUser, creationLock);
}

TEST_F(NewRecords, ARecordCreatedWithoutTheEditPrivilegeStaysEditableForItsCreator) {
  RecordSet* set = OpenAll();
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  ASSERT_EQ(Write(set, Ref(name_), "someone else's"), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  // The first record was made while editing was still allowed, so it is not noted as created here
  // and is now closed to changes. The next one is made without that privilege and stays open to
  // its creator even after its commit.
  doc_.privileges = 0x20;  // may create, may not edit
  EXPECT_EQ(Write(set, Ref(name_), "changed"), kErrMayNotModify);
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  ASSERT_EQ(Write(set, Ref(name_), "mine"), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  EXPECT_EQ(Write(set, Ref(name_), "still mine"), 0);
  EXPECT_EQ(Read(set, Ref(name_)), "still mine");
  // Back on the first record the write is refused again: the exception belongs to the one record
  // and does not open the whole set.
  ASSERT_TRUE(RecordSetGoToIndex(set, 1));
  EXPECT_EQ(Write(set, Ref(name_), "changed"), kErrMayNotModify);
  EXPECT_EQ(Read(set, Ref(name_)), "someone else's");
}

TEST_F(NewRecords, NewRecordsGoToTheEndOfTheFoundSetAndOtherPositionsStay) {
  RecordSet* found = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFoundSetListKey, false, &found));
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(RecordSetNewRecord(found, false, false), 0);
    ASSERT_EQ(RecordSetUnlockCurrent(found), 0);
    EXPECT_EQ(RecordSetGetPosition(found), i);
  }
  EXPECT_EQ(doc_.foundCount, 3u);
  EXPECT_EQ(doc_.totalCount, 3u);
  // A new record that nothing was written into is still stored.
  RecordSet* all = OpenAll();
  ASSERT_TRUE(RecordSetGoToIndex(all, 3));
  EXPECT_EQ(RecordSetLockCurrent(all, false), 0);
  EXPECT_EQ(RecordSetUnlockCurrent(all), 0);
  RecordSet* second = nullptr;
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 2, kFoundSetListKey, false, &second));
  // A set opened on a record without walking to it has no position yet.
  RecordSet* unknown = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, second->currentKey, kFoundSetListKey, false, &unknown));
  // A position of 0 means not known yet. Adding 1 to it when a record is created would turn it
  // into a wrong but valid-looking position.
  ASSERT_EQ(unknown->position, 0);
  // The set is moved to the first record so that the new one's position 4 comes from the end of
  // the list and not from the place where the set stood.
  ASSERT_TRUE(RecordSetGoToIndex(found, 1));
  ASSERT_EQ(RecordSetNewRecord(found, false, true), 0);
  EXPECT_EQ(RecordSetGetPosition(found), 4) << "ids grow: the new record is the list's last";
  EXPECT_EQ(RecordSetGetPosition(second), 2) << "records before it keep their positions";
  EXPECT_EQ(unknown->position, 0) << "an unknown position stays unknown, not 1";
  // Asking through the function works the position out: the set stands on the key taken from the
  // set at index 2, so the answer is 2 although the field held 0.
  EXPECT_EQ(RecordSetGetPosition(unknown), 2);
  CloseRecordSet(&unknown);
  ASSERT_TRUE(RecordSetGoToIndex(second, 4));
  EXPECT_EQ(KeyOf(second->currentKey), KeyOf(found->currentKey));
  CloseRecordSet(&second);
}

}  // namespace
}  // namespace tabulo::core
