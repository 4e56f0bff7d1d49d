// Which fields a compiled formula reads, and which formulas cannot be stored.
#include "calc_formula_scans.h"

#include <gtest/gtest.h>

#include <cstring>

#include "calc_compiler.h"
#include "calc_test_document.h"
#include "calc_test_resources.h"

namespace tabulo::core {
namespace {

using testing::TestFormulaDocument;

// Failures here are expectations, not assertions, so a formula that does not compile is reported
// by its text and the caller still goes on with whatever code the outcome holds.
std::vector<uint8_t> CompiledCode(TestFormulaDocument& document, const char* formula) {
  EXPECT_TRUE(testing::UseCalcResources());
  CalcCompileOutcome outcome = CompileFormulaText(document, formula, nullptr);
  EXPECT_TRUE(outcome.compiled) << formula;
  return outcome.code;
}

// Builds the key as length-prefixed bytes: "Price" goes in as 5 followed by its letters, and
// key[0] counts the bytes after itself, hence the copy of key[0] + 1. One byte holds the length,
// so a name may have at most 255 characters.
std::vector<uint8_t> ValueKey(TestFormulaDocument& document, const char* name) {
  uint8_t typed[256], relationship[256], field[256], key[256];
  typed[0] = uint8_t(std::strlen(name));
  std::memcpy(typed + 1, name, typed[0]);
  EXPECT_TRUE(document.ResolveFieldName(typed, relationship, field)) << name;
  EXPECT_TRUE(MakeFieldValueKey(relationship, field, 1, key));
  return std::vector<uint8_t>(key, key + key[0] + 1);
}

TEST(CalcFormulaScans, UsesFieldSeesEveryKindOfFieldInstruction) {
  TestFormulaDocument document;
  struct {
    const char* formula;
    const char* field;
    // The quoted "Price" row expects false because text that spells a field's name does not read
    // the field.
    bool uses;
  } cases[] = {
      {"Price + 1", "Price", true},
      {"Price + 1", "Quantity", false},
      {"Sum(Quantity)", "Quantity", true},
      {"SummaryByBreak(Total, Region)", "Region", true},
      {"SummaryByBreak(Total, Region)", "Total", true},
      {"Lines::Amount", "Lines::Amount", true},
      {"Lines::Amount", "Lost::Amount", false},  // the same field key through another relationship
      {"\"Price\"", "Price", false},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> code = CompiledCode(document, c.formula);
    std::vector<uint8_t> key = ValueKey(document, c.field);
    EXPECT_EQ(FormulaUsesField(key.data(), code.data(), code.size()), c.uses) << c.formula << " / " << c.field;
  }
}

// One operand is enough to decide: Price * Quantity can be stored, yet Rate * Price cannot, so
// Rate alone forces the result. A relationship prefix does too, even Self:: before Price.
TEST(CalcFormulaScans, FormulasThatMustStayUnstored) {
  TestFormulaDocument document;
  struct {
    const char* formula;
    bool unstored;
  } cases[] = {
      {"Price * Quantity", false}, {"Tax + 1", false},        {"1 + 2", false},
      {"Lines::Amount", true},     {"Self::Price", true},     {"Total", true},
      {"Net", true},               {"Rate * Price", true},    {"SummaryByBreak(Grand Total, Region)", true},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> code = CompiledCode(document, c.formula);
    EXPECT_EQ(FormulaMustBeUnstored(document, code.data(), code.size()), c.unstored) << c.formula;
  }
}

TEST(CalcFormulaScans, DamagedCodeEndsTheScan) {
  TestFormulaDocument document;
  std::vector<uint8_t> key = ValueKey(document, "Price");
  // The length byte promises five key bytes but only two follow, so a scan that trusted it would
  // read beyond the array.
  const uint8_t cut[] = {OpPushField, 5, 2, 1};  // the key runs past the end
  EXPECT_FALSE(FormulaUsesField(key.data(), cut, sizeof cut));
  EXPECT_FALSE(FormulaMustBeUnstored(document, cut, sizeof cut));
  // With size 0 not even the opcode may be read, although the pointer is valid.
  EXPECT_FALSE(FormulaUsesField(key.data(), cut, 0));
}

}  // namespace
}  // namespace tabulo::core
