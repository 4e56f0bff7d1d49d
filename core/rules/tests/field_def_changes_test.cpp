// Changing field definitions through the change journal: the bytes each
// kind of change records, changes taken back within one run, the record
// pass that removes, converts, indexes and computes values, the recovery of
// a journal found at opening, and deleting fields with their uses.
#include "rules/field_def_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "indexes/index_lookups.h"
#include "relations/relationships.h"
#include "rules/field_uses.h"
#include "sorting/sort_specs.h"
#include "calc_rules_fixture.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::Pascal;

// Fixture for the change journal tests: a standard text field, a standard number field and a
// record set over the document. The tests drive a run in a fixed order: BeginFieldDefChanges, then
// RecordFieldDefChange or DeleteFields, then ApplyFieldDefChanges, which works through the journal
// and leaves none behind.
class FieldDefChanges : public testing::CalcRulesTest {
 protected:
  void SetUp() override {
    CalcRulesTest::SetUp();
    text_ = MakeField("Text", kStandardField, kTextType);
    number_ = MakeField("Number", kStandardField, kNumberType);
    set_ = OpenAll();
  }
  void TearDown() override {
    // The record set and the relation table both belong to doc_, so they go before the base class
    // tears the document down.
    CloseRecordSet(&set_);
    UnloadRelationTable(&doc_);
    CalcRulesTest::TearDown();
  }

  // The field's definition with another kind and type.
  FieldInfo Changed(const Bytes& field, uint8_t kind, uint8_t type) {
    FieldInfo info;
    std::memcpy(info.fieldKey, field.data(), field.size());
    // Starts from the definition as it stands now, so kind and type are what differ unless a test
    // sets more. Recording a change rewrites the definition at once, so a second call in the same
    // run builds on the first change.
    info.definition = Definition(field);
    info.definition.storageKind = kind;
    info.definition.dataType = type;
    FieldDocument fields = FieldDocumentOf(&doc_);
    GetFieldEntryOptions(&fields, field.data(), &info.entryOptions);
    return info;
  }
  // The bytes 5 to 18 of the field's change record as "5 9 12" (set ones).
  std::string Bytes5To18(const Bytes& field) {
    uint8_t record[kFieldChangeRecordBytes];
    // Has to be read between recording and applying, because applying removes the journal that
    // holds the record.
    GetFieldChangeRecord(&doc_, field.data(), Definition(field), record);
    std::string set;
    // The position of a byte is its meaning, so the set positions are listed rather than their
    // values: a record with bytes 8 and 10 set gives "8 10". Both ends of the range are included.
    for (int byte = kChangeRemoveValues; byte <= kChangeDeleted; ++byte)
      if (record[byte]) set += (set.empty() ? "" : " ") + std::to_string(byte);
    return set;
  }
  std::vector<std::string> Column(const Bytes& field) {
    std::vector<std::string> values;
    // Record indexes start at 1 and the walk stops at the first index that has no record. It moves
    // set_, so a caller must go to its record again before reading a single value.
    for (int32_t i = 1; RecordSetGoToIndex(set_, i); ++i) values.push_back(Read(set_, Ref(field)));
    return values;
  }
  bool IndexFinds(const Bytes& field, const std::string& value) {
    // Borrows the uniqueness check as an index probe: a value reported as taken is one the index
    // holds for this field.
    return StoreValueIsUnique(doc_.mainSlot, Pascal(value).data(), field.data(), doc_.scratchSlot, nullptr) ==
           kValueIsTaken;
  }

  Bytes text_, number_;
  RecordSet* set_ = nullptr;
};

bool RunMarked(DocRecord* document) {
  uint8_t mark[kFieldChangeRecordBytes];
  // The mark of the run is kept under a key of its own, not that of a field, so there is no
  // definition to pass and an empty one stands in. The formula byte of that record serves as the
  // flag.
  GetFieldChangeRecord(document, KeyOfByte(0), TFieldDefinition{}, mark);
  return mark[kChangeFormula] != 0;
}

