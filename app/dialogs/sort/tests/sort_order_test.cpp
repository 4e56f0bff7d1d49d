// The Sort Records dialog's rules over a real database file: moves and
// their refusals, summary entries locked last, directions, Clear, Clear
// All, the include-summaries box, how each button ends the dialog, the
// check of a stored order, the working copy that outlives a cancelled run,
// saving in list order byte by byte, FindSortOrderField, the sort of the
// shown records by it and back, and a script's kept order taken by its step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editing_fixture.h"
#include "indexes/index_work_records.h"
#include "records/sorted_list.h"
#include "records/store_probe.h"
#include "shown_records_order.h"
#include "sort_field_source.h"
#include "sort_order_editor.h"
#include "sort_order_store.h"
#include "sorting/found_set_sort.h"
#include "test_support.h"

namespace tabulo::sort_dialog {
namespace {

using namespace tabulo::core;
using testing::Bytes;

// A working copy that records what it was told.
class RecordedCopy : public WorkingCopy {
 public:
  // Only the kind of call and the entry number are recorded, so tests can check which changes
  // reached the copy and in what order, but not the specifications.
  void Put(const SortRow& row) override { calls.push_back("put " + std::to_string(row.number)); }
  void Remove(uint16_t number) override { calls.push_back("remove " + std::to_string(number)); }
  void RemoveAll() override { calls.push_back("remove all"); }
  std::vector<std::string> calls;
};

// The browse Sort command's editor over its working copy in the scratch file.
struct StoredEditor {
  // The comma expression fills the key before the copy is constructed from it. The editor then
  // gets the address of that copy, so a StoredEditor has to stay where it was built.
  explicit StoredEditor(DocRecord* document)
      : copy(document->scratchSlot, (WorkingCopyKey(false, work), work)),
        editor(kBrowseSortFlags, DocumentFieldFacts(document), &copy) {
    editor.Load(OpenWorkingCopy(document->scratchSlot, work, document->localSlot, kBrowseSortOrderKey));
  }
  // Members are initialised in the order declared, whatever the initialiser list says: the key,
  // then the copy that needs it, then the editor that needs the copy. Reordering these lines would
  // break the constructor.
  uint8_t work[16];
  StoredWorkingCopy copy;
  SortOrderEditor editor;
};

// Gives every test a field for each case the editor tells apart: two plain sortable fields, a
// container and a global that are refused, and two summary fields, so that the second can be
// refused because of the first.
class SortOrder : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    ASSERT_TRUE(InitIndexWorkRecords());  // the sort keys of field values
    name_ = MakeField("Name", kStandardField, kTextType);
    amount_ = MakeField("Amount", kStandardField, kNumberType);
    photo_ = MakeField("Photo", kStandardField, kContainerType);
    setting_ = MakeField("Setting", kGlobalField, kTextType);
    total_ = MakeField("Total", kSummaryField, kNumberType);
    count_ = MakeField("Count", kSummaryField, kNumberType);
  }
  void TearDown() override {
    // The work records go before the base fixture is taken down, the reverse of SetUp.
    DisposeIndexWorkRecords();
    EditingTest::TearDown();
  }
  // Describes each row as the field's name and its option bits in decimal. "Total/10" is 2 + 8, a
  // descending summary entry.
  std::vector<std::string> Names(const SortOrderEditor& editor) {
    std::vector<std::string> names;
    FieldDocument area = FieldDocumentOf(&doc_);
    for (const SortRow& row : editor.rows()) {
      uint8_t name[256] = {};
      StoreKey key;
      KeyCopy(key, row.spec.fieldKey);
      GetFieldName(&area, key, name);
      // The name comes back with its length in the first byte, so the text starts at name + 1.
      names.push_back(std::string(reinterpret_cast<char*>(name + 1), name[0]) + "/" +
                      std::to_string(row.spec.options));
    }
    return names;
  }
  struct Value {
    std::string name;
    std::string amount;
  };
  // A new record per value over a set on every record; null when one could
  // not be written.
  RecordSet* WriteRecords(const std::vector<Value>& values) {
    // The open set passes to the caller, who closes it. On a failure it is closed here and null is
    // returned, so the caller has nothing to release.
    RecordSet* set = OpenAll();
    for (const Value& v : values)
      if (set == nullptr || RecordSetNewRecord(set, false, false) != 0 || Write(set, Ref(name_), v.name) != 0 ||
          Write(set, Ref(amount_), v.amount) != 0 || RecordSetUnlockCurrent(set) != 0) {
        // The chain above stops at the first call that fails. ADD_FAILURE is used because a fatal
        // assertion needs a function that returns void.
        ADD_FAILURE() << "record " << v.name << " was not written";
        if (set != nullptr) CloseRecordSet(&set);
        return nullptr;
      }
    return set;
  }
  // Each field is held as its whole key, length byte first, so data() serves as a key and size()
  // bytes can be copied into a specification.
  Bytes name_, amount_, photo_, setting_, total_, count_;
  RecordedCopy copy_;
};

