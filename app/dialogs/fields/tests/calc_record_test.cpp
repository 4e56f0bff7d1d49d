// The calculation editor's record over a real file: a calculation field
// created with its formula and read back (text and code), the same code
// typed with other spacing counting as no change, an error on the third
// line whose span maps to the edit control's positions, the text and edit
// positions, the selection an insertion leaves and the length limit, a
// result type a summary of the field cannot take; and
// a global field's type change checks and the summary field rules.
#include <gtest/gtest.h>

#include <string>

// The fixture first: the system headers the resources need define "pascal".
#include "editing_fixture.h"

#include "calc_compiler.h"
#include "calc_formula_record.h"
#include "calc_record_source.h"
#include "calc_test_resources.h"
#include "field_definer.h"
#include "field_edit_record.h"
#include "field_list_model.h"
#include "relations/relationships.h"
#include "rules/dependency_store.h"
#include "sorting/summary_values.h"

namespace tabulo::fields_dialog {
namespace {

using namespace tabulo::core;

TEST(CalcText, EditPositionsDoubleLineBreaks) {
  const std::string text = "a\rbc\r\rd";
  const std::string edit = EditTextOf(text);
  EXPECT_EQ(edit, "a\r\nbc\r\n\r\nd");
  EXPECT_EQ(TextOfEdit(edit), text);
  EXPECT_EQ(TextOfEdit("x\ny"), "x\ry");
  // Every text position lands on the same character in the edit's text.
  for (int32_t position = 0; position <= int32_t(text.size()); ++position) {
    int32_t editPosition = EditPositionOf(text, position);
    EXPECT_EQ(TextPositionOf(edit, editPosition), position) << position;
    if (position < int32_t(text.size())) {
      EXPECT_EQ(edit[size_t(editPosition)], text[size_t(position)]) << position;
    }
  }
  EXPECT_EQ(EditPositionOf(text, -1), -1);
}

TEST(CalcText, InsertionSelectsTheArguments) {
  struct Row {
    std::string inserted;
    int32_t start, end;
  } rows[] = {{"Abs (number)", 5, 11}, {"Left (text, number)", 6, 18}, {"Pi", 2, 2}, {" & ", 3, 3}, {"()", 1, 1}};
  for (const Row& row : rows) {
    int32_t start = -1, end = -1;
    InsertedSelection(row.inserted, &start, &end);
    EXPECT_EQ(start, row.start) << row.inserted;
    EXPECT_EQ(end, row.end) << row.inserted;
  }
  std::string full(kMaxFormulaLength, 'x');
  EXPECT_FALSE(InsertionFits(full, "y", 0));
  EXPECT_TRUE(InsertionFits(full, "y", 1));
  EXPECT_TRUE(InsertionFits(full.substr(1), "y", 0));
}

class CalcRecord : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    ASSERT_TRUE(core::testing::UseCalcResources());
    ASSERT_TRUE(BeginDefiningFields(&doc_));
    ASSERT_EQ(CreateFieldOfRadio(&doc_, "Qty", 1, kNumberType, nullptr, &qty_), 0);
  }
  // The checks of uses load the document's relationship table.
  void TearDown() override {
    UnloadRelationTable(&doc_);
    EditingTest::TearDown();
  }
  CalcFormulaRecord NewCalc(const std::string& name, const std::string& text) {
    CalcFormulaRecord record;
    record.document = &doc_;
    record.name = name;
    FieldEditRecord fresh = NewFieldEdit(&doc_, name, kStoredCalculation, kNumberType);
    record.definition = fresh.options.definition;
    record.text = text;
    return record;
  }
  FieldKey qty_{};
};