TEST_F(FieldDefChanges, EachChangeRecordsItsWork) {
  struct Row {
    const char* what;
    uint8_t kind, type;
    std::string bytes;  // of the field's own record
    bool marked;        // the run is marked as changing definitions
  };
  // Each from a standard text field.
  const Row rows[] = {
      {"to number: the text is converted", kStandardField, kNumberType, "8 10 12 14", false},
      {"to container: values and list entries go", kStandardField, kContainerType, "5 10 12 14 15 16", false},
      {"to a stored calculation: computed instead", kStoredCalculation, kTextType, "6 9 12 14", true},
      {"to a summary", kSummaryField, kTextType, "5 6 9 12 13 14 15", true},
      {"to an unstored calculation", kUnstoredCalculation, kTextType, "5 6 9 12 14", true},
      {"to a global", kGlobalField, kTextType, "5 12 14", true},
  };
  int n = 0;
  for (const Row& row : rows) {
    // A fresh field for each row keeps the work recorded for one change out of the next row's
    // bytes.
    Bytes field = MakeField("F" + std::to_string(++n), kStandardField, kTextType);
    ASSERT_TRUE(BeginFieldDefChanges(&doc_));
    EXPECT_EQ(RecordFieldDefChange(&doc_, Changed(field, row.kind, row.type)), 0);
    EXPECT_EQ(Bytes5To18(field), row.bytes) << row.what;
    EXPECT_EQ(RunMarked(&doc_), row.marked) << row.what;
    // Checked before applying: the definition is already the new one while the stored values still
    // wait for the record pass.
    EXPECT_EQ(Definition(field).storageKind, row.kind) << row.what;
    ASSERT_EQ(ApplyFieldDefChanges(&doc_), 0);
    EXPECT_FALSE(HasFieldChangeJournal(&doc_)) << row.what;
  }
}

TEST_F(FieldDefChanges, StampOptionsFollowTheNewType) {
  struct Row {
    const char* what;
    uint8_t from, to, stamp;
    uint16_t optionsAfter;
  };
  // The auto-enter option survives when the stamp still suits the new type: a creation time suits
  // a time field and a creation date a date field. A modification time does not suit a date field,
  // so the second row ends with no options.
  const Row rows[] = {
      {"a creation time stamp on a date field that becomes a time field", kDateType, kTimeType, 1,
       kAutoEnterStampOption},
      {"a modification time stamp on a time field that becomes a date field", kTimeType, kDateType, 3, 0},
      {"a creation date stamp on a text field that becomes a date field", kTextType, kDateType, 0,
       kAutoEnterStampOption},
  };
  for (const Row& row : rows) {
    FieldEntryOptions stamp{};
    stamp.stampKind = row.stamp;
    // Named within the longest field name: a longer name cannot be indexed.
    const std::string name = "Stamp " + std::to_string(&row - rows);
    Bytes field = RuleField(name, row.from, kAutoEnterStampOption, 0, stamp);
    ASSERT_TRUE(BeginFieldDefChanges(&doc_));
    EXPECT_EQ(RecordFieldDefChange(&doc_, Changed(field, kStandardField, row.to)), 0);
    EXPECT_EQ(Definition(field).optionFlags, row.optionsAfter) << row.what;
    ASSERT_EQ(ApplyFieldDefChanges(&doc_), 0);
  }
}

TEST_F(FieldDefChanges, AChangeTakenBackInTheSameRunLeavesTheRecordsAlone) {
  // The return is the witness. Conversion to number turns returns into blanks, so "a b" at the end
  // would show that a conversion had run.
  NewRecord(set_, {{&text_, "a\rb"}});
  ASSERT_TRUE(BeginFieldDefChanges(&doc_));
  EXPECT_EQ(RecordFieldDefChange(&doc_, Changed(text_, kStandardField, kNumberType)), 0);
  // The definition is text again, yet the bytes of the first change stay set. Applying therefore
  // cannot go by those bytes alone.
  EXPECT_EQ(RecordFieldDefChange(&doc_, Changed(text_, kStandardField, kTextType)), 0);
  EXPECT_EQ(Bytes5To18(text_), "8 10 12 14") << "the record keeps the first change's work until applied";
  ASSERT_EQ(ApplyFieldDefChanges(&doc_), 0);
  ASSERT_TRUE(RecordSetGoToIndex(set_, 1));
  EXPECT_EQ(Read(set_, Ref(text_)), "a\rb") << "no conversion ran";
}