TEST_F(SortOrder, MovesAreCheckedAndSummaryEntriesStayLast) {
  SortOrderEditor editor(kBrowseSortFlags, DocumentFieldFacts(&doc_), &copy_);
  const uint8_t missing[3] = {2, 1, 99};
  struct Case {
    const uint8_t* field;
    uint8_t direction;
    int16_t alert;
  } cases[] = {
      {missing, kAscending, kNoSuchFieldAlert},
      {photo_.data(), kAscending, kUnsortableFieldAlert},
      {setting_.data(), kAscending, kUnsortableFieldAlert},
      {total_.data(), kDescending, 0},
      {count_.data(), kAscending, kSecondSummaryAlert},
      {name_.data(), kDescending, 0},
      {name_.data(), kAscending, kAlreadyInOrderAlert},
      {amount_.data(), kAscending, 0},
  };
  // The cases run on one editor and depend on their order: Count is refused because Total is
  // already in, and the second Name is refused although its direction differs.
  for (const Case& c : cases) EXPECT_EQ(editor.Move(nullptr, c.field, c.direction, nullptr, kLanguageOff), c.alert);
  // Each new entry takes the number after the last; normal fields land above the summary.
  EXPECT_EQ(Names(editor), (std::vector<std::string>{"Name/2", "Amount/1", "Total/10"}));
  // Of the eight moves only the three accepted ones reach the working copy; a refused move writes
  // nothing.
  EXPECT_EQ(copy_.calls, (std::vector<std::string>{"put 1", "put 2", "put 3"}));
  EXPECT_EQ(editor.summaryCount(), 1);
  editor.MoveRow(0, 5);  // a dragged row cannot pass the locked summary
  EXPECT_EQ(Names(editor), (std::vector<std::string>{"Amount/1", "Name/2", "Total/10"}));
  editor.IncludeSummaries(false);
  EXPECT_EQ(Names(editor), (std::vector<std::string>{"Amount/1", "Name/2"}));
  EXPECT_EQ(editor.summaryCount(), 0);
  // Total was the first field accepted, so its entry number is 1 although it stood last in the
  // list. The working copy is addressed by number, not by row index.
  EXPECT_EQ(copy_.calls.back(), "remove 1");
}

TEST_F(SortOrder, AFieldThePasswordHidesIsRefusedWith200) {
  // The access the program gives: Amount hidden, the rest shown.
  SetSortFieldAccess([this](DocRecord* table, const uint8_t* fieldKey) {
    // The comparison takes fieldKey[0] + 1 bytes, the length byte included, to match the form in
    // which amount_ is held.
    return !(table == &doc_ && Bytes(fieldKey, fieldKey + fieldKey[0] + 1) == amount_);
  });
  SortOrderEditor editor(kBrowseSortFlags, DocumentFieldFacts(&doc_), &copy_);
  EXPECT_EQ(editor.Move(nullptr, amount_.data(), kAscending, nullptr, kLanguageOff), kFieldNotAccessibleAlert);
  EXPECT_EQ(editor.Move(nullptr, name_.data(), kAscending, nullptr, kLanguageOff), 0);
  // The access function captures the fixture and is set outside the editor, so it is cleared
  // before the test ends. The same editor then accepts Amount, which shows that access is asked
  // anew for each move.
  SetSortFieldAccess(nullptr);
  EXPECT_EQ(editor.Move(nullptr, amount_.data(), kAscending, nullptr, kLanguageOff), 0);
  EXPECT_EQ(Names(editor), (std::vector<std::string>{"Name/1", "Amount/1"}));
}

