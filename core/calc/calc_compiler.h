// The formula compiler: formula text to byte code by operator precedence,
// and the formula text rewritten into its stored form.
//
// Tokens are read one at a time; operands go straight to the output, codes
// of operators, functions and parentheses go through an operator stack of
// at most 255 entries, each code carrying an incoming and a stack
// precedence. From binding hardest: functions and parentheses; power (left
// to right); negation; multiplication and division; addition, subtraction
// and concatenation; comparisons; not; and; or and xor. All binary operators
// are left-associative; negation binds looser than power, so -2^2 is -4.
//
// The stored form is the typed text with names, operator words and
// separators replaced by escapes that begin with a 0 byte, so that it reads
// the same in any language and survives renamed fields:
//   [0][0][0]        the list separator
//   [0][0][w]        operator word w (1 and, 2 or, 3 xor, 4 not)
//   [0][1]           the decimal separator inside a number
//   [0][2][n][key]   a field, by its qualified field-value key (repetition 1)
//   [0][4][code]     a function whose arguments follow in parentheses
//   [0][5][code]     a function without parentheses
//   [0][7][code]     a status selector
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "calc_byte_code.h"
#include "calc_errors.h"
#include "calc_formula_document.h"
#include "calc_name_lists.h"

namespace tabulo::core {

struct CalcCompileOutcome {
  bool compiled = false;
  std::vector<uint8_t> code;    // empty when not compiled
  std::string storedText;       // the stored form when compiled
  int16_t error = kCalcNoError;
  int32_t errorStart = -1;      // the span of typed text at fault, end exclusive
  int32_t errorEnd = -1;
};

// Compiles text for the document. formulaField: the length-prefixed key of
// the field the formula belongs to (its dependencies are registered and
// circles refused), or null. functionList: 1007 or 2025.
CalcCompileOutcome CompileFormulaText(CalcFormulaDocument& document, const std::string& text,
                                      const uint8_t* formulaField, int16_t functionList = kCalcFunctionList);

// The same on handles: true when compiled, with the byte code handle holding
// exactly the code and the text handle the stored form; false with the byte
// code handle emptied and the code and span of the fault in the outputs.
bool CompileFormula(CalcFormulaDocument& document, XHandle text, CalcByteCode code, const uint8_t* formulaField,
                    int32_t* errorStart, int32_t* errorEnd, int16_t* errorCode,
                    int16_t functionList = kCalcFunctionList);

// True unless the text reads as exactly one name: so a text that reads as a
// number, a text constant, an operator or operator word, a function or
// several tokens gives true. Refuses such field and relationship names.
bool FormulaIsNotOneField(const std::string& text, const TFileFormatRec& format);

}  // namespace tabulo::core
