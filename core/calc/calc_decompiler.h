// Writing byte code back as formula text: the canonical form of a formula,
// with the current names of its fields and functions, the document's
// separators, blanks around binary operators and only the parentheses that
// precedence calls for. Compiling the canonical text gives the same code.
//
// And the display text of a stored formula: the escapes of the stored form
// (see calc_compiler.h) replaced by the current names, the text between them
// kept as typed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "calc_formula_document.h"
#include "calc_name_lists.h"

namespace tabulo::core {

// False for code that no compile writes (an unknown opcode, a function
// without its arguments, values left over).
bool DecompileFormula(CalcFormulaDocument& document, const std::vector<uint8_t>& code, std::string* text,
                      int16_t functionList = kCalcFunctionList);

// Rewrites the escapes that begin before stopPosition (counted in the text
// as it is rewritten; 2,147,483,647 for the whole text) into current names;
// a code no list names becomes the unknown-name text, an escape of another
// kind is dropped.
std::string FormulaToDisplayText(CalcFormulaDocument& document, const std::string& storedText,
                                 int32_t stopPosition = 2147483647);

}  // namespace tabulo::core