TEST_F(CalcRecord, CreatedReadBackAndRespaced) {
  CalcFormulaRecord record = NewCalc("Total", "Qty * 2\r+ 1");
  ASSERT_EQ(CompileCalc(record, kCalcFieldMode).error, 0);
  // The code is the compiler's for the same text.
  FieldDocument fields = FieldDocumentOf(&doc_);
  FieldAreaFormulaDocument formulas(&fields, *CalcDocumentFormats(&doc_));
  EXPECT_EQ(record.code, CompileFormulaText(formulas, "Qty * 2\r+ 1", nullptr).code);
  int16_t stored94 = 0;
  FieldKey total = CreateCalcField(&doc_, record, &stored94);
  EXPECT_EQ(stored94, 0);
  ASSERT_GT(total[0], 0);
  ASSERT_EQ(EndDefiningFields(&doc_), 0);

  CalcFormulaRecord read = LoadCalcField(&doc_, total.data());
  EXPECT_EQ(read.name, "Total");
  EXPECT_EQ(read.definition.storageKind, kStoredCalculation);
  EXPECT_EQ(read.text, "Qty * 2\r+ 1");
  EXPECT_EQ(read.code, record.code);

  // Other spacing, same code: no change; another number: a change.
  CalcSnapshot before = SnapshotOf(read);
  read.text = "Qty*2+1";
  ASSERT_EQ(CompileCalc(read, kCalcFieldMode).error, 0);
  EXPECT_FALSE(CalcChanged(before, read));
  read.text = "Qty * 3 + 1";
  ASSERT_EQ(CompileCalc(read, kCalcFieldMode).error, 0);
  EXPECT_TRUE(CalcChanged(before, read));
  CalcFormulaRecord unstored = LoadCalcField(&doc_, total.data());
  unstored.definition.storageKind = kUnstoredCalculation;
  EXPECT_TRUE(CalcChanged(before, unstored));

  // Summarised by a total, Total cannot give a text or a container.
  FieldEditRecord summary = NewFieldEdit(&doc_, "Sum of Total", kSummaryField, kNumberType);
  summary.summary.bytes[0] = kSummaryTotal;
  std::memcpy(summary.summary.bytes.data() + 2, total.data(), size_t(total[0]) + 1);
  int16_t stored120 = 0;
  ASSERT_GT(StoreFieldEdit(summary, &stored120)[0], 0);
  EXPECT_EQ(stored120, 0);
  std::string dependent;
  for (uint8_t type : {kTextType, kDateType, kContainerType, kNumberType, kTimeType}) {
    CalcFormulaRecord retyped = LoadCalcField(&doc_, total.data());
    retyped.definition.dataType = type;
    bool refused = type == kTextType || type == kContainerType;
    EXPECT_EQ(CheckCalcResultType(retyped, &dependent), refused ? 3056 : 0) << int(type);
  }
  EXPECT_EQ(dependent, "Sum of Total");
  // A field not created yet has nothing depending on it.
  CalcFormulaRecord fresh = NewCalc("New", "1");
  fresh.definition.dataType = kTextType;
  EXPECT_EQ(CheckCalcResultType(fresh, &dependent), 0);
}

// The Define Fields list shows a calculation's formula after "= ", its line
// breaks as spaces: a list row of a bare "=" tells nothing of what the
// field computes.
TEST_F(CalcRecord, DefineFieldsListShowsTheFormula) {
  CalcFormulaRecord record = NewCalc("Total", "Qty * 2\r+ 1");
  ASSERT_EQ(CompileCalc(record, kCalcFieldMode).error, 0);
  int16_t stored141 = 0;
  FieldKey total = CreateCalcField(&doc_, record, &stored141);
  EXPECT_EQ(stored141, 0);
  ASSERT_GT(total[0], 0);
  ASSERT_EQ(EndDefiningFields(&doc_), 0);
  CFieldListDataSpec model(&doc_);
  const int row = model.FindRowByKey(total.data());
  ASSERT_GE(row, 0);
  EXPECT_EQ(model.ItemText(row, 2), "= Qty * 2 + 1");
  EXPECT_EQ(FieldOptionsText(&doc_, total.data()), "= Qty * 2 + 1");
}

TEST_F(CalcRecord, ErrorOnTheThirdLine) {
  CalcFormulaRecord record = NewCalc("Total", "Qty\r+ 1\r+ Nothing");
  CalcCompileResult result = CompileCalc(record, kCalcFieldMode);
  ASSERT_NE(result.error, 0);
  EXPECT_TRUE(record.code.empty());
  ASSERT_GE(result.start, 0);
  EXPECT_EQ(record.text.substr(size_t(result.start), size_t(result.end - result.start)), "Nothing");
  // The same characters in the edit control, which counts two per line break.
  std::string edit = EditTextOf(record.text);
  int32_t from = EditPositionOf(record.text, result.start), to = EditPositionOf(record.text, result.end);
  EXPECT_EQ(edit.substr(size_t(from), size_t(to - from)), "Nothing");
}

