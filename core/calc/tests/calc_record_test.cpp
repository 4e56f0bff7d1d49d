// The evaluator over a real document: calculation fields whose formulas are
// compiled against the document's fields and kept in the field's option
// record, read through GetFieldValue for the current record.
#include <gtest/gtest.h>

#include "calc_compiler.h"
#include "calc_formula_document.h"
#include "calc_record_source.h"
#include "catalog/catalog.h"
#include "editing_fixture.h"
#include "value_text_cases.h"
#include "values/value_translation.h"
// Last: on Windows it brings the system headers, whose macros (pascal) the
// fixtures above use as names.
#include "calc_test_resources.h"

namespace tabulo::core {
namespace {

class CalcRecords : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    ASSERT_TRUE(testing::UseCalcResources());
    format_ = tabulo::testing::UsFormat();
    SetAppFormatRec(&format_);
    InstallCalcEvaluator();
    price_ = MakeField("Price", kStandardField, kNumberType);
    quantity_ = MakeField("Quantity", kStandardField, kNumberType);
    name_ = MakeField("Name", kStandardField, kTextType);
    total_ = MakeField("Total", kUnstoredCalculation, kNumberType);
    label_ = MakeField("Label", kUnstoredCalculation, kTextType);
    set_ = OpenAll();
    ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
    ASSERT_EQ(Write(set_, Ref(price_), "12.5"), 0);
    ASSERT_EQ(Write(set_, Ref(quantity_), "4"), 0);
    ASSERT_EQ(Write(set_, Ref(name_), "Widget"), 0);
    ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
  }
  void TearDown() override {
    SetUnstoredCalculation(nullptr);
    SetAppFormatRec(nullptr);
    EditingTest::TearDown();
  }

  // Compiles the formula against the document's fields and keeps its code
  // as the field's. formulaOfField: compile it as the field's own formula
  // (its dependencies checked); else as a formula of no field.
  void SetFormula(const testing::Bytes& field, const std::string& formula, bool formulaOfField = true) {
    FieldDocument fields = FieldDocumentOf(&doc_);
    FieldAreaFormulaDocument document(&fields, format_);
    CalcCompileOutcome compiled = CompileFormulaText(document, formula, formulaOfField ? field.data() : nullptr);
    ASSERT_TRUE(compiled.compiled) << formula << ": " << compiled.error;
    EXPECT_EQ(PutFieldFormulaCode(&doc_, field.data(), compiled.code), 0);
  }

  TFileFormatRec format_;
  testing::Bytes price_, quantity_, name_, total_, label_;
  RecordSet* set_ = nullptr;
};

