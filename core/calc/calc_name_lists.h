// The names users type in formulas: function names with their argument
// templates, the operator words and the status selector names. They are
// texts of the resource library, read here once per compile:
//
//   string list 1007 (or 2025)  function entries: a name, then optionally a
//                               blank and an argument template
//   map 1007 (or 2025)          byte i: the opcode of entry i minus 29
//   string list 1006 (or 2034)  entries 7 to 10: and, or, xor, not
//   string list 2028            the status selector names
//   map 1002                    byte i: the selector code of name i
//
// A template is read character by character: "(" means the arguments come in
// parentheses, each "," or ";" counts one separator (arguments = separators
// + 1), "." or the ellipsis (201) mark a function that takes a list of
// values, and text between "[" and "]" is skipped. The name ends at the
// first blank. The function list is sorted by the first character of its
// names, upper-cased, which the lookup relies on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::core {

constexpr int16_t kCalcFunctionList = 1007;          // the calculation dialog and imports
constexpr int16_t kConvertedFunctionList = 2025;     // converted files and imported scripts
constexpr int16_t kCalcOperatorList = 1006;
constexpr int16_t kConvertedOperatorList = 2034;
constexpr int16_t kStatusSelectorList = 2028;
constexpr int16_t kStatusSelectorMap = 1002;
constexpr int kCalcFunctionCount = 90;
constexpr int kFirstOperatorWordEntry = 7;          // "and" is entry 7 (word code 1)

// Word codes of the operator words.
enum CalcOperatorWord : uint8_t { kWordAnd = 1, kWordOr = 2, kWordXor = 3, kWordNot = 4 };

struct CalcFunctionEntry {
  std::string name;    // as listed
  std::string folded;  // upper-cased, blanks collapsed
  uint8_t opcode = 0;
  bool parentheses = false;
  uint8_t separators = 0;
  bool takesList = false;
};

struct CalcSelectorEntry {
  std::string name;
  std::string folded;
  uint8_t code = 0;
};

struct CalcNameLists {
  std::vector<CalcFunctionEntry> functions;  // in list order, at most 90
  std::string operatorWords[4];              // and, or, xor, not, as listed
  std::vector<CalcSelectorEntry> selectors;

  // The entry named `folded` whose parentheses agree; null when none. Walks
  // the list from the start while the entries' first characters are not
  // above the name's.
  const CalcFunctionEntry* FindFunction(const std::string& folded, bool parentheses) const;
  const CalcFunctionEntry* FunctionOfOpcode(uint8_t opcode) const;
  // The word code (1 to 4) of a folded name, 0 when it is no operator word.
  uint8_t OperatorWordOf(const std::string& folded) const;
  // The selector code of a folded name, 0 when none.
  uint8_t SelectorCodeOf(const std::string& folded) const;
  const CalcSelectorEntry* SelectorOfCode(uint8_t code) const;
};

// Reads the lists that go with function list 1007 or 2025.
CalcNameLists LoadCalcNameLists(int16_t functionList);

// Reads one list entry's template.
CalcFunctionEntry ParseCalcFunctionEntry(const std::string& entry, uint8_t opcode);

// Folds a name for comparison: letters upper-cased in the stored character
// set, runs of blanks collapsed to one, a trailing blank dropped.
std::string ChangeCaseCollapseBlanks(const std::string& name);

// The text shown for a code that no list names.
std::string CalcUnknownNameText();

}  // namespace tabulo::core
