// Reading formula text into tokens: operators, numbers, text constants,
// parentheses, functions, status selectors and field names.
#include "calc_tokenizer.h"

#include <cstring>

#include "calc_byte_code.h"
#include "calc_errors.h"
#include "intl/xintl.h"

namespace tabulo::core {
namespace {

// Reads a formula one token per call, moving a read position through the text. The first character
// that is not a blank decides which reader takes over, and what no other reader claims is a name.
// A name then turns out to be an operator word, a function, a status selector or a field. Flags
// shared with the caller carry the context from one token to the next: the status function makes
// the following token a selector, and inside the summary function only its field arguments pass.
// Each token brings its bytes and its span in the text, which is also set when reading fails, so
// that the caller can mark the place.
constexpr size_t kMaxNameLength = 255;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kNonBreakingSpace = 202;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The length does not change, so ReadName can use offsets in the upper-cased copy for the name
// itself.
std::string UpperCased(const std::string& text) {
  std::string upper = text;
  if (!upper.empty()) XIUChangeCase(reinterpret_cast<unsigned char*>(&upper[0]), int32_t(upper.size()), 0, 0, 0);
  return upper;
}

void TrimTrailingBlanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

// The result is false in each case, so a reader can set the error and leave in one statement.
bool Fail(int16_t code, int16_t* error) {
  *error = code;
  return false;
}

}  // namespace

// Without a document, field names are passed on as typed and not looked up. Without a formula
// field, or with an empty key, fields are resolved but no dependencies are recorded.
CalcTokenizer::CalcTokenizer(const std::string& text, const CalcNameLists& lists, const TFileFormatRec& format,
                             CalcCompileFlags& flags, CalcFormulaDocument* document, const uint8_t* formulaField)
    : text_(text),
      lists_(lists),
      listSeparator_(format.listSeparator),
      decimalSeparator_(format.decimalSeparator),
      flags_(flags),
      document_(document),
      formulaField_(formulaField) {}

// A return counts as a blank; so does the end of the text.
uint8_t CalcTokenizer::At(int32_t position) const {
  // ReadText reads the text directly instead, since a return inside quotes has to stay a return.
  if (position >= int32_t(text_.size())) return ' ';
  uint8_t c = uint8_t(text_[size_t(position)]);
  return c == kReturn ? uint8_t(' ') : c;
}

bool CalcTokenizer::IsOperatorCharacter(uint8_t c) const {
  // strchr also finds the closing 0 of its string, so a 0 byte would pass as an operator without
  // the first test.
  if (c != 0 && std::strchr("+-*/^&=<>", c) != nullptr) return true;
  return c == kNotEqualCharacter || c == kLessOrEqualCharacter || c == kGreaterOrEqualCharacter;
}

bool CalcTokenizer::Next(uint8_t fieldArgumentState, CalcToken* token, int16_t* error) {
  const bool read = ReadToken(fieldArgumentState, token, error);
  // Readers that set only the end leave nameEnd at the start; for them the whole token counts as
  // the name.
  if (token->nameEnd == token->start) token->nameEnd = token->end;
  return read;
}

bool CalcTokenizer::ReadToken(uint8_t fieldArgumentState, CalcToken* token, int16_t* error) {
  *token = CalcToken();
  while (position_ < int32_t(text_.size()) && At(position_) == ' ') ++position_;
  token->start = token->end = token->nameEnd = position_;
  // The end of the text is no error: the token stays as it was constructed, with an empty span.
  if (position_ >= int32_t(text_.size())) return true;

  const uint8_t c = At(position_);
  const bool nameFollows = c != listSeparator_ && !IsOperatorCharacter(c) && c != '(' && c != ')' && !IsDigit(c) &&
                           c != decimalSeparator_ && c != '"';
  // After the status function only a name can follow. Testing this before the readers below makes
  // a number or a parenthesis there an unknown selector, with just that character marked.
  if (flags_.selectorExpected && !nameFollows) {
    token->end = position_ + 1;
    return Fail(kCalcUnknownSelector, error);
  }
  // Tested before operators and numbers, so a token that begins with a character serving as both
  // list and decimal separator is a list separator.
  if (c == listSeparator_) {
    token->kind = kTokenOperator;
    token->bytes.assign(1, char(c));
    token->end = ++position_;
    return true;
  }
  if (IsOperatorCharacter(c)) return ReadOperator(token, error);
  if (c == '(' || c == ')') {
    token->kind = kTokenParenthesis;
    token->bytes.assign(1, char(c));
    token->end = ++position_;
    return true;
  }
  // A number may begin with its decimal separator, as in ".5". A sign is not part of it and is
  // read as an operator of its own.
  if (IsDigit(c) || c == decimalSeparator_) return ReadNumber(token, error);
  if (c == '"') return ReadText(token, error);
  return ReadName(fieldArgumentState, token, error);
}

bool CalcTokenizer::ReadOperator(CalcToken* token, int16_t* error) {
  uint8_t c = At(position_++);
  const uint8_t next = position_ < int32_t(text_.size()) ? At(position_) : 0;
  // Two characters become one operator byte only when they touch and stand in this order: "<=" is
  // one token, while "< =" and "=<" are two.
  if (c == '<' && next == '=') {
    c = kLessOrEqualCharacter;
    ++position_;
  } else if (c == '<' && next == '>') {
    c = kNotEqualCharacter;
    ++position_;
  } else if (c == '>' && next == '=') {
    c = kGreaterOrEqualCharacter;
    ++position_;
  }
  token->kind = kTokenOperator;
  token->bytes.assign(1, char(c));
  token->end = position_;
  // The token is complete before the refusal, so the error can point at the operator. The number
  // and text readers do the same.
  if (flags_.insideSummary) return Fail(kCalcUnknownName, error);
  return true;
}

bool CalcTokenizer::ReadNumber(CalcToken* token, int16_t* error) {
  int separators = 0;
  // A run longer than kMaxNumberLength ends here, and what is left is read as the next token.
  while (position_ < int32_t(text_.size()) && position_ - token->start < kMaxNumberLength) {
    uint8_t c = At(position_);
    if (c == decimalSeparator_) {
      ++separators;
    } else if (!IsDigit(c)) {
      break;
    }
    ++position_;
  }
  token->kind = kTokenNumber;
  token->bytes = text_.substr(size_t(token->start), size_t(position_ - token->start));
  token->end = token->nameEnd = position_;
  if (flags_.insideSummary) return Fail(kCalcUnknownName, error);
  // With a point as separator, "1.2.3" has two of them and "." has no digit, so both fail; ".5"
  // and "5." pass.
  if (separators > 1 || (separators == 1 && token->bytes.size() == 1)) return Fail(kCalcBadNumber, error);
  return true;
}

bool CalcTokenizer::ReadText(CalcToken* token, int16_t* error) {
  std::string text;
  ++position_;  // the opening quote
  for (;;) {
    // The text ended before its closing quote.
    if (position_ >= int32_t(text_.size())) {
      token->end = position_;
      return Fail(kCalcBadText, error);
    }
    uint8_t c = uint8_t(text_[size_t(position_++)]);
    if (c == 0) {
      // The stored form's escapes begin with a 0 byte; one inside a text
      // would be misread as an escape when the formula is shown.
      token->end = position_;
      return Fail(kCalcBadText, error);
    }
    if (c == '"') {
      // A doubled quote stands for one quote inside the text, so "a""b" in a formula gives a, a
      // quote and b. A single one ends the constant.
      if (position_ < int32_t(text_.size()) && text_[size_t(position_)] == '"') {
        ++position_;
      } else {
        break;
      }
    }
    text += char(c == kTextReturnCharacter ? kReturn : c);
    // The length is stored in one byte, so the constant is refused as soon as it grows past its
    // limit.
    if (text.size() > kMaxCalcTextConstant) {
      token->end = position_;
      return Fail(kCalcBadText, error);
    }
  }
  token->kind = kTokenText;
  // The stored form is the opcode, the length, then the bytes: a constant abc becomes OpPushText,
  // 3, a, b, c.
  token->bytes = std::string(1, char(OpPushText)) + char(text.size()) + text;
  token->end = position_;
  if (flags_.insideSummary) return Fail(kCalcUnknownName, error);
  return true;
}

bool CalcTokenizer::ReadName(uint8_t fieldArgumentState, CalcToken* token, int16_t* error) {
  const int32_t start = position_;
  bool withParenthesis = false;
  // Blanks and digits may be part of a name, so it runs on to a separator, a closing parenthesis,
  // an operator character or an opening parenthesis. That last one is consumed and marks a
  // function.
  while (position_ < int32_t(text_.size())) {
    uint8_t c = At(position_);
    if (c == listSeparator_ || c == ')' || IsOperatorCharacter(c)) {
      // An operator cannot follow a field inside the summary function, so it is reported here and
      // does not simply end the name.
      if (flags_.insideSummary && IsOperatorCharacter(c)) {
        token->end = position_ + 1;
        return Fail(kCalcFieldNameExpected, error);
      }
      break;
    }
    if (c == '(') {
      withParenthesis = true;
      ++position_;
      break;
    }
    ++position_;
    if (size_t(position_ - start) >= kMaxNameLength) {
      token->end = position_;
      return Fail(kCalcUnknownName, error);
    }
  }
  std::string name;
  // Read through At, so returns become blanks while each byte keeps its place, which the offsets
  // below rely on.
  for (int32_t i = start; i < position_ - (withParenthesis ? 1 : 0); ++i) name += char(At(i));
  TrimTrailingBlanks(name);

  // An operator word read as part of a name: the name is cut before it, or
  // is the word itself.
  const std::string padded = " " + UpperCased(name) + " ";
  // The padding lets a word match at either end of the name but not inside another word. A match
  // begins at the blank before the word, and because of the added first blank that offset is the
  // word's own offset in the name. With AND as an operator word, "a and b" is padded to " A AND B
  // " and matches at 2, where "and" begins in the name.
  size_t wordAt = std::string::npos;
  uint8_t word = 0;
  for (uint8_t w = 1; w <= 4; ++w) {
    const std::string folded = ChangeCaseCollapseBlanks(lists_.operatorWords[w - 1]);
    // An empty word would match any two blanks in a row.
    if (folded.empty()) continue;
    size_t found = padded.find(" " + folded + " ");
    // The leftmost word wins. npos is the largest value, so a word that is not found never
    // replaces one that is.
    if (found < wordAt) {
      wordAt = found;
      word = w;
    }
  }
  if (wordAt == 0) {
    const size_t length = ChangeCaseCollapseBlanks(lists_.operatorWords[word - 1]).size();
    // Reading goes back to just behind the word. What the scan took beyond it, an opening
    // parenthesis included, is read again as the next tokens.
    position_ = start + int32_t(length);
    token->kind = kTokenOperator;
    token->bytes.assign(1, char(word));
    token->end = token->nameEnd = position_;
    return true;
  }
  if (wordAt != std::string::npos) {
    // For "a and b" the name is cut to "a" and the position set to offset 2. The next call begins
    // at "and" and finds the word at 0, which makes it an operator.
    name.resize(wordAt);
    TrimTrailingBlanks(name);
    position_ = start + int32_t(wordAt);
    // The parenthesis found by the scan lies behind the operator word and does not belong to this
    // name.
    withParenthesis = false;
  }
  token->nameEnd = start + int32_t(name.size());
  // A name's span leaves out the blanks after it; a function's takes in its "(".
  token->end = withParenthesis ? position_ : token->nameEnd;
  if (name.size() >= kMaxNameLength) return Fail(kCalcUnknownName, error);

  // Looked up with case and runs of blanks evened out, so neither matters in function and selector
  // names.
  const std::string folded = ChangeCaseCollapseBlanks(name);
  if (withParenthesis) return ReadFunction(folded, token, error);
  if (flags_.selectorExpected) {
    // Cleared before the lookup, so the expectation holds for one name whether or not it is known.
    flags_.selectorExpected = false;
    uint8_t code = lists_.SelectorCodeOf(folded);
    if (code == 0) return Fail(kCalcUnknownSelector, error);
    token->kind = kTokenSelector;
    token->bytes.assign(1, char(code));
    return true;
  }
  // Asked before the fields, so a function written without parentheses hides a field of the same
  // name.
  if (const CalcFunctionEntry* function = lists_.FindFunction(folded, false)) {
    token->kind = kTokenBareFunction;
    token->bytes = std::string(1, char(function->opcode)) + char(0);
    if (flags_.insideSummary) return Fail(kCalcUnknownName, error);
    return true;
  }
  if (document_ == nullptr) {
    token->kind = kTokenField;
    token->bytes = name;
    return true;
  }
  return ReadField(name, fieldArgumentState, token, error);
}

bool CalcTokenizer::ReadFunction(const std::string& folded, CalcToken* token, int16_t* error) {
  const CalcFunctionEntry* function = lists_.FindFunction(folded, true);
  if (function == nullptr) return Fail(kCalcUnknownFunction, error);
  if (flags_.insideSummary)
    return Fail(function->opcode == FnSummaryByBreak ? kCalcNestedSummary : kCalcUnknownName, error);
  if (function->opcode == FnStatusValue) flags_.selectorExpected = true;
  token->kind = kTokenFunction;
  uint8_t separators = function->separators;
  // The separator count is stored ahead of the arguments, so it has to be found by looking ahead.
  // The entry's own count is the least that is stored, and three arguments give at least 2.
  if (function->takesList) {
    uint8_t counted = CountListSeparators();
    if (counted > separators) separators = counted;
  }
  token->bytes = std::string(1, char(function->opcode)) + char(separators);
  if (function->takesList) token->bytes += char(OpArgMarker);
  return true;
}

// The separators from the read position to the closing parenthesis at the
// same depth, text in double quotes skipped; at most 255.
uint8_t CalcTokenizer::CountListSeparators() const {
  int depth = 0, count = 0;
  bool quoted = false;
  for (int32_t i = position_; i < int32_t(text_.size()); ++i) {
    uint8_t c = uint8_t(text_[size_t(i)]);
    // A doubled quote switches twice and so changes nothing for what follows.
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // Only the parenthesis that closes the function itself is met at depth 0. With semicolons as
      // separators, the rest "a; Min(b; c); d)" counts 2, as the one inside Min lies at depth 1.
      // Without a closing parenthesis the count runs to the end of the text.
      if (depth-- == 0) break;
    } else if (c == listSeparator_ && depth == 0) {
      ++count;
    }
  }
  return uint8_t(count > 255 ? 255 : count);
}