TEST_F(SortOrder, DirectionsLanguagesAndEnabling) {
  SortOrderEditor editor(kBrowseSortFlags, DocumentFieldFacts(&doc_), &copy_);
  const uint8_t list[3] = {2, 1, 7}, other[3] = {2, 1, 8};
  ASSERT_EQ(editor.Move(nullptr, name_.data(), kByValueList, list, 3), 0);
  // The reference points into the editor's rows, so the checks below see every change made in
  // place. It must not be used once rows are added or removed, which is why ClearAll comes after
  // its last use.
  const SortSpec& spec = editor.rows()[0].spec;
  // Both choices are stored together: by value list is 4 and a given language 16, so the options
  // are 20.
  EXPECT_EQ(spec.options, kByValueList | kLanguageGiven);
  EXPECT_EQ(spec.sortByte, 3);
  EXPECT_EQ(testing::Hex(spec.valueListKey, 3), "020107");
  EXPECT_FALSE(editor.SetDirection(0, kByValueList, list)) << "nothing changed";
  // The direction is the same, but another value list alone counts as a change.
  EXPECT_TRUE(editor.SetDirection(0, kByValueList, other));
  EXPECT_TRUE(editor.SetDirection(0, kDescending, nullptr));
  EXPECT_EQ(spec.options, kDescending | kLanguageGiven);
  // Leaving the by-value-list direction also empties the value-list key, so no stale list is
  // stored with the entry.
  EXPECT_EQ(spec.valueListKey[0], 0);
  editor.SetLanguage(0, 0);
  EXPECT_EQ(spec.options, kDescending | kLanguageGiven) << "language 0 is a language of its own";
  EXPECT_EQ(spec.sortByte, 0);
  editor.SetLanguage(0, 56);
  EXPECT_EQ(spec.sortByte, 56);
  // Language 0 and no language both leave 0 in sortByte; only the kLanguageGiven bit tells them
  // apart.
  editor.SetLanguage(0, kLanguageOff);
  EXPECT_EQ(spec.options, kDescending);
  EXPECT_EQ(spec.sortByte, 0);

  // Enable works from the selection it is given, so the facts are made up here and need not belong
  // to a row of the order.
  Selection text{Selection::kEntry, FieldFacts{true, kStandardField, kTextType}, false};
  Enabling on = editor.Enable(text, kDescending, true);
  EXPECT_TRUE(on.sort && on.clearAll && on.moveOrClear && on.byValueList && on.languageBox && on.languagePopup);
  EXPECT_FALSE(on.valueListPopup);
  // With a row in the order the default is item 100; the last check of this test expects 101 once
  // the order is empty.
  EXPECT_EQ(on.defaultButton, 100);
  Selection summary{Selection::kField, FieldFacts{true, kSummaryField, kNumberType}, false};
  on = editor.Enable(summary, kByValueList, false);
  EXPECT_FALSE(on.byValueList || on.languageBox || on.valueListPopup);
  EXPECT_TRUE(on.directionFallsBack);
  // The portal's dialog has no Sort and keeps its default button; without directions nothing of them is enabled.
  SortOrderEditor portal(kPortalSortFlags | kNoDirection, DocumentFieldFacts(&doc_), &copy_);
  ASSERT_EQ(portal.Move(nullptr, amount_.data(), kDescending, nullptr, 4), 0);
  // Descending and language 4 were asked for, yet only the ascending bit is stored. The language
  // is dropped although kNoLanguage is not among these flags.
  EXPECT_EQ(portal.rows()[0].spec.options, kAscending) << "no direction choice: ascending, no language";
  on = portal.Enable(text, kAscending, true);
  EXPECT_FALSE(on.sort || on.ascending || on.languageBox);
  EXPECT_EQ(on.defaultButton, 0);
  editor.ClearAll();
  EXPECT_EQ(editor.Enable(Selection{}, kAscending, false).defaultButton, 101);
}

