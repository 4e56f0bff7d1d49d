// Compiling formula text: operator precedence over the token stream, the
// function argument slots, the summary function's inline arguments and the
// stored form of the text.
#include "calc_compiler.h"

#include <cstring>

#include "calc_tokenizer.h"
#include "core/xfp.h"

namespace tabulo::core {
namespace {

// Structural codes: on the operator stack only, never in byte code.
enum : uint8_t {
  // These codes share one byte range with the opcodes on the stack, so a value must not clash with
  // an opcode pushed there. Separator, close and end codes are only passed to Push, which acts on
  // them without stacking them.
  kOpenArgumentSlot = 11,
  kArgumentSeparator = 12,
  kOpenParenthesis = 13,
  kCloseParenthesis = 14,
  kStackBottom = 15,
  kEndOfFormula = 16,
};
// The limit counts the bottom entry too, and a function with n separators needs n + 2 entries: its
// code, its parenthesis and n slots.
constexpr size_t kMaxOperatorStack = 255;
constexpr char kNoPrecedence = '-';  // below every letter

bool IsFunctionCode(uint8_t code) { return IsCalcFunctionOpcode(code); }

// Precedence letters, A lowest to Q highest.
char IncomingPrecedence(uint8_t code) {
  if (IsFunctionCode(code)) return 'P';
  switch (code) {
    case OpAdd: case OpSubtract: case OpConcat: return 'K';
    case OpMultiply: case OpDivide: return 'L';
    // Incoming prefix operators outrank every operator on the stack, so they never pop one still
    // waiting for its right operand: in 2^-3 the power stays stacked until the negated 3 is
    // complete.
    case OpNegate: case OpNot: return 'O';
    case kOpenArgumentSlot: return 'Q';
    case kArgumentSeparator: return 'F';
    case kOpenParenthesis: return 'P';
    case kCloseParenthesis: return 'E';
    case kEndOfFormula: return 'C';
    case OpAnd: return 'H';
    case OpOr: case OpXor: return 'G';
    case OpPower: return 'N';
    default: return code >= OpEqual && code <= OpLessOrEqual ? 'J' : kNoPrecedence;
  }
}

char StackPrecedence(uint8_t code) {
  if (IsFunctionCode(code)) return 'P';
  switch (code) {
    case OpAdd: case OpSubtract: case OpConcat: return 'K';
    case OpMultiply: case OpDivide: return 'L';
    // Lower than the incoming O so that a following power (N) is stacked above the negation and
    // emitted first, yet above L, so -2*3 negates the 2 before multiplying.
    case OpNegate: return 'M';
    // D lies between close (E) and end (C): a closing parenthesis stops at an unfilled slot and
    // reports it, while the end of the formula pops it inside the loop of Push.
    case kOpenArgumentSlot: return 'D';
    case kOpenParenthesis: return 'B';
    // Lower than the letter of every code that Push is called with, so the popping loop stops here
    // and the stack never runs empty.
    case kStackBottom: return 'A';
    case OpAnd: return 'H';
    case OpOr: case OpXor: return 'G';
    case OpNot: return 'I';
    case OpPower: return 'N';
    default: return code >= OpEqual && code <= OpLessOrEqual ? 'J' : kNoPrecedence;
  }
}

// Functions whose single argument must be a bare field; 47 and 69 always
// take a bare field first.
bool TakesBareField(uint8_t code, uint8_t separators) {
  if (code == FnRepetitionValue || code == FnNetPresentValue) return true;
  switch (code) {
    case FnAverage: case FnCountValues: case FnFirstValue: case FnLastValue: case FnMaximum: case FnMinimum:
    case FnStdDevSample: case FnStdDevPopulation: case FnSumValues:
      return separators == 0;
    default:
      return false;
  }
}

uint8_t OperatorCode(uint8_t character) {
  switch (character) {
    case '+': return OpAdd;
    case '-': return OpSubtract;
    case '*': return OpMultiply;
    case '/': return OpDivide;
    case '=': return OpEqual;
    case kNotEqualCharacter: return OpNotEqual;
    case '>': return OpGreater;
    case kGreaterOrEqualCharacter: return OpGreaterOrEqual;
    case '<': return OpLess;
    case kLessOrEqualCharacter: return OpLessOrEqual;
    case kWordAnd: return OpAnd;
    case kWordOr: return OpOr;
    case kWordNot: return OpNot;
    case kWordXor: return OpXor;
    case '^': return OpPower;
    default: return OpConcat;  // '&'
  }
}

// Trailing blanks, returns and control characters are not part of a formula.
std::string WithoutTrailingControls(const std::string& text) {
  size_t length = text.size();
  while (length > 0 && uint8_t(text[length - 1]) <= ' ') --length;
  // Only the end is cut, so token positions in the shortened text are also positions in the text
  // as typed.
  return text.substr(0, length);
}

// The 0 byte is built by count because a C string literal would end at it.
std::string Escape(uint8_t kind, uint8_t code) { return std::string(1, '\0') + char(kind) + char(code); }

class FormulaCompiler {
 public:
  FormulaCompiler(CalcFormulaDocument& document, const std::string& text, const uint8_t* formulaField,
                  int16_t functionList)
      : text_(WithoutTrailingControls(text)),
        lists_(LoadCalcNameLists(functionList)),
        format_(document.Format()),
        tokenizer_(text_, lists_, format_, flags_, &document, formulaField) {}

