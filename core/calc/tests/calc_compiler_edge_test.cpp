// The compiler beyond the table: the stored form and its display text, a
// document that types decimals with a comma, the limits on texts, names and
// nesting, the handle interface, the one-field test for names, and the
// dependencies a field's formula registers.
#include <gtest/gtest.h>

#include "calc_compiler.h"
#include "calc_decompiler.h"
#include "calc_test_document.h"
#include "calc_test_resources.h"

namespace tabulo::core {
namespace {

using testing::TestFieldNamer;
using testing::TestFormulaDocument;

class CalcCompilerEdges : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testing::UseCalcResources()); }
  CalcCompileOutcome Compile(const std::string& text, const char* formulaField = "") {
    std::vector<uint8_t> field = document_.FieldKey(formulaField);
    return CompileFormulaText(document_, text, *formulaField ? field.data() : nullptr);
  }
  TestFormulaDocument document_;
};

const std::string kStoredForm = std::string("\0\4\x1D(\0\2\2\1\1) + 2\0\1" "5 \0\0\1 \0\5\x48", 25);

TEST_F(CalcCompilerEdges, StoredFormReplacesNamesWordsAndSeparatorsByEscapes) {
  CalcCompileOutcome outcome = Compile("abs(price) + 2.5 AND pi");
  ASSERT_TRUE(outcome.compiled);
  EXPECT_EQ(outcome.storedText, kStoredForm);
  EXPECT_EQ(FormulaToDisplayText(document_, outcome.storedText), "Abs(Price) + 2.5 and Pi");

  outcome = Compile("If(Price, \"a\", Status(mode))");
  ASSERT_TRUE(outcome.compiled);
  EXPECT_EQ(outcome.storedText,
            std::string("\0\4\x32(\0\2\2\1\1\0\0\0 \"a\"\0\0\0 \0\4\x57(\0\7\x0E))", 29));
}

TEST_F(CalcCompilerEdges, DisplayTextStopsConvertingAtTheStopPosition) {
  // Escapes that begin at or after position 5 of the text being rewritten stay.
  EXPECT_EQ(FormulaToDisplayText(document_, kStoredForm, 5),
            std::string("Abs(Price) + 2\0\1" "5 \0\0\1 \0\5\x48", 25));
  EXPECT_EQ(FormulaToDisplayText(document_, kStoredForm, 0), kStoredForm);
}

TEST_F(CalcCompilerEdges, DisplayTextOfUnknownCodesAndDamagedEscapes) {
  EXPECT_EQ(FormulaToDisplayText(document_, std::string("\0\4\x6A(1)", 6)), "<Unknown>(1)");
  EXPECT_EQ(FormulaToDisplayText(document_, std::string("\0\7\x63", 3)), "<Unknown>");
  EXPECT_EQ(FormulaToDisplayText(document_, std::string("\0\x09x", 3)), "x");   // another kind: dropped
  EXPECT_EQ(FormulaToDisplayText(document_, std::string("ab\0", 3)), "ab");     // cut short
  EXPECT_EQ(FormulaToDisplayText(document_, std::string("ab\0\2\5\2\1", 7)), "ab");  // key runs past the end
  EXPECT_EQ(FormulaToDisplayText(document_, std::string("\0\2\2\1\x63", 5)), "<Unknown>");
}

TEST_F(CalcCompilerEdges, DocumentsWithCommaDecimalsAndSemicolonLists) {
  document_.format().listSeparator = ';';
  document_.format().decimalSeparator = ',';
  struct {
    const char* formula;
    const char* dump;
    const char* canonical;
  } cases[] = {
      {"If(Price > 1,5; 2; 3)", "field:Price 1.5 Greater 2 3 IfThenElse", "If(Price > 1,5; 2; 3)"},
      {"Sum(Price;,25)", "ArgMarker field:Price 0.25 SumValues", "Sum(Price; 0,25)"},
      {"Case(1;\"a;b\";\"c\")", "ArgMarker 1 \"a;b\" \"c\" FirstMatchingCase", "Case(1; \"a;b\"; \"c\")"},
  };
  for (const auto& c : cases) {
    CalcCompileOutcome outcome = Compile(c.formula);
    ASSERT_TRUE(outcome.compiled) << c.formula << " error " << outcome.error;
    EXPECT_EQ(DumpCalcByteCode(outcome.code, TestFieldNamer, &document_), c.dump) << c.formula;
    std::string canonical;
    ASSERT_TRUE(DecompileFormula(document_, outcome.code, &canonical));
    EXPECT_EQ(canonical, c.canonical);
    EXPECT_EQ(FormulaToDisplayText(document_, outcome.storedText), c.formula);
  }
  // A comma now separates decimals: "1,2,3" has two.
  CalcCompileOutcome outcome = Compile("1,2,3");
  EXPECT_EQ(outcome.error, kCalcBadNumber);
}