TEST_F(FieldDefChanges, TheRecordPassConvertsIndexesAndComputes) {
  SetIndexOptions(text_, 1);
  const std::vector<std::string> texts = {"12", "7\r5", "", "300"};
  for (size_t i = 0; i < texts.size(); ++i)
    NewRecord(set_, {{&text_, texts[i]}, {&number_, std::to_string(i * 10)}});
  ASSERT_TRUE(BeginFieldDefChanges(&doc_));
  FieldInfo toNumber = Changed(text_, kStandardField, kNumberType);
  toNumber.definition.indexOptions = 1;
  EXPECT_EQ(RecordFieldDefChange(&doc_, toNumber), 0);
  FieldInfo computed = Changed(number_, kStoredCalculation, kNumberType);
  computed.hasFormula = true;
  // The formula reads the field converted in the same run, so its results depend on the text being
  // handled as a number.
  computed.formulaCode = Compile(number_, "Text + 1", false);
  EXPECT_EQ(RecordFieldDefChange(&doc_, computed), 0);
  ASSERT_EQ(ApplyFieldDefChanges(&doc_), 0);
  // Returns became blanks; the calculation replaced the numbers; the index
  // holds the values under the number type.
  std::vector<std::string> expectedTexts;
  for (std::string text : texts) {
    for (char& c : text)
      if (c == '\r') c = ' ';
    expectedTexts.push_back(text);
  }
  EXPECT_EQ(Column(text_), expectedTexts);
  // Numbers read out of text take its digits; an empty value stays empty
  // in arithmetic without the evaluation option.
  EXPECT_EQ(Column(number_), (std::vector<std::string>{"13", "76", "", "301"}));
  // "300.0" is found although "300" was stored, since the index now compares numbers, and "75"
  // finds the record whose text reads "7 5".
  for (const char* value : {"12", "300", "300.0", "75"}) EXPECT_TRUE(IndexFinds(text_, value)) << value;
  // 13 is a result in the other field, so finding it here would mean the two fields' values had
  // been mixed.
  EXPECT_FALSE(IndexFinds(text_, "13"));
}

TEST_F(FieldDefChanges, OpeningFinishesAJournalLeftBehind) {
  SetIndexOptions(text_, 1);
  for (const char* text : {"1", "2\r3"}) NewRecord(set_, {{&text_, text}, {&number_, "5"}});
  ASSERT_TRUE(BeginFieldDefChanges(&doc_));
  FieldInfo toNumber = Changed(text_, kStandardField, kNumberType);
  toNumber.definition.indexOptions = 1;
  EXPECT_EQ(RecordFieldDefChange(&doc_, toNumber), 0);
  EXPECT_EQ(RecordFieldDefChange(&doc_, Changed(number_, kGlobalField, kNumberType)), 0);
  // The run was cut off here: the definitions are new, the records old.
  ASSERT_TRUE(HasFieldChangeJournal(&doc_));
  // Takes nothing but the document: what is left to do has to come from the journal and the
  // definitions already written.
  ASSERT_EQ(FinishFieldDefChanges(&doc_), 0);
  EXPECT_FALSE(HasFieldChangeJournal(&doc_));
  EXPECT_EQ(Column(text_), (std::vector<std::string>{"1", "2 3"}));
  EXPECT_EQ(Column(number_), (std::vector<std::string>{"", ""})) << "the standard values of a global are removed";
  EXPECT_TRUE(IndexFinds(text_, "1"));
  EXPECT_TRUE(IndexFinds(text_, "23"));
  EXPECT_EQ(FinishFieldDefChanges(&doc_), 0) << "without a journal nothing happens";
}

// Records every alert and answers with `answer` (-1 leaves the code).
struct AlertLog {
  // The callback is a plain function with no argument for a test's own data, so log and answer are
  // static. They outlive a test, so each use clears the log and sets the answer first.
  static std::vector<int16_t> seen;
  static int16_t answer;
  static void Callback(FieldDocument*, const uint8_t*, int16_t* code, const uint8_t*) {
    // Logged before the answer replaces it, so the log shows what was asked, not what was replied.
    seen.push_back(*code);
    if (answer >= 0) *code = answer;
  }
};
std::vector<int16_t> AlertLog::seen;
int16_t AlertLog::answer = -1;