  CalcCompileOutcome Run();

 private:
  bool Fail(int16_t code);
  bool Step();
  bool Operator();
  bool Push(uint8_t code, uint8_t separators = 0, bool takesList = false);
  bool PushStack(uint8_t code);
  void Rewrite();

  // The tokenizer is constructed from the text, lists, format and flags, and members are
  // initialised in declaration order, so these four must stay declared above it.
  std::string text_;
  CalcNameLists lists_;
  TFileFormatRec format_;
  CalcCompileFlags flags_;
  CalcTokenizer tokenizer_;
  CalcToken token_;
  std::vector<uint8_t> code_;
  std::vector<uint8_t> stack_ = {kStackBottom};
  // Moves from any argument to bare field next when such a function opens, to separator next once
  // the field is read, and back at a separator or closing parenthesis.
  uint8_t fieldArgumentState_ = kAnyArgument;
  // True when the tokens so far end in a complete value. It tells a minus sign from a subtraction
  // and catches two values in a row.
  bool operand_ = false;
  std::string stored_;
  // End of the part of text_ already carried over into stored_.
  size_t copiedTo_ = 0;
  int16_t error_ = kCalcNoError;
  int32_t errorStart_ = -1;
  int32_t errorEnd_ = -1;
};

// Keeps the first fault only, with the span of the token being handled, and returns false so that
// callers can return its result directly.
bool FormulaCompiler::Fail(int16_t code) {
  if (error_ == kCalcNoError) {
    error_ = code;
    errorStart_ = token_.start;
    errorEnd_ = token_.end;
  }
  return false;
}

bool FormulaCompiler::PushStack(uint8_t code) {
  if (stack_.size() >= kMaxOperatorStack) return Fail(kCalcNoMemory);
  stack_.push_back(code);
  return true;
}

// Pops and emits every stacked code that binds at least as hard as the new one, then acts on the
// new one. For 1+2*3 the product stays above the sum, and the end emits * and then +. For 8-3-2
// the equal letters emit the first minus at once, which makes operators left-associative.
bool FormulaCompiler::Push(uint8_t code, uint8_t separators, bool takesList) {
  while (StackPrecedence(stack_.back()) >= IncomingPrecedence(code)) {
    const uint8_t top = stack_.back();
    stack_.pop_back();
    // Only the end of the formula ranks low enough to pop a slot, so the text stopped before all
    // arguments were given.
    if (top == kOpenArgumentSlot) return Fail(kCalcArgumentMissing);
    code_.push_back(top);
  }
  switch (code) {
    case kArgumentSeparator:
      fieldArgumentState_ = kAnyArgument;
      // Each separator uses up one slot. Without a slot on top, the separator stands outside a
      // function or is one too many.
      if (stack_.back() != kOpenArgumentSlot) return Fail(kCalcSeparatorUnexpected);
      stack_.pop_back();
      return true;
    case kCloseParenthesis:
      fieldArgumentState_ = kAnyArgument;
      if (stack_.back() == kOpenArgumentSlot) return Fail(kCalcArgumentMissing);
      if (stack_.back() != kOpenParenthesis) return Fail(kCalcUnmatchedClose);
      // A function's code stays on the stack below the removed parenthesis and is emitted by the
      // next operator, separator, close or end, after its arguments.
      stack_.pop_back();
      return true;
    case kStackBottom:
    case kEndOfFormula:
      return true;
    case FnSummaryByBreak:
      if (flags_.insideSummary) return Fail(kCalcNestedSummary);
      // Written ahead of its fields instead of being stacked, because the reader of the byte code
      // takes the two field instructions that follow it. Only the parenthesis and slots are
      // stacked, so closing emits nothing more.
      code_.push_back(FnSummaryByBreak);
      if (!PushStack(kOpenParenthesis)) return false;
      for (uint8_t i = 0; i < separators; ++i)
        if (!PushStack(kOpenArgumentSlot)) return false;
      flags_.insideSummary = flags_.summaryStarted = flags_.firstSummaryPending = true;
      return true;
    default:
      if (!PushStack(code)) return false;
      if (!IsFunctionCode(code)) return true;
      if (!PushStack(kOpenParenthesis)) return false;
      for (uint8_t i = 0; i < separators; ++i)
        if (!PushStack(kOpenArgumentSlot)) return false;
      // Goes out before the first argument, so a list of two values becomes marker, a, b,
      // function, and popping values back to the marker finds where the list starts.
      if (takesList && separators >= 1) code_.push_back(OpArgMarker);
      if (TakesBareField(code, separators)) fieldArgumentState_ = kBareFieldNext;
      return true;
  }
}

bool FormulaCompiler::Operator() {
  const uint8_t character = uint8_t(token_.bytes[0]);
  const bool separator = character == format_.listSeparator;
  uint8_t code;
  if (!operand_) {
    if (character == '-') code = OpNegate;
    else if (character == kWordNot) code = OpNot;
    else return Fail(kCalcOperandMissing);
  } else if (character == kWordNot) {
    // "not" takes one operand; after an operand it would leave two values.
    return Fail(kCalcOperatorMissing);
  } else {
    // The separator must be sorted out first, since OperatorCode turns any character it does not
    // know into a concatenation.
    code = separator ? uint8_t(kArgumentSeparator) : OperatorCode(character);
  }
  // Inside the summary function the arguments are plain fields, so separators are the only
  // operator tokens let through.
  if (flags_.insideSummary && !separator) return Fail(kCalcFieldNameExpected);
  operand_ = false;
  return Push(code);
}

bool FormulaCompiler::Step() {
  const bool separatorOrClose =
      token_.kind == kTokenParenthesis ? token_.bytes[0] == ')'
                                       : token_.kind == kTokenOperator && uint8_t(token_.bytes[0]) == format_.listSeparator;
  if ((fieldArgumentState_ == kBareFieldNext && token_.kind != kTokenField) ||
      (fieldArgumentState_ == kSeparatorNext && !separatorOrClose))
    return Fail(kCalcFieldNameExpected);
  // Catches input such as "2 3". Operators and parentheses are left out because they may rightly
  // follow a value and make their own checks.
  if (token_.kind != kTokenOperator && token_.kind != kTokenParenthesis && operand_)
    return Fail(kCalcOperatorMissing);
  switch (token_.kind) {
    case kTokenOperator:
      return Operator();
    case kTokenNumber: {
      std::string digits = token_.bytes;
      for (char& c : digits)
        if (uint8_t(c) == format_.decimalSeparator) c = '.';
      WriteCalcPushNumber(code_, XFp::Str2Num(digits.c_str()));
      operand_ = true;
      return true;
    }
    case kTokenField:
      // The token's bytes are already a complete push instruction and are appended unchanged.
      code_.insert(code_.end(), token_.bytes.begin(), token_.bytes.end());
      if (fieldArgumentState_ == kBareFieldNext) fieldArgumentState_ = kSeparatorNext;
      operand_ = true;
      return true;
    case kTokenParenthesis:
      if (token_.bytes[0] == '(') {
        if (operand_) return Fail(kCalcOperatorMissing);
        return Push(kOpenParenthesis);
      }
      // Refuses "()" and "(2+)". After a valid close operand_ stays true, so the whole parenthesis
      // counts as one value.
      if (!operand_) return Fail(kCalcOperandMissing);
      return Push(kCloseParenthesis);
    case kTokenFunction:
      // The bytes are the function code and its separator count; a third byte marks a function
      // that takes a list. operand_ stays false, so the first argument may begin with a minus
      // sign.
      return Push(uint8_t(token_.bytes[0]), uint8_t(token_.bytes[1]), token_.bytes.size() == 3);
    case kTokenBareFunction:
      operand_ = true;
      // Opens and closes an empty parenthesis at once, which leaves just the function code
      // stacked, as after a call with arguments.
      return Push(uint8_t(token_.bytes[0])) && Push(kCloseParenthesis);
    case kTokenText:
      code_.insert(code_.end(), token_.bytes.begin(), token_.bytes.end());
      operand_ = true;
      return true;
    case kTokenSelector:
      WriteCalcPushByte(code_, uint8_t(token_.bytes[0]));
      operand_ = true;
      return true;
    default:
      return true;
  }
}

// Replaces the token in the stored form by its language-independent escape.
void FormulaCompiler::Rewrite() {
  std::string form;
  switch (token_.kind) {
    case kTokenOperator: {
      const uint8_t character = uint8_t(token_.bytes[0]);
      // Other symbols, such as +, return without moving copiedTo_, so they are copied as typed
      // along with the next replaced token or the tail.
      if (character == format_.listSeparator) form = Escape(0, 0);
      else if (character >= kWordAnd && character <= kWordNot) form = Escape(0, character);
      else return;
      break;
    }
    case kTokenNumber:
      for (char c : token_.bytes) form += uint8_t(c) == format_.decimalSeparator ? std::string("\0\1", 2) : std::string(1, c);
      break;
    case kTokenField:
      // Drops the leading opcode and keeps the length-prefixed key, which the two escape bytes
      // then introduce.
      form = std::string("\0\2", 2) + token_.bytes.substr(1);
      break;
    case kTokenFunction:
    case kTokenBareFunction:
      // The token kind is itself the second escape byte, so renumbering the token kinds would make
      // formulas already stored unreadable.
      form = Escape(token_.kind, uint8_t(token_.bytes[0]));
      break;
    case kTokenSelector:
      form = Escape(kTokenSelector, uint8_t(token_.bytes[0]));
      break;
    default:
      return;
  }
  // Carries over the untouched text since the last replacement, blanks included, before adding the
  // escape.
  stored_ += text_.substr(copiedTo_, size_t(token_.start) - copiedTo_) + form;
  copiedTo_ = size_t(token_.nameEnd);
}

CalcCompileOutcome FormulaCompiler::Run() {
  if (text_.empty()) {
    Fail(kCalcOperandMissing);
  } else {
    for (;;) {
      int16_t error = kCalcNoError;
      if (!tokenizer_.Next(fieldArgumentState_, &token_, &error)) {
        Fail(error);
        break;
      }
      if (token_.kind == kTokenEnd) break;
      if (!Step()) break;
      Rewrite();
    }
    // The end code empties the stack down to its bottom entry. "2+" then fails for its missing
    // operand, and "(1" because the parenthesis, ranked below the end code, is still there.
    if (error_ == kCalcNoError && Push(kEndOfFormula)) {
      if (!operand_) Fail(kCalcOperandMissing);
      else if (stack_.size() != 1) Fail(kCalcUnclosedParenthesis);
    }
  }
  CalcCompileOutcome outcome;
  outcome.error = error_;
  outcome.errorStart = errorStart_;
  outcome.errorEnd = errorEnd_;
  outcome.compiled = error_ == kCalcNoError;
  if (outcome.compiled) {
    outcome.code = code_;
    outcome.storedText = stored_ + text_.substr(copiedTo_);
  }
  return outcome;
}

}  // namespace

CalcCompileOutcome CompileFormulaText(CalcFormulaDocument& document, const std::string& text,
                                      const uint8_t* formulaField, int16_t functionList) {
  // What the field's previous formula read no longer counts against circles.
  if (formulaField != nullptr && formulaField[0] != 0) document.ForgetCalcDependencies(formulaField);
  // A compiler object holds the state of one formula and is used for a single run.
  return FormulaCompiler(document, text, formulaField, functionList).Run();
}

bool CompileFormula(CalcFormulaDocument& document, XHandle text, CalcByteCode code, const uint8_t* formulaField,
                    int32_t* errorStart, int32_t* errorEnd, int16_t* errorCode, int16_t functionList) {
  // Copied out first, because the same handle later receives the stored form.
  const std::string typed(*text, XGetHandleSize(text));
  CalcCompileOutcome outcome = CompileFormulaText(document, typed, formulaField, functionList);
  *errorStart = outcome.errorStart;
  *errorEnd = outcome.errorEnd;
  *errorCode = outcome.error;
  if (outcome.compiled) {
    // Both handles are resized before either is filled, so the text is not overwritten when memory
    // runs out, and the pointers are read only after the blocks may have moved.
    if (!_XSetHandleSize(code, XSize(outcome.code.size())) ||
        !_XSetHandleSize(text, XSize(outcome.storedText.size()))) {
      *errorCode = kCalcNoMemory;
    } else {
      if (!outcome.code.empty()) std::memcpy(*code, outcome.code.data(), outcome.code.size());
      if (!outcome.storedText.empty()) std::memcpy(*text, outcome.storedText.data(), outcome.storedText.size());
      return true;
    }
  }
  // Reached after a compile fault and after a failed resize alike; in the second case the span
  // outputs stay at -1.
  _XSetHandleSize(code, 0);
  return false;
}

bool FormulaIsNotOneField(const std::string& text, const TFileFormatRec& format) {
  const CalcNameLists lists = LoadCalcNameLists(kCalcFunctionList);
  CalcCompileFlags flags;
  CalcTokenizer tokenizer(text, lists, format, flags, nullptr, nullptr);
  CalcToken first, next;
  int16_t error = kCalcNoError;
  if (!tokenizer.Next(kAnyArgument, &first, &error) || first.kind != kTokenField) return true;
  // A fault in whatever follows the name also counts as not being one field; only a name followed
  // directly by the end gives false.
  if (!tokenizer.Next(kAnyArgument, &next, &error)) return true;
  return next.kind != kTokenEnd;
}

}  // namespace tabulo::core
