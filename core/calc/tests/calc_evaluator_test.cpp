// The evaluator over one record of fields: a table of byte code (written in
// postfix words), field values and the expected result text ("" for no
// result), then the cases that need more than one evaluation: circles of
// unstored calculations, later repetitions, damaged code and stack growth.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

#include "calc_decompiler.h"
#include "calc_evaluator.h"
#include "calc_functions.h"
#include "calc_test_resources.h"
#include "calc_test_source.h"
#include "fields/field_area.h"

namespace tabulo::core {
namespace {

using testing::AssembleCalc;
using testing::CompileForRecord;
using testing::MakeRecordField;
using testing::RecordFormulaDocument;
using testing::RecordField;
using testing::TestFieldSource;

// The record every table row runs against. Doubled is an unstored
// calculation, compiled as its field's formula (its dependency registered).
void AddRecordFields(TestFieldSource& fields, RecordFormulaDocument& document) {
  ASSERT_TRUE(testing::UseCalcResources());
  fields.Add(MakeRecordField("Price", 2, 1, 1, {"12.5"}));
  fields.Add(MakeRecordField("Qty", 2, 1, 1, {"4"}));
  fields.Add(MakeRecordField("Nothing", 2, 1, 1, {""}));
  fields.Add(MakeRecordField("Word", 1, 1, 1, {"abc"}));
  fields.Add(MakeRecordField("NoDigits", 2, 1, 1, {"abc"}));
  fields.Add(MakeRecordField("NumberText", 1, 1, 1, {"7"}));
  fields.Add(MakeRecordField("When", 3, 1, 1, {"12/25/1999"}));
  fields.Add(MakeRecordField("Span", 4, 1, 1, {"1:30:00"}));
  fields.Add(MakeRecordField("Reps", 2, 1, 3, {"1", "x", "2"}));
  fields.Add(MakeRecordField("Picture", 5, 1, 1, {"AB"}));
  fields.Add(MakeRecordField("OtherPicture", 5, 1, 1, {"AC"}));
  fields.Add(MakeRecordField("NoPicture", 5, 1, 1, {""}));
  RecordField hidden = MakeRecordField("Hidden", 2, 1, 1, {"3"});
  hidden.accessLevel = 0;
  fields.Add(hidden);
  // 260 bytes: only the first 255 are read as a number.
  const std::string longText = std::string(250, ' ') + "1234567890";
  fields.Add(MakeRecordField("LongText", 1, 1, 1, {longText}));
  fields.Add(MakeRecordField("LongNumber", 2, 1, 1, {longText}));
  fields.Add(MakeRecordField("Doubled", 2, 4, 1));
  CalcCompileOutcome doubled = CompileForRecord(document, fields, "Price * 2", "Doubled");
  ASSERT_TRUE(doubled.compiled);
  fields.Find("Doubled")->formula = doubled.code;
}

struct Row {
  const char* name;
  const char* formula;
  const char* expected;  // the result text, "" for none, or "#" and the compile error
  uint8_t resultType = 2;
  uint16_t repetition = 1;
  bool alwaysEvaluate = false;
  const char* formulaOf = "";  // the field the formula belongs to
};

const Row kRows[] = {
    // Precedence: negation binds looser than power, power is left to
    // right, multiplication before addition.
    {"minus two squared", "-2^2", "-4"},
    {"two to minus two", "2^-2", ".25"},
    {"minus two, then squared", "(-2)^2", "4"},
    {"product first", "1 + 2 * 3", "7"},
    {"parenthesised sum", "(1 + 2) * 3", "9"},
    {"power left to right", "2^3^2", "64"},
    {"subtraction left to right", "10 - 4 - 3", "3"},
    {"division order", "1 / 4", ".25"},
    {"comparison after arithmetic", "1 + 1 = 2", "1"},
    {"not binds looser than comparison", "not 1 = 2", "1"},
    {"and before or", "1 or 0 and 0", "1"},
    // Text and number coercion.
    {"text constant as number", "\"3\" + 4", "7"},
    {"text with thousands", "\"1,234.5\" + 1", "1235.5"},
    {"text without digits is empty", "\"abc\" + 1", ""},
    {"text without digits, always evaluated", "\"abc\" + 1", "1", 2, 1, true},
    {"numbers joined as text", "1 & 2", "12"},
    {"fraction joined", ".5 & \"x\"", ".5x"},
    {"sum joined", "1 + 2 & 3", "33"},
    {"text field as number", "NumberText + 1", "8"},
    {"text field without digits", "Word + 1", ""},
    {"long text read as a number", "LongText + 0", "12345"},
    {"long number field", "LongNumber + 0", "12345"},
    {"number result keeps a text", "\"ab\" & \"cd\"", "abcd"},
    {"number to text result", "1 + 2", "3", 1},
    {"number fields", "Price * Qty", "50"},
    {"date plus a day as date", "When + 1", "12/26/1999", 3},
    {"date as its day number", "When + 0", "730113"},
    {"time as seconds", "Span / 60", "90"},
    {"time result", "Span + 30", "1:30:30", 4},
    // Comparisons: numbers, texts in the language order, mixed as text.
    {"less", "1 < 2", "1"},
    {"greater or equal", "2 >= 2", "1"},
    {"less or equal", "3 <= 2", "0"},
    {"near-zero difference is equal", "0.1 + 0.2 = 0.3", "1"},
    {"near-zero difference is not greater", "0.1 + 0.2 > 0.3", "0"},
    {"a difference of 1E-10 is not equal", "1 + 0.0000000001 = 1", "0"},
    {"texts equal", "\"abc\" = \"abc\"", "1"},
    {"texts differing only in case are equal", "\"abc\" = \"ABC\"", "1"},
    {"texts differing only in case are not greater", "\"abc\" > \"ABC\"", "0"},
    {"texts differing only in case are greater or equal", "\"abc\" >= \"ABC\"", "1"},
    {"texts differing only in accents are not equal", "\"ete\" = \"\x8Et\x8E\"", "0"},
    {"text order", "\"abc\" < \"abd\"", "1"},
    {"number against text compares texts", "10 > \"9\"", "0"},
    {"numbers compare as numbers", "10 > 9", "1"},
    {"text field equals constant", "Word = \"abc\"", "1"},
    {"same containers", "Picture = Picture", "1"},
    {"different containers", "Picture = OtherPicture", "0"},
    {"container order", "OtherPicture > Picture", "1"},
    {"a container is not equal to an empty one", "Picture = NoPicture", "0"},
    {"a container differs from an empty one", "Picture <> NoPicture", "1"},
    {"no order against an empty container", "NoPicture >= Picture", "0"},
    {"container result", "Picture", "AB", 5},
    {"container result of a number", "1 + 2", "", 5},
    {"container as text is empty", "Picture & \"x\"", "", 1},
    {"container as text, always evaluated", "Picture & \"x\"", "x", 1, 1, true},
    {"container as number is empty", "Picture + 1", ""},
    // Logic and truth of near-zero values.
    {"and", "1 and 0", "0"},
    {"or", "1 or 0", "1"},
    {"xor", "1 xor 1", "0"},
    {"1E-12 is false", "not 0.000000000001", "1"},
    {"1E-10 is true", "not 0.0000000001", "0"},
    // Division by zero and the invalid value, which no == ever matches.
    {"seven by zero", "7 / 0", "?"},
    {"zero by zero", "0 / 0", "?"},
    {"invalid kept by addition", "7 / 0 + 1", "?"},
    {"invalid kept by power", "(7 / 0)^2", "?"},
    {"invalid kept by negation", "-(7 / 0)", "?"},
    {"invalid kept by absolute value", "Abs(7 / 0)", "?"},
    {"invalid joined as text", "7 / 0 & \"!\"", "?!"},
    {"invalid equals invalid", "7 / 0 = 0 / 0", "1"},
    {"invalid is not equal to a number", "7 / 0 = 5", "0"},
    {"invalid differs from a number", "7 / 0 <> 5", "1"},
    {"invalid is below every number", "7 / 0 < -10^300", "1"},
    {"a number is above invalid", "5 > 7 / 0", "1"},
    {"invalid is not above a number", "7 / 0 > 5", "0"},
    {"invalid as a date", "7 / 0", "?", 3},
    {"invalid is valid data", "IsValid(7 / 0)", "1"},
    // States of field values.
    {"empty field gives no result", "Nothing", ""},
    {"empty field in a sum", "Nothing + 1", ""},
    {"empty field, always evaluated", "Nothing + 1", "1", 2, 1, true},
    {"number field without digits is invalid", "NoDigits = 1", ""},
    {"invalid field is not valid", "IsValid(NoDigits)", "0"},
    {"empty field is empty", "IsEmpty(Nothing)", "1"},
    {"constants always give a result", "Pi * 2", "6.28318530717959"},
    {"field without access is read for a calculation", "Hidden + 1", "4"},
    {"unstored calculation read inside", "Doubled + 1", "26"},
    {"conditional picks a value", "If(Qty > 3, \"big\", \"small\")", "big", 1},
    {"conditional on an empty field", "If(Nothing, \"yes\", \"no\")", ""},
    // Repetitions: a repeating field takes the repetition evaluated, a
    // plain one has none beyond the first.
    {"repetition 1", "Reps", "1", 2, 1},
    {"repetition 2 does not read", "Reps", "", 2, 2},
    {"repetition 3", "Reps * 10", "20", 2, 3},
    {"plain field at repetition 2", "Price", "", 2, 2},
    // Circles are refused when the formula is compiled for its field.
    {"a formula reading its own field", "Price + 1", "#3111", 2, 1, false, "Price"},
    {"a circle through a calculation", "Doubled + 1", "#3111", 2, 1, false, "Price"},
    {"no circle without the field", "Doubled + 1", "26", 2, 1, false, "Qty"},
    // Formulas that do not compile.
    {"operand missing", "1 +", "#3106"},
    {"operator missing", "1 2", "#3107"},
    {"parenthesis not closed", "(1 + 2", "#3105"},
    {"unknown field", "Missing + 1", "#102"},
};

TEST(CalcEvaluator, FormulasCompileAndEvaluate) {
  for (const Row& row : kRows) {
    TestFieldSource fields;
    RecordFormulaDocument document(fields);
    AddRecordFields(fields, document);
    SCOPED_TRACE(std::string(row.name) + ": " + row.formula);
    CalcCompileOutcome compiled = CompileForRecord(document, fields, row.formula, row.formulaOf);
    if (row.expected[0] == '#') {
      EXPECT_FALSE(compiled.compiled);
      EXPECT_EQ(compiled.error, std::atoi(row.expected + 1));
      continue;
    }
    ASSERT_TRUE(compiled.compiled) << compiled.error;
    EXPECT_EQ(fields.Evaluate(compiled.code, row.resultType, row.repetition, row.alwaysEvaluate).text, row.expected);
    // The canonical text compiles to the same code.
    std::string canonical;
    ASSERT_TRUE(DecompileFormula(document, compiled.code, &canonical));
    EXPECT_EQ(CompileForRecord(document, fields, canonical).code, compiled.code) << canonical;
  }
}

// Code no compile writes: damaged, cut short, unknown opcodes.
const Row kDamagedCode[] = {
    {"no code", "", ""},
    {"operator on an empty stack", "+", ""},
    {"operator with one operand", "1 +", ""},
    {"two values left", "1 2", ""},
    {"structural code", "1 op:11", ""},
    {"never-written opcode", "1 op:200", ""},
    {"marker alone", "[", ""},
    {"list function without its marker", "fn:Average", ""},
    {"conditional with two operands", "1 2 fn:IfThenElse", ""},
};

TEST(CalcEvaluator, DamagedCodeEndsWithoutResult) {
  for (const Row& row : kDamagedCode) {
    TestFieldSource fields;
    SCOPED_TRACE(row.name);
    EXPECT_EQ(fields.Evaluate(AssembleCalc(row.formula, fields)).text, row.expected) << row.formula;
  }
}

TEST(CalcEvaluator, AFunctionWithoutHandlerEndsWithoutResult) {
  TestFieldSource fields;
  for (int opcode = kFirstFunctionOpcode; opcode <= kLastFunctionOpcode; ++opcode) {
    const CalcHandlerEntry& entry = CalcHandlerFor(static_cast<uint8_t>(opcode));
    if (!IsCalcFunctionOpcode(static_cast<uint8_t>(opcode)) || entry.handler != nullptr) continue;
    std::string words = "[ 1 1 1 1 fn:" + std::to_string(opcode);
    EXPECT_EQ(fields.Evaluate(AssembleCalc(words, fields)).text, "") << opcode;
  }
}

// One record of the table's fields, with formulas compiled against it.
class CalcRecord : public ::testing::Test {
 protected:
  void SetUp() override { AddRecordFields(fields, document); }
  std::vector<uint8_t> Code(const std::string& formula) {
    CalcCompileOutcome compiled = CompileForRecord(document, fields, formula);
    EXPECT_TRUE(compiled.compiled) << formula << ": " << compiled.error;
    return compiled.code;
  }
  TestFieldSource fields;
  RecordFormulaDocument document{fields};
};

TEST_F(CalcRecord, AFieldReadFindingNoRecordGivesNoResult) {
  fields.noRecord = true;
  EXPECT_EQ(fields.Evaluate(Code("Price + 1")).text, "");
  EXPECT_EQ(fields.Evaluate(Code("IsValid(Price)")).text, "0");
  EXPECT_EQ(fields.Evaluate(Code("Price + 1"), 2, 1, true).text, "1");
}

// Two unstored calculations that read each other: a circle the compiler
// refuses when each formula is compiled for its field, but which a formula
// compiled without it (or dependencies lost with a damaged file) can still
// hold. Evaluation ends it when the machine stack runs low.
TEST_F(CalcRecord, ACircleOfUnstoredCalculationsEndsEmptyInsteadOfOverflowing) {
  fields.Add(MakeRecordField("First", 2, 4, 1));
  fields.Add(MakeRecordField("Second", 2, 4, 1));
  fields.Find("First")->formula = Code("Second + 1");
  fields.Find("Second")->formula = Code("First + 1");
  EXPECT_FALSE(CompileForRecord(document, fields, "Second + 1", "Second").compiled);
  EXPECT_EQ(fields.Evaluate(Code("First")).text, "");
  // The circle went deep before the stack guard ended it.
  EXPECT_GT(fields.reads.size(), 10u);
  EXPECT_EQ(fields.Evaluate(Code("IsEmpty(First)")).text, "1");
}

TEST_F(CalcRecord, AFormulaReadingItselfEndsEmpty) {
  fields.Add(MakeRecordField("Self", 2, 4, 1));
  fields.Find("Self")->formula = Code("Self + 1");
  EXPECT_EQ(fields.Evaluate(Code("Self * 2")).text, "");
  EXPECT_EQ(fields.Evaluate(Code("IsEmpty(Self)")).text, "1");
}

TEST(CalcEvaluator, TooLittleStackRefusesAnUnstoredCalculation) {
  TestFieldSource fields;
  CalcFieldRef resultField;
  resultField.dataType = 2;
  resultField.valid = true;
  CalcRequest request;
  request.source = &fields;
  request.document = fields.document();
  request.resultField = &resultField;
  CalcResult result;
  result.text = _XNewHandle(0);
  CalcByteCode code = NewCalcByteCode(AssembleCalc("1 2 +", fields));
  ASSERT_GT(CalcStackSpaceLeft(), kCalcStackReserve);
  EXPECT_EQ(EvaluateUnstoredCalculation(request, code, &result), 0);
  EXPECT_EQ(std::string(*result.text, static_cast<size_t>(result.length)), "3");
  XDisposeHandle(code);
  XDisposeHandle(result.text);
}

TEST_F(CalcRecord, LaterRepetitionsAreReported) {
  EXPECT_TRUE(fields.Evaluate(Code("Reps"), 2, 1, false, true).laterRepetition);
  EXPECT_FALSE(fields.Evaluate(Code("Reps"), 2, 3, false, true).laterRepetition);
  EXPECT_FALSE(fields.Evaluate(Code("Price"), 2, 1, false, true).laterRepetition);
  // Not asked: not looked for.
  EXPECT_FALSE(fields.Evaluate(Code("Reps"), 2, 1, false, false).laterRepetition);
}

TEST_F(CalcRecord, RepetitionsOfPlainFieldsAndRepetitionIndependentCalculations) {
  CalcRequest request;
  // Only repeating fields take the repetition evaluated: a plain field
  // gives its one value in every repetition.
  request.repeatingOnly = true;
  EXPECT_EQ(fields.Evaluate(Code("Price + Reps"), request, 2, 3).text, "14.5");
  // Otherwise the plain field has no repetition 3 and reads as empty; the
  // repeating field's data still makes a result.
  request.repeatingOnly = false;
  EXPECT_EQ(fields.Evaluate(Code("Price + Reps"), request, 2, 3).text, "2");
  // A calculation listed as not depending on the repetition is read at its
  // first one.
  fields.Find("Doubled")->repetitionIndependent = true;
  EXPECT_EQ(fields.Evaluate(Code("Doubled"), request, 2, 2).text, "25");
  EXPECT_EQ(fields.reads.back(), "Price-1");
}

TEST_F(CalcRecord, WithoutFullAccessAFieldWithoutAccessReadsNothing) {
  CalcRequest request;
  request.ownDocumentFullAccess = false;
  EXPECT_EQ(fields.Evaluate(Code("Hidden + 1"), request, 2, 1).text, "");
  request.alwaysEvaluate = true;
  EXPECT_EQ(fields.Evaluate(Code("Hidden + 1"), request, 2, 1).text, "1");
}

TEST_F(CalcRecord, AFieldThroughTheRelatedSetsRelationshipIsReadThere) {
  const uint8_t relationship[] = {2, 1, 9};
  const uint8_t otherRelationship[] = {2, 1, 8};
  std::vector<uint8_t> fieldKey = fields.KeyOf("Qty");
  uint8_t valueKey[256];
  ASSERT_TRUE(MakeFieldValueKey(relationship, fieldKey.data(), 1, valueKey));
  std::vector<uint8_t> code;
  ASSERT_TRUE(WriteCalcPushField(code, valueKey, false));
  CalcRequest request;
  request.relatedRelationKey = relationship;
  EXPECT_EQ(fields.Evaluate(code, request, 2, 1).text, "4");
  EXPECT_EQ(fields.reads.back(), "Qty-1@related");
  request.relatedRelationKey = otherRelationship;
  fields.Evaluate(code, request, 2, 1);
  EXPECT_EQ(fields.reads.back(), "Qty-1");
}

TEST_F(CalcRecord, TheValueStackGrowsPastItsFirstEntries) {
  // 1 + (2 + (3 + ...)): every constant waits on the stack for the sums.
  std::string formula = "100";
  for (int i = 99; i >= 1; --i) formula = std::to_string(i) + " + (" + formula + ")";
  EXPECT_EQ(fields.Evaluate(Code(formula)).text, "5050");
  std::string words;
  for (int i = 1; i <= 200; ++i) words += std::to_string(i) + " ";
  for (int i = 1; i < 200; ++i) words += "+ ";
  EXPECT_EQ(fields.Evaluate(AssembleCalc(words, fields)).text, "20100");  // 200 x 201 / 2
}

TEST_F(CalcRecord, NestingBeyondTheCompilersStackIsRefused) {
  std::string formula = std::string(300, '(') + "1" + std::string(300, ')');
  CalcCompileOutcome compiled = CompileForRecord(document, fields, formula);
  EXPECT_FALSE(compiled.compiled);
  EXPECT_EQ(compiled.error, kCalcNoMemory);
}

TEST(CalcEvaluator, TextsStopAt64000Bytes) {
  TestFieldSource fields;
  const std::string chunk = "\"" + std::string(250, 'a') + "\"";
  std::string words = chunk;
  for (int i = 1; i < 256; ++i) words += " " + chunk + " &";
  // 256 chunks of 250 bytes: 64,000 bytes exactly.
  EXPECT_EQ(fields.Evaluate(AssembleCalc(words, fields), 1).text.size(), 64000u);
  words += " \"a\" &";
  EXPECT_EQ(fields.Evaluate(AssembleCalc(words, fields), 1).text, "");
}

TEST(CalcEvaluator, TruncatedInstructionsEndWithoutResult) {
  TestFieldSource fields;
  const std::vector<std::vector<uint8_t>> damaged = {
      {OpPushNumber, 0x40, 0x00},          // a number cut short
      {OpPushText, 10, 'a', 'b'},          // a text running past the end
      {OpPushField, 3, 1},                 // a field key running past the end
      {OpPushByte},                        // a byte missing
      {OpPushByte, 1, OpPushText},         // a text length missing
  };
  for (const std::vector<uint8_t>& code : damaged) EXPECT_EQ(fields.Evaluate(code).text, "");
}

// Random code: postfix sequences of pushes, operators and the functions that
// have handlers, then in one run of three damaged (a byte changed or the
// code cut anywhere). Every run ends (under the sanitizers: without a bad
// read or a leak), gives the same text when run again and never passes the
// text limit; most undamaged ones give a result.
TEST_F(CalcRecord, RandomCodeNeverMisbehaves) {
  std::mt19937 random(20261214);
  const uint8_t binary[] = {OpAdd, OpSubtract, OpMultiply, OpDivide, OpEqual, OpNotEqual, OpGreater, OpLess,
                            OpAnd, OpOr,       OpXor,      OpPower,  OpConcat};
  const uint8_t unary[] = {OpNegate, OpNot, FnAbsoluteValue, FnIsEmpty, FnIsValid};
  const char* const fieldNames[] = {"Price", "Word", "Nothing", "NoDigits", "When", "Picture", "Reps", "Doubled"};
  int results = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> code;
    int depth = 0;
    const int steps = 1 + static_cast<int>(random() % 30);
    for (int step = 0; step < steps || depth > 1; ++step) {
      const unsigned choice = random() % 10;
      if (depth >= 3 && choice == 0) {
        WriteCalcOpcode(code, FnIfThenElse);
        depth -= 2;
      } else if (depth >= 2 && choice < 5) {
        WriteCalcOpcode(code, binary[random() % std::size(binary)]);
        --depth;
      } else if (depth >= 1 && choice < 6) {
        WriteCalcOpcode(code, unary[random() % std::size(unary)]);
      } else {
        switch (random() % 5) {
          case 0: {
            const double whole = static_cast<double>(random() % 2001) - 1000;
            WriteCalcPushNumber(code, std::ldexp(whole, -static_cast<int>(random() % 8)));
            break;
          }
          case 1: WriteCalcPushByte(code, static_cast<uint8_t>(random())); break;
          case 2: {
            std::string text(random() % 6, static_cast<char>('0' + random() % 75));
            WriteCalcPushText(code, reinterpret_cast<const uint8_t*>(text.data()), text.size());
            break;
          }
          case 3: WriteCalcOpcode(code, FnPiConstant); break;
          default: {
            std::vector<uint8_t> key = fields.KeyOf(fieldNames[random() % std::size(fieldNames)]);
            WriteCalcPushField(code, key.data(), false);
          }
        }
        ++depth;
      }
    }
    if (random() % 3 == 0) {
      if (random() % 2) {
        code[random() % code.size()] = static_cast<uint8_t>(random());
      } else {
        code.resize(random() % code.size());
      }
    }
    const std::string first = fields.Evaluate(code, 1).text;
    EXPECT_EQ(fields.Evaluate(code, 1).text, first) << DumpCalcByteCode(code);
    EXPECT_LE(first.size(), static_cast<size_t>(kCalcTextLimit));
    if (!first.empty()) ++results;
  }
  EXPECT_GT(results, 1000);
}

// Any 8 bytes of a number instruction are a double in IEEE 754 form,
// big-endian: infinities, not-a-numbers, negative zero and subnormals
// included.
TEST(CalcEvaluator, NumberConstantsOfEveryIeeeForm) {
  struct Case {
    uint64_t bits;
    std::string text;
  } const cases[] = {
      {0x3FF0000000000000, "1"},
      {0x400921FB54442D18, "3.14159265358979"},
      {0xBFE0000000000000, "-.5"},
      {0x8000000000000000, "0"},                 // negative zero
      {0x0000000000000001, "0"},                 // the smallest subnormal
      {0x7FF0000000000000, "?"},                 // infinity
      {0xFFF0000000000000, "?"},
      {0x7FF8000000000000, "?"},                 // a not-a-number
      {0x7FEFFFFFFFFFFFFF, "?"},                 // the largest double, beyond 1E200
      {0x54B249AD2594C37D, "1" + std::string(100, '0')},  // 1E100
  };
  // Appends the number instruction of the bits.
  auto pushBits = [](std::vector<uint8_t>& code, uint64_t bits) {
    code.push_back(OpPushNumber);
    for (int shift = 56; shift >= 0; shift -= 8) code.push_back(static_cast<uint8_t>(bits >> shift));
  };
  TestFieldSource fields;
  for (const Case& c : cases) {
    std::vector<uint8_t> code;
    pushBits(code, c.bits);
    EXPECT_EQ(fields.Evaluate(code).text, c.text) << std::hex << c.bits;
  }
  // Not-a-numbers are equal to each other; infinities compare as numbers.
  std::vector<uint8_t> code;
  pushBits(code, 0x7FF8000000000000);
  pushBits(code, 0x7FF8000000000000);
  code.push_back(OpEqual);
  EXPECT_EQ(fields.Evaluate(code).text, "1");
  code.clear();
  pushBits(code, 0x7FF0000000000000);
  WriteCalcPushNumber(code, 1e300);
  code.push_back(OpGreater);
  EXPECT_EQ(fields.Evaluate(code).text, "1");
}

TEST(CalcEvaluator, EveryFunctionHasATableEntryAndUnwrittenOpcodesHaveNone) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    const CalcHandlerEntry& entry = CalcHandlerFor(static_cast<uint8_t>(opcode));
    if (!IsWrittenCalcOpcode(static_cast<uint8_t>(opcode))) {
      EXPECT_EQ(entry.handler, nullptr) << opcode;
      EXPECT_EQ(entry.operands, 0) << opcode;
    } else if (!IsCalcFunctionOpcode(static_cast<uint8_t>(opcode))) {
      EXPECT_NE(entry.handler, nullptr) << opcode;
    }
  }
  EXPECT_EQ(CalcHandlerFor(FnFindPosition).operands, 4);
  EXPECT_EQ(CalcHandlerFor(FnMakeDate).operands, 3);
  EXPECT_EQ(CalcHandlerFor(FnIfThenElse).operands, 3);
}

}  // namespace
}  // namespace tabulo::core