TEST_F(CalcRecords, AnUnstoredCalculationIsEvaluatedForTheCurrentRecord) {
  SetFormula(total_, "Price * Quantity");
  EXPECT_EQ(Read(set_, Ref(total_)), "50");
  ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
  ASSERT_EQ(Write(set_, Ref(price_), "2"), 0);
  ASSERT_EQ(Write(set_, Ref(quantity_), "3.5"), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
  EXPECT_EQ(Read(set_, Ref(total_)), "7");
  ASSERT_TRUE(RecordSetGoToIndex(set_, 1));
  EXPECT_EQ(Read(set_, Ref(total_)), "50");
}

TEST_F(CalcRecords, ACalculationReadingAnotherEvaluatesItInside) {
  SetFormula(total_, "Price * Quantity");
  SetFormula(label_, "Name & \" costs \" & Total");
  EXPECT_EQ(Read(set_, Ref(label_)), "Widget costs 50");
}

TEST_F(CalcRecords, ACalculationWithoutFormulaReadsNothing) {
  int16_t code = 0;
  EXPECT_EQ(Read(set_, Ref(total_), &code), "");
  EXPECT_EQ(code, kErrNoFormula);
}

TEST_F(CalcRecords, ACircleOfCalculationsEndsEmpty) {
  // Each formula compiled as a formula of no field, so that nothing refuses
  // the circle before it runs.
  SetFormula(total_, "Label + 1", false);
  SetFormula(label_, "Total & \"!\"", false);
  int16_t code = -5;
  EXPECT_EQ(Read(set_, Ref(total_), &code), "");
  EXPECT_EQ(code, 0);
}

TEST_F(CalcRecords, TheResultFollowsTheResultFieldsType) {
  testing::Bytes when = MakeField("When", kStandardField, kDateType);
  testing::Bytes next = MakeField("Next", kUnstoredCalculation, kDateType);
  ASSERT_TRUE(RecordSetGoToIndex(set_, 1));
  ASSERT_EQ(RecordSetLockCurrent(set_, false), 0);
  ASSERT_EQ(Write(set_, Ref(when), "12/31/1999"), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
  SetFormula(next, "When + 1");
  EXPECT_EQ(Read(set_, Ref(next)), "1/1/2000");
}

// A container object of one text item in the document's catalog; the id's
// bytes (without length byte) are what a container field holds.
std::string PutContainerObject(DocRecord* document, const std::string& text) {
  ItemList list;
  ItemListClear(&list);
  XHandle handle = _XNewHandle(XSize(text.size()));
  std::memcpy(*handle, text.data(), text.size());
  ItemListAdd(&list, FourCharCode("TEXT"), handle, false);
  StoreKey id;
  KeyClear(id);
  EXPECT_TRUE(CatalogPutItems(document, kCatalogContainerData, id, &list, CatalogStore::kShare, ContentIndex::kKeep));
  ItemListDispose(&list);
  return std::string(reinterpret_cast<const char*>(id + 1), id[0]);
}

TEST_F(CalcRecords, ContainersCompareByTheirCatalogObjects) {
  testing::Bytes picture = MakeField("Picture", kStandardField, kContainerType);
  testing::Bytes other = MakeField("Other", kStandardField, kContainerType);
  testing::Bytes same = MakeField("Same", kUnstoredCalculation, kNumberType);
  testing::Bytes larger = MakeField("Larger", kUnstoredCalculation, kNumberType);
  testing::Bytes copy = MakeField("Copy", kUnstoredCalculation, kContainerType);
  const std::string small = PutContainerObject(&doc_, "photo A");
  const std::string large = PutContainerObject(&doc_, "photo AB");
  ASSERT_NE(small, large);
  ASSERT_TRUE(RecordSetGoToIndex(set_, 1));
  ASSERT_EQ(RecordSetLockCurrent(set_, false), 0);
  ASSERT_EQ(Write(set_, Ref(picture), small), 0);
  ASSERT_EQ(Write(set_, Ref(other), large), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
  SetFormula(same, "Picture = Picture");
  EXPECT_EQ(Read(set_, Ref(same)), "1");
  SetFormula(same, "Picture = Other");
  EXPECT_EQ(Read(set_, Ref(same)), "0");
  SetFormula(larger, "Other > Picture");
  EXPECT_EQ(Read(set_, Ref(larger)), "1");
  SetFormula(larger, "Picture > Other");
  EXPECT_EQ(Read(set_, Ref(larger)), "0");
  SetFormula(copy, "Other");
  EXPECT_EQ(Read(set_, Ref(copy)), large);
}

TEST_F(CalcRecords, AResultIntoAValueWithoutHandleKeepsItsFirst255Bytes) {
  const std::string chunk = "\"" + std::string(150, 'x') + "\"";
  FieldDocument fields = FieldDocumentOf(&doc_);
  FieldAreaFormulaDocument document(&fields, format_);
  CalcCompileOutcome compiled = CompileFormulaText(document, chunk + " & " + chunk, nullptr);
  ASSERT_TRUE(compiled.compiled);
  CalcByteCode code = NewCalcByteCode(compiled.code);
  FieldRef result = Ref(label_);
  uint8_t buffer[kShortValueBytes];
  FieldValue value;
  FieldValueInit(&value, buffer, nullptr, 0);
  uint8_t laterRepetition = 0;
  EvaluateFormula(set_, nullptr, &result, &value, code, &laterRepetition, false, true, false);
  EXPECT_EQ(value.length, 255);
  EXPECT_EQ(value.handle, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(FieldValueBytes(&value)), 255), std::string(255, 'x'));
  // With a handle the whole text arrives.
  value.handle = _XNewHandle(0);
  value.data = nullptr;
  EvaluateFormula(set_, nullptr, &result, &value, code, &laterRepetition, false, true, false);
  EXPECT_EQ(value.length, 300);
  FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  XDisposeHandle(code);
}

// A name that is no field is unknown whatever its length below the limit,
// and also when nothing of it is left after folding: a lone non-breaking
// space, or a tab where an operand should be.
TEST_F(CalcRecords, NamesThatAreNoFieldAreUnknown) {
  FieldDocument fields = FieldDocumentOf(&doc_);
  FieldAreaFormulaDocument document(&fields, format_);
  for (size_t length : {1u, 200u, 249u, 250u, 251u, 252u, 253u, 254u}) {
    CalcCompileOutcome compiled = CompileFormulaText(document, std::string(length, 'q') + " + 1", nullptr);
    EXPECT_FALSE(compiled.compiled);
    EXPECT_EQ(compiled.error, 102) << length;
  }
  for (const char* formula : {"\xCA", "1 + \xCA", "1 +\t+ 2"}) {
    CalcCompileOutcome compiled = CompileFormulaText(document, formula, nullptr);
    EXPECT_FALSE(compiled.compiled);
    EXPECT_EQ(compiled.error, 102) << formula;
  }
  // A field's own name still resolves.
  EXPECT_TRUE(CompileFormulaText(document, "Price + 1", nullptr).compiled);
}

}  // namespace
}  // namespace tabulo::core
