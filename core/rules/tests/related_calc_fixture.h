// A document whose calculations read fields through a relationship of the
// file to itself ("Same", Name to Name), compiled with the names the
// relationship table gives: Line = Price * Qty, Prices = Sum(Same::Price),
// Firsts = Same::Line * 2, Doubled = Prices * 2, and the summary Sums
// totalling Prices. Include it last (calc_rules_fixture.h).
#pragma once
#include <algorithm>
#include <string>

#include "calc/calc_compiler.h"
#include "fields/field_options.h"
#include "relations/relationships.h"
#include "rules/dependency_store.h"
#include "rules/related_formula_document.h"
#include "calc_rules_fixture.h"

namespace tabulo::core::testing {

class RelatedCalcTest : public CalcRulesTest {
 protected:
  void SetUp() override {
    CalcRulesTest::SetUp();
    name_ = MakeField("Name", kStandardField, kTextType);
    price_ = MakeField("Price", kStandardField, kNumberType);
    qty_ = MakeField("Qty", kStandardField, kNumberType);
    RelationRecord self;
    std::copy(name_.begin(), name_.end(), self.matchHere);
    std::copy(name_.begin(), name_.end(), self.matchRelated);
    ASSERT_TRUE(DefineRelationship(&doc_, "Same", self, "", {}, same_));
    RefreshRelations(&doc_, true);
    line_ = Calculation("Line", "Price * Qty");
    sumPrice_ = Calculation("Prices", "Sum(Same::Price)");
    firstLine_ = Calculation("Firsts", "Same::Line * 2");
    doubleSum_ = Calculation("Doubled", "Prices * 2");
    sums_ = MakeField("Sums", kSummaryField, kNumberType);
    uint8_t options[kSummaryOptionsBytes] = {1, 0};
    std::copy(sumPrice_.begin(), sumPrice_.end(), options + 2);
    FieldDocument fields = FieldDocumentOf(&doc_);
    EXPECT_EQ(PutFieldSummaryOptions(&fields, sums_.data(), options), 0);
    ASSERT_TRUE(RebuildDependencyLists(&doc_));
  }
  void TearDown() override {
    UnloadRelationTable(&doc_);
    CalcRulesTest::TearDown();
  }

  // A calculation (unstored unless told) whose formula may name related
  // fields.
  Bytes Calculation(const std::string& name, const std::string& formula, uint8_t kind = kUnstoredCalculation) {
    Bytes key = MakeField(name, kind, kNumberType);
    FieldDocument fields = FieldDocumentOf(&doc_);
    RelatedFormulaDocument names(&doc_, &fields, format_);
    CalcCompileOutcome compiled = CompileFormulaText(names, formula, key.data());
    EXPECT_TRUE(compiled.compiled) << formula << ": error " << compiled.error;
    EXPECT_EQ(PutFieldFormulaCode(&doc_, key.data(), compiled.code), 0);
    return key;
  }

  uint8_t same_[6] = {};
  Bytes name_, price_, qty_, line_, sumPrice_, firstLine_, doubleSum_, sums_;
};

}  // namespace tabulo::core::testing
