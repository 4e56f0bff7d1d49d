// Scans of compiled formulas for the fields they read.
#include "calc_formula_scans.h"

#include <cstring>

#include "calc_byte_code.h"

namespace tabulo::core {
namespace {

// Both scans walk the byte code one instruction at a time without running it, and stop when
// ReadCalcInstruction returns false, so only what precedes that point is judged. One looks for an
// exact field key, the other for the first read that rules out storing the result.
bool IsFieldInstruction(uint8_t opcode) { return opcode == OpPushField || opcode == OpPushFieldKey; }

}  // namespace

bool FormulaUsesField(const uint8_t* valueKey, const uint8_t* code, size_t length) {
  CalcInstruction instruction;
  for (size_t at = 0; ReadCalcInstruction(code, length, at, &instruction); at += instruction.length) {
    if (IsFieldInstruction(instruction.opcode) && instruction.operandLength == valueKey[0] &&
        std::memcmp(instruction.operand, valueKey + 1, valueKey[0]) == 0)
      return true;
  }
  return false;
}

bool FormulaMustBeUnstored(CalcFormulaDocument& document, const uint8_t* code, size_t length) {
  CalcInstruction instruction;
  for (size_t at = 0; ReadCalcInstruction(code, length, at, &instruction); at += instruction.length) {
    if (instruction.opcode == FnSummaryByBreak) return true;
    if (!IsFieldInstruction(instruction.opcode)) continue;
    uint8_t valueKey[256], relationship[256], fieldKey[256];
    uint16_t repetition = 0;
    CalcInstructionKey(instruction, valueKey);
    // A key that cannot be split, like a definition that cannot be read below, is passed over and
    // does not by itself force the formula to be unstored.
    if (!SplitFieldValueKey(valueKey, relationship, fieldKey, &repetition)) continue;
    // Tested before the definition is asked for: a document that does not resolve relationships
    // answers false there, and the related field would be skipped.
    if (relationship[0] != 0) return true;
    TFieldDefinition definition{};
    if (!document.GetFieldDefinition(relationship, fieldKey, &definition)) continue;
    if (definition.storageKind == kSummaryField || definition.storageKind == kUnstoredCalculation ||
        definition.storageKind == kGlobalField)
      return true;
  }
  return false;
}

}  // namespace tabulo::core