TEST_F(CalcCompilerEdges, TextConstantsUpTo253Characters) {
  CalcCompileOutcome outcome = Compile("\"" + std::string(253, 'x') + "\"");
  ASSERT_TRUE(outcome.compiled);
  EXPECT_EQ(outcome.code.size(), 2u + 253u);
  EXPECT_EQ(outcome.code[1], 253);
  // Doubled quotes count once.
  EXPECT_TRUE(Compile("\"" + std::string(252, 'x') + "\"\"\"").compiled);
  outcome = Compile("\"" + std::string(254, 'x') + "\"");
  EXPECT_EQ(outcome.error, kCalcBadText);
  EXPECT_EQ(outcome.errorStart, 0);
  EXPECT_EQ(outcome.errorEnd, 255);
}

TEST_F(CalcCompilerEdges, ZeroBytesNeverReachTheStoredForm) {
  // The stored form's escapes begin with a 0 byte: a typed one would be
  // misread as an escape when the formula is shown again.
  CalcCompileOutcome outcome = Compile(std::string("\"a\0b\"", 5));
  EXPECT_EQ(outcome.error, kCalcBadText);
  EXPECT_EQ(outcome.errorStart, 0);
  EXPECT_EQ(outcome.errorEnd, 3);
  outcome = Compile(std::string("Pri\0\2\2\1\1ce", 10));
  EXPECT_EQ(outcome.error, kCalcUnknownName);
}

TEST_F(CalcCompilerEdges, LongNamesAndNumbers) {
  CalcCompileOutcome outcome = Compile(std::string(300, 'n'));
  EXPECT_EQ(outcome.error, kCalcUnknownName);
  EXPECT_EQ(outcome.errorEnd, 255);
  // A number is read 249 characters at a time: the rest is a second operand.
  outcome = Compile(std::string(300, '1'));
  EXPECT_EQ(outcome.error, kCalcOperatorMissing);
  EXPECT_EQ(outcome.errorStart, 249);
  EXPECT_EQ(outcome.errorEnd, 300);
  EXPECT_TRUE(Compile(std::string(249, '9')).compiled);
}

// Numbers typed to the last of their 249 characters decompile to texts that
// are read whole again: no digit and no leading zero past the limit.
TEST_F(CalcCompilerEdges, TheLongestNumbersDecompileToTextsThatCompileBack) {
  const std::string typed[] = {
      std::string(249, '9'),                              // reads as 1E249
      "." + std::string(231, '0') + "24732489209496226",  // needs all 17 digits
      "5" + std::string(248, '0'),
  };
  for (const std::string& text : typed) {
    SCOPED_TRACE(text);
    CalcCompileOutcome outcome = Compile(text);
    ASSERT_TRUE(outcome.compiled);
    std::string canonical;
    ASSERT_TRUE(DecompileFormula(document_, outcome.code, &canonical));
    EXPECT_LE(canonical.size(), 249u);
    CalcCompileOutcome again = Compile(canonical);
    ASSERT_TRUE(again.compiled) << canonical << " error " << again.error;
    EXPECT_EQ(again.code, outcome.code) << canonical;
  }
}

TEST_F(CalcCompilerEdges, OperatorStackHoldsAt255Entries) {
  const int deepest = 254;  // the stack bottom takes the 255th entry
  CalcCompileOutcome outcome = Compile(std::string(deepest, '(') + "1" + std::string(deepest, ')'));
  ASSERT_TRUE(outcome.compiled) << outcome.error;
  EXPECT_EQ(DumpCalcByteCode(outcome.code), "1");
  outcome = Compile(std::string(deepest + 1, '(') + "1" + std::string(deepest + 1, ')'));
  EXPECT_EQ(outcome.error, kCalcNoMemory);
  EXPECT_EQ(outcome.errorStart, deepest);
  EXPECT_EQ(outcome.errorEnd, deepest + 1);
}