TEST_F(SortOrder, EndingsFollowTheButtonsAndTheFlags) {
  struct Case {
    uint8_t flags;
    std::vector<const Bytes*> fields;
    EndButton button;
    uint8_t before;
    Ending expected;
  };
  // The expected values are, in order: stays, alert, saves, result byte, result. With kNoCancel,
  // Cancel saves and returns kSortDialogDone; without it nothing is saved and the result is 2. An
  // order of summaries only keeps the dialog open, except for the portal's OK, which shows the
  // alert, saves and leaves the byte at the 2 it had.
  const std::vector<Case> cases = {
      {kBrowseSortFlags, {&total_}, EndButton::kSort, 0, {true, kOnlySummariesAlert, false, 0, 0}},
      {kBrowseSortFlags, {&name_}, EndButton::kSort, 0, {false, 0, true, kResultSort, kSortDialogDone}},
      {kBrowseSortFlags, {}, EndButton::kUnsort, 0, {false, 0, true, kResultUnsort, kSortDialogDone}},
      {kBrowseSortFlags, {&name_}, EndButton::kCancel, 1, {false, 0, true, kResultNothing, kSortDialogDone}},
      {0, {&name_}, EndButton::kCancel, 1, {false, 0, false, kResultNothing, 2}},
      {0, {&total_}, EndButton::kCancel, 1, {true, kOnlySummariesAlert, false, 0, 0}},
      {kPortalSortFlags, {}, EndButton::kOK, 0, {false, 0, true, kResultUnsort, kSortDialogDone}},
      {kPortalSortFlags, {&name_, &total_}, EndButton::kOK, 0, {false, 0, true, kResultSort, kSortDialogDone}},
      {kPortalSortFlags, {&total_}, EndButton::kOK, 2, {false, kOnlySummariesAlert, true, 2, kSortDialogDone}},
      {kPortalSortFlags, {&name_}, EndButton::kCancel, 0, {false, 0, false, kResultSort, 2}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SortOrderEditor editor(c.flags, DocumentFieldFacts(&doc_), &copy_);
    // A move refused here would make the case test another order than the table says, so it ends
    // the test.
    for (const Bytes* field : c.fields) ASSERT_EQ(editor.Move(nullptr, field->data(), kAscending, nullptr, kLanguageOff), 0);
    Ending got = editor.End(c.button, c.before);
    EXPECT_EQ(got.stays, c.expected.stays) << i;
    EXPECT_EQ(got.alert, c.expected.alert) << i;
    EXPECT_EQ(got.saves, c.expected.saves) << i;
    // A dialog that stays open hands no result to its caller, so the 0 the table gives for those
    // cases is not compared.
    if (!got.stays) {
      EXPECT_EQ(got.resultByte, c.expected.resultByte) << i;
    }
    EXPECT_EQ(got.result, c.expected.result) << i;
  }
}

TEST_F(SortOrder, CheckingAStoredOrderRepairsSummaryFlagsAndReportsBadEntries) {
  // The rest of the specification stays zero, which means an empty relationship and no value list.
  auto spec = [](const Bytes& field, uint8_t options) {
    SortSpec s{};
    s.options = options;
    std::memcpy(s.fieldKey, field.data(), field.size());
    return s;
  };
  const uint8_t missing[3] = {2, 1, 99};
  SortSpec gone{};
  std::memcpy(gone.fieldKey, missing, 3);
  // `options` holds the flags expected after the check. By value list on a summary, 4 + 8 = 12,
  // becomes 9, ascending and summary; Name stored as 2 + 8 = 10 loses the summary bit and becomes
  // 2. In the third case both summary entries get their flag although the order is refused, so the
  // repair does not depend on the order being valid.
  struct Case {
    std::vector<SortSpec> specs;
    bool valid;
    int16_t alert;
    std::vector<uint8_t> options;
  } cases[] = {
      {{spec(name_, kAscending), spec(total_, kAscending)}, true, 0, {kAscending, kAscending | kSummaryEntry}},
      {{spec(total_, kByValueList | kSummaryEntry)}, false, kOnlySummariesAlert, {kAscending | kSummaryEntry}},
      {{spec(name_, kDescending | kSummaryEntry), spec(total_, 1), spec(count_, 1)}, false, kSecondSummaryAlert,
       {kDescending, kAscending | kSummaryEntry, kAscending | kSummaryEntry}},
      {{gone, spec(photo_, 1), spec(amount_, 2)}, false, kBadStoredOrderAlert, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    RecordedCopy copy;
    SortOrderEditor editor(kBrowseSortFlags, DocumentFieldFacts(&doc_), &copy);
    std::vector<SortRow> rows;
    // The size is read before the row is added, so the entries are numbered 1, 2, 3.
    for (const SortSpec& s : c.specs) rows.push_back(SortRow{uint16_t(rows.size() + 1), s});
    editor.Load(rows);
    // The start value is no alert code, so a 0 found afterwards was written by Check.
    int16_t alert = -1;
    EXPECT_EQ(editor.Check(&alert), c.valid);
    EXPECT_EQ(alert, c.alert);
    std::vector<uint8_t> options;
    for (const SortRow& row : editor.rows()) options.push_back(row.spec.options);
    EXPECT_EQ(options, c.options);
  }
}

TEST_F(SortOrder, TheWorkingCopyOutlivesACancelAndSavingWritesTheListOrder) {
  uint8_t work[16];
  WorkingCopyKey(false, work);
  // The first byte is the length 6; then each part follows with its own length: 01 F0 is 240, 01
  // 0A is 10, 01 FB is 251.
  EXPECT_EQ(testing::Hex(work, work[0] + 1), "0601F0010A01FB");
  WorkingCopyKey(true, work);
  EXPECT_EQ(testing::Hex(work, work[0] + 1), "0601F0010A010A");
  WorkingCopyKey(false, work);
  {
    // Leaving this block without SaveWorkingCopy is the cancelled run. Each move was written to
    // the scratch file as it was made, so the rows outlast the editor: Name as 1, Total as 2,
    // Amount as 3.
    StoredEditor opened(&doc_);
    SortOrderEditor& editor = opened.editor;
    ASSERT_EQ(editor.Move(nullptr, name_.data(), kAscending, nullptr, kLanguageOff), 0);
    ASSERT_EQ(editor.Move(nullptr, total_.data(), kAscending, nullptr, kLanguageOff), 0);
    ASSERT_EQ(editor.Move(nullptr, amount_.data(), kDescending, nullptr, kLanguageOff), 0);
    // Cancelled: nothing saved.
  }
  EXPECT_TRUE(ReadSortRows(doc_.localSlot, kBrowseSortOrderKey).empty());
  // The copy exists by now, so this editor opens with the rows of the cancelled run and not with
  // the document's empty order.
  StoredEditor opened(&doc_);
  SortOrderEditor& editor = opened.editor;
  // The working copy reads back in key order; its rows keep their numbers.
  ASSERT_EQ(editor.rows().size(), 3u);
  EXPECT_EQ(editor.rows()[2].number, 3);
  // Key order puts Total before Amount, so the rows are loaded again with the summary last. The
  // braced list copies them before the editor's own rows are replaced.
  editor.Load({editor.rows()[0], editor.rows()[2], editor.rows()[1]});
  // Dropping Name leaves Amount with number 3 and Total with number 2, so the entries 1 and 2
  // checked below can only come from renumbering in list order.
  editor.Clear(0);
  ASSERT_EQ(SaveWorkingCopy(editor.rows(), doc_.scratchSlot, work, doc_.localSlot, kBrowseSortOrderKey), 0);
  EXPECT_FALSE(PathExists(doc_.scratchSlot, work));
  // Amount descending as entry 1, Total as entry 2: 15 bytes each (no value list).
  auto stored = [&](uint16_t number) {
    StoreKey key, entry;
    KeyJoin2(key, kBrowseSortOrderKey, KeyFromNumber(entry, number));
    uint8_t bytes[kMaxStoreData];
    uint16_t length = 0;
    return StoreGetData(doc_.localSlot, key, bytes, &length) ? testing::Hex(bytes, length) : "missing";
  };
  // Byte 0 is the sort byte, byte 1 the options, and the field key starts at byte 2. The zeros
  // after it stand for the empty relationship and value-list keys.
  auto expected = [](uint8_t options, const Bytes& field) {
    uint8_t bytes[15] = {0, options};
    std::memcpy(bytes + 2, field.data(), field.size());
    return testing::Hex(bytes, 15);
  };
  EXPECT_EQ(stored(1), expected(kDescending, amount_));
  EXPECT_EQ(stored(2), expected(kAscending | kSummaryEntry, total_));
  EXPECT_EQ(stored(3), "missing");
  EXPECT_TRUE(FindSortOrderField(doc_.localSlot, nullptr, total_.data(), false));
  EXPECT_FALSE(FindSortOrderField(doc_.localSlot, nullptr, name_.data(), false));
  EXPECT_TRUE(FindSortOrderField(doc_.localSlot, nullptr, amount_.data(), true));
  EXPECT_EQ(stored(1), "missing");
  // Removal does not renumber: Total stays entry 2 after entry 1 is gone.
  EXPECT_EQ(stored(2), expected(kAscending | kSummaryEntry, total_));
}

TEST_F(SortOrder, TheShownRecordsAreSortedAndUnsortedByTheSavedOrder) {
  // The amounts 12, 3 and 7 each occur twice, so Amount alone does not settle the order and Name
  // is needed as well. The names are all different, so they identify the records after the unsort.
  const std::vector<Value> values = {{"pear", "12"}, {"apple", "3"}, {"fig", "12"}, {"kiwi", "7"}, {"date", "3"},
                                     {"lime", "40"}, {"plum", "7"}};
  RecordSet* set = WriteRecords(values);
  ASSERT_NE(set, nullptr);
  // Amount descending, then Name ascending.
  StoredEditor opened(&doc_);
  SortOrderEditor& editor = opened.editor;
  ASSERT_EQ(editor.Move(nullptr, amount_.data(), kDescending, nullptr, kLanguageOff), 0);
  ASSERT_EQ(editor.Move(nullptr, name_.data(), kAscending, nullptr, kLanguageOff), 0);
  Ending ending = editor.End(EndButton::kSort, 0);
  ASSERT_TRUE(ending.saves);
  // End only reports what is to happen; the caller saves. That must come before ApplySortResult,
  // which is given no rows and works from the stored order.
  ASSERT_EQ(SaveWorkingCopy(editor.rows(), doc_.scratchSlot, opened.work, doc_.localSlot, kBrowseSortOrderKey), 0);
  ASSERT_EQ(ApplySortResult(&doc_, set, ending.resultByte), 0);

  // The sorted copy holds every record and the set walks it; the order of
  // the walk against the values is what the program's display test reads.
  EXPECT_EQ(doc_.mainRecordSet, set);
  EXPECT_EQ(doc_.sortState, kSorted);
  EXPECT_EQ(SortedListCount(kSortedFoundSetKey, doc_.stateSlot), values.size());
  EXPECT_EQ(RecordSetCount(set), values.size());
  EXPECT_EQ(ApplySortResult(&doc_, set, kResultNothing), 0);
  EXPECT_EQ(doc_.sortState, kSorted) << "nothing to do";
  ASSERT_EQ(ApplySortResult(&doc_, set, kResultUnsort), 0);
  EXPECT_EQ(doc_.sortState, kNotSorted);
  EXPECT_FALSE(PathExists(doc_.stateSlot, kSortedFoundSetKey));
  std::vector<std::string> stored, shown;
  for (const Value& v : values) stored.push_back(v.name);
  // Record positions count from 1. After the unsort the walk must give the records in the order
  // they were written.
  for (int32_t i = 1; i <= int32_t(RecordSetCount(set)); ++i) {
    EXPECT_TRUE(RecordSetGoToIndex(set, i));
    shown.push_back(Read(set, Ref(name_)));
  }
  EXPECT_EQ(shown, stored);
  CloseRecordSet(&set);
}

// A sort step restoring its script's settings: the order kept with the
// script replaces the document's own and the cancelled run's working copy,
// and the sort reads it.
TEST_F(SortOrder, AScriptsKeptOrderReplacesTheDocumentsAndIsWhatTheSortReads) {
  const std::vector<Value> values = {{"pear", "12"}, {"apple", "3"}, {"fig", "12"}, {"kiwi", "7"}, {"date", "3"}};
  RecordSet* set = WriteRecords(values);
  ASSERT_NE(set, nullptr);
  auto row = [](uint16_t number, uint8_t options, const Bytes& field) {
    SortRow made;
    made.number = number;
    made.spec.options = options;
    std::memcpy(made.spec.fieldKey, field.data(), field.size());
    return made;
  };
  // Lists each entry as its number and raw bytes in hex, so comparing two results compares
  // numbering and content at once.
  auto stored = [](int16_t slot, const uint8_t* listKey) {
    std::vector<std::string> entries;
    for (const SortRow& entry : ReadSortRows(slot, listKey)) {
      StoreKey key, number;
      KeyJoin2(key, listKey, KeyFromNumber(number, entry.number));
      uint8_t bytes[kMaxStoreData];
      uint16_t length = 0;
      EXPECT_TRUE(StoreGetData(slot, key, bytes, &length));
      entries.push_back(std::to_string(entry.number) + ":" + testing::Hex(bytes, length));
    }
    return entries;
  };
  // The script keeps Amount descending, then Name ascending.
  const uint8_t scriptId[] = {2, 1, 7}, otherScript[] = {2, 1, 8}, noScript[] = {0};
  StoreKey kept;
  KeptSortOrderKey(scriptId, kept);
  // The script id adds its bytes 01 07 without its own length byte, giving 2 + 2 + 2 + 2 = 8 bytes
  // after the length.
  EXPECT_EQ(testing::Hex(kept, kept[0] + 1), "08011101050107010A");
  ASSERT_EQ(PutSortRow(doc_.mainSlot, kept, row(1, kDescending, amount_)), 0);
  ASSERT_EQ(PutSortRow(doc_.mainSlot, kept, row(2, kAscending, name_)), 0);
  // The document's own order is Name descending, and a cancelled run left
  // a working copy of it.
  ASSERT_EQ(PutSortRow(doc_.localSlot, kBrowseSortOrderKey, row(1, kDescending, name_)), 0);
  const std::vector<std::string> own = stored(doc_.localSlot, kBrowseSortOrderKey);
  uint8_t work[16];
  WorkingCopyKey(false, work);
  // Called for its effect only: it fills the scratch file from the document's order, as a run that
  // was then cancelled would.
  OpenWorkingCopy(doc_.scratchSlot, work, doc_.localSlot, kBrowseSortOrderKey);
  ASSERT_TRUE(PathExists(doc_.scratchSlot, work));

  // Scripts that keep no order change nothing.
  for (const uint8_t* id : {otherScript, noScript}) {
    EXPECT_FALSE(RestoreKeptSortOrder(doc_.mainSlot, id, doc_.localSlot, kBrowseSortOrderKey, doc_.scratchSlot, work));
    EXPECT_EQ(stored(doc_.localSlot, kBrowseSortOrderKey), own);
    EXPECT_TRUE(PathExists(doc_.scratchSlot, work));
  }
  ASSERT_TRUE(RestoreKeptSortOrder(doc_.mainSlot, scriptId, doc_.localSlot, kBrowseSortOrderKey, doc_.scratchSlot,
                                   work));
  EXPECT_EQ(stored(doc_.localSlot, kBrowseSortOrderKey), stored(doc_.mainSlot, kept));
  EXPECT_EQ(stored(doc_.localSlot, kBrowseSortOrderKey).size(), 2u);
  // Had the working copy stayed, the next OpenWorkingCopy would have kept it and shown the old
  // order in place of the restored one.
  EXPECT_FALSE(PathExists(doc_.scratchSlot, work));
  EXPECT_EQ(stored(doc_.mainSlot, kept).size(), 2u) << "the script keeps its copy";

  // What the sort then reads: Amount descending, then Name ascending.
  const std::vector<SortSpec> specs = ReadSortOrder(doc_.localSlot, kBrowseSortOrderKey);
  ASSERT_EQ(specs.size(), 2u);
  EXPECT_EQ(testing::Hex(specs[0].fieldKey, specs[0].fieldKey[0] + 1), testing::Hex(amount_.data(), amount_.size()));
  EXPECT_EQ(specs[0].options, kDescending);
  EXPECT_EQ(testing::Hex(specs[1].fieldKey, specs[1].fieldKey[0] + 1), testing::Hex(name_.data(), name_.size()));
  EXPECT_EQ(specs[1].options, kAscending);
  // No editor takes part here: the result byte is given directly, and the sort works from the
  // restored order alone.
  ASSERT_EQ(ApplySortResult(&doc_, set, kResultSort), 0);
  EXPECT_EQ(doc_.sortState, kSorted);
  EXPECT_EQ(SortedListCount(kSortedFoundSetKey, doc_.stateSlot), values.size());
  CloseRecordSet(&set);
}

}  // namespace
}  // namespace tabulo::sort_dialog
