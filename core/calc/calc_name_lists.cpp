// Reading the formula name lists from the resource library.
#include "calc_name_lists.h"

#include "fields/field_texts.h"
#include "intl/xintl.h"
#include "xresource.h"

namespace tabulo::core {
namespace {

// Loads the name tables that formula text is matched against and answers lookups both ways, from
// name to code and from code to entry. Loading pairs string list entries with map bytes by
// position and keeps function and selector names both as listed and folded. Name lookups compare
// folded text exactly, so callers pass names already run through ChangeCaseCollapseBlanks.
// Returned entry pointers point into the vectors of the CalcNameLists and last only while those
// stay unchanged.
constexpr uint8_t kEllipsis = 201;
constexpr int16_t kUnknownNameList = 1016;
constexpr int16_t kUnknownNameEntry = 17;

// Entry `index` (from 0) of a string list, in the stored character set.
std::string ListEntry(int16_t list, int32_t index) {
  XString text;
  XGetIndString(text, list, index, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

std::string MapBytes(int16_t id) {
  // Byte 0 is the length, so 256 bytes hold the longest map of 255 entries. Building the string by
  // length keeps zero bytes as ordinary codes.
  unsigned char bytes[256];
  XGetMapResource(bytes, id);
  return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
}

bool IsBlank(char c) { return c == ' '; }

}  // namespace

std::string ChangeCaseCollapseBlanks(const std::string& name) {
  std::string folded;
  for (char c : name) {
    // Only the first blank of a run is kept, so at most one is left at the end to drop; a leading
    // run shrinks to one blank but stays.
    if (IsBlank(c) && !folded.empty() && IsBlank(folded.back())) continue;
    folded += c;
  }
  if (!folded.empty() && IsBlank(folded.back())) folded.pop_back();
  if (!folded.empty())
    XIUChangeCase(reinterpret_cast<unsigned char*>(&folded[0]), int32_t(folded.size()), 0, 0, 0);
  return folded;
}

CalcFunctionEntry ParseCalcFunctionEntry(const std::string& entry, uint8_t opcode) {
  CalcFunctionEntry function;
  function.opcode = opcode;
  // Without a blank, find gives npos: the whole entry is the name and the template loop never
  // runs. "Round (a, b)" gives the name "Round", parentheses true and one separator.
  size_t blank = entry.find(' ');
  function.name = entry.substr(0, blank);
  function.folded = ChangeCaseCollapseBlanks(function.name);
  bool inBrackets = false;
  for (size_t i = function.name.size(); i < entry.size(); ++i) {
    uint8_t c = uint8_t(entry[i]);
    if (inBrackets) {
      inBrackets = c != ']';
    } else if (c == '[') {
      inBrackets = true;
    } else if (c == '(') {
      function.parentheses = true;
    } else if (c == ',' || c == ';') {
      ++function.separators;
    } else if (c == '.' || c == kEllipsis) {
      function.takesList = true;
    }
  }
  return function;
}

CalcNameLists LoadCalcNameLists(int16_t functionList) {
  CalcNameLists lists;
  const std::string opcodes = MapBytes(functionList);
  int32_t count = XCountIndString(functionList);
  if (count > kCalcFunctionCount) count = kCalcFunctionCount;
  // The shorter of list and map ends the loop, so each stored entry has an opcode. The sum is cut
  // to 8 bits: map byte 230 gives opcode 3.
  for (int32_t i = 0; i < count && size_t(i) < opcodes.size(); ++i)
    lists.functions.push_back(ParseCalcFunctionEntry(ListEntry(functionList, i), uint8_t(uint8_t(opcodes[i]) + 29)));

  const int16_t operatorList = functionList == kConvertedFunctionList ? kConvertedOperatorList : kCalcOperatorList;
  for (int word = 0; word < 4; ++word) lists.operatorWords[word] = ListEntry(operatorList, kFirstOperatorWordEntry - 1 + word);

  const std::string codes = MapBytes(kStatusSelectorMap);
  int32_t selectors = XCountIndString(kStatusSelectorList);
  for (int32_t i = 0; i < selectors && size_t(i) < codes.size(); ++i) {
    std::string name = ListEntry(kStatusSelectorList, i);
    lists.selectors.push_back({name, ChangeCaseCollapseBlanks(name), uint8_t(codes[i])});
  }
  return lists;
}

const CalcFunctionEntry* CalcNameLists::FindFunction(const std::string& folded, bool parentheses) const {
  if (folded.empty()) return nullptr;
  for (const CalcFunctionEntry& entry : functions) {
    if (entry.folded.empty()) continue;
    // The comparison is unsigned so that bytes above 127 rank after plain letters, even where char
    // is signed.
    if (uint8_t(entry.folded[0]) > uint8_t(folded[0])) break;
    // A name match with the other parentheses setting does not end the search, so one name can be
    // listed in both forms.
    if (entry.folded == folded && entry.parentheses == parentheses) return &entry;
  }
  return nullptr;
}

const CalcFunctionEntry* CalcNameLists::FunctionOfOpcode(uint8_t opcode) const {
  for (const CalcFunctionEntry& entry : functions)
    if (entry.opcode == opcode) return &entry;
  return nullptr;
}

uint8_t CalcNameLists::OperatorWordOf(const std::string& folded) const {
  for (int word = 0; word < 4; ++word)
    if (!folded.empty() && ChangeCaseCollapseBlanks(operatorWords[word]) == folded) return uint8_t(word + 1);
  return 0;
}

uint8_t CalcNameLists::SelectorCodeOf(const std::string& folded) const {
  for (const CalcSelectorEntry& entry : selectors)
    if (entry.folded == folded) return entry.code;
  return 0;
}

const CalcSelectorEntry* CalcNameLists::SelectorOfCode(uint8_t code) const {
  for (const CalcSelectorEntry& entry : selectors)
    if (entry.code == code) return &entry;
  return nullptr;
}

std::string CalcUnknownNameText() { return FieldResourceText(kUnknownNameList, kUnknownNameEntry); }

}  // namespace tabulo::core
