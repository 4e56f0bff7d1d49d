// The formula evaluator: runs one formula's byte code for the current record
// of a record set and writes the result as text in the document's formats.
//
// Instructions run one after another on a stack of CalcValue entries; each
// opcode's handler comes from the dispatch table (calc_functions.h). The run
// stops without result on an opcode that is never written or has no
// handler, on damaged code, when the stack empties, when memory runs out or
// a text passes 64,000 bytes. A result is written only when exactly one
// entry is left and it holds data or a constant; an empty result is the only
// sign of failure.
//
// Fields are read through a CalcFieldSource. An unstored calculation that
// reads another one evaluates it inside its own field read; a circle of such
// definitions ends when the machine stack runs low (EvaluateUnstoredCalculation),
// with an empty value instead of an overflow.
#pragma once
#include <cstddef>
#include <cstdint>

#include "calc_byte_code.h"
#include "calc_field_source.h"
#include "calc_stack.h"

namespace tabulo::core {

// What the field opcodes see of the call.
struct FieldReadContext {
  uint32_t opcode = 0;                 // the instruction running
  DocRecord* document = nullptr;       // the evaluation document
  CalcFieldSource* source = nullptr;   // the record set (and related set) evaluated
  bool hasRelatedSet = false;
  uint8_t relatedRelationKey[6] = {};  // the related set's relationship key; empty when none
  uint8_t laterRepetition = 0;         // a referenced field holds a value in a later repetition
  uint8_t ownDocumentFullAccess = 0;
  // From the call: whether later repetitions are asked about, the
  // repetition evaluated and whether only repeating fields take it.
  uint8_t askLaterRepetition = 0;
  uint8_t repeatingOnly = 0;
  uint16_t repetition = 1;
};

class CalcEnvironment;

// One run: the context, the reading state and the code.
struct CalcRun {
  CalcContext context;
  FieldReadContext fields;
  CalcEnvironment* environment = nullptr;  // never null while the run goes on
  const uint8_t* code = nullptr;
  size_t length = 0;
  size_t position = 0;  // of the next byte to read (operands: just after the opcode)
  bool pass = true;     // cleared when the run must end without result
};

// The call.
struct CalcRequest {
  CalcFieldSource* source = nullptr;
  DocRecord* document = nullptr;              // of the record set evaluated
  const uint8_t* relatedRelationKey = nullptr;  // length-prefixed; null without related set
  const CalcFieldRef* resultField = nullptr;  // its type, code set and repetition shape the result
  bool alwaysEvaluate = false;
  bool ownDocumentFullAccess = true;
  bool repeatingOnly = false;
  // What functions ask beyond the record (calc_environment.h); null gives
  // the default answers.
  CalcEnvironment* environment = nullptr;
};

// The result: the text in `text` (a handle the caller owns and must give,
// resized to the length; no length byte), and the document whose formats it
// is written in (for a container, the document of the object).
struct CalcResult {
  XHandle text = nullptr;
  int32_t length = 0;
  DocRecord* document = nullptr;
};

// laterRepetition: on entry non-zero when the caller wants to know whether
// a later repetition can have a value; on return 1 when one can.
void EvaluateFormula(const CalcRequest& request, const uint8_t* code, size_t length, uint8_t* laterRepetition,
                     CalcResult* result);
void EvaluateFormula(const CalcRequest& request, CalcByteCode code, uint8_t* laterRepetition, CalcResult* result);

// Bytes of machine stack an unstored calculation needs before it may run
// (room for one more level of nested field reads, sanitizers included).
constexpr size_t kCalcStackReserve = 128 * 1024;

// The read of an unstored calculation: kCalcReadNoStack (and an empty
// result) when less than kCalcStackReserve bytes of stack remain, else the
// formula's result and 0.
[[nodiscard]] int16_t EvaluateUnstoredCalculation(const CalcRequest& request, CalcByteCode code, CalcResult* result);

// Bytes of stack left below the caller on this thread.
size_t CalcStackSpaceLeft();

// Pushes the value of the field that a qualified key (length byte first)
// names, read as OpPushField reads it. With forcedRepetition not 0 the
// reference takes that repetition whatever the field and later repetitions
// are not looked for: the repetition function reads a field so.
// fromRelatedWalk: the related field is read in the current record of the
// source's walk over related records (an aggregate's).
void CalcPushFieldValue(CalcRun& run, const uint8_t* key, uint16_t forcedRepetition, bool fromRelatedWalk = false);

}  // namespace tabulo::core
