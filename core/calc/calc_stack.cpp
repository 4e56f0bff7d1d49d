// The evaluation value stack and the conversions of one entry.
#include "calc_stack.h"

#include <cstring>

#include "calc_field_source.h"
#include "calc_number_text.h"

namespace tabulo::core {
namespace {

// The most a length byte can state; with that byte, the text exactly fills the 256-byte buffer in
// ValueToNumber.
constexpr int32_t kNumberTextLimit = 255;

// entries is a raw pointer into the handle's block, so it holds only while the block stays locked
// and must be taken anew after each resize.
void LockEntries(CalcContext& context) {
  XMoveHHi(context.stack);
  XHLock(context.stack);
  context.entries = reinterpret_cast<CalcValue*>(*context.stack);
}

}  // namespace

// Index 0 stays unused: CalcPush increments top first, so the first value lands at 1 and top 0
// means an empty stack.
bool CalcStackAllocate(CalcContext& context) {
  context.stack = _XNewHandleClear(static_cast<XSize>(sizeof(CalcValue) * kCalcStackStep));
  if (context.stack == nullptr) return false;
  context.capacity = kCalcStackStep;
  context.top = 0;
  LockEntries(context);
  return true;
}

// The block may move, so any CalcValue reference or pointer taken before this call must be fetched
// again afterwards.
bool CalcStackGrow(CalcContext& context) {
  // Keeps the new capacity within int16_t, the type of all stack indexes.
  if (context.capacity > INT16_MAX - kCalcStackStep) return false;
  int16_t capacity = static_cast<int16_t>(context.capacity + kCalcStackStep);
  XHUnlock(context.stack);
  bool grown = _XSetHandleSize(context.stack, static_cast<XSize>(sizeof(CalcValue) * capacity)) != 0;
  // Needed after a failed resize too, since the block was unlocked; the old capacity then still
  // applies.
  LockEntries(context);
  if (grown) context.capacity = capacity;
  return grown;
}

// Disposes of the text handles of the live entries before the block that holds them. A second call
// returns at once.
void CalcStackFree(CalcContext& context) {
  if (context.stack == nullptr) return;
  for (int16_t i = 1; i <= context.top; ++i) ValueFree(context, i);
  context.top = 0;
  XDisposeHandle(context.stack);
  context.stack = nullptr;
  context.entries = nullptr;
  context.capacity = 0;
}

// Does not grow the stack: there must already be room for index top + 1. All members are set
// because a reused slot still holds its old contents.
CalcValue& CalcPush(CalcContext& context) {
  CalcValue& entry = context.entries[++context.top];
  entry.document = context.document;
  entry.codeSet = context.codeSet;
  entry.isHandle = 0;
  entry.dataType = CalcDataType::Untyped;
  entry.state = CalcState::Empty;
  entry.value.number = 0;
  return entry;
}

void CalcPop(CalcContext& context) {
  ValueFree(context, context.top);
  --context.top;
}

// Binary operators finish here, with their result already in the lower entry. The states are
// combined before the pop, while top still names the upper operand.
void CalcPopAndCombine(CalcContext& context) {
  CalcValue& lower = context.entries[context.top - 1];
  lower.state = CombineCalcStates(lower.state, context.entries[context.top].state, context.alwaysEvaluate != 0);
  CalcPop(context);
}

// The pointer goes stale once the handle is resized or disposed of.
const uint8_t* CalcTextBytes(const CalcValue& entry) {
  return entry.isHandle && entry.value.handle ? reinterpret_cast<const uint8_t*>(*entry.value.handle) : nullptr;
}

int32_t CalcTextLength(const CalcValue& entry) {
  return entry.isHandle && entry.value.handle ? XGetHandleSize(entry.value.handle) : 0;
}

const TFileFormatRec* CalcFormatsOf(CalcContext& context, const DocRecord* document) {
  return context.source->DocumentFormats(document);
}

// Entries that already hold a number return untouched, data type and state included. A text is
// read in the formats of its own document and cut to 255 bytes; a container, or a text without
// digits, becomes 0 with state Empty.
void ValueToNumber(CalcContext& context, int16_t index) {
  CalcValue& entry = context.entries[index];
  if (!entry.isHandle) return;
  double number = 0;
  bool read = false;
  if (entry.dataType != CalcDataType::Container) {
    uint8_t text[256];
    int32_t length = CalcTextLength(entry);
    if (length > kNumberTextLimit) length = kNumberTextLimit;
    text[0] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(text + 1, CalcTextBytes(entry), static_cast<size_t>(length));
    read = TextToCalcNumber(text, &number, CalcFormatsOf(context, entry.document));
  }
  XDisposeHandle(entry.value.handle);
  entry.isHandle = 0;
  entry.value.number = read ? number : 0;
  entry.dataType = CalcDataType::Number;
  entry.state = read ? CalcState::HasData : CalcState::Empty;
}

// Numbers are written in the formats of the evaluating document. Text entries stay as they are,
// while a container loses its content and becomes empty and untyped.
void ValueToText(CalcContext& context, int16_t index) {
  CalcValue& entry = context.entries[index];
  if (entry.isHandle) {
    if (entry.dataType == CalcDataType::Container) {
      _XSetHandleSize(entry.value.handle, 0);
      entry.state = CalcState::Empty;
      entry.dataType = CalcDataType::Untyped;
    }
    return;
  }
  uint8_t text[256];
  text[0] = 0;
  // In these states there is no number to show, so the text is empty instead of "0".
  if (entry.state != CalcState::Empty && entry.state != CalcState::Invalid && entry.state != CalcState::NoRecord) {
    NumberToText(CalcFormatsOf(context, context.document), entry.value.number, text);
  }
  XHandle handle = CalcNewText(context, text + 1, text[0]);
  // The entry is still an intact number here, and CalcNewText has set failed, which callers test.
  if (handle == nullptr) return;
  entry.value.handle = handle;
  ValueSetText(context, index, text[0] > 0 ? CalcState::HasData : CalcState::Empty);
}

void ValueSetText(CalcContext& context, int16_t index, CalcState state) {
  CalcValue& entry = context.entries[index];
  // Set even after a failure, so that ValueFree still disposes of the handle the caller has
  // already stored in the entry.
  entry.isHandle = 1;
  if (context.failed) return;
  entry.document = context.document;
  entry.codeSet = context.codeSet;
  entry.state = state;
  entry.dataType = CalcDataType::Text;
}

// Leaves state as it was; CalcPopAndCombine and ValueSetNumber depend on that.
void ValueFree(CalcContext& context, int16_t index) {
  CalcValue& entry = context.entries[index];
  if (entry.isHandle) {
    XDisposeHandle(entry.value.handle);
    entry.value.number = 0;
  }
  entry.isHandle = 0;
  entry.dataType = CalcDataType::Untyped;
}

// Moves rather than duplicates. The destination's old value is overwritten without being freed, so
// it must not own a handle.
void ValueCopy(CalcContext& context, int16_t from, int16_t to) {
  if (from == to) return;
  context.entries[to] = context.entries[from];
  // The handle now belongs to the destination alone.
  context.entries[from].isHandle = 0;
  context.entries[from].value.number = 0;
}

// The entry's state is kept, so a binary operator's result still carries its lower operand's state
// into CalcPopAndCombine.
void ValueSetNumber(CalcContext& context, int16_t index, double number) {
  ValueFree(context, index);
  context.entries[index].value.number = number;
  context.entries[index].dataType = CalcDataType::Number;
}

void CalcPushConstant(CalcContext& context, double number) {
  CalcValue& entry = CalcPush(context);
  entry.value.number = number;
  entry.state = CalcState::Constant;
  entry.dataType = CalcDataType::Number;
}

void ValueSnapZero(CalcContext& context, int16_t index) {
  CalcValue& entry = context.entries[index];
  if (!entry.isHandle && IsNearZero(entry.value.number)) entry.value.number = 0;
}

// A text over kCalcTextLimit and a failed allocation end alike: failed is set and null returned.
// Otherwise the caller owns the handle.
XHandle CalcNewText(CalcContext& context, const void* bytes, int32_t length) {
  XHandle handle = length <= kCalcTextLimit ? _XNewHandle(length) : nullptr;
  if (handle == nullptr) {
    context.failed = 1;
    return nullptr;
  }
  if (length > 0) std::memcpy(*handle, bytes, static_cast<size_t>(length));
  return handle;
}

}  // namespace tabulo::core
