// The evaluator over one record of fields: a table of byte code (written in
// postfix words), field values and the expected result text ("" for no
// result), then the cases that need more than one evaluation: circles of
// unstored calculations, later repetitions, damaged code and stack growth.
#include <gtest/gtest.h>

#include <string>

#include "calc_evaluator.h"
#include "calc_functions.h"
#include "calc_test_source.h"

namespace tabulo::core {
namespace {

using testing::AssembleCalc;
using testing::MakeRecordField;
using testing::RecordField;
using testing::TestFieldSource;

// The record every table row runs against.
void AddRecordFields(TestFieldSource& fields) {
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
  RecordField hidden = MakeRecordField("Hidden", 2, 1, 1, {"3"});
  hidden.accessLevel = 0;
  fields.Add(hidden);
  RecordField doubled = MakeRecordField("Doubled", 2, 4, 1, {});
  doubled.formula = AssembleCalc("f:Price 2 *", fields);
  fields.Add(doubled);
}

struct Row {
  const char* name;
  const char* code;
  const char* expected;
  uint8_t resultType = 2;
  uint16_t repetition = 1;
  bool alwaysEvaluate = false;
};

const Row kRows[] = {
    // Precedence as compiled: negation binds looser than power, power is
    // left-associative, multiplication before addition.
    {"minus two squared", "2 2 ^ neg", "-4"},
    {"two to minus two", "2 2 neg ^", ".25"},
    {"product first", "1 2 3 * +", "7"},
    {"parenthesised sum", "1 2 + 3 *", "9"},
    {"power left to right", "2 3 ^ 2 ^", "64"},
    {"subtraction order", "10 4 -", "6"},
    {"division order", "1 4 /", ".25"},
    // Text and number coercion.
    {"text constant as number", "\"3\" 4 +", "7"},
    {"text with thousands", "\"1,234.5\" 1 +", "1235.5"},
    {"text without digits is empty", "\"abc\" 1 +", ""},
    {"text without digits, always evaluated", "\"abc\" 1 +", "1", 2, 1, true},
    {"numbers joined as text", "1 2 &", "12"},
    {"fraction joined", ".5 \"x\" &", ".5x"},
    {"text field as number", "f:NumberText 1 +", "8"},
    {"text field without digits", "f:Word 1 +", ""},
    {"number result keeps a text", "\"ab\" \"cd\" &", "abcd"},
    {"number to text result", "1 2 +", "3", 1},
    {"number field times number", "f:Price f:Qty *", "50"},
    {"date plus a day as date", "f:When 1 +", "12/26/1999", 3},
    {"date as its day number", "f:When 0 +", "730113"},
    {"time as seconds", "f:Span 60 /", "90"},
    {"time result", "f:Span 30 +", "1:30:30", 4},
    // Comparisons: numbers, texts in the language order, mixed as text.
    {"less", "1 2 <", "1"},
    {"greater or equal", "2 2 >=", "1"},
    {"less or equal", "3 2 <=", "0"},
    {"near-zero difference is equal", "0.1 0.2 + 0.3 =", "1"},
    {"near-zero difference is not greater", "0.1 0.2 + 0.3 >", "0"},
    {"texts equal", "\"abc\" \"abc\" =", "1"},
    {"texts differing in case are not equal", "\"abc\" \"ABC\" =", "0"},
    {"texts differing in case are not greater", "\"abc\" \"ABC\" >", "0"},
    {"text order", "\"abc\" \"abd\" <", "1"},
    {"number against text compares texts", "10 \"9\" >", "0"},
    {"numbers compare as numbers", "10 9 >", "1"},
    {"text field equals constant", "f:Word \"abc\" =", "1"},
    {"same containers", "f:Picture f:Picture =", "1"},
    {"different containers", "f:Picture f:OtherPicture =", "0"},
    {"container order", "f:OtherPicture f:Picture >", "1"},
    {"container result", "f:Picture", "AB", 5},
    {"container result of a number", "1 2 +", "", 5},
    {"container as text is empty", "f:Picture \"x\" &", "", 1},
    {"container as text, always evaluated", "f:Picture \"x\" &", "x", 1, 1, true},
    {"container as number is empty", "f:Picture 1 +", ""},
    // Logic and truth of near-zero values.
    {"and", "1 0 and", "0"},
    {"or", "1 0 or", "1"},
    {"xor", "1 1 xor", "0"},
    {"1E-12 is false", "1e-12 not", "1"},
    {"1E-10 is true", "1e-10 not", "0"},
    // Division by zero and the invalid value, which no == ever matches.
    {"seven by zero", "7 0 /", "?"},
    {"zero by zero", "0 0 /", "?"},
    {"invalid kept by addition", "7 0 / 1 +", "?"},
    {"invalid kept by power", "7 0 / 2 ^", "?"},
    {"invalid kept by negation", "7 0 / neg", "?"},
    {"invalid kept by absolute value", "7 0 / fn:AbsoluteValue", "?"},
    {"invalid joined as text", "7 0 / \"!\" &", "?!"},
    {"invalid equals invalid", "7 0 / 0 0 / =", "1"},
    {"invalid is not equal to a number", "7 0 / 5 =", "0"},
    {"invalid differs from a number", "7 0 / 5 <>", "1"},
    {"invalid is below a number", "7 0 / -1e300 <", "1"},
    {"a number is above invalid", "5 7 0 / >", "1"},
    {"invalid is not above a number", "7 0 / 5 >", "0"},
    {"invalid as a date", "7 0 /", "?", 3},
    // States of field values.
    {"empty field gives no result", "f:Nothing", ""},
    {"empty field in a sum", "f:Nothing 1 +", ""},
    {"empty field, always evaluated", "f:Nothing 1 +", "1", 2, 1, true},
    {"number field without digits is invalid", "f:NoDigits 1 =", ""},
    {"invalid field is not valid", "f:NoDigits fn:IsValid", "0"},
    {"empty field is empty", "f:Nothing fn:IsEmpty", "1"},
    {"constants always give a result", "fn:PiConstant 2 *", "6.28318530717959"},
    {"field without access is read for a calculation", "f:Hidden 1 +", "4"},
    {"unstored calculation read inside", "f:Doubled 1 +", "26"},
    {"conditional picks the value", "f:Qty 3 > \"big\" \"small\" fn:IfThenElse", "big", 1},
    {"conditional on an empty field", "f:Nothing \"yes\" \"no\" fn:IfThenElse", ""},
    // Repetitions: a repeating field takes the repetition evaluated, a
    // plain one has none beyond the first.
    {"repetition 1", "f:Reps", "1", 2, 1},
    {"repetition 2 does not read", "f:Reps", "", 2, 2},
    {"repetition 3", "f:Reps 10 *", "20", 2, 3},
    {"plain field at repetition 2", "f:Price", "", 2, 2},
    // Damaged code and opcodes without handler end without result.
    {"no code", "", ""},
    {"operator on an empty stack", "+", ""},
    {"operator with one operand", "1 +", ""},
    {"two values left", "1 2", ""},
    {"structural code", "1 op:11", ""},
    {"never-written opcode", "1 op:200", ""},
    {"function not yet provided", "1 fn:Cosine", ""},
    {"marker alone", "[", ""},
};

TEST(CalcEvaluator, Table) {
  for (const Row& row : kRows) {
    TestFieldSource fields;
    AddRecordFields(fields);
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> code = AssembleCalc(row.code, fields);
    EXPECT_EQ(fields.Evaluate(code, row.resultType, row.repetition, row.alwaysEvaluate).text, row.expected)
        << row.code;
  }
}

TEST(CalcEvaluator, AFieldReadFindingNoRecordGivesNoResult) {
  TestFieldSource fields;
  AddRecordFields(fields);
  fields.noRecord = true;
  EXPECT_EQ(fields.Evaluate(AssembleCalc("f:Price 1 +", fields)).text, "");
  EXPECT_EQ(fields.Evaluate(AssembleCalc("f:Price fn:IsValid", fields)).text, "0");
  EXPECT_EQ(fields.Evaluate(AssembleCalc("f:Price 1 +", fields), 2, 1, true).text, "1");
}

TEST(CalcEvaluator, ACircleOfUnstoredCalculationsEndsEmptyInsteadOfOverflowing) {
  TestFieldSource fields;
  fields.Add(MakeRecordField("First", 2, 4, 1, {}));
  fields.Add(MakeRecordField("Second", 2, 4, 1, {}));
  fields.Find("First")->formula = AssembleCalc("f:Second 1 +", fields);
  fields.Find("Second")->formula = AssembleCalc("f:First 1 +", fields);
  EXPECT_EQ(fields.Evaluate(AssembleCalc("f:First", fields)).text, "");
  // The circle went deep before the stack guard ended it, and no deeper
  // than the stack allows.
  EXPECT_GT(fields.reads.size(), 10u);
}

TEST(CalcEvaluator, AFormulaReadingItselfEndsEmpty) {
  TestFieldSource fields;
  fields.Add(MakeRecordField("Self", 2, 4, 1, {}));
  fields.Find("Self")->formula = AssembleCalc("f:Self 1 +", fields);
  EXPECT_EQ(fields.Evaluate(AssembleCalc("f:Self 2 *", fields)).text, "");
  EXPECT_EQ(fields.Evaluate(AssembleCalc("f:Self fn:IsEmpty", fields)).text, "1");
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

TEST(CalcEvaluator, LaterRepetitionsAreReported) {
  TestFieldSource fields;
  AddRecordFields(fields);
  EXPECT_TRUE(fields.Evaluate(AssembleCalc("f:Reps", fields), 2, 1, false, true).laterRepetition);
  EXPECT_FALSE(fields.Evaluate(AssembleCalc("f:Reps", fields), 2, 3, false, true).laterRepetition);
  EXPECT_FALSE(fields.Evaluate(AssembleCalc("f:Price", fields), 2, 1, false, true).laterRepetition);
  // Not asked: not looked for.
  EXPECT_FALSE(fields.Evaluate(AssembleCalc("f:Reps", fields), 2, 1, false, false).laterRepetition);
}

TEST(CalcEvaluator, TheStackGrowsPastItsFirstEntries) {
  TestFieldSource fields;
  std::string words;
  for (int i = 1; i <= 200; ++i) words += std::to_string(i) + " ";
  for (int i = 1; i < 200; ++i) words += "+ ";
  EXPECT_EQ(fields.Evaluate(AssembleCalc(words, fields)).text, "20100");  // 200 x 201 / 2
}

TEST(CalcEvaluator, TextsStopAt64000Bytes) {
  TestFieldSource fields;
  const std::string piece = "\"" + std::string(250, 'a') + "\"";
  std::string words = piece;
  for (int i = 1; i < 256; ++i) words += " " + piece + " &";
  // 256 pieces of 250 bytes: 64,000 bytes exactly.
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
