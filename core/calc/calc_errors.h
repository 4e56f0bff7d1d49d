// The error codes of formula compiling. The calculation dialogs show the
// code with the span of text at fault.
#pragma once
#include <cstdint>

namespace tabulo::core {

enum CalcError : int16_t {
  kCalcNoError = 0,
  kCalcUnknownName = 102,           // no such field; not a field inside the summary function; a name too long
  kCalcNoMemory = 3100,             // no memory, or more than 255 operator stack entries
  kCalcFieldNameExpected = 3101,    // a bare field name required and not given, or no separator or ")" after it
  kCalcArgumentMissing = 3102,
  kCalcSeparatorUnexpected = 3103,
  kCalcUnmatchedClose = 3104,
  kCalcUnclosedParenthesis = 3105,
  kCalcOperandMissing = 3106,
  kCalcOperatorMissing = 3107,
  kCalcUnknownFunction = 3108,
  kCalcBadNumber = 3109,
  kCalcDefinitionUnreadable = 3110,
  kCalcCircularReference = 3111,    // also a relationship that cannot be resolved
  kCalcBadText = 3112,              // longer than 253 characters, or not closed
  kCalcNestedSummary = 3113,
  kCalcNotASummaryField = 3114,
  kCalcSecondSummaryField = 3115,
  kCalcUnknownSelector = 3116,
};

}  // namespace tabulo::core
