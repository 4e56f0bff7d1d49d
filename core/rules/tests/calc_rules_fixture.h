// The field-rule fixture with formulas: the evaluator installed, the US
// formats as the application's, and fields' formulas compiled against the
// document's fields and kept where the fields keep them. Include it last:
// on Windows it brings the system headers, whose macros the other fixtures
// use as names.
#pragma once
#include <cstring>
#include <string>

#include "calc/calc_compiler.h"
#include "calc/calc_formula_document.h"
#include "calc/calc_record_source.h"
#include "rules_fixture.h"
#include "values/value_translation.h"
#include "calc_test_resources.h"

namespace tabulo::core::testing {

class CalcRulesTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    ASSERT_TRUE(UseCalcResources());
    SetAppFormatRec(&format_);
    InstallCalcEvaluator();
  }
  void TearDown() override {
    SetUnstoredCalculation(nullptr);
    SetAppFormatRec(nullptr);
    RulesTest::TearDown();
  }

  // The formula's code; formulaOfField compiles it as the field's own
  // formula (its dependencies checked).
  std::vector<uint8_t> Compile(const Bytes& field, const std::string& formula, bool formulaOfField) {
    FieldDocument fields = FieldDocumentOf(&doc_);
    FieldAreaFormulaDocument document(&fields, format_);
    CalcCompileOutcome compiled = CompileFormulaText(document, formula, formulaOfField ? field.data() : nullptr);
    EXPECT_TRUE(compiled.compiled) << formula << ": " << compiled.error;
    return compiled.code;
  }
  // A calculation's (or auto-entered calculation's) formula.
  void SetFormula(const Bytes& field, const std::string& formula, bool formulaOfField = true) {
    EXPECT_EQ(PutFieldFormulaCode(&doc_, field.data(), Compile(field, formula, formulaOfField)), 0);
  }
  // A validation formula.
  void SetValidation(const Bytes& field, const std::string& formula) {
    std::vector<uint8_t> code = Compile(field, formula, false);
    StoreKey path;
    KeyJoin4(path, KeyOfByte(3), KeyOfByte(5), field.data(), KeyOfByte(kValidationFormulaCode));
    XHandle handle = _XNewHandle(XSize(code.size()));
    std::memcpy(*handle, code.data(), code.size());
    EXPECT_EQ(StoreBigPut(doc_.localSlot, path, handle, int32_t(code.size())), 0);
    XDisposeHandle(handle);
  }
};

}  // namespace tabulo::core::testing
