// The field rules inside the core's own record paths: a new record gets its
// creation values, a changed one its modification values on commit, a
// stored calculation and a lookup follow the fields they depend on inside
// the same edit (and a revert takes them back), entered values are
// converted and validated before they are stored, and a commit is refused
// while a required field is empty.
#include "rules/field_dependents.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/value_check.h"
#include "fields/field_options.h"
#include "relations/relationships.h"
#include "rules/auto_enter.h"
#include "rules/dependency_store.h"
#include "rules/field_rules.h"
#include "rules/lookups.h"
#include "calc_rules_fixture.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::Pascal;

class FieldDependents : public testing::CalcRulesTest {
 protected:
  void SetUp() override {
    CalcRulesTest::SetUp();
    FieldDocument fields = FieldDocumentOf(&doc_);
    code_ = MakeField("Code", kStandardField, kNumberType);
    price_ = MakeField("Price", kStandardField, kNumberType);
    quantity_ = MakeField("Quantity", kStandardField, kNumberType);
    total_ = MakeField("Total", kStoredCalculation, kNumberType);
    SetFormula(total_, "Price * Quantity");
    twice_ = MakeField("Twice", kStoredCalculation, kNumberType);
    SetFormula(twice_, "Total * 2");
    part_ = MakeField("Part", kStandardField, kNumberType);
    cost_ = RuleField("Cost", kNumberType, kLookupOption, 0);
    FieldEntryOptions byOne{};
    byOne.number16 = 1;
    serial_ = RuleField("Serial", kTextType, kAutoEnterSerialOption, 0, byOne);
    EXPECT_EQ(PutFieldSerialNext(&fields, serial_.data(), Pascal("7").data()), 0);
    FieldEntryOptions modifierStamp{};
    modifierStamp.stampKind = kStampModifierName;
    modifier_ = RuleField("Modifier", kTextType, kAutoEnterStampOption, 0, modifierStamp);
    label_ = RuleField("Label", kTextType, kAutoEnterFormulaOption, 0);
    SetFormula(label_, "\"no \" & Serial", false);
    carried_ = RuleField("Carried", kTextType, kAutoEnterLastRecordOption, 0);
    required_ = RuleField("Required", kTextType, 0, kNotEmptyValidation);
    when_ = MakeField("When", kStandardField, kDateType);
    RelationRecord relation;
    std::memcpy(relation.matchHere, part_.data(), part_.size());
    std::memcpy(relation.matchRelated, code_.data(), code_.size());
    ASSERT_TRUE(SetRelationEntry(&doc_, relationKey_, relation));
    LookupSettings settings;
    std::memcpy(settings.sourceField, price_.data(), price_.size());
    std::memcpy(settings.relationKey, relationKey_, sizeof relationKey_);
    uint8_t record[kLookupRecordBytes];
    LookupSettingsToRecord(settings, record);
    EXPECT_EQ(PutFieldLookupOptions(&fields, cost_.data(), record, Pascal("").data()), 0);
    ASSERT_TRUE(RebuildDependencyLists(&doc_));
    InstallFieldRules(Pascal("ann").data());
    set_ = OpenAll();
  }
  void TearDown() override {
    CloseRecordSet(&set_);
    RemoveFieldRules();
    UnloadRelationTable(&doc_);
    CalcRulesTest::TearDown();
  }

  // A new record with its required field filled, committed.
  void Committed(const std::vector<std::pair<const Bytes*, std::string>>& values) {
    ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
    for (const auto& [field, text] : values) ASSERT_EQ(Write(set_, Ref(*field), text), 0);
    ASSERT_EQ(Write(set_, Ref(required_), "x"), 0);
    ASSERT_EQ(CommitCurrentRecord(set_, FieldErrorHandler{}), 0);
  }

  // Enters text as a user does: converted and validated before it is stored.
  int16_t Enter(const Bytes& field, const std::string& text) { return Write(set_, Ref(field), text, true); }

