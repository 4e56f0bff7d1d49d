// One entry of the formula evaluator's value stack, its states and data
// types, how states combine when an operator folds two entries into one,
// and the near-zero rule that truth tests and equality share.
//
// Numbers, dates (day numbers) and times (seconds) travel as doubles; texts
// and containers as handles (a text without length byte, a container's
// object id with its length byte). The invalid value (calc_byte_code.h) is
// a reserved not-a-number: everything that must recognise it asks
// IsCalcInvalid, since no comparison with == ever matches it.
#pragma once
#include <cstdint>

#include "core/xcore.h"

namespace tabulo::core {

struct DocRecord;

// The state of a stack entry.
enum class CalcState : int32_t {
  Empty = 0,        // no value: an empty field, an empty text, a failed conversion to number
  HasData = 1,      // a value that came from data
  Constant = 2,     // a value from the formula alone (constants and results computed from them)
  Invalid = 3,      // a value that could not be read as its data type
  ArgMarker = 4,    // the marker that opens a list of values (its value is its own stack position)
  FieldKeyArg = 5,  // a field key given whole to an aggregate
  NoRecord = 6,     // a field read that found no record
};

enum class CalcDataType : uint8_t {
  Untyped = 0,  // an untyped number
  Text = 1,
  Number = 2,
  Date = 3,
  Time = 4,
  Container = 5,
};

// 24 bytes, fields in the order every handler relies on.
struct CalcValue {
  DocRecord* document;  // whose formats the value follows
  int16_t codeSet;      // of a text value
  uint8_t isHandle;     // 1 when the value slot holds a handle
  CalcDataType dataType;
  CalcState state;
  union {
    double number;
    XHandle handle;
  } value;
};
static_assert(sizeof(CalcValue) == 24, "a value stack entry is 24 bytes");

// The state of the lower entry after a binary operator (or a folded
// argument) combined it with the upper one.
CalcState CombineCalcStates(CalcState lower, CalcState upper, bool alwaysEvaluate);

// A number counts as zero for truth tests (and two numbers as equal when
// their difference does) when, written with 15 significant decimal digits,
// it is zero or its decimal exponent is below -25: a magnitude below 1E-11.
// The invalid value and infinities are never near zero.
bool IsNearZero(double number);

// The number rounded to 15 significant decimal digits (written as such a
// decimal and read back), as every number constant is when it is pushed.
// The invalid value and infinities come back unchanged.
double RoundToFifteenDigits(double number);

}  // namespace tabulo::core
