// Calculation formulas of files of the release before last, brought to
// this release's function set before they are compiled again: renamed
// functions, one function that gains a last argument of 1, one whose last
// argument moves to the front, and the date function whose first three
// arguments follow the program's date order. Calls are found without
// regard to letter case; parentheses and separators inside double-quoted
// text do not count. A formula that no longer compiles is stored with the
// code 05 00 (a formula with an empty text result).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tabulo::documents::convert {

// Strings 1 to 7 of the function name list used by the conversion.
struct FormulaFunctionNames {
  std::string renamedFrom, renamedTo;          // 1, 2
  std::string unstoredFrom, unstoredTo;        // 3, 4: a stored calculation using it becomes unstored
  std::string gainsArgument;                   // 5
  std::string lastArgumentFirst;               // 6
  std::string dateArguments;                   // 7
};

struct ConvertedFormula {
  std::string text;
  bool becomesUnstored = false;  // a call of string 3 was renamed
};

// `dateOrder` is the program's date order setting: 0 leaves the date
// function alone; 1 to 5 give the orders 2-1-3, 2-3-1, 1-3-2, 3-1-2, 3-2-1.
ConvertedFormula ConvertFormulaText(const std::string& text, const FormulaFunctionNames& names, char listSeparator,
                                    int dateOrder);

// The code of a formula that does not compile.
inline const std::string kFailedFormulaCode("\x05\x00", 2);

// Compiles with `compile` (true and the code on success); the failed code
// otherwise.
std::string CompiledOrFailed(const std::string& text,
                             const std::function<bool(const std::string& text, std::string* code)>& compile);

}  // namespace tabulo::documents::convert