  const uint8_t relationKey_[3] = {2, 1, 7};
  Bytes code_, price_, quantity_, total_, twice_, part_, cost_, serial_, modifier_, label_, carried_, required_, when_;
  RecordSet* set_ = nullptr;
};

TEST_F(FieldDependents, StoredCalculationsFollowTheirFieldsInsideTheEdit) {
  const std::pair<int, int> rows[] = {{3, 4}, {12, 0}, {-5, 7}, {250, 40}};
  for (const auto& [price, quantity] : rows) {
    ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
    ASSERT_EQ(Write(set_, Ref(price_), std::to_string(price)), 0);
    ASSERT_EQ(Write(set_, Ref(quantity_), std::to_string(quantity)), 0);
    // The chain: Twice follows Total, which follows Price and Quantity.
    EXPECT_EQ(Read(set_, Ref(total_)), std::to_string(price * quantity));
    EXPECT_EQ(Read(set_, Ref(twice_)), std::to_string(price * quantity * 2));
    ASSERT_EQ(Write(set_, Ref(required_), "x"), 0);
    ASSERT_EQ(CommitCurrentRecord(set_, FieldErrorHandler{}), 0);
    EXPECT_EQ(Read(set_, Ref(twice_)), std::to_string(price * quantity * 2));
  }
  // A change that is reverted takes the calculations back with it.
  ASSERT_EQ(RecordSetLockCurrent(set_, false), 0);
  ASSERT_EQ(Write(set_, Ref(price_), "1"), 0);
  EXPECT_EQ(Read(set_, Ref(total_)), "40");
  ASSERT_EQ(RecordSetRevertCurrent(set_), 0);
  EXPECT_EQ(Read(set_, Ref(total_)), std::to_string(250 * 40));
}

TEST_F(FieldDependents, ANewRecordGetsItsCreationValuesAndAChangeItsModifier) {
  Committed({{&carried_, "kept"}});
  EXPECT_EQ(Read(set_, Ref(serial_)), "7");
  EXPECT_EQ(Read(set_, Ref(modifier_)), "ann");
  EXPECT_EQ(Read(set_, Ref(label_)), "no 7") << "an auto-entered calculation of an empty field";
  Committed({});
  EXPECT_EQ(Read(set_, Ref(serial_)), "8");
  EXPECT_EQ(Read(set_, Ref(label_)), "no 8");
  EXPECT_EQ(Read(set_, Ref(carried_)), "kept") << "the value of the record last entered";
  InstallFieldRules(Pascal("bo").data());
  ASSERT_EQ(RecordSetLockCurrent(set_, false), 0);
  ASSERT_EQ(Write(set_, Ref(price_), "3"), 0);
  ASSERT_EQ(CommitCurrentRecord(set_, FieldErrorHandler{}), 0);
  EXPECT_EQ(Read(set_, Ref(modifier_)), "bo");
  EXPECT_EQ(Read(set_, Ref(serial_)), "8") << "a change takes no serial";
  EXPECT_EQ(Read(set_, Ref(label_)), "no 8") << "an auto-entered calculation keeps a value";
}

TEST_F(FieldDependents, ALookupRunsWhenItsMatchFieldChanges) {
  for (const auto& [code, price] : {std::pair{"10", "1.5"}, {"20", "2.5"}}) Committed({{&code_, code}, {&price_, price}});
  const std::pair<const char*, const char*> rows[] = {{"20", "2.5"}, {"10", "1.5"}, {"15", "1.5"}, {"20", "2.5"}};
  ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
  for (const auto& [part, cost] : rows) {
    ASSERT_EQ(Write(set_, Ref(part_), part), 0);
    // No match keeps the value the last lookup copied.
    EXPECT_EQ(Read(set_, Ref(cost_)), cost) << part;
  }
  ASSERT_EQ(Write(set_, Ref(required_), "x"), 0);
  ASSERT_EQ(CommitCurrentRecord(set_, FieldErrorHandler{}), 0);
}

