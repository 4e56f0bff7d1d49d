// Looking through compiled formulas without running them: whether a formula
// reads a given field, and whether it must stay unstored because what it
// reads is not a plain field of its own record. Both step over code by
// opcode alone and stop at damaged code.
#pragma once
#include <cstddef>
#include <cstdint>

#include "calc_formula_document.h"

namespace tabulo::core {

// True when a field instruction (the summary function's arguments
// included) carries exactly valueKey (compared with its length byte).
bool FormulaUsesField(const uint8_t* valueKey, const uint8_t* code, size_t length);

// True when the formula reads a field through a relationship, a summary
// field, an unstored calculation or a global field, or uses the summary
// function: such a calculation cannot be stored.
bool FormulaMustBeUnstored(CalcFormulaDocument& document, const uint8_t* code, size_t length);

}  // namespace tabulo::core
