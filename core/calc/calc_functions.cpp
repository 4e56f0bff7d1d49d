// The dispatch table, and the few built-in functions that the evaluator's
// own checks rely on (absolute value, pi, the empty and valid tests and the
// conditional). Every function opcode has its entry with the number of
// arguments it takes and its handler; the other families of functions live
// in their own files (calc_builtins.h).
#include "calc_functions.h"

#include <array>
#include <cmath>

#include "calc_builtins.h"
#include "calc_evaluator.h"

namespace tabulo::core {
namespace {

// Decides which handler runs for an opcode and how many stack entries must be there first. The
// table is filled once, operators first and then functions, and after that it is only indexed. The
// handlers defined here work on the run's shared stack: they read their operands at the top, leave
// the result in the lowest operand's entry and set its state, which decides whether a later step
// sees data, a constant or nothing.
constexpr double kPi = 3.141592653589793;

// Gives the entry itself, not a copy, so writes through it change the stack. The stack must not be
// empty, which the operand count in the table ensures for handlers that take at least one
// argument.
CalcValue& Top(CalcRun& run) { return run.context.entries[run.context.top]; }

// 29: the absolute value, the invalid value kept.
void FnAbsoluteValueHandler(CalcRun& run) {
  ValueToNumber(run.context, run.context.top);
  CalcValue& top = Top(run);
  // The entry's state is left as it was, so an empty operand stays empty.
  if (!IsCalcInvalid(top.value.number)) top.value.number = std::fabs(top.value.number);
  top.dataType = CalcDataType::Number;
}

// 50: the test as truth picks one of the two values.
void FnIfThenElseHandler(CalcRun& run) {
  CalcContext& context = run.context;
  // The operands lie in the order test, value if true, value if false. With top at 5 the test is
  // entry 3 and the values are 4 and 5. Nothing here checks the range; the count of 3 in the table
  // does. Both values are already computed when the choice is made.
  const int16_t test = static_cast<int16_t>(context.top - 2);
  ValueToNumber(context, test);
  ValueSnapZero(context, test);
  const double truth = context.entries[test].value.number;
  // A test that is not a number counts as true, as does any non-zero number: -1 and NaN pick entry
  // top - 1, 0 picks the top.
  const bool isTrue = std::isnan(truth) || truth != 0;
  const int16_t chosen = static_cast<int16_t>(isTrue ? context.top - 1 : context.top);
  const int16_t other = static_cast<int16_t>(isTrue ? context.top : context.top - 1);
  // All three states are read now, because the copy below overwrites the test's entry and the
  // frees release the other two.
  const CalcState testState = context.entries[test].state;
  const CalcState chosenState = context.entries[chosen].state;
  const CalcState otherState = context.entries[other].state;
  // The copy must come before the frees, since the chosen entry is one of the two freed.
  ValueCopy(context, chosen, test);
  ValueFree(context, context.top);
  ValueFree(context, static_cast<int16_t>(context.top - 1));
  context.top = test;
  CalcState state;
  if (testState == CalcState::HasData) {
    // With data in the test, a chosen constant becomes data, while a chosen empty value stays
    // empty.
    state = chosenState == CalcState::Empty ? CalcState::Empty : testState;
  } else if (testState == CalcState::Constant && chosenState == CalcState::Constant) {
    // Test and chosen value are both constants, so the value not chosen settles the state: the
    // result remains a constant only if all three are. For a constant test of 1, a constant 5 and
    // a field holding data, the result is 5 with state HasData.
    state = otherState;
  } else {
    state = CombineCalcStates(testState, chosenState, context.alwaysEvaluate != 0);
  }
  context.entries[test].state = state;
}

// 52: an empty text, or exactly 0 that holds no data.
void FnIsEmptyHandler(CalcRun& run) {
  CalcValue& top = Top(run);
  bool empty;
  if (top.isHandle) {
    // Zero length alone is not enough: a text whose state is Invalid is reported as not empty.
    empty = CalcTextLength(top) == 0 && top.state != CalcState::Invalid;
  } else {
    // The state separates a real 0 from a missing value: 0 read from a field with data gives 0,
    // while the 0 in an entry marked Empty gives 1. A constant 0 also gives 1.
    empty = !std::isnan(top.value.number) && top.value.number == 0 && top.state != CalcState::HasData &&
            top.state != CalcState::Invalid;
  }
  ValueSetNumber(run.context, run.context.top, empty ? 1 : 0);
  // The answer is data even when the operand was empty; a run that ends on an empty entry writes
  // no result, and the 1 would be lost.
  top.state = CalcState::HasData;
}

// 53: 0 for a value that did not read or has no type.
void FnIsValidHandler(CalcRun& run) {
  CalcValue& top = Top(run);
  // Only state and type are looked at, not the value, so an entry marked Empty that has a type is
  // valid.
  bool valid = top.state != CalcState::Invalid && top.state != CalcState::NoRecord &&
               top.dataType != CalcDataType::Untyped;
  ValueSetNumber(run.context, run.context.top, valid ? 1 : 0);
  top.state = CalcState::HasData;
}

// 72: pi, a constant.
void FnPiConstantHandler(CalcRun& run) { CalcPushConstant(run.context, kPi); }

using Table = std::array<CalcHandlerEntry, 256>;

// Opcodes that share a handler are told apart inside it by run.fields.opcode. The pushes have a
// count of 0 because they take nothing from the stack and may run when it is empty.
void SetOperators(Table& table) {
  table[OpAdd] = {CalcArithmetic, 2};
  table[OpSubtract] = {CalcArithmetic, 2};
  table[OpMultiply] = {CalcArithmetic, 2};
  table[OpDivide] = {CalcArithmetic, 2};
  table[OpNegate] = {CalcNegate, 1};
  table[OpPushText] = {CalcPushText, 0};
  table[OpPushNumber] = {CalcPushNumber, 0};
  table[OpPushField] = {CalcPushField, 0};
  table[OpPushFieldKey] = {CalcPushFieldKey, 0};
  table[OpPushByte] = {CalcPushByte, 0};
  table[OpArgMarker] = {CalcPushArgMarker, 0};
  // Relies on the comparison opcodes having consecutive numbers; an unrelated opcode placed
  // between the two ends would be given CalcCompare.
  for (uint8_t opcode = OpEqual; opcode <= OpLessOrEqual; ++opcode) table[opcode] = {CalcCompare, 2};
  table[OpAnd] = {CalcLogic, 2};
  table[OpOr] = {CalcLogic, 2};
  table[OpXor] = {CalcLogic, 2};
  table[OpNot] = {CalcNot, 1};
  table[OpPower] = {CalcPower, 2};
  table[OpConcat] = {CalcConcat, 2};
}

// The functions by their arguments; a list or a field given whole counts 1.
void SetFunctions(Table& table) {
  struct Function {
    uint8_t opcode;
    CalcHandler handler;
    uint8_t operands;
  };
  // The count is a minimum for the stack, not always the number of arguments typed.
  // FnNetPresentValue has 2, the list or field and the rate. FnSummaryByBreak has 0 although it
  // uses two fields, because its handler reads their keys from the code after the opcode.
  static const Function kFunctions[] = {
      {FnAbsoluteValue, FnAbsoluteValueHandler, 1}, {FnArcTangent, FnMathHandler, 1},
      {FnAverage, FnAggregateHandler, 1},                      {FnFirstMatchingCase, FnFirstMatchingCaseHandler, 1},
      {FnChooseByIndex, FnChooseByIndexHandler, 1},                {FnCosine, FnMathHandler, 1},
      {FnCountValues, FnAggregateHandler, 1},                  {FnMakeDate, FnMakeDateHandler, 3},
      {FnDateAsText, FnDateTimeAsTextHandler, 1},                   {FnDayOfMonth, FnDatePartHandler, 1},
      {FnWeekdayName, FnWeekdayNameHandler, 1},                  {FnWeekdayNumber, FnWeekdayNumberHandler, 1},
      {FnDayOfYear, FnDayCountHandler, 1},                    {FnRadiansToDegrees, FnMathHandler, 1},
      {FnTextsIdentical, FnTextsIdenticalHandler, 2},               {FnExponential, FnMathHandler, 1},
      {FnFirstValue, FnAggregateHandler, 1},                   {FnFutureValue, FnFinancialHandler, 3},
      {FnRepetitionValue, FnRepetitionValueHandler, 2},              {FnSummaryByBreak, FnSummaryByBreakHandler, 0},
      {FnHourOf, FnTimePartHandler, 1},                       {FnIfThenElse, FnIfThenElseHandler, 3},
      {FnIntegerPart, FnRoundingHandler, 1},                  {FnIsEmpty, FnIsEmptyHandler, 1},
      {FnIsValid, FnIsValidHandler, 1},             {FnLastValue, FnAggregateHandler, 1},
      {FnLeftChars, FnLeftCharsHandler, 2},                    {FnFirstWords, FnWordsHandler, 2},
      {FnTextLength, FnTextLengthHandler, 1},                   {FnNaturalLog, FnMathHandler, 1},
      {FnLog10, FnMathHandler, 1},                        {FnLowerCase, FnChangeCaseHandler, 1},
      {FnMaximum, FnAggregateHandler, 1},                      {FnMidChars, FnMidCharsHandler, 3},
      {FnWordRange, FnWordsHandler, 3},                    {FnMinimum, FnAggregateHandler, 1},
      {FnMinuteOf, FnTimePartHandler, 1},                     {FnRemainder, FnRemainderHandler, 2},
      {FnMonthOf, FnDatePartHandler, 1},                      {FnMonthName, FnMonthNameHandler, 1},
      {FnNetPresentValue, FnNetPresentValueHandler, 2},              {FnNumberAsText, FnNumberAsTextHandler, 1},
      {FnCountOccurrences, FnCountOccurrencesHandler, 2},             {FnPiConstant, FnPiConstantHandler, 0},
      {FnLoanPayment, FnFinancialHandler, 3},                  {FnFindPosition, FnFindPositionHandler, 4},
      {FnTitleCase, FnChangeCaseHandler, 1},                    {FnPresentValue, FnFinancialHandler, 3},
      {FnDegreesToRadians, FnMathHandler, 1},             {FnRandomFraction, FnRandomFractionHandler, 0},
      {FnReplaceRange, FnReplaceRangeHandler, 4},                 {FnRightChars, FnRightCharsHandler, 2},
      {FnLastWords, FnWordsHandler, 2},                    {FnRoundTo, FnRoundingHandler, 2},
      {FnSecondOf, FnTimePartHandler, 1},                     {FnSignOf, FnSignOfHandler, 1},
      {FnSine, FnMathHandler, 1},                         {FnSquareRoot, FnMathHandler, 1},
      {FnStatusValue, FnStatusValueHandler, 1},                  {FnStdDevSample, FnAggregateHandler, 1},
      {FnStdDevPopulation, FnAggregateHandler, 1},             {FnSubstituteAll, FnSubstituteAllHandler, 3},
      {FnSumValues, FnAggregateHandler, 1},                    {FnTangent, FnMathHandler, 1},
      {FnTextAsDate, FnTextAsDateTimeHandler, 1},                   {FnTextAsNumber, FnTextAsNumberHandler, 1},
      {FnTextAsTime, FnTextAsDateTimeHandler, 1},                   {FnMakeTime, FnMakeTimeHandler, 3},
      {FnTimeAsText, FnDateTimeAsTextHandler, 1},                   {FnCurrentDate, FnCurrentDateHandler, 0},
      {FnTrimBlanks, FnTrimBlanksHandler, 1},                   {FnTruncateTo, FnRoundingHandler, 2},
      {FnUpperCase, FnChangeCaseHandler, 1},                    {FnWeekOfYear, FnDayCountHandler, 1},
      {FnFiscalWeekOfYear, FnDayCountHandler, 2},             {FnWordCount, FnWordCountHandler, 1},
      {FnYearOf, FnDatePartHandler, 1},                       {FnExternal, FnExternalHandler, 2},
      {FnOpenFileNames, FnDesignHandler, 0},                {FnLayoutNames, FnDesignHandler, 1},
      {FnLayoutFieldNames, FnDesignHandler, 2},             {FnValueListNames, FnDesignHandler, 1},
      {FnValueListItems, FnDesignHandler, 2},               {FnScriptNames, FnDesignHandler, 1},
      {FnRelationshipNames, FnDesignHandler, 1},            {FnRelationshipInfo, FnDesignHandler, 2},
      {FnFieldType, FnDesignHandler, 2},                    {FnFieldStyle, FnDesignHandler, 3},
      {FnFieldRepetitions, FnDesignHandler, 3},             {FnFieldBounds, FnDesignHandler, 3},
  };
  // Runs after SetOperators, so an opcode listed in both, or twice in this list, silently keeps
  // the last entry written.
  for (const Function& function : kFunctions) table[function.opcode] = {function.handler, function.operands};
}

Table MakeTable() {
  // The braces leave each entry with a null handler and a count of 0, so an opcode that neither
  // step fills ends the run without result.
  Table table{};
  SetOperators(table);
  SetFunctions(table);
  return table;
}

}  // namespace

const CalcHandlerEntry& CalcHandlerFor(uint8_t opcode) {
  // Built on the first call and constant from then on; the language makes this initialization
  // happen once even with several threads, and the returned reference stays good until the program
  // ends.
  static const Table kTable = MakeTable();
  // No range check is needed: an 8-bit opcode is at most 255 and the table has 256 entries.
  return kTable[opcode];
}

}  // namespace tabulo::core