TEST_F(FieldDefChanges, DeletingFieldsAsksAboutTheirUses) {
  Bytes total = MakeField("Total", kStoredCalculation, kNumberType);
  SetFormula(total, "Number * 2");
  Bytes part = MakeField("Part", kStandardField, kNumberType);
  RelationRecord relation;
  std::memcpy(relation.matchHere, part.data(), part.size());
  std::memcpy(relation.matchRelated, number_.data(), number_.size());
  const uint8_t relationKey[2] = {1, 4};
  ASSERT_TRUE(SetRelationEntry(&doc_, relationKey, relation));
  struct Row {
    const char* what;
    std::vector<const Bytes*> fields;
    int16_t answer;
    std::vector<int16_t> alerts;
    int16_t code;
  };
  // A code left standing stops the deletion and is returned; 0 lets it go on. In the last row the
  // calculation using Number is deleted along with it, so no use is reported and one confirmation
  // covers both fields. That row comes last because the earlier ones need these fields to exist.
  const Row rows[] = {
      {"a field a calculation uses", {&number_}, -1, {kAlertFieldUsedByField}, kAlertFieldUsedByField},
      {"a relationship's match field", {&part}, -1, {kAlertFieldUsedByRelationship}, kAlertFieldUsedByRelationship},
      {"the confirmation refused", {&text_}, -1, {kAlertConfirmDelete}, kAlertConfirmDelete},
      {"a field with its only user", {&number_, &total}, 0, {kAlertConfirmDelete}, 0},
  };
  for (const Row& row : rows) {
    FieldKeySet keys;
    for (const Bytes* field : row.fields) keys.insert(std::string(field->begin(), field->end()));
    AlertLog::seen.clear();
    AlertLog::answer = row.answer;
    ASSERT_TRUE(BeginFieldDefChanges(&doc_));
    EXPECT_EQ(DeleteFields(&doc_, keys, &AlertLog::Callback), row.code) << row.what;
    EXPECT_EQ(AlertLog::seen, row.alerts) << row.what;
    // A refused deletion still leaves a run open, and applying it ends that run before the next
    // row begins one.
    ASSERT_EQ(ApplyFieldDefChanges(&doc_), 0);
  }
  FieldDocument fields = FieldDocumentOf(&doc_);
  uint8_t holder[kStoreKeyBytes];
  EXPECT_TRUE(IsFieldNameFree(&fields, Pascal("Total").data(), holder));
  EXPECT_FALSE(IsFieldNameFree(&fields, Pascal("Text").data(), holder));
  // Four fields were made and the last row removed Number and Total, which leaves Text and Part.
  EXPECT_EQ(GetFieldCount(&fields), 2);
}

TEST_F(FieldDefChanges, ADeletedFieldLeavesItsValuesFindRequestsAndSortOrders) {
  NewRecord(set_, {{&text_, "gone"}, {&number_, "4"}});
  // A find request on both fields and a sort order by both.
  StoreKey criterion;
  for (const Bytes* field : {&text_, &number_}) {
    KeyJoin4(criterion, KeyOfByte(6), KeyOfByte(5), KeyOfByte(1), field->data());
    EXPECT_EQ(StorePut(doc_.localSlot, criterion, Pascal("x").data()), 0);
  }
  std::vector<SortSpec> specs(2);
  std::memset(specs.data(), 0, sizeof(SortSpec) * 2);
  std::memcpy(specs[0].fieldKey, text_.data(), text_.size());
  std::memcpy(specs[1].fieldKey, number_.data(), number_.size());
  XHandle handle = _XNewHandle(XSize(sizeof(SortSpec) * 2));
  std::memcpy(*handle, specs.data(), sizeof(SortSpec) * 2);
  ASSERT_TRUE(WriteSortSpecs(handle, doc_.localSlot, KeyOfByte(10), nullptr));
  AlertLog::seen.clear();
  // 0 answers the confirmation with consent; with -1 the deletion would stop there.
  AlertLog::answer = 0;
  ASSERT_TRUE(BeginFieldDefChanges(&doc_));
  ASSERT_EQ(DeleteFields(&doc_, {std::string(text_.begin(), text_.end())}, &AlertLog::Callback), 0);
  ASSERT_EQ(ApplyFieldDefChanges(&doc_), 0);
  StoreKey dataKey;
  RecordDataKey(set_->currentKey, dataKey);
  StoreKey valueKey, path;
  ASSERT_TRUE(MakeFieldValueKey(nullptr, text_.data(), 1, valueKey));
  // The value is looked up by its path in the store, so the check does not lean on the definition
  // that was just deleted. The path starts from the current record, so set_ must still stand on
  // the one made above.
  KeyJoin2(path, dataKey, valueKey);
  EXPECT_FALSE(StoreKeyExists(doc_.mainSlot, path)) << "the value went with the field";
  EXPECT_EQ(Read(set_, Ref(number_)), "4");
  KeyJoin4(criterion, KeyOfByte(6), KeyOfByte(5), KeyOfByte(1), text_.data());
  EXPECT_FALSE(StoreKeyExists(doc_.localSlot, criterion));
  // The request on the other field has to survive, which shows that criteria are removed field by
  // field and not with the whole request.
  KeyJoin4(criterion, KeyOfByte(6), KeyOfByte(5), KeyOfByte(1), number_.data());
  EXPECT_TRUE(StoreKeyExists(doc_.localSlot, criterion));
  ASSERT_TRUE(ReadSortSpecs(doc_.localSlot, KeyOfByte(10), false, &handle));
  // Two specs were written and one must be left. The size is asserted first because the copy below
  // reads a full spec from the handle.
  ASSERT_EQ(XGetHandleSize(handle), XSize(sizeof(SortSpec)));
  SortSpec left;
  std::memcpy(&left, *handle, sizeof left);
  EXPECT_TRUE(KeyCompare(left.fieldKey, number_.data()));
  XDisposeHandle(handle);
}

}  // namespace
}  // namespace tabulo::core