TEST_F(CalcRecord, SummaryAndGlobalFields) {
  // A summary of Qty: created as a number with its options.
  FieldEditRecord summary = NewFieldEdit(&doc_, "Sum", kSummaryField, kTextType);
  summary.summary.bytes[0] = kSummaryTotal;
  std::memcpy(summary.summary.bytes.data() + 2, qty_.data(), size_t(qty_[0]) + 1);
  int16_t stored169 = 0;
  FieldKey sum = StoreFieldEdit(summary, &stored169);
  EXPECT_EQ(stored169, 0);
  ASSERT_GT(sum[0], 0);
  FieldEditRecord read = LoadFieldEdit(&doc_, sum.data());
  EXPECT_EQ(read.options.definition.storageKind, kSummaryField);
  EXPECT_EQ(read.options.definition.dataType, kNumberType);
  EXPECT_EQ(read.summary.bytes[0], kSummaryTotal);
  EXPECT_EQ(ToFieldKey(read.summary.bytes.data() + 2), qty_);

  // A global container: to text asks 3204, kept as a container nothing.
  FieldEditRecord global = NewFieldEdit(&doc_, "Picture", kGlobalField, kContainerType);
  int16_t stored179 = 0;
  FieldKey picture = StoreFieldEdit(global, &stored179);
  EXPECT_EQ(stored179, 0);
  ASSERT_GT(picture[0], 0);
  std::string dependent;
  EXPECT_EQ(CheckGlobalTypeChange(&doc_, picture.data(), true, kTextType, &dependent), kConfirmContainerChange);
  EXPECT_EQ(CheckGlobalTypeChange(&doc_, picture.data(), true, kContainerType, &dependent), 0);
  // A new global needs no check; Qty becoming a global date is refused
  // while the summary totals it.
  EXPECT_EQ(CheckGlobalTypeChange(&doc_, nullptr, true, kTextType, &dependent), 0);
  EXPECT_EQ(CheckGlobalTypeChange(&doc_, qty_.data(), true, kDateType, &dependent), kAlertSummaryRefusesType);
  EXPECT_EQ(dependent, "Sum");
  ASSERT_EQ(EndDefiningFields(&doc_), 0);
}

// Loops of dependencies a lookup or a summary would close, through
// relationships of the file to itself.
class DependencyLoops : public CalcRecord {
 protected:
  FieldKey Standard(const std::string& name) {
    FieldKey key{};
    EXPECT_EQ(CreateFieldOfRadio(&doc_, name, 0, kTextType, nullptr, &key), 0) << name;
    return key;
  }
  FieldKey Calc(const std::string& name, const std::string& text) {
    CalcFormulaRecord record = NewCalc(name, text);
    EXPECT_EQ(CompileCalc(record, kCalcFieldMode).error, 0) << text;
    int16_t stored204 = 0;
    FieldKey made = CreateCalcField(&doc_, record, &stored204);
    EXPECT_EQ(stored204, 0);
    return made;
  }
  std::vector<uint8_t> Relation(const std::string& name, const FieldKey& here, const FieldKey& there) {
    RelationRecord record;
    std::memcpy(record.matchHere, here.data(), size_t(here[0]) + 1);
    std::memcpy(record.matchRelated, there.data(), size_t(there[0]) + 1);
    uint8_t key[kStoreKeyBytes] = {};
    EXPECT_TRUE(DefineRelationship(&doc_, name, record, "", {}, key)) << name;
    return std::vector<uint8_t>(key, key + key[0] + 1);
  }
  // A lookup of `source` through the relationship, stored.
  void MakeLookup(const FieldKey& field, const std::vector<uint8_t>& relation, const FieldKey& source) {
    FieldEditRecord record = LoadFieldEdit(&doc_, field.data());
    record.options.definition.optionFlags |= kLookupOption;
    std::memcpy(record.options.lookup.relationKey, relation.data(), relation.size());
    std::memcpy(record.options.lookup.sourceField, source.data(), size_t(source[0]) + 1);
    int16_t stored220 = 0;
    ASSERT_GT(StoreFieldEdit(record, &stored220)[0], 0);
    EXPECT_EQ(stored220, 0);
  }
};

TEST_F(DependencyLoops, LookupChainsComingBackAreRefused) {
  FieldKey code = Standard("Code"), price = Standard("Price"), list = Standard("List");
  FieldKey a = Standard("A"), b = Standard("B");
  FieldKey label = Calc("Label", "Price & \"x\"");
  std::vector<uint8_t> byCode = Relation("ByCode", code, code), byLabel = Relation("ByLabel", label, code),
                       byA = Relation("ByA", a, code), byB = Relation("ByB", b, code);
  MakeLookup(b, byA, list);  // B follows A
  struct Row {
    const char* what;
    FieldKey field;
    const std::vector<uint8_t>& relation;
    bool allowed;
  } rows[] = {
      {"a match field nothing else follows", price, byCode, true},
      {"a match field calculated from the field", price, byLabel, false},
      {"A through B, which looks up through A", a, byB, false},
      {"B through A, as it is", b, byA, true},
      {"List through B: B does not follow List", list, byB, true},
  };
  for (const Row& row : rows)
    EXPECT_EQ(CheckLookupCycle(&doc_, row.field.data(), row.relation.data()), row.allowed) << row.what;
  // A field without a relationship has nothing to check.
  const uint8_t none[] = {0};
  EXPECT_TRUE(CheckLookupCycle(&doc_, price.data(), none));
}

