// The value stack of one evaluation and the conversions of one entry in
// place that every operator and function shares.
//
// Entries are numbered from 1 (entry 0 is never used) and live in one
// handle that stays locked while the evaluation runs; the stack starts with
// 25 entries and grows by 25. Every handle an entry holds belongs to it: the
// operation that pops an entry frees it, and CalcStackFree frees whatever
// is left.
#pragma once
#include <cstdint>

#include "calc_value.h"
#include "file_format.h"

namespace tabulo::core {

class CalcFieldSource;

constexpr int16_t kCalcStackStep = 25;
// Free entries the evaluator keeps above the top between instructions.
constexpr int16_t kCalcStackHeadroom = 5;
// The longest text an operation may build.
constexpr int32_t kCalcTextLimit = 64000;

struct CalcContext {
  DocRecord* document = nullptr;    // of the record set evaluated
  int16_t codeSet = 0;              // the result field's; given to computed texts
  int16_t top = 0;                  // entries in use
  int16_t capacity = 0;             // entries allocated
  uint8_t failed = 0;               // no memory, or a text beyond its limit: no result
  uint8_t alwaysEvaluate = 0;       // states combine as HasData whatever the operands
  XHandle stack = nullptr;          // the entries
  CalcValue* entries = nullptr;     // the locked entries
  CalcFieldSource* source = nullptr;  // formats and field values
};

// Allocates kCalcStackStep entries; false when there is no memory.
bool CalcStackAllocate(CalcContext& context);
// Adds kCalcStackStep entries; false (stack unchanged) when there is no memory
// or the count would pass what a 16-bit top can number.
bool CalcStackGrow(CalcContext& context);
// Frees every entry's handle and the stack.
void CalcStackFree(CalcContext& context);

// Raises top and clears the new entry (Empty, no handle, value 0, untyped,
// the evaluation's document and code set). The caller keeps room for it.
CalcValue& CalcPush(CalcContext& context);
// Frees the top entry and lowers top.
void CalcPop(CalcContext& context);
// Frees the upper of the top two entries and combines its state into the
// lower, which then is the top.
void CalcPopAndCombine(CalcContext& context);

// The text bytes of a handle entry and their count.
const uint8_t* CalcTextBytes(const CalcValue& entry);
int32_t CalcTextLength(const CalcValue& entry);

// The document formats (null: the application's), through the source.
const TFileFormatRec* CalcFormatsOf(CalcContext& context, const DocRecord* document);

// A handle entry's text (at most its first 255 bytes) read as a number in
// its document's formats: HasData, or 0 and Empty without digits; a
// container gives 0 and Empty. isHandle 0, dataType Number. A number entry
// is left alone.
void ValueToNumber(CalcContext& context, int16_t index);
// A container's handle is emptied (Empty, untyped); a text is left alone; a
// number becomes its text in the evaluation's formats (the empty text in
// state Empty, Invalid or NoRecord), HasData unless empty. Sets failed when
// there is no memory for the text.
void ValueToText(CalcContext& context, int16_t index);
// Marks an entry that now holds a text handle.
void ValueSetText(CalcContext& context, int16_t index, CalcState state);
void ValueFree(CalcContext& context, int16_t index);
// Copies everything; a handle moves (the source is left without it).
void ValueCopy(CalcContext& context, int16_t from, int16_t to);
// Frees the entry's handle and makes it the number, dataType Number; the
// state is kept.
void ValueSetNumber(CalcContext& context, int16_t index, double number);
// Pushes a number constant (state Constant, dataType Number).
void CalcPushConstant(CalcContext& context, double number);
// A near-zero number becomes exactly 0.
void ValueSnapZero(CalcContext& context, int16_t index);

// A new handle holding the bytes; sets failed and gives null when there is
// no memory or the bytes pass kCalcTextLimit.
XHandle CalcNewText(CalcContext& context, const void* bytes, int32_t length);

}  // namespace tabulo::core
