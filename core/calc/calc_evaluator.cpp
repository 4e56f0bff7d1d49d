// The run loop of the formula evaluator, its push instructions, field reads
// and the writing of the result.
#include "calc_evaluator.h"

#include <cmath>
#include <cstring>

#include "calc_environment.h"
#include "calc_functions.h"
#include "calc_number_text.h"

namespace tabulo::core {
namespace {

constexpr int32_t kContainerIdLimit = 5;

// Byte 0 of a key is its length. Comparing it first keeps memcmp within both keys, and two empty
// keys count as equal.
bool SameKey(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// The instruction at the opcode just read; false (and the run ended) when
// it runs past the code.
bool ReadOperands(CalcRun& run, CalcInstruction* instruction) {
  // Run has already stepped past the opcode, so the instruction starts one byte back.
  if (!ReadCalcInstruction(run.code, run.length, run.position - 1, instruction)) {
    run.pass = false;
    return false;
  }
  // Steps over the operands, so that the loop finds the next opcode: an instruction of 3 bytes at
  // 10 leaves the position at 13.
  run.position = instruction->position + instruction->length;
  return true;
}

// Converts a field's value text into the entry by the field's data type.
void ReadFieldText(CalcRun& run, CalcValue& entry, const CalcFieldRef& ref, XHandle text, DocRecord* valueDocument) {
  // Takes over the text handle: the Text case passes it on to the entry, the other cases only
  // parse it and dispose of it at the end.
  CalcContext& context = run.context;
  const int32_t length = XGetHandleSize(text);
  const TFileFormatRec* formats = CalcFormatsOf(context, valueDocument);
  uint8_t shortText[256];
  // The parsers take a text with a length byte, so they see at most 255 bytes of a longer value.
  // The Text case keeps the whole handle.
  shortText[0] = static_cast<uint8_t>(length > 255 ? 255 : length);
  std::memcpy(shortText + 1, *text, shortText[0]);
  switch (static_cast<CalcDataType>(ref.dataType)) {
    case CalcDataType::Text:
      entry.value.handle = text;
      entry.isHandle = 1;
      entry.document = valueDocument != nullptr ? valueDocument : ref.document;
      entry.codeSet = ref.codeSet;
      entry.state = CalcState::HasData;
      entry.dataType = CalcDataType::Text;
      // Returns here because the entry now holds the handle; reaching the disposal below would
      // leave it with a freed one.
      return;
    case CalcDataType::Number: {
      double number = 0;
      bool read = TextToCalcNumber(shortText, &number, formats);
      entry.value.number = read ? number : 0;
      // Text that does not parse gives 0 in state Invalid. If that entry is the formula's last,
      // EvaluateFormula writes no result for it.
      entry.state = read ? CalcState::HasData : CalcState::Invalid;
      entry.dataType = CalcDataType::Number;
      break;
    }
    case CalcDataType::Date:
    case CalcDataType::Time: {
      int32_t whole = 0;
      bool read = ref.dataType == uint8_t(CalcDataType::Date) ? TextToCalcDate(shortText, &whole, formats)
                                                              : TextToCalcTime(shortText, &whole, formats);
      entry.value.number = read ? whole : 0;
      entry.state = read ? CalcState::HasData : CalcState::Invalid;
      break;
    }
    case CalcDataType::Container: {
      // The object id with its length byte; a longer value is damage.
      if (length > kContainerIdLimit) {
        context.failed = 1;
        break;
      }
      // One more than the length, to keep the length byte: an id of 3 bytes makes a handle of 4.
      // WriteResult takes that byte off again.
      XHandle id = CalcNewText(context, shortText, length + 1);
      if (id == nullptr) break;
      entry.value.handle = id;
      entry.isHandle = 1;
      entry.document = valueDocument;
      entry.state = CalcState::HasData;
      break;
    }
    default:
      break;
  }
  XDisposeHandle(text);
}

// Writes the last entry by the result field's type into the result.
void WriteResult(CalcRun& run, const CalcFieldRef& resultField, CalcResult* result) {
  CalcContext& context = run.context;
  // The caller has checked that exactly one entry is left, and entries count from 1.
  CalcValue& entry = context.entries[1];
  const TFileFormatRec* formats = CalcFormatsOf(context, context.document);
  const auto resultType = static_cast<CalcDataType>(resultField.dataType);
  uint8_t text[256];
  text[0] = 0;
  const uint8_t* bytes = text + 1;
  int32_t length = 0;
  result->document = context.document;
  // A number result whose entry is text is copied as it stands, not converted: "12 apples" stays
  // "12 apples".
  if (resultType == CalcDataType::Text || (resultType == CalcDataType::Number && entry.isHandle)) {
    if (!entry.isHandle) {
      FormatCalcNumber(entry.dataType, formats, entry.value.number, text);
      XHandle handle = CalcNewText(context, text + 1, text[0]);
      if (handle == nullptr) return;
      entry.value.handle = handle;
      entry.isHandle = 1;
    } else if (entry.dataType == CalcDataType::Container) {
      // An object has no text form, so its id is emptied and the result becomes the empty text.
      _XSetHandleSize(entry.value.handle, 0);
    }
    bytes = CalcTextBytes(entry);
    length = CalcTextLength(entry);
  } else if (resultType == CalcDataType::Container) {
    // The entry holds the object id with its length byte; the result is
    // the id, as a container field's value is.
    if (entry.isHandle && entry.dataType == CalcDataType::Container && CalcTextLength(entry) > 0) {
      bytes = CalcTextBytes(entry) + 1;
      length = CalcTextBytes(entry)[0];
      // Keeps the copy inside the handle: in one of 4 bytes whose length byte says 5, only the 3
      // bytes present are taken.
      if (length > CalcTextLength(entry) - 1) length = CalcTextLength(entry) - 1;
      // The object id came with the document its value was read from, which may differ from the
      // one evaluated.
      result->document = entry.document;
    }
  } else {
    // The remaining types go through a number: the entry is converted in place, then formatted by
    // the type of the result field, not by its own.
    ValueToNumber(context, 1);
    FormatCalcNumber(resultType, formats, entry.value.number, text);
    length = text[0];
  }
  if (!_XSetHandleSize(result->text, length)) return;
  if (length > 0) std::memcpy(*result->text, bytes, static_cast<size_t>(length));
  result->length = length;
}

// Pushes a new handle holding the bytes; sets failed when there is no memory.
void PushBytes(CalcRun& run, const uint8_t* bytes, int32_t length, CalcState state, CalcDataType type) {
  // Made before the push, so that a failure leaves the stack as it was.
  XHandle handle = CalcNewText(run.context, bytes, length);
  if (handle == nullptr) return;
  CalcValue& entry = CalcPush(run.context);
  entry.value.handle = handle;
  entry.isHandle = 1;
  entry.state = state;
  entry.dataType = type;
}

// Dispatches one opcode after another until the code ends or pass is cleared. Handlers work on the
// shared stack in the context and move the position over their own operands; the loop itself
// advances by the opcode byte alone.
void Run(CalcRun& run) {
  CalcContext& context = run.context;
  while (run.position < run.length) {
    const uint8_t opcode = run.code[run.position++];
    // Kept for handlers that serve several opcodes and must tell them apart.
    run.fields.opcode = opcode;
    const CalcHandlerEntry& entry = CalcHandlerFor(opcode);
    // An opcode never written, one without handler yet, or damaged code
    // that gives an operator fewer operands than it takes: no result.
    if (entry.handler == nullptr || context.top < entry.operands) {
      run.pass = false;
      break;
    }
    entry.handler(run);
    // A handler must leave at least one entry; an empty stack ends the run just as a failed
    // context does.
    if (context.top <= 0 || context.failed) run.pass = false;
    // The stack grows between handlers, once top comes within kCalcStackHeadroom of the capacity,
    // so the next handler starts with room for its pushes.
    if (run.pass && context.top >= context.capacity - kCalcStackHeadroom && !CalcStackGrow(context)) run.pass = false;
    if (!run.pass) break;
  }
}

}  // namespace

void CalcPushText(CalcRun& run) {
  CalcInstruction instruction;
  if (!ReadOperands(run, &instruction)) return;
  PushBytes(run, instruction.operand, instruction.operandLength, CalcState::Constant, CalcDataType::Text);
}

void CalcPushNumber(CalcRun& run) {
  CalcInstruction instruction;
  if (!ReadOperands(run, &instruction)) return;
  // Rounded before it enters the stack, so that digits beyond the fifteenth do not take part in
  // the calculation.
  CalcPushConstant(run.context, RoundToFifteenDigits(CalcInstructionNumber(instruction)));
}

void CalcPushByte(CalcRun& run) {
  CalcInstruction instruction;
  if (!ReadOperands(run, &instruction)) return;
  // The operand is one unsigned byte, a whole number from 0 to 255, and needs no rounding.
  CalcPushConstant(run.context, instruction.operand[0]);
}

void CalcPushArgMarker(CalcRun& run) {
  CalcValue& entry = CalcPush(run.context);
  // Top is read after the push, so the marker holds its own position: pushed onto two entries, it
  // holds 3.
  entry.value.number = run.context.top;
  entry.state = CalcState::ArgMarker;
}

void CalcPushFieldKey(CalcRun& run) {
  CalcInstruction instruction;
  if (!ReadOperands(run, &instruction)) return;
  uint8_t key[256];
  CalcInstructionKey(instruction, key);
  // Pushes the key itself, length byte included, without reading the field: a key of 4 bytes makes
  // a handle of 5.
  PushBytes(run, key, key[0] + 1, CalcState::FieldKeyArg, CalcDataType::Untyped);
}

void CalcPushField(CalcRun& run) {
  CalcInstruction instruction;
  if (!ReadOperands(run, &instruction)) return;
  uint8_t key[256];
  CalcInstructionKey(instruction, key);
  // 0 forces no repetition, so the field is read at the repetition under evaluation.
  CalcPushFieldValue(run, key, 0);
}

// Resolves the key, settles the repetition, pushes one entry and then tries to fill it. A field
// that is invalid, empty or without a record still takes its place on the stack, so the operators
// that follow find their operands.
void CalcPushFieldValue(CalcRun& run, const uint8_t* key, uint16_t forcedRepetition, bool fromRelatedWalk) {
  FieldReadContext& fields = run.fields;
  CalcFieldSource& source = *fields.source;
  CalcFieldRef ref;
  source.FieldRefFromKey(key, &ref);
  // Lifts access for fields of the evaluated document only; a field of another document keeps the
  // level it was resolved with.
  if (fields.ownDocumentFullAccess && ref.valid && ref.document == fields.document) ref.accessLevel = 1;

  const uint16_t repetition = forcedRepetition != 0 ? forcedRepetition : fields.repetition;
  // A forced repetition applies to whatever field is read. Otherwise, with repeatingOnly set, a
  // field that does not repeat stays at the repetition it was resolved with, so it can serve every
  // repetition of the result.
  const bool takesRepetition =
      forcedRepetition != 0 || ((!fields.repeatingOnly || ref.repeats) && !source.IsRepetitionIndependent(ref));
  if (repetition > 1 && ref.valid && takesRepetition) {
    if (repetition <= ref.repetitionCount) {
      ref.repetition = repetition;
    } else {
      // Beyond the field's last repetition there is no value: repetition 3 of a field with 2
      // leaves an entry that has only its data type.
      ref.valid = false;
    }
  }

  CalcValue& entry = CalcPush(run.context);
  entry.dataType = static_cast<CalcDataType>(ref.dataType);
  if (!ref.valid) return;

  CalcReadTarget target = CalcReadTarget::EvaluatedSet;
  if (fromRelatedWalk) {
    target = CalcReadTarget::RelatedWalk;
    // The target now says which record to read, so the reference is reduced to a plain field
    // without its relationship.
    ref.relationKey[0] = 0;
  } else if (fields.hasRelatedSet && SameKey(fields.relatedRelationKey, ref.relationKey)) {
    target = CalcReadTarget::RelatedSet;
    ref.relationKey[0] = 0;
  }
  XHandle text = _XNewHandle(0);
  if (text == nullptr) {
    run.context.failed = 1;
    return;
  }
  DocRecord* valueDocument = nullptr;
  const int16_t read = source.GetFieldValue(ref, target, text, &valueDocument);
  // Marked apart from an empty value, which leaves the entry's state as the push made it.
  if (read == kCalcReadNoRecord) entry.state = CalcState::NoRecord;
  if (read == 0 && XGetHandleSize(text) > 0) {
    ReadFieldText(run, entry, ref, text, valueDocument);
  } else {
    XDisposeHandle(text);
  }

  // Asks only until one field has answered yes, and not for a forced repetition, which does not
  // follow the one evaluated.
  if (forcedRepetition == 0 && fields.askLaterRepetition && !fields.laterRepetition) {
    uint16_t later = 0;
    if (source.HasLaterRepetition(ref, target, &later)) fields.laterRepetition = 1;
  }
}

void EvaluateFormula(const CalcRequest& request, const uint8_t* code, size_t length, uint8_t* laterRepetition,
                     CalcResult* result) {
  // Cleared first, so that every early end below leaves an empty result.
  result->length = 0;
  result->document = nullptr;
  if (result->text != nullptr) _XSetHandleSize(result->text, 0);
  const CalcFieldRef& resultField = *request.resultField;

  CalcRun run;
  run.code = code;
  run.length = code != nullptr ? length : 0;
  run.position = 0;
  run.environment = request.environment != nullptr ? request.environment : &DefaultCalcEnvironment();
  FieldReadContext& fields = run.fields;
  fields.document = request.document;
  fields.source = request.source;
  fields.hasRelatedSet = request.relatedRelationKey != nullptr;
  if (fields.hasRelatedSet) {
    // Copies the length byte and at most 5 key bytes. A key of 3 copies 4 bytes; one claiming 9
    // copies 6, and its length is then cut to 5.
    std::memcpy(fields.relatedRelationKey, request.relatedRelationKey,
                request.relatedRelationKey[0] < 6 ? request.relatedRelationKey[0] + 1u : 6u);
    if (fields.relatedRelationKey[0] > 5) fields.relatedRelationKey[0] = 5;
  }
  fields.ownDocumentFullAccess = request.ownDocumentFullAccess;
  fields.askLaterRepetition = laterRepetition != nullptr && *laterRepetition != 0;
  fields.repeatingOnly = request.repeatingOnly;
  fields.repetition = resultField.repetition;

  CalcContext& context = run.context;
  context.document = request.document;
  context.codeSet = resultField.codeSet;
  context.alwaysEvaluate = request.alwaysEvaluate;
  context.source = request.source;
  if (!CalcStackAllocate(context)) return;

  Run(run);
  // A result needs a run that passed and exactly one entry holding a value. An entry in another
  // state, such as Invalid or NoRecord, leaves the result empty.
  if (context.top == 1 && run.pass &&
      (context.entries[1].state == CalcState::HasData || context.entries[1].state == CalcState::Constant)) {
    WriteResult(run, resultField, result);
  }
  // Must follow WriteResult, which still reads the handle of the last entry.
  CalcStackFree(context);

  // When no field read by the formula had a later repetition, the result field itself is asked.
  if (fields.askLaterRepetition && !fields.laterRepetition) {
    CalcFieldRef asked = resultField;
    uint16_t later = 0;
    if (request.source->HasLaterRepetition(asked, CalcReadTarget::EvaluatedSet, &later)) fields.laterRepetition = 1;
  }
  // Works both ways: a nonzero value coming in asks the question, and the answer goes out in the
  // same byte.
  if (laterRepetition != nullptr) *laterRepetition = fields.laterRepetition;
}

void EvaluateFormula(const CalcRequest& request, CalcByteCode code, uint8_t* laterRepetition, CalcResult* result) {
  const uint8_t* bytes = code != nullptr ? reinterpret_cast<const uint8_t*>(*code) : nullptr;
  size_t length = code != nullptr ? static_cast<size_t>(XGetHandleSize(code)) : 0;
  // The run reads the code through a plain pointer while it allocates and resizes other handles;
  // the lock keeps the block from moving meanwhile.
  if (code != nullptr) XHLock(code);
  EvaluateFormula(request, bytes, length, laterRepetition, result);
  if (code != nullptr) XHUnlock(code);
}

int16_t EvaluateUnstoredCalculation(const CalcRequest& request, CalcByteCode code, CalcResult* result) {
  // Evaluations can nest when a formula reads another calculated field, and each one takes program
  // stack. Too little left ends this one with an empty result and a nonzero code, which
  // CalcPushFieldValue treats as no value.
  if (CalcStackSpaceLeft() < kCalcStackReserve) {
    result->length = 0;
    if (result->text != nullptr) _XSetHandleSize(result->text, 0);
    return kCalcReadNoStack;
  }
  uint8_t laterRepetition = 0;
  EvaluateFormula(request, code, &laterRepetition, result);
  // 0 says that the evaluation was carried out, not that it gave a value; the result may still be
  // empty.
  return 0;
}

}  // namespace tabulo::core