TEST_F(CalcCompilerEdges, HandlesHoldTheCodeAndTheStoredForm) {
  const std::string typed = "Price + 2.5   \r";
  XHandle text = nullptr;
  ASSERT_TRUE(_XPtrToHand(typed.data(), &text, XSize(typed.size())));
  CalcByteCode code = _XNewHandle(7);
  int32_t start = 0, end = 0;
  int16_t error = -1;
  ASSERT_TRUE(CompileFormula(document_, text, code, nullptr, &start, &end, &error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(DumpCalcByteCode(CalcByteCodeBytes(code), TestFieldNamer, &document_), "field:Price 2.5 Add");
  EXPECT_EQ(std::string(*text, XGetHandleSize(text)), std::string("\0\2\2\1\1 + 2\0\1" "5", 12));

  const std::string wrong = "Price +";
  ASSERT_TRUE(_XPtrToXHand(wrong.data(), text, XSize(wrong.size())));
  EXPECT_FALSE(CompileFormula(document_, text, code, nullptr, &start, &end, &error));
  EXPECT_EQ(error, kCalcOperandMissing);
  EXPECT_EQ(start, 7);
  EXPECT_EQ(XGetHandleSize(code), 0u);
  EXPECT_EQ(std::string(*text, XGetHandleSize(text)), wrong);
  XDisposeHandle(text);
  XDisposeHandle(code);
}

TEST_F(CalcCompilerEdges, OneFieldNames) {
  struct {
    const char* text;
    bool notOneField;
  } cases[] = {
      {"Price", false},   {"First Name", false}, {"No Such Field", false}, {"Orders::Total", false},
      {"", true},         {"2nd", true},         {"a + b", true},          {"\"x\"", true},
      {"and", true},      {"a and b", true},     {"Abs(x)", true},         {"Pi", true},
      {"x(", true},       {"(x)", true},         {"1.2.3", true},          {"Status", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FormulaIsNotOneField(c.text, document_.Format()), c.notOneField) << c.text;
}

TEST_F(CalcCompilerEdges, FormulasOfFieldsRegisterWhatTheyRead) {
  std::vector<uint8_t> tax = document_.FieldKey("Tax");
  ASSERT_TRUE(Compile("Price * Quantity", "Tax").compiled);
  EXPECT_TRUE(document_.dependencies().Reaches(tax.data(), document_.FieldKey("Price").data()));
  EXPECT_TRUE(document_.dependencies().Reaches(tax.data(), document_.FieldKey("Quantity").data()));
  EXPECT_FALSE(document_.dependencies().Reaches(tax.data(), document_.FieldKey("Order ID").data()));
  EXPECT_TRUE(document_.relatedFieldsNoted.empty());

  // Through a relationship: the match field, and the field itself when the
  // related file is the same document.
  ASSERT_TRUE(Compile("Lines::Amount", "Margin").compiled);
  EXPECT_TRUE(document_.dependencies().Reaches(document_.FieldKey("Margin").data(),
                                               document_.FieldKey("Order ID").data()));
  ASSERT_TRUE(Compile("Self::Price", "Net").compiled);
  EXPECT_TRUE(document_.dependencies().Reaches(document_.FieldKey("Net").data(), document_.FieldKey("Price").data()));
  EXPECT_EQ(document_.relatedFieldsNoted, (std::vector<std::string>{"Lines::Amount", "Self::Price"}));

  // What Tax now reads can no longer read Tax.
  CalcCompileOutcome outcome = Compile("Tax", "Price");
  EXPECT_EQ(outcome.error, kCalcCircularReference);
  // Compiled again, Tax reads only what its new formula reads: Price may then read Tax.
  ASSERT_TRUE(Compile("Quantity * 2", "Tax").compiled);
  EXPECT_FALSE(document_.dependencies().Reaches(tax.data(), document_.FieldKey("Price").data()));
  EXPECT_TRUE(Compile("Tax", "Price").compiled);
  // A formula of no field registers nothing.
  EXPECT_TRUE(Compile("Tax", "").compiled);
}

}  // namespace
}  // namespace tabulo::core
