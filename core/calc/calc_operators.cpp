// The operators of formulas: arithmetic, negation, comparisons, logic,
// power and concatenation, each on the top entries of the value stack.
//
// Not-a-number values (the invalid value among them) are recognised by an
// explicit test wherever an operator meets one: arithmetic and power keep
// the invalid value, and comparisons order every not-a-number below all
// numbers and equal to another one, since no comparison of doubles with ==
// or < would tell anything about them.
#include <cmath>
#include <cstring>

#include "calc_evaluator.h"
#include "calc_functions.h"
#include "intl/xintl.h"

namespace tabulo::core {
namespace {

CalcValue& Lower(CalcRun& run) { return run.context.entries[run.context.top - 1]; }
CalcValue& Upper(CalcRun& run) { return run.context.entries[run.context.top]; }

// Both operands as numbers.
void BothAsNumbers(CalcRun& run) {
  ValueToNumber(run.context, static_cast<int16_t>(run.context.top - 1));
  ValueToNumber(run.context, run.context.top);
}

// Leaves a number in the lower entry and folds the upper into it.
void FinishBinary(CalcRun& run, double result) {
  ValueSetNumber(run.context, static_cast<int16_t>(run.context.top - 1), result);
  CalcPopAndCombine(run.context);
}

// As truth: near zero counts as 0; anything else, a not-a-number included,
// is true.
bool IsTrue(double number) { return std::isnan(number) || !IsNearZero(number); }

int CompareContainers(CalcRun& run, uint8_t opcode) {
  CalcValue& lower = Lower(run);
  CalcValue& upper = Upper(run);
  if (CalcTextLength(lower) == 0 || CalcTextLength(upper) == 0 || lower.state != upper.state) return 0;
  if (lower.state != CalcState::HasData) return 1;
  int order = run.fields.source->CompareContainers(lower.document, CalcTextBytes(lower), upper.document,
                                                   CalcTextBytes(upper));
  if (opcode == OpEqual) return order == 0;
  if (opcode == OpGreater) return order == 1;
  return order == 0 || order == 1;
}

int CompareNumbers(double lower, double upper, uint8_t opcode) {
  bool lowerNan = std::isnan(lower);
  bool upperNan = std::isnan(upper);
  bool equal, greater;
  if (lowerNan || upperNan) {
    equal = lowerNan && upperNan;
    greater = !lowerNan && upperNan;
  } else if (IsNearZero(lower - upper)) {
    equal = true;
    greater = false;
  } else {
    equal = false;
    greater = lower > upper;
  }
  if (opcode == OpEqual) return equal;
  if (opcode == OpGreater) return greater;
  return equal || greater;
}

int CompareTexts(CalcRun& run, uint8_t opcode) {
  CalcValue& lower = Lower(run);
  CalcValue& upper = Upper(run);
  int32_t lowerLength = CalcTextLength(lower);
  int32_t upperLength = CalcTextLength(upper);
  int identity = XIUMagIDString(CalcTextBytes(lower), CalcTextBytes(upper), lowerLength, upperLength);
  if (opcode == OpEqual) {
    lower.state = CalcState::HasData;
    return lowerLength == upperLength && identity == 0;
  }
  int language = XIUMagString(CalcTextBytes(lower), CalcTextBytes(upper), lowerLength, upperLength);
  if (opcode == OpGreater) return identity == 1 && language > 0;
  return identity == 0 || language > 0;
}

}  // namespace

void CalcArithmetic(CalcRun& run) {
  BothAsNumbers(run);
  double lower = Lower(run).value.number;
  double upper = Upper(run).value.number;
  double result;
  if (IsCalcInvalid(lower) || IsCalcInvalid(upper)) {
    result = CalcInvalidValue();
  } else {
    switch (run.fields.opcode) {
      case OpAdd: result = lower + upper; break;
      case OpSubtract: result = lower - upper; break;
      case OpMultiply: result = lower * upper; break;
      default: result = upper == 0 ? CalcInvalidValue() : lower / upper; break;
    }
  }
  FinishBinary(run, result);
}

void CalcNegate(CalcRun& run) {
  ValueToNumber(run.context, run.context.top);
  CalcValue& top = Upper(run);
  if (!IsCalcInvalid(top.value.number)) top.value.number = -top.value.number;
  top.dataType = CalcDataType::Number;
}

void CalcCompare(CalcRun& run) {
  uint8_t opcode = static_cast<uint8_t>(run.fields.opcode);
  // Not equal, less and less-or-equal are the negations of equal,
  // greater-or-equal and greater.
  uint8_t base = opcode;
  if (opcode == OpNotEqual) base = OpEqual;
  if (opcode == OpLess) base = OpGreaterOrEqual;
  if (opcode == OpLessOrEqual) base = OpGreater;
  CalcValue& lower = Lower(run);
  CalcValue& upper = Upper(run);
  int result;
  if (!lower.isHandle && !upper.isHandle) {
    result = CompareNumbers(lower.value.number, upper.value.number, base);
  } else if (lower.dataType == CalcDataType::Container && upper.dataType == CalcDataType::Container) {
    // An empty container holds no handle; against a full one it is neither
    // equal nor ordered, as read as texts both would be empty and equal.
    result = CompareContainers(run, base);
  } else {
    ValueToText(run.context, static_cast<int16_t>(run.context.top - 1));
    ValueToText(run.context, run.context.top);
    if (run.context.failed) return;
    result = CompareTexts(run, base);
  }
  if (base != opcode) result = result == 0 ? 1 : 0;
  FinishBinary(run, result);
}

void CalcLogic(CalcRun& run) {
  BothAsNumbers(run);
  bool lower = IsTrue(Lower(run).value.number);
  bool upper = IsTrue(Upper(run).value.number);
  bool result;
  switch (run.fields.opcode) {
    case OpAnd: result = lower && upper; break;
    case OpOr: result = lower || upper; break;
    default: result = lower != upper; break;
  }
  FinishBinary(run, result ? 1 : 0);
}

void CalcNot(CalcRun& run) {
  ValueToNumber(run.context, run.context.top);
  CalcValue& top = Upper(run);
  top.value.number = IsTrue(top.value.number) ? 0 : 1;
  top.dataType = CalcDataType::Number;
}

void CalcPower(CalcRun& run) {
  BothAsNumbers(run);
  double lower = Lower(run).value.number;
  double upper = Upper(run).value.number;
  FinishBinary(run, IsCalcInvalid(lower) || IsCalcInvalid(upper) ? CalcInvalidValue() : std::pow(lower, upper));
}

void CalcConcat(CalcRun& run) {
  ValueToText(run.context, static_cast<int16_t>(run.context.top - 1));
  ValueToText(run.context, run.context.top);
  if (run.context.failed) return;
  CalcValue& lower = Lower(run);
  CalcValue& upper = Upper(run);
  int32_t lowerLength = CalcTextLength(lower);
  int32_t upperLength = CalcTextLength(upper);
  if (lowerLength + upperLength > kCalcTextLimit || !_XSetHandleSize(lower.value.handle, lowerLength + upperLength)) {
    run.context.failed = 1;
    return;
  }
  if (upperLength > 0) {
    std::memcpy(*lower.value.handle + lowerLength, CalcTextBytes(upper), static_cast<size_t>(upperLength));
  }
  lower.dataType = CalcDataType::Text;
  CalcPopAndCombine(run.context);
}

}  // namespace tabulo::core