TEST_F(DependencyLoops, MatchFieldChangesTheRelationshipsLookupsFollowAreRefused) {
  FieldKey code = Standard("Code"), price = Standard("Price"), list = Standard("List");
  FieldKey a = Standard("A"), b = Standard("B");
  FieldKey fromB = Calc("FromB", "B & \"x\"");
  std::vector<uint8_t> byA = Relation("ByA", a, code), byB = Relation("ByB", b, code);
  MakeLookup(b, byA, list);  // B is looked up through ByA
  const std::vector<uint8_t> unknown = {1, 0x7E};
  struct Row {
    const char* what;
    const std::vector<uint8_t>& relation;
    FieldKey from, to;
    bool blocked;
  } rows[] = {
      {"ByA matching on the field looked up through it", byA, a, b, true},
      {"ByA matching on a calculation of that field", byA, a, fromB, true},
      {"ByA matching on a field nothing follows", byA, a, price, false},
      {"ByA unchanged", byA, a, a, false},
      {"ByB, through which nothing is looked up, matching on A", byB, b, a, false},
      {"ByB matching on the calculation", byB, b, fromB, false},
      {"a relationship not stored yet", unknown, a, b, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(RelationMatchChangeBlocked(&doc_, row.relation.data(), row.from.data(), row.to.data()), row.blocked)
        << row.what;
  // The check changes nothing: ByA still matches on A and B still looks up.
  uint8_t matchHere[kStoreKeyBytes] = {}, matchRelated[kStoreKeyBytes] = {};
  ASSERT_TRUE(GetRelationInfo(&doc_, byA.data(), matchHere, matchRelated));
  EXPECT_EQ(std::memcmp(matchHere, a.data(), size_t(a[0]) + 1), 0);
  EXPECT_TRUE(CheckLookupCycle(&doc_, b.data(), byA.data()));
}

TEST_F(DependencyLoops, SummariesDependingOnThemselvesAreRefused) {
  FieldKey code = Standard("Code");
  FieldEditRecord record = NewFieldEdit(&doc_, "Sum", kSummaryField, kNumberType);
  record.summary.bytes[0] = kSummaryTotal;
  std::memcpy(record.summary.bytes.data() + 2, qty_.data(), size_t(qty_[0]) + 1);
  int16_t stored286 = 0;
  FieldKey sum = StoreFieldEdit(record, &stored286);
  EXPECT_EQ(stored286, 0);
  ASSERT_GT(sum[0], 0);
  FieldKey share = Calc("Share", "Qty / Sum"), key = Calc("Key", "Sum & \"\""), twice = Calc("Twice", "Qty * 2");
  std::vector<uint8_t> byCode = Relation("ByCode", code, code), byKey = Relation("ByKey", key, code);
  auto qualified = [](const std::vector<uint8_t>& relation, const FieldKey& field) {
    std::vector<uint8_t> valueKey(256);
    EXPECT_TRUE(MakeFieldValueKey(relation.data(), field.data(), 1, valueKey.data()));
    return valueKey;
  };
  std::vector<uint8_t> relatedTwice = qualified(byCode, twice), relatedByKey = qualified(byKey, twice);
  struct Row {
    const char* what;
    const FieldKey& summarised;
    const uint8_t* second;
    bool loops;
  } rows[] = {
      {"Qty", qty_, nullptr, false},
      {"itself", sum, nullptr, true},
      {"a calculation reading the summary", share, nullptr, true},
      {"a calculation of Qty", twice, nullptr, false},
      {"subtotalled by a related field", qty_, relatedTwice.data(), false},
      {"subtotalled through a relationship matching on a calculation of the summary", qty_, relatedByKey.data(), true},
  };
  for (const Row& row : rows)
    EXPECT_EQ(SummaryDependsOnItself(&doc_, sum.data(), row.summarised.data(), row.second), row.loops) << row.what;
}

TEST(SummaryRules, FieldsByKind) {
  struct Row {
    int kind;
    uint8_t storage, type;
    bool summarised, second;
  } rows[] = {
      {kSummaryTotal, kStandardField, kNumberType, true, false},
      {kSummaryTotal, kStandardField, kTextType, false, false},
      {kSummaryCount, kStandardField, kTextType, true, false},
      {kSummaryCount, kStandardField, kContainerType, true, false},
      {kSummaryTotal, kSummaryField, kNumberType, false, false},
      {kSummaryAverage, kGlobalField, kNumberType, false, true},
      {kSummaryAverage, kStandardField, kDateType, true, false},
      {kSummaryFraction, kStandardField, kTextType, false, true},
      {kSummaryFraction, kGlobalField, kTextType, false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SummarisableBy(row.kind, row.storage, row.type), row.summarised) << row.kind << " " << int(row.type);
    EXPECT_EQ(SecondFieldFits(row.kind, row.storage, row.type), row.second) << row.kind << " " << int(row.type);
  }
}

}  // namespace
}  // namespace tabulo::fields_dialog