bool CalcTokenizer::ReadField(const std::string& name, uint8_t fieldArgumentState, CalcToken* token,
                              int16_t* error) {
  uint8_t pascal[256], relationshipKey[256], fieldKey[256], valueKey[256];
  // The length takes one byte in front. ReadName refuses names of 255 bytes or more, so both fit
  // the array.
  pascal[0] = uint8_t(name.size());
  std::memcpy(pascal + 1, name.data(), name.size());
  if (!document_->ResolveFieldName(pascal, relationshipKey, fieldKey)) {
    // Names typed with non-breaking spaces are tried again with blanks.
    bool changed = false;
    for (int i = 1; i <= pascal[0]; ++i)
      if (pascal[i] == kNonBreakingSpace) pascal[i] = ' ', changed = true;
    // If nothing was replaced, a second lookup would only repeat the first.
    if (!changed || !document_->ResolveFieldName(pascal, relationshipKey, fieldKey))
      return Fail(kCalcUnknownName, error);
  }
  TFieldDefinition definition{};
  if (!document_->GetFieldDefinition(relationshipKey, fieldKey, &definition))
    return Fail(kCalcDefinitionUnreadable, error);
  if (!MakeFieldValueKey(relationshipKey, fieldKey, 1, valueKey)) return Fail(kCalcUnknownName, error);
  // Checked before the dependencies are recorded, so a field refused as a summary argument leaves
  // none behind.
  if (!CheckSummaryArgument(valueKey, definition, error)) return false;
  if (!RegisterDependencies(relationshipKey, fieldKey, valueKey, error)) return false;
  token->kind = kTokenField;
  // The caller's argument state decides whether the formula pushes the field's key or its value.
  // The key follows with its length byte.
  token->bytes = std::string(1, char(fieldArgumentState == kBareFieldNext ? OpPushFieldKey : OpPushField)) +
                 std::string(reinterpret_cast<const char*>(valueKey), size_t(valueKey[0]) + 1);
  return true;
}

