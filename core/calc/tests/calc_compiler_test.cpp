// The formula compiler against a table of formulas: the byte code each one
// compiles to, or the error code with the span of text at fault; and the
// canonical text that decompiling gives back, which compiles to the same
// code.
#include "calc_compiler.h"

#include <gtest/gtest.h>

#include "calc_decompiler.h"
#include "calc_test_document.h"
#include "calc_test_resources.h"

namespace tabulo::core {
namespace {

using testing::TestFieldNamer;
using testing::TestFormulaDocument;

// Every document of the table: Gross reads Net, and Margin reads Gross.
void SeedDependencies(TestFormulaDocument& document) {
  // The keys stay in local vectors because Add takes bare pointers to their bytes, which must
  // remain valid during the calls.
  std::vector<uint8_t> net = document.FieldKey("Net"), gross = document.FieldKey("Gross"),
                       margin = document.FieldKey("Margin");
  // The field that reads comes first, the field being read second. Together the two entries form a
  // chain from Margin through Gross to Net, so the table can test a circle of one step (Gross in a
  // formula of Net) and one of two steps (Margin in a formula of Net). An ASSERT that fails here
  // leaves only this helper; the calling test goes on with the failure recorded.
  ASSERT_TRUE(document.dependencies().Add(gross.data(), net.data()));
  ASSERT_TRUE(document.dependencies().Add(margin.data(), gross.data()));
}

// Rows that compile give the first four members and leave the rest at zero. Rows that fail put
// nullptr in dump and canonical, then give the error code and the span.
struct Case {
  const char* formula;
  const char* formulaField;  // the field the formula belongs to, or ""
  // This member decides which kind of row it is: the tests check it for null before they use any
  // expected text, and the two round-trip tests skip a row where it is null.
  const char* dump;          // the expected byte code; null for an error
  const char* canonical;     // the expected decompiled text
  int16_t error = 0;
  // Byte offsets into the formula, with the end exclusive. An empty span marks the place where
  // something is missing: "1 +" fails at 3, 3, behind its last character, while "* 2" fails at 0,
  // 1, on the operator that has no left operand.
  int32_t start = 0, end = 0;
};

// The dump lists operands before operators, so it shows the grouping without parentheses: "-2^2"
// gives 2 2 Power Negate, as the power is taken first. A literal is split after \xA6 because the b
// that follows is a hexadecimal digit and would be drawn into the escape. A row that compiles must
// also compile as a formula of no field, since the two round-trip tests ignore formulaField. The
// order of the rows does not matter, as they share no document.
const Case kCases[] = {
    // Precedence: multiplication before addition, parentheses first.
    {"1 + 2 * 3", "", "1 2 3 Multiply Add", "1 + 2 * 3"},
    {"(1 + 2) * 3", "", "1 2 Add 3 Multiply", "(1 + 2) * 3"},
    {"((1))", "", "1", "1"},
    // Unary minus binds looser than power, tighter than multiplication.
    {"-2^2", "", "2 2 Power Negate", "-2 ^ 2"},
    {"(-2)^2", "", "2 Negate 2 Power", "(-2) ^ 2"},
    {"2^-2", "", "2 2 Negate Power", "2 ^ (-2)"},
    {"-2*3", "", "2 Negate 3 Multiply", "-2 * 3"},
    {"-(2*3)", "", "2 3 Multiply Negate", "-(2 * 3)"},
    {"- -2", "", "2 Negate Negate", "--2"},
    {"1 - -2", "", "1 2 Negate Subtract", "1 - -2"},
    // Left to right at equal precedence, power included.
    {"2^3^2", "", "2 3 Power 2 Power", "2 ^ 3 ^ 2"},
    {"2^(3^2)", "", "2 3 2 Power Power", "2 ^ (3 ^ 2)"},
    {"10 - 4 - 3", "", "10 4 Subtract 3 Subtract", "10 - 4 - 3"},
    {"10 - (4 - 3)", "", "10 4 3 Subtract Subtract", "10 - (4 - 3)"},
    {"8 / 4 / 2", "", "8 4 Divide 2 Divide", "8 / 4 / 2"},
    {"1 + 2 & 3", "", "1 2 Add 3 Concat", "1 + 2 & 3"},
    {"1 & 2 + 3", "", "1 2 Concat 3 Add", "1 & 2 + 3"},
    // Every comparison, typed with two characters or with one.
    {"1 = 2", "", "1 2 Equal", "1 = 2"},
    {"1 <> 2", "", "1 2 NotEqual", "1 <> 2"},
    {"1 \xAD 2", "", "1 2 NotEqual", "1 <> 2"},
    {"1 > 2", "", "1 2 Greater", "1 > 2"},
    {"1 >= 2", "", "1 2 GreaterOrEqual", "1 >= 2"},
    {"1 \xB3 2", "", "1 2 GreaterOrEqual", "1 >= 2"},
    {"1 < 2", "", "1 2 Less", "1 < 2"},
    {"1<=2", "", "1 2 LessOrEqual", "1 <= 2"},
    {"1 \xB2 2", "", "1 2 LessOrEqual", "1 <= 2"},
    {"1 + 2 = 3 and 4 * 5 > 6", "", "1 2 Add 3 Equal 4 5 Multiply 6 Greater And", "1 + 2 = 3 and 4 * 5 > 6"},
    {"1 < 2 = 1", "", "1 2 Less 1 Equal", "1 < 2 = 1"},
    // Logic: not, then and, then or and xor.
    {"1 and 0 or 1", "", "1 0 And 1 Or", "1 and 0 or 1"},
    {"1 or 0 and 1", "", "1 0 1 And Or", "1 or 0 and 1"},
    {"1 XOR 0 or 1", "", "1 0 Xor 1 Or", "1 xor 0 or 1"},
    {"(1 or 0) and 1", "", "1 0 Or 1 And", "(1 or 0) and 1"},
    {"not 1 and 0", "", "1 Not 0 And", "not 1 and 0"},
    {"not (1 and 0)", "", "1 0 And Not", "not (1 and 0)"},
    {"Price and not Quantity = 2", "", "field:Price field:Quantity 2 Equal Not And", "Price and not Quantity = 2"},
    {"not not 1", "", "1 Not Not", "not not 1"},
    {"1 = not 0", "", "1 0 Not Equal", "1 = (not 0)"},
    // Numbers.
    {".5 + 1.", "", "0.5 1 Add", "0.5 + 1"},
    {"0.000001 * 1000000", "", "1e-06 1000000 Multiply", "0.000001 * 1000000"},
    {"123456789012345678", "", "1.2345678901234568e+17", "123456789012345680"},
    // Texts: doubled quotes and the return character.
    {"\"a\" & \"b\"", "", "\"a\" \"b\" Concat", "\"a\" & \"b\""},
    {"\"He said \"\"hi\"\"\"", "", "\"He said \"\"hi\"\"\"", "\"He said \"\"hi\"\"\""},
    {"\"a\xA6" "b\"", "", "\"a\\x0Db\"", "\"a\xA6" "b\""},
    {"\"\"", "", "\"\"", "\"\""},
    // Field names: any case, blanks collapsed, non-breaking spaces, the
    // operator words between blanks, relationships.
    {"Price * Quantity", "", "field:Price field:Quantity Multiply", "Price * Quantity"},
    {"first name & \"!\"", "", "field:First Name \"!\" Concat", "First Name & \"!\""},
    {"  First   Name  ", "", "field:First Name", "First Name"},
    {"First\xCAName", "", "field:First Name", "First Name"},
    {"Band", "", "field:Band", "Band"},
    {"Sales and Costs", "", "field:Sales field:Costs And", "Sales and Costs"},
    {"Sales AND Costs or Band", "", "field:Sales field:Costs And field:Band Or", "Sales and Costs or Band"},
    {"Lines::Amount * 2", "", "field:Lines::Amount 2 Multiply", "Lines::Amount * 2"},
    {"Lost::Amount", "", "field:Lost::Amount", "Lost::Amount"},
    // A name in double quotes is a text, not a field.
    {"\"Price\" & Price", "", "\"Price\" field:Price Concat", "\"Price\" & Price"},
    {"\"First Name\"", "", "\"First Name\"", "\"First Name\""},
    // Functions: fixed arguments, lists, bare fields, no parentheses.
    {"Abs(-3)", "", "3 Negate AbsoluteValue", "Abs(-3)"},
    {"abs ( 3 )", "", "3 AbsoluteValue", "Abs(3)"},
    {"If(Price > 10, \"high\", \"low\")", "", "field:Price 10 Greater \"high\" \"low\" IfThenElse",
     "If(Price > 10, \"high\", \"low\")"},
    {"FindPosition(\"abc\", \"b\", 1, 1)", "", "\"abc\" \"b\" 1 1 FindPosition", "FindPosition(\"abc\", \"b\", 1, 1)"},
    {"MidChars(First Name, 2, Abs(Price - 1))", "", "field:First Name 2 field:Price 1 Subtract AbsoluteValue MidChars",
     "MidChars(First Name, 2, Abs(Price - 1))"},
    {"RoundTo(Price * 1.5, 2) + 1", "", "field:Price 1.5 Multiply 2 RoundTo 1 Add", "RoundTo(Price * 1.5, 2) + 1"},
    {"Sum(Price)", "", "fieldkey:Price SumValues", "Sum(Price)"},
    {"Sum(Price, Quantity, 3)", "", "ArgMarker field:Price field:Quantity 3 SumValues", "Sum(Price, Quantity, 3)"},
    {"Sum(Price, Sum(Quantity))", "", "ArgMarker field:Price fieldkey:Quantity SumValues SumValues",
     "Sum(Price, Sum(Quantity))"},
    {"Average(Lines::Amount)", "", "fieldkey:Lines::Amount Average", "Average(Lines::Amount)"},
    {"Case(Price > 1, \"a\", \"b\")", "", "ArgMarker field:Price 1 Greater \"a\" \"b\" FirstMatchingCase",
     "Case(Price > 1, \"a\", \"b\")"},
    {"Choose(1, \"x\", \"y\", \"z\")", "", "ArgMarker 1 \"x\" \"y\" \"z\" ChooseByIndex", "Choose(1, \"x\", \"y\", \"z\")"},
    {"RepetitionValue(Price, 2)", "", "fieldkey:Price 2 RepetitionValue", "RepetitionValue(Price, 2)"},
    {"NetPresentValue(Price, 0.05)", "", "fieldkey:Price 0.05 NetPresentValue", "NetPresentValue(Price, 0.05)"},
    {"SummaryByBreak(Total, Region)", "", "SummaryByBreak field:Total field:Region", "SummaryByBreak(Total, Region)"},
    {"SummaryByBreak(Total, Total) / 2", "", "SummaryByBreak field:Total field:Total 2 Divide",
     "SummaryByBreak(Total, Total) / 2"},
    {"Pi * 2", "", "PiConstant 2 Multiply", "Pi * 2"},
    {"today + 1", "", "CurrentDate 1 Add", "Today + 1"},
    {"OpenFileNames", "", "OpenFileNames", "OpenFileNames"},
    {"Status(FileName)", "", "byte:5 StatusValue", "Status(FileName)"},
    {"status ( recordcount ) * 2", "", "byte:20 StatusValue 2 Multiply", "Status(RecordCount) * 2"},
    {"External(\"f\", \"p\")", "", "\"f\" \"p\" External", "External(\"f\", \"p\")"},
    {"FieldBounds(\"a\", \"b\", \"c\")", "", "\"a\" \"b\" \"c\" FieldBounds", "FieldBounds(\"a\", \"b\", \"c\")"},
    // Formulas of a field: what they read is registered.
    {"Price + 1", "Tax", "field:Price 1 Add", "Price + 1"},
    {"Self::Price", "Tax", "field:Self::Price", "Self::Price"},
    {"Net * 2", "Margin", "field:Net 2 Multiply", "Net * 2"},

    // Operands and operators missing.
    {"", "", nullptr, nullptr, 3106, 0, 0},
    {"   \r ", "", nullptr, nullptr, 3106, 0, 0},
    {"1 +", "", nullptr, nullptr, 3106, 3, 3},
    {"-", "", nullptr, nullptr, 3106, 1, 1},
    {"not", "", nullptr, nullptr, 3106, 3, 3},
    {"* 2", "", nullptr, nullptr, 3106, 0, 1},
    {"1 + * 2", "", nullptr, nullptr, 3106, 4, 5},
    {"()", "", nullptr, nullptr, 3106, 1, 2},
    {"Abs()", "", nullptr, nullptr, 3106, 4, 5},
    {"1 2", "", nullptr, nullptr, 3107, 2, 3},
    {"\"a\" \"b\"", "", nullptr, nullptr, 3107, 4, 7},
    {"1 Abs(2)", "", nullptr, nullptr, 3107, 2, 6},
    {"Abs(1)(2)", "", nullptr, nullptr, 3107, 6, 7},
    {"2 Pi", "", nullptr, nullptr, 3107, 2, 4},
    {"1 not 2", "", nullptr, nullptr, 3107, 2, 5},
    // Unbalanced parentheses.
    {"(1 + 2", "", nullptr, nullptr, 3105, 6, 6},
    {"Sum(Price", "", nullptr, nullptr, 3105, 9, 9},
    {"1 + 2)", "", nullptr, nullptr, 3104, 5, 6},
    {"(1))", "", nullptr, nullptr, 3104, 3, 4},
    // Functions with the wrong number of arguments.
    {"Abs(1, 2)", "", nullptr, nullptr, 3103, 5, 6},
    {"1, 2", "", nullptr, nullptr, 3103, 1, 2},
    {"If(1, 2)", "", nullptr, nullptr, 3102, 7, 8},
    {"If(1, 2", "", nullptr, nullptr, 3102, 7, 7},
    {"Case(1)", "", nullptr, nullptr, 3102, 6, 7},
    {"Pi(1)", "", nullptr, nullptr, 3108, 0, 3},
    {"Today()", "", nullptr, nullptr, 3108, 0, 6},
    // Unknown names.
    {"Nosuch + 1", "", nullptr, nullptr, 102, 0, 6},
    {"Price + nosuch", "", nullptr, nullptr, 102, 8, 14},
    {"Price Quantity", "", nullptr, nullptr, 102, 0, 14},
    {"Abs", "", nullptr, nullptr, 102, 0, 3},
    {"Nowhere::Price", "", nullptr, nullptr, 102, 0, 14},
    {"'Price'", "", nullptr, nullptr, 102, 0, 7},
    {"Price\"", "", nullptr, nullptr, 102, 0, 6},
    {"Nosuch(1)", "", nullptr, nullptr, 3108, 0, 7},
    {"Status(Nonsense)", "", nullptr, nullptr, 3116, 7, 15},
    {"Status(1)", "", nullptr, nullptr, 3116, 7, 8},
    {"Broken + 1", "", nullptr, nullptr, 3110, 0, 6},
    // Numbers and texts that do not read.
    {"1.2.3", "", nullptr, nullptr, 3109, 0, 5},
    {".", "", nullptr, nullptr, 3109, 0, 1},
    {"1 + .", "", nullptr, nullptr, 3109, 4, 5},
    {"\"abc", "", nullptr, nullptr, 3112, 0, 4},
    {"\"a\"\"", "", nullptr, nullptr, 3112, 0, 4},
    // Bare fields.
    {"Sum(1)", "", nullptr, nullptr, 3101, 4, 5},
    {"Sum(Price + 1)", "", nullptr, nullptr, 3101, 10, 11},
    {"RepetitionValue(2, Price)", "", nullptr, nullptr, 3101, 16, 17},
    // The summary function.
    {"SummaryByBreak(Price, Region)", "", nullptr, nullptr, 3114, 15, 20},
    {"SummaryByBreak(Total, Grand Total)", "", nullptr, nullptr, 3115, 22, 33},
    {"SummaryByBreak(Total, 1)", "", nullptr, nullptr, 102, 22, 23},
    {"SummaryByBreak(Total, \"x\")", "", nullptr, nullptr, 102, 22, 25},
    {"SummaryByBreak(Total + 1, Region)", "", nullptr, nullptr, 3101, 15, 22},
    {"SummaryByBreak(Total, Abs(1))", "", nullptr, nullptr, 102, 22, 26},
    {"SummaryByBreak(Total, SummaryByBreak(Total, Region))", "", nullptr, nullptr, 3113, 22, 37},
    // Circular definitions, as far as the compiler sees them.
    {"Tax * 2", "Tax", nullptr, nullptr, 3111, 0, 3},
    {"1 + tax", "Tax", nullptr, nullptr, 3111, 4, 7},
    {"Gross + 1", "Net", nullptr, nullptr, 3111, 0, 5},
    {"Margin", "Net", nullptr, nullptr, 3111, 0, 6},
    {"Self::Tax", "Tax", nullptr, nullptr, 3111, 0, 9},
    {"Lost::Amount", "Tax", nullptr, nullptr, 3111, 0, 12},
};

// The tests loop over the table, so a failure message would not tell which row it came from unless
// the formula is added to it.
std::string Describe(const Case& c) { return std::string("formula: ") + c.formula; }

// The resources are requested before the text is compiled. The check is an EXPECT because a
// failing ASSERT returns without a value, which a function with a result does not allow.
CalcCompileOutcome Compile(TestFormulaDocument& document, const std::string& text, const char* formulaField) {
  EXPECT_TRUE(testing::UseCalcResources());
  // This local keeps the bytes of the key alive until the compiler returns, as only a pointer to
  // them is passed on.
  std::vector<uint8_t> field = document.FieldKey(formulaField);
  // An empty name becomes a null pointer, which makes it a formula of no field: nothing is
  // registered for it.
  return CompileFormulaText(document, text, *formulaField ? field.data() : nullptr);
}

TEST(CalcCompiler, TableOfFormulas) {
  for (const Case& c : kCases) {
    // A new document for each row, because compiling a formula of a field registers what it reads.
    // "Price + 1" for Tax leaves Tax reading Price, and in a shared document a later row could
    // then fail as circular or pass for the wrong reason.
    TestFormulaDocument document;
    // The seed must be in place before compiling: the rows "Gross + 1" and "Margin" for Net expect
    // error 3111 because Gross already reads Net. "Net * 2" for Margin runs in the same direction
    // as the chain and must still compile.
    SeedDependencies(document);
    CalcCompileOutcome outcome = Compile(document, c.formula, c.formulaField);
    if (c.dump == nullptr) {
      // These are EXPECT checks, so a wrong row reports its code and both ends of its span at once
      // and the loop moves on to the next row.
      EXPECT_FALSE(outcome.compiled) << Describe(c);
      EXPECT_EQ(outcome.error, c.error) << Describe(c);
      // The span covers the token at fault and not the blanks around it: in "1 + tax" for Tax it
      // is 4 to 7, the three letters of the name.
      EXPECT_EQ(outcome.errorStart, c.start) << Describe(c);
      EXPECT_EQ(outcome.errorEnd, c.end) << Describe(c);
      // A failed compile must hand back no partial code, even where operands were read before the
      // fault, as in "1 +".
      EXPECT_TRUE(outcome.code.empty()) << Describe(c);
      // Error rows have to stop here, since the comparison below would build a string from the
      // null dump.
      continue;
    }
    // Unlike the checks above, this one ends the whole test, so rows after the first one that
    // wrongly fails to compile are not tried until it is put right.
    ASSERT_TRUE(outcome.compiled) << Describe(c) << " error " << outcome.error << " at " << outcome.errorStart;
    // The namer finds field names through the document passed as its context. Without it the dump
    // would show keys in hexadecimal, and the table would depend on how the test document numbers
    // its fields.
    EXPECT_EQ(DumpCalcByteCode(outcome.code, TestFieldNamer, &document), c.dump) << Describe(c);
  }
}

// Each row that compiles goes from text to code, back to text and to code again. The table fixes
// the middle text and the last step proves that it means the same.
TEST(CalcCompiler, DecompilingGivesTheCanonicalTextWhichCompilesToTheSameCode) {
  for (const Case& c : kCases) {
    if (c.dump == nullptr) continue;
    TestFormulaDocument document;
    // Compiled as a formula of no field, so the first compile registers nothing that the second
    // one could run into, and the document needs no seed.
    CalcCompileOutcome outcome = Compile(document, c.formula, "");
    ASSERT_TRUE(outcome.compiled) << Describe(c);
    std::string canonical;
    ASSERT_TRUE(DecompileFormula(document, outcome.code, &canonical)) << Describe(c);
    // The canonical text is built from the code alone, so spacing and needless parentheses as
    // typed are gone: "((1))" comes back as 1. Parentheses that carry meaning must be put back,
    // and some appear that were not typed: "2^-2" becomes 2 ^ (-2).
    EXPECT_EQ(canonical, c.canonical) << Describe(c);
    // The same document is used again so that names resolve to the same field keys; otherwise the
    // bytes compared below could differ for equal formulas.
    CalcCompileOutcome again = Compile(document, canonical, "");
    ASSERT_TRUE(again.compiled) << Describe(c) << " canonical " << canonical;
    // Comparing bytes catches a lost grouping: if "10 - (4 - 3)" came back without its
    // parentheses, the code would hold 10 4 Subtract 3 Subtract. It also checks numbers to the
    // last bit: 123456789012345678 comes back as 123456789012345680, which must read as the same
    // double.
    EXPECT_EQ(again.code, outcome.code) << Describe(c);
  }
}

// This round trip starts from the stored text and not from the code, so it tests the escapes that
// replace names, words and separators. They have to turn back into text that the tokenizer reads
// as the same tokens.
TEST(CalcCompiler, DisplayTextOfTheStoredFormCompilesToTheSameCode) {
  for (const Case& c : kCases) {
    if (c.dump == nullptr) continue;
    TestFormulaDocument document;
    CalcCompileOutcome outcome = Compile(document, c.formula, "");
    ASSERT_TRUE(outcome.compiled) << Describe(c);
    // The canonical column is no use here, because the stored form keeps the operators and spacing
    // as typed: "1<=2" has the canonical text 1 <= 2 with blanks. Only the meaning is checked,
    // through the code.
    const std::string shown = FormulaToDisplayText(document, outcome.storedText);
    CalcCompileOutcome again = Compile(document, shown, "");
    ASSERT_TRUE(again.compiled) << Describe(c) << " shown " << shown;
    // Equal code shows that a field escape was displayed under a name that resolves to the same
    // key, and that a separator or number was not displayed as something else.
    EXPECT_EQ(again.code, outcome.code) << Describe(c);
  }
}

}  // namespace
}  // namespace tabulo::core
