// Find request checks run the request syntax parser with callbacks of their
// own: one that parses each operand by the field's type, one that notes the
// operands' places, one that notes the duplicates operator.
#include "find/find_request_text.h"

#include <cstring>
#include <string>
#include <vector>

#include "find/find_request.h"
#include "value_text.h"
#include "words/index_words.h"

namespace tabulo::core {
namespace {

bool IsBlank(uint8_t c) { return c == ' ' || c == 0x0D || c == 0xCA; }

// The operand request[first..last] without the blanks around it.
std::string Operand(const uint8_t* request, int first, int last) {
  while (first <= last && IsBlank(request[first])) ++first;
  while (last >= first && IsBlank(request[last])) --last;
  // A blank operand leaves last below first. Without this return, the size below could wrap to a
  // huge size_t.
  if (last < first) return std::string();
  return std::string(reinterpret_cast<const char*>(request + first), size_t(last - first + 1));
}

// Writes a length byte followed by the bytes, cutting the text at 255, so `pascal` must have room
// for 256 bytes.
void ToPascal(const std::string& text, uint8_t* pascal) {
  pascal[0] = uint8_t(text.size() > 255 ? 255 : text.size());
  std::memcpy(pascal + 1, text.data(), pascal[0]);
}

// A phrase operand without its run mark and quotes: the value it stands for.
std::string Unquoted(std::string operand) {
  // The run mark goes first because a quote is only looked for at the front: *"ab" becomes "ab"
  // and then ab. Emptiness is tested again at each step, since a lone quote is used up before
  // back() would be read.
  if (!operand.empty() && operand[0] == '*') operand.erase(0, 1);
  if (!operand.empty() && IsFindQuote(uint8_t(operand[0]))) operand.erase(0, 1);
  if (!operand.empty() && IsFindQuote(uint8_t(operand.back()))) operand.pop_back();
  return operand;
}

// The context of one check. `alert` stays 0 until ValidateOperand stores a failure, which
// ValidateFindRequest reads after the parse.
struct Validation {
  uint8_t dataType;
  const TFileFormatRec* format;
  bool strict;
  int16_t alert = 0;
};

// 0 when the operand passes, else its alert; `empty` when there is none.
int16_t CheckOperand(const Validation& check, const std::string& operand, bool* empty) {
  uint8_t text[256];
  ToPascal(operand, text);
  *empty = false;
  switch (check.dataType) {
    case kFieldNumber: {
      NumRec number;
      Intl_NumStrToNRec(text, &number, check.format);
      if (number.status == kNumEmpty) return (*empty = true), 0;
      bool digit = operand.find_first_of("0123456789") != std::string::npos;
      bool unclean = number.status == kNumNotClean || number.status == kNumInvalid;
      // A number that is not clean still passes a lenient check if the operand holds a digit; with
      // no digit, or under `strict`, it gives the alert.
      return unclean && (check.strict || !digit) ? kAlertFindNumber : 0;
    }
    case kFieldDate: {
      // Two slashes pass alone or with a space after them and never reach the date parser; "//5"
      // is a syntax alert.
      if (operand.compare(0, 2, "//") == 0) return operand.size() == 2 || operand[2] == ' ' ? 0 : kAlertFindSyntax;
      DateRec date;
      Intl_DateStrToDRec(text, &date, check.format, 1, check.strict ? 1 : 0);
      if (date.status == kDateEmpty) return (*empty = true), 0;
      return date.status == kDateInvalid ? kAlertFindDate : 0;
    }
    case kFieldTime: {
      TimeRec time;
      Intl_TimeStrToTRec(text, &time, check.format, check.strict ? 1 : 0);
      if (time.status == kTimeEmpty) return (*empty = true), 0;
      return time.status == kTimeInvalid ? kAlertFindTime : 0;
    }
    default:
      *empty = operand.empty();
      return 0;
  }
}

uint8_t ValidateOperand(const uint8_t* request, int16_t first, int16_t last, uint8_t op, void* context) {
  Validation* check = static_cast<Validation*>(context);
  std::string operand = Operand(request, first, last);
  if (op == kFindPhrase) operand = Unquoted(operand);
  bool empty = true;
  // An operand with nothing left after trimming or unquoting skips the type check. `empty` is then
  // still true, so the answer is kFindNoCriterion and not an alert.
  int16_t alert = operand.empty() ? 0 : CheckOperand(*check, operand, &empty);
  if (alert) {
    check->alert = alert;
    return kFindNothing;  // stops the parse at the first failing operand
  }
  return empty ? kFindNoCriterion : kFindFound;
}

struct OperandPlace {
  int16_t first, last;
};

// Phrase and whole-value operands are not noted, so TranslateFindRequest leaves their text alone,
// yet they are answered like the others.
uint8_t NoteOperand(const uint8_t* request, int16_t first, int16_t last, uint8_t op, void* context) {
  auto* places = static_cast<std::vector<OperandPlace>*>(context);
  if (op != kFindPhrase && op != kFindWholeValue && first <= last) places->push_back({first, last});
  return first <= last ? kFindFound : kFindNoCriterion;
}

// The duplicates operator counts as found even with no operand beside it.
uint8_t NoteDuplicates(const uint8_t*, int16_t first, int16_t last, uint8_t op, void* context) {
  if (op == kFindDuplicates) *static_cast<bool*>(context) = true;
  return first <= last || op == kFindDuplicates ? kFindFound : kFindNoCriterion;
}

}  // namespace

int16_t ValidateFindRequest(uint8_t dataType, const TFileFormatRec* format, const uint8_t* request, bool strict) {
  Validation check{dataType, format, strict};
  uint8_t result = LocalParseFindRequest(request, dataType == kFieldText ? 1 : 0, &check, ValidateOperand);
  // The alert is tested before the result, because a failing operand ends the parse with
  // kFindNothing, which alone would read as a pass.
  if (check.alert) return check.alert;
  return result == kFindSyntaxError ? kAlertFindSyntax : 0;
}

int16_t TranslateFindRequest(uint8_t dataType, const TFileFormatRec* source, const TFileFormatRec* target,
                             uint8_t* request, bool twoDigitYears1900) {
  if (dataType != kFieldDate) return 3;
  std::vector<OperandPlace> places;
  LocalParseFindRequest(request, 0, &places, NoteOperand);
  // The copy drops the length byte, so request[p] is text[p - 1]. Edits go to the copy while
  // `request` stays as parsed, which keeps the noted places valid.
  std::string text(reinterpret_cast<const char*>(request + 1), request[0]);
  // From the last operand back, so the earlier places stay where they are.
  for (auto place = places.rbegin(); place != places.rend(); ++place) {
    int first = place->first, last = place->last;
    while (first <= last && IsBlank(request[first])) ++first;
    while (last >= first && IsBlank(request[last])) --last;
    if (last < first) continue;
    std::string operand(reinterpret_cast<const char*>(request + first), size_t(last - first + 1));
    if (operand.compare(0, 2, "//") == 0) continue;
    uint8_t date[256];
    ToPascal(operand, date);
    DateRec parsed;
    Intl_DateStrToDRec(date, &parsed, source, twoDigitYears1900 ? 1 : 0, 0);
    if (parsed.status != kDateValid && parsed.status != kDateValidCurrentYear) continue;
    Intl_XlatString(kValueDate, source, target, date, twoDigitYears1900 ? 1 : 0);
    // An operand at places 4 to 11 replaces 8 bytes from text index 3; the new date may be shorter
    // or longer.
    text.replace(size_t(first - 1), operand.size(), reinterpret_cast<const char*>(date + 1), date[0]);
  }
  // Tested before ToPascal, which would cut the text silently; returning here leaves `request`
  // unchanged.
  if (text.size() > 255) return kAlertFindSyntax;
  ToPascal(text, request);
  return 0;
}

bool FindRequestHasDuplicates(bool isText, const uint8_t* request) {
  bool duplicates = false;
  // The parse result is not used: once the operator is seen, the flag stays true whatever follows.
  LocalParseFindRequest(request, isText ? 1 : 0, &duplicates, NoteDuplicates);
  return duplicates;
}

}  // namespace tabulo::core
