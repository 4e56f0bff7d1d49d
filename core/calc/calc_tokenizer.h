// The formula tokenizer: hands the compiler one token at a time, with its
// kind, its bytes and its span in the typed text.
//
//   kind 0 operator or separator  one byte: + - * / ^ & = < > 173 (<>) 178 (<=)
//                                 179 (>=), the list separator, or a word code 1-4
//   kind 1 number                 the digits as typed
//   kind 2 field                  [7 or 8][n][qualified field-value key]
//   kind 3 parenthesis            ( or )
//   kind 4 function with "("      [code][separators], or [code][separators][10]
//                                 for a function that takes a list of values
//   kind 5 function without "("   as kind 4
//   kind 6 text constant          [5][n][text]
//   kind 7 status selector        [selector code]
//
// In rewriting mode (a document given) names are resolved into field keys
// and the dependencies of the formula's field are registered; in plain mode
// (no document) a name that is no function is handed on as it stands.
#pragma once
#include <cstdint>
#include <string>

#include "calc_formula_document.h"
#include "calc_name_lists.h"
#include "store_key.h"

namespace tabulo::core {

enum CalcTokenKind : uint8_t {
  kTokenOperator = 0,
  kTokenNumber = 1,
  kTokenField = 2,
  kTokenParenthesis = 3,
  kTokenFunction = 4,
  kTokenBareFunction = 5,
  kTokenText = 6,
  kTokenSelector = 7,
  kTokenEnd = 255,  // nothing more: a token of length 0
};

// The Macintosh characters that stand for the two-character comparisons.
constexpr uint8_t kNotEqualCharacter = 173;
constexpr uint8_t kLessOrEqualCharacter = 178;
constexpr uint8_t kGreaterOrEqualCharacter = 179;
constexpr uint8_t kTextReturnCharacter = 166;  // typed in a text constant for a return
constexpr int32_t kMaxNumberLength = 249;       // characters of one number token

// What the field arguments of the function being read call for.
enum CalcFieldArgumentState : uint8_t {
  kAnyArgument = 0,
  kBareFieldNext = 1,      // a bare field name must come next
  kSeparatorNext = 2,      // after it, a separator or ")"
};

// The flags that live for one whole compile.
struct CalcCompileFlags {
  bool selectorExpected = false;
  bool insideSummary = false;
  bool summaryStarted = false;
  bool firstSummaryPending = false;
  StoreKey firstSummaryKey = {0};
};

struct CalcToken {
  uint8_t kind = kTokenEnd;
  std::string bytes;
  int32_t start = 0;       // span in the typed text, end exclusive
  int32_t end = 0;
  int32_t nameEnd = 0;     // a name's end without trailing blanks and "("
};

class CalcTokenizer {
 public:
  // document null: plain mode. formulaField: the field the formula belongs
  // to (length-prefixed), or null.
  CalcTokenizer(const std::string& text, const CalcNameLists& lists, const TFileFormatRec& format,
                CalcCompileFlags& flags, CalcFormulaDocument* document, const uint8_t* formulaField);

  // Reads the next token. False with a calculation error code when the text
  // at the read position is at fault; the token's span tells where.
  bool Next(uint8_t fieldArgumentState, CalcToken* token, int16_t* error);

 private:
  bool ReadToken(uint8_t fieldArgumentState, CalcToken* token, int16_t* error);
  bool IsOperatorCharacter(uint8_t c) const;
  bool ReadOperator(CalcToken* token, int16_t* error);
  bool ReadNumber(CalcToken* token, int16_t* error);
  bool ReadText(CalcToken* token, int16_t* error);
  bool ReadName(uint8_t fieldArgumentState, CalcToken* token, int16_t* error);
  bool ReadFunction(const std::string& folded, CalcToken* token, int16_t* error);
  bool ReadField(const std::string& name, uint8_t fieldArgumentState, CalcToken* token, int16_t* error);
  bool CheckSummaryArgument(const uint8_t* valueKey, const TFieldDefinition& definition, int16_t* error);
  bool RegisterDependencies(const uint8_t* relationshipKey, const uint8_t* fieldKey, const uint8_t* valueKey,
                            int16_t* error);
  uint8_t CountListSeparators() const;
  uint8_t At(int32_t position) const;

  std::string text_;
  const CalcNameLists& lists_;
  uint8_t listSeparator_;
  uint8_t decimalSeparator_;
  CalcCompileFlags& flags_;
  CalcFormulaDocument* document_;
  const uint8_t* formulaField_;
  int32_t position_ = 0;
};

}  // namespace tabulo::core