TEST_F(FieldDependents, EnteredValuesAreConvertedAndValidatedBeforeTheyAreStored) {
  ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
  EXPECT_EQ(Enter(when_, "2/30/2026"), 500);
  EXPECT_EQ(Read(set_, Ref(when_)), "");
  EXPECT_EQ(Enter(when_, "3-7-2026"), 0);
  EXPECT_EQ(Read(set_, Ref(when_)), "3/7/2026");
  // The record cannot be left while its required field is empty; a callback
  // that reverts the field lets it go.
  EXPECT_EQ(CommitCurrentRecord(set_, FieldErrorHandler{}), kAlertValueRequired);
  EXPECT_EQ(set_->editCount, 1);
  ASSERT_EQ(Enter(required_, "now"), 0);
  EXPECT_EQ(CommitCurrentRecord(set_, FieldErrorHandler{}), 0);
  EXPECT_EQ(set_->editCount, 0);
}

// A field keeping dates as typed stores the text the user typed once it is
// a date (the file's form is not forced on it); a text that is no date is
// still refused, and a date from a file of other formats still takes this
// file's form, or it would be read by the wrong order.
TEST_F(FieldDependents, ADateFieldKeepingDatesAsTypedStoresTheTypedText) {
  const Bytes kept = RuleField("Kept", kDateType, kKeepDatesAsTypedOption, 0);
  ASSERT_TRUE(KeepsDatesAsTyped(Ref(kept).definition));
  ASSERT_FALSE(KeepsDatesAsTyped(Ref(when_).definition));
  struct Case {
    const Bytes* field;
    std::string typed;
    int16_t code;
    std::string stored;
  };
  const Case cases[] = {
      {&kept, "3/4/99", 0, "3/4/99"},          {&kept, "3-7-26", 0, "3-7-26"},
      {&kept, "2/30/99", kAlertBadDate, ""},   {&kept, "31.12.1999", kAlertBadDate, ""},
      {&when_, "3-7-2026", 0, "3/7/2026"},     {&when_, "03/04/1999", 0, "3/4/1999"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
    EXPECT_EQ(Enter(*c.field, c.typed), c.code) << c.typed;
    EXPECT_EQ(Read(set_, Ref(*c.field)), c.stored) << c.typed;
    EXPECT_EQ(RecordSetRevertCurrent(set_), 0);
  }
  // Without a year the date is the current year's: the typed text stays, a
  // field in the file's form gets the year written out.
  ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
  ASSERT_EQ(Enter(kept, "3/4"), 0);
  EXPECT_EQ(Read(set_, Ref(kept)), "3/4");
  ASSERT_EQ(Enter(when_, "3/4"), 0);
  EXPECT_EQ(Read(set_, Ref(when_)).rfind("3/4/", 0), 0u);
  EXPECT_EQ(Read(set_, Ref(when_)).size(), 8u);
  // From another file, whose dates run day first, the date is turned round.
  TFileFormatRec european = format_;
  european.dateOrder = kDateOrderDayMonthYear;
  european.dateSeparator = '.';
  DocRecord other = doc_;
  other.formats = &european;
  const std::string text = "31.12.1999";
  FieldRef reference = Ref(kept);
  uint8_t buffer[kShortValueBytes];
  FieldValue value;
  FieldValueInit(&value, buffer, nullptr, 0);
  FieldValueSetBytes(&value, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
  value.document = &other;
  EXPECT_EQ(SetFieldValueFromBuffer(set_, &reference, &value, false, nullptr), 0);
  FieldValueDispose(&value);
  EXPECT_EQ(Read(set_, Ref(kept)), "12/31/1999");
  EXPECT_EQ(RecordSetRevertCurrent(set_), 0);
}

}  // namespace
}  // namespace tabulo::core