// The summary function takes a summary field, then either the same summary
// field (its value over the found set) or a break field that is no summary.
bool CalcTokenizer::CheckSummaryArgument(const uint8_t* valueKey, const TFieldDefinition& definition,
                                         int16_t* error) {
  if (!flags_.insideSummary) return true;
  const bool summary = definition.storageKind == kSummaryField;
  if (flags_.firstSummaryPending) {
    if (!summary) return Fail(kCalcNotASummaryField, error);
    // Kept for the second argument, which may be a summary field only if it is this one.
    KeyCopy(flags_.firstSummaryKey, valueKey);
    flags_.firstSummaryPending = false;
    return true;
  }
  if (summary && KeyDiffers(valueKey, flags_.firstSummaryKey)) return Fail(kCalcSecondSummaryField, error);
  // The second argument has passed, so the tokens after it are no longer restricted.
  flags_.insideSummary = false;
  return true;
}

bool CalcTokenizer::RegisterDependencies(const uint8_t* relationshipKey, const uint8_t* fieldKey,
                                         const uint8_t* valueKey, int16_t* error) {
  if (formulaField_ == nullptr || formulaField_[0] == 0) return true;
  // A field of the formula's own document: the formula depends on it directly, and a refused
  // dependency means a circle.
  if (relationshipKey[0] == 0) {
    return document_->AddCalcDependency(formulaField_, fieldKey) || Fail(kCalcCircularReference, error);
  }
  StoreKey matchField;
  bool sameDocument = false;
  // Through a relationship, the formula depends on the match field, whose value selects the
  // related records. If the relationship leads back to the same document, a circle can also run
  // through the field itself, so that is recorded as well. The tests stop at the first failure,
  // and a relationship that cannot be looked up gives the same error.
  if (!document_->LookupRelation(relationshipKey, matchField, &sameDocument) ||
      !document_->AddCalcDependency(formulaField_, matchField) ||
      (sameDocument && !document_->AddCalcDependency(formulaField_, fieldKey)))
    return Fail(kCalcCircularReference, error);
  document_->NoteRelatedField(formulaField_, valueKey);
  return true;
}

}  // namespace tabulo::core
