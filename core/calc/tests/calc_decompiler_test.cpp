// Decompiling long formulas: a chain of tens of thousands of operators comes
// back as its text, with the parentheses a right-nested chain needs, and
// deep nesting does not exhaust the machine stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_decompiler.h"
#include "calc_test_resources.h"
#include "calc_test_source.h"

namespace tabulo::core {
namespace {

using testing::RecordFormulaDocument;
using testing::TestFieldSource;

class CalcDecompilerLong : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testing::UseCalcResources()); }
  TestFieldSource fields;
  RecordFormulaDocument document{fields};
};

TEST_F(CalcDecompilerLong, ALongChainOfAdditionsComesBackAsItsText) {
  constexpr int kTerms = 32000;
  std::vector<uint8_t> code;
  std::string expected = "1";
  WriteCalcPushNumber(code, 1);
  for (int i = 2; i <= kTerms; ++i) {
    WriteCalcPushNumber(code, i);
    WriteCalcOpcode(code, OpAdd);
    expected += " + " + std::to_string(i);
  }
  std::string text;
  ASSERT_TRUE(DecompileFormula(document, code, &text));
  EXPECT_EQ(text, expected);
}

TEST_F(CalcDecompilerLong, ARightNestedChainKeepsItsParentheses) {
  // 1 - (2 - (3 - ... (n-1 - n)...)): every operand after the first is
  // pushed before any operator runs.
  constexpr int kTerms = 2000;
  std::vector<uint8_t> code;
  for (int i = 1; i <= kTerms; ++i) WriteCalcPushNumber(code, i);
  for (int i = 1; i < kTerms; ++i) WriteCalcOpcode(code, OpSubtract);
  std::string expected = std::to_string(kTerms - 1) + " - " + std::to_string(kTerms);
  for (int i = kTerms - 2; i >= 1; --i) expected = std::to_string(i) + " - (" + expected + ")";
  std::string text;
  ASSERT_TRUE(DecompileFormula(document, code, &text));
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace tabulo::core
