// The dispatch table of the formula evaluator: one entry per opcode, with
// the handler and the number of stack entries it needs at least.
//
// The evaluator's own instructions (pushes and the list marker), the
// operators and the built-in functions all live in this one table, indexed
// by opcode. An entry without handler ends the evaluation without result,
// as the opcodes that are never written do. Every handler works in place on
// the top entries: a handler of n arguments leaves its result in the entry
// of the first argument and pops the others.
//
// A handler finds the call in its CalcRun (calc_evaluator.h): the stack and
// its conversions in run.context (calc_stack.h: ValueToNumber, ValueToText,
// ValueSetNumber, CalcPopAndCombine...), the opcode in run.fields.opcode,
// the field source in run.fields.source, and reads a field given by key
// with CalcPushFieldValue. Setting run.context.failed ends the evaluation
// without result. Functions are added by giving their entry in
// calc_functions.cpp a handler.
#pragma once
#include <cstdint>

namespace tabulo::core {

struct CalcRun;
using CalcHandler = void (*)(CalcRun& run);

struct CalcHandlerEntry {
  CalcHandler handler = nullptr;
  // Entries the stack must hold before the handler runs. A function that
  // takes a list counts 1 (its marker, or the field key) and finds the
  // rest itself.
  uint8_t operands = 0;
};

const CalcHandlerEntry& CalcHandlerFor(uint8_t opcode);

// The evaluator's own instructions (calc_evaluator.cpp).
void CalcPushText(CalcRun& run);
void CalcPushNumber(CalcRun& run);
void CalcPushField(CalcRun& run);
void CalcPushFieldKey(CalcRun& run);
void CalcPushByte(CalcRun& run);
void CalcPushArgMarker(CalcRun& run);

// Operators (calc_operators.cpp).
void CalcArithmetic(CalcRun& run);  // OpAdd to OpDivide
void CalcNegate(CalcRun& run);
void CalcCompare(CalcRun& run);     // OpEqual to OpLessOrEqual
void CalcLogic(CalcRun& run);       // OpAnd, OpOr, OpXor
void CalcNot(CalcRun& run);
void CalcPower(CalcRun& run);
void CalcConcat(CalcRun& run);

}  // namespace tabulo::core
