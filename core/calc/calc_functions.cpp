// The dispatch table, and the few built-in functions that the evaluator's
// own checks rely on (absolute value, pi, the empty and valid tests and the
// conditional). Every function opcode has its entry with the number of
// arguments it takes; the handlers still missing are null, so that such an
// opcode ends the evaluation without result until it is filled in.
#include "calc_functions.h"

#include <array>
#include <cmath>

#include "calc_evaluator.h"

namespace tabulo::core {
namespace {

constexpr double kPi = 3.141592653589793;

CalcValue& Top(CalcRun& run) { return run.context.entries[run.context.top]; }

// 29: the absolute value, the invalid value kept.
void FnAbsoluteValueHandler(CalcRun& run) {
  ValueToNumber(run.context, run.context.top);
  CalcValue& top = Top(run);
  if (!IsCalcInvalid(top.value.number)) top.value.number = std::fabs(top.value.number);
  top.dataType = CalcDataType::Number;
}

// 50: the test as truth picks one of the two values.
void FnIfThenElseHandler(CalcRun& run) {
  CalcContext& context = run.context;
  const int16_t test = static_cast<int16_t>(context.top - 2);
  ValueToNumber(context, test);
  ValueSnapZero(context, test);
  const double truth = context.entries[test].value.number;
  const bool isTrue = std::isnan(truth) || truth != 0;
  const int16_t chosen = static_cast<int16_t>(isTrue ? context.top - 1 : context.top);
  const int16_t other = static_cast<int16_t>(isTrue ? context.top : context.top - 1);
  const CalcState testState = context.entries[test].state;
  const CalcState chosenState = context.entries[chosen].state;
  const CalcState otherState = context.entries[other].state;
  ValueCopy(context, chosen, test);
  ValueFree(context, context.top);
  ValueFree(context, static_cast<int16_t>(context.top - 1));
  context.top = test;
  CalcState state;
  if (testState == CalcState::HasData) {
    state = chosenState == CalcState::Empty ? CalcState::Empty : testState;
  } else if (testState == CalcState::Constant && chosenState == CalcState::Constant) {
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
    empty = CalcTextLength(top) == 0 && top.state != CalcState::Invalid;
  } else {
    empty = !std::isnan(top.value.number) && top.value.number == 0 && top.state != CalcState::HasData &&
            top.state != CalcState::Invalid;
  }
  ValueSetNumber(run.context, run.context.top, empty ? 1 : 0);
  top.state = CalcState::HasData;
}

// 53: 0 for a value that did not read or has no type.
void FnIsValidHandler(CalcRun& run) {
  CalcValue& top = Top(run);
  bool valid = top.state != CalcState::Invalid && top.state != CalcState::NoRecord &&
               top.dataType != CalcDataType::Untyped;
  ValueSetNumber(run.context, run.context.top, valid ? 1 : 0);
  top.state = CalcState::HasData;
}

// 72: pi, a constant.
void FnPiConstantHandler(CalcRun& run) { CalcPushConstant(run.context, kPi); }

using Table = std::array<CalcHandlerEntry, 256>;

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
  static const Function kFunctions[] = {
      {FnAbsoluteValue, FnAbsoluteValueHandler, 1}, {FnArcTangent, nullptr, 1},
      {FnAverage, nullptr, 1},                      {FnFirstMatchingCase, nullptr, 1},
      {FnChooseByIndex, nullptr, 1},                {FnCosine, nullptr, 1},
      {FnCountValues, nullptr, 1},                  {FnMakeDate, nullptr, 3},
      {FnDateAsText, nullptr, 1},                   {FnDayOfMonth, nullptr, 1},
      {FnWeekdayName, nullptr, 1},                  {FnWeekdayNumber, nullptr, 1},
      {FnDayOfYear, nullptr, 1},                    {FnRadiansToDegrees, nullptr, 1},
      {FnTextsIdentical, nullptr, 2},               {FnExponential, nullptr, 1},
      {FnFirstValue, nullptr, 1},                   {FnFutureValue, nullptr, 3},
      {FnRepetitionValue, nullptr, 2},              {FnSummaryByBreak, nullptr, 0},
      {FnHourOf, nullptr, 1},                       {FnIfThenElse, FnIfThenElseHandler, 3},
      {FnIntegerPart, nullptr, 1},                  {FnIsEmpty, FnIsEmptyHandler, 1},
      {FnIsValid, FnIsValidHandler, 1},             {FnLastValue, nullptr, 1},
      {FnLeftChars, nullptr, 2},                    {FnFirstWords, nullptr, 2},
      {FnTextLength, nullptr, 1},                   {FnNaturalLog, nullptr, 1},
      {FnLog10, nullptr, 1},                        {FnLowerCase, nullptr, 1},
      {FnMaximum, nullptr, 1},                      {FnMidChars, nullptr, 3},
      {FnWordRange, nullptr, 3},                    {FnMinimum, nullptr, 1},
      {FnMinuteOf, nullptr, 1},                     {FnRemainder, nullptr, 2},
      {FnMonthOf, nullptr, 1},                      {FnMonthName, nullptr, 1},
      {FnNetPresentValue, nullptr, 2},              {FnNumberAsText, nullptr, 1},
      {FnCountOccurrences, nullptr, 2},             {FnPiConstant, FnPiConstantHandler, 0},
      {FnLoanPayment, nullptr, 3},                  {FnFindPosition, nullptr, 4},
      {FnTitleCase, nullptr, 1},                    {FnPresentValue, nullptr, 3},
      {FnDegreesToRadians, nullptr, 1},             {FnRandomFraction, nullptr, 0},
      {FnReplaceRange, nullptr, 4},                 {FnRightChars, nullptr, 2},
      {FnLastWords, nullptr, 2},                    {FnRoundTo, nullptr, 2},
      {FnSecondOf, nullptr, 1},                     {FnSignOf, nullptr, 1},
      {FnSine, nullptr, 1},                         {FnSquareRoot, nullptr, 1},
      {FnStatusValue, nullptr, 1},                  {FnStdDevSample, nullptr, 1},
      {FnStdDevPopulation, nullptr, 1},             {FnSubstituteAll, nullptr, 3},
      {FnSumValues, nullptr, 1},                    {FnTangent, nullptr, 1},
      {FnTextAsDate, nullptr, 1},                   {FnTextAsNumber, nullptr, 1},
      {FnTextAsTime, nullptr, 1},                   {FnMakeTime, nullptr, 3},
      {FnTimeAsText, nullptr, 1},                   {FnCurrentDate, nullptr, 0},
      {FnTrimBlanks, nullptr, 1},                   {FnTruncateTo, nullptr, 2},
      {FnUpperCase, nullptr, 1},                    {FnWeekOfYear, nullptr, 1},
      {FnFiscalWeekOfYear, nullptr, 2},             {FnWordCount, nullptr, 1},
      {FnYearOf, nullptr, 1},                       {FnExternal, nullptr, 2},
      {FnOpenFileNames, nullptr, 0},                {FnLayoutNames, nullptr, 1},
      {FnLayoutFieldNames, nullptr, 2},             {FnValueListNames, nullptr, 1},
      {FnValueListItems, nullptr, 2},               {FnScriptNames, nullptr, 1},
      {FnRelationshipNames, nullptr, 1},            {FnRelationshipInfo, nullptr, 2},
      {FnFieldType, nullptr, 2},                    {FnFieldStyle, nullptr, 3},
      {FnFieldRepetitions, nullptr, 3},             {FnFieldBounds, nullptr, 3},
  };
  for (const Function& function : kFunctions) table[function.opcode] = {function.handler, function.operands};
}

Table MakeTable() {
  Table table{};
  SetOperators(table);
  SetFunctions(table);
  return table;
}

}  // namespace

const CalcHandlerEntry& CalcHandlerFor(uint8_t opcode) {
  static const Table kTable = MakeTable();
  return kTable[opcode];
}

}  // namespace tabulo::core
