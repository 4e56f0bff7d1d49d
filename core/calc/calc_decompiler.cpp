// Byte code back to canonical formula text, and stored formula text to the
// text shown for editing.
//
// The decompiler rebuilds the expression on a stack of parts, as the
// evaluator would run it. A part's text is a node of pieces (literal text,
// or another part's node) and is written out once at the end, so that a
// long chain of operators costs time in proportion to its length instead of
// copying the growing text at every operator.
#include "calc_decompiler.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calc_byte_code.h"
#include "calc_tokenizer.h"

namespace tabulo::core {
namespace {

// Binding strength of what a part of the text is, for parentheses.
enum Binding : int {
  kBindOrXor = 20,
  kBindAnd = 30,
  kBindNot = 40,
  kBindComparison = 50,
  kBindAddition = 60,
  kBindMultiplication = 70,
  kBindNegation = 80,
  kBindPower = 90,
  kBindOperand = 100,
};

// A piece of a part's text: literal text, or the whole text of a node.
struct Piece {
  Piece(std::string text) : literal(std::move(text)) {}  // NOLINT: pieces are written as texts
  Piece(const char* text) : literal(text) {}             // NOLINT
  explicit Piece(int node) : child(node) {}
  std::string literal;
  int child = -1;
};

struct Part {
  int node = -1;
  int binding = kBindOperand;
  bool marker = false;     // the start of a function's list of values
  bool bareField = false;  // a field given whole
};

// The texts of the parts, held as nodes of pieces and written out once.
class TextNodes {
 public:
  int Make(std::vector<Piece> pieces) {
    nodes_.push_back(std::move(pieces));
    return static_cast<int>(nodes_.size() - 1);
  }
  // The node's whole text, walking its pieces depth first without recursion.
  std::string Write(int node) const {
    std::string out;
    std::vector<std::pair<int, size_t>> pending = {{node, 0}};
    while (!pending.empty()) {
      auto& [current, next] = pending.back();
      const std::vector<Piece>& pieces = nodes_[size_t(current)];
      if (next == pieces.size()) {
        pending.pop_back();
        continue;
      }
      const Piece& piece = pieces[next++];
      if (piece.child >= 0) {
        pending.emplace_back(piece.child, 0);
      } else {
        out += piece.literal;
      }
    }
    return out;
  }

 private:
  std::vector<std::vector<Piece>> nodes_;
};

struct BinaryOperator {
  uint8_t opcode;
  const char* symbol;  // null: an operator word
  int binding;
  uint8_t word;
};

const BinaryOperator kBinaryOperators[] = {
    {OpAdd, "+", kBindAddition, 0},          {OpSubtract, "-", kBindAddition, 0},
    {OpConcat, "&", kBindAddition, 0},       {OpMultiply, "*", kBindMultiplication, 0},
    {OpDivide, "/", kBindMultiplication, 0}, {OpPower, "^", kBindPower, 0},
    {OpEqual, "=", kBindComparison, 0},      {OpNotEqual, "<>", kBindComparison, 0},
    {OpGreater, ">", kBindComparison, 0},    {OpGreaterOrEqual, ">=", kBindComparison, 0},
    {OpLess, "<", kBindComparison, 0},       {OpLessOrEqual, "<=", kBindComparison, 0},
    {OpAnd, nullptr, kBindAnd, kWordAnd},    {OpOr, nullptr, kBindOrXor, kWordOr},
    {OpXor, nullptr, kBindOrXor, kWordXor},
};

const BinaryOperator* BinaryOperatorOf(uint8_t opcode) {
  for (const BinaryOperator& op : kBinaryOperators)
    if (op.opcode == opcode) return &op;
  return nullptr;
}


// A number as typed: digits and the decimal separator only, never an
// exponent, with the fewest digits that read back as the same double, and
// never longer than the tokenizer reads as one number.
bool TypedNumber(double value, uint8_t decimalSeparator, std::string* text) {
  if (!std::isfinite(value)) return false;
  char scientific[40];
  for (int digits = 0; digits <= 16; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits, value);
    if (std::strtod(scientific, nullptr) == value) break;
  }
  std::string mantissa;
  const char* at = scientific;
  const bool negative = *at == '-';
  if (negative) ++at;
  for (; *at && *at != 'e'; ++at)
    if (*at != '.') mantissa += *at;
  const int exponent = std::atoi(at + 1);
  const size_t limit = size_t(kMaxNumberLength);
  std::string out;
  if (exponent < 0) {
    out = std::string(1, char(decimalSeparator)) + std::string(size_t(-exponent - 1), '0') + mantissa;
    if (out.size() < limit) out = "0" + out;
  } else if (size_t(exponent) + 1 >= mantissa.size()) {
    out = mantissa + std::string(size_t(exponent) + 1 - mantissa.size(), '0');
    // Only a typed run of nines as long as the limit rounds up to a power
    // of ten one digit longer; that run is the text that reads back.
    const std::string nines(limit, '9');
    if (out.size() > limit && std::strtod(nines.c_str(), nullptr) == value) out = nines;
  } else {
    out = mantissa.substr(0, size_t(exponent) + 1) + char(decimalSeparator) + mantissa.substr(size_t(exponent) + 1);
  }
  *text = negative ? "-" + out : out;
  return true;
}

std::string QuotedText(const uint8_t* bytes, size_t length) {
  std::string out = "\"";
  for (size_t i = 0; i < length; ++i) {
    if (bytes[i] == '"') out += '"';
    out += bytes[i] == 13 ? char(kTextReturnCharacter) : char(bytes[i]);
  }
  return out + "\"";
}

std::string PascalText(const uint8_t* name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }

class Decompiler {
 public:
  Decompiler(CalcFormulaDocument& document, const std::vector<uint8_t>& code, int16_t functionList)
      : document_(document), code_(code), lists_(LoadCalcNameLists(functionList)),
        format_(document.Format()) {}

  bool Run(std::string* text);

 private:
  bool Instruction(const CalcInstruction& instruction);
  bool Binary(const BinaryOperator& op);
  bool Prefix(const std::string& symbol, int binding);
  bool Function(const CalcFunctionEntry& function);
  bool Summary(size_t* position);
  std::string FieldName(const CalcInstruction& instruction);
  bool Pop(Part* part);
  // Pushes a part whose text is the pieces.
  void Push(std::vector<Piece> pieces, int binding = kBindOperand, bool marker = false, bool bareField = false) {
    stack_.push_back({nodes_.Make(std::move(pieces)), binding, marker, bareField});
  }
  // The part's text, in parentheses when it binds less than atLeast.
  Piece Parenthesized(const Part& part, int atLeast) {
    if (part.binding >= atLeast) return Piece(part.node);
    return Piece(nodes_.Make({"(", Piece(part.node), ")"}));
  }

  CalcFormulaDocument& document_;
  const std::vector<uint8_t>& code_;
  CalcNameLists lists_;
  TFileFormatRec format_;
  std::vector<Part> stack_;
  TextNodes nodes_;
};

bool Decompiler::Pop(Part* part) {
  if (stack_.empty() || stack_.back().marker) return false;
  *part = stack_.back();
  stack_.pop_back();
  return true;
}

std::string Decompiler::FieldName(const CalcInstruction& instruction) {
  uint8_t key[256], name[256];
  CalcInstructionKey(instruction, key);
  document_.GetFieldDisplayName(key, name);
  return PascalText(name);
}

bool Decompiler::Binary(const BinaryOperator& op) {
  Part right, left;
  if (!Pop(&right) || !Pop(&left)) return false;
  const std::string symbol = op.symbol ? op.symbol : lists_.operatorWords[op.word - 1];
  // Left to right: the right operand needs parentheses at equal binding.
  Push({Parenthesized(left, op.binding), " " + symbol + " ", Parenthesized(right, op.binding + 1)}, op.binding);
  return true;
}

bool Decompiler::Prefix(const std::string& symbol, int binding) {
  Part operand;
  if (!Pop(&operand)) return false;
  Push({symbol, Parenthesized(operand, binding)}, binding);
  return true;
}

bool Decompiler::Function(const CalcFunctionEntry& function) {
  if (!function.parentheses) {
    Push({function.name});
    return true;
  }
  std::vector<int> arguments;  // from the last to the first
  Part argument;
  if (function.takesList && !(stack_.size() > 0 && stack_.back().bareField)) {
    while (Pop(&argument)) arguments.push_back(argument.node);
    if (stack_.empty()) return false;
    stack_.pop_back();  // the marker
  } else {
    const size_t count = function.takesList ? 1 : size_t(function.separators) + 1;
    for (size_t i = 0; i < count; ++i) {
      if (!Pop(&argument)) return false;
      arguments.push_back(argument.node);
    }
  }
  std::vector<Piece> pieces = {function.name + "("};
  const std::string separator = std::string(1, char(format_.listSeparator)) + " ";
  for (size_t i = arguments.size(); i-- > 0;) {
    if (i + 1 < arguments.size()) pieces.emplace_back(separator);
    pieces.emplace_back(arguments[i]);
  }
  pieces.emplace_back(")");
  Push(std::move(pieces));
  return true;
}

// The summary function comes before its two fields, which it reads itself.
bool Decompiler::Summary(size_t* position) {
  const CalcFunctionEntry* function = lists_.FunctionOfOpcode(FnSummaryByBreak);
  if (function == nullptr) return false;
  std::string text = function->name + "(";
  for (int i = 0; i < 2; ++i) {
    CalcInstruction field;
    if (!ReadCalcInstruction(code_.data(), code_.size(), *position, &field) || field.opcode != OpPushField)
      return false;
    *position += field.length;
    text += (i ? std::string(1, char(format_.listSeparator)) + " " : "") + FieldName(field);
  }
  Push({text + ")"});
  return true;
}

bool Decompiler::Instruction(const CalcInstruction& instruction) {
  const uint8_t opcode = instruction.opcode;
  std::string text;
  switch (opcode) {
    case OpPushText:
      Push({QuotedText(instruction.operand, instruction.operandLength)});
      return true;
    case OpPushNumber:
      if (!TypedNumber(CalcInstructionNumber(instruction), format_.decimalSeparator, &text)) return false;
      Push({text}, text[0] == '-' ? int(kBindNegation) : int(kBindOperand));
      return true;
    case OpPushField:
    case OpPushFieldKey:
      Push({FieldName(instruction)}, kBindOperand, false, opcode == OpPushFieldKey);
      return true;
    case OpPushByte: {
      const CalcSelectorEntry* selector = lists_.SelectorOfCode(instruction.operand[0]);
      Push({selector ? selector->name : CalcUnknownNameText()});
      return true;
    }
    case OpArgMarker:
      Push({""}, kBindOperand, true);
      return true;
    case OpNegate:
      return Prefix("-", kBindNegation);
    case OpNot:
      return Prefix(lists_.operatorWords[kWordNot - 1] + " ", kBindNot);
    default:
      break;
  }
  if (const BinaryOperator* op = BinaryOperatorOf(opcode)) return Binary(*op);
  const CalcFunctionEntry* function = lists_.FunctionOfOpcode(opcode);
  return function != nullptr && Function(*function);
}

bool Decompiler::Run(std::string* text) {
  CalcInstruction instruction;
  size_t position = 0;
  while (position < code_.size()) {
    if (!ReadCalcInstruction(code_.data(), code_.size(), position, &instruction)) return false;
    position += instruction.length;
    const bool done = instruction.opcode == FnSummaryByBreak ? Summary(&position) : Instruction(instruction);
    if (!done) return false;
  }
  if (stack_.size() != 1 || stack_.back().marker) return false;
  *text = nodes_.Write(stack_.back().node);
  return true;
}

}  // namespace

bool DecompileFormula(CalcFormulaDocument& document, const std::vector<uint8_t>& code, std::string* text,
                      int16_t functionList) {
  return Decompiler(document, code, functionList).Run(text);
}

std::string FormulaToDisplayText(CalcFormulaDocument& document, const std::string& storedText,
                                 int32_t stopPosition) {
  const CalcNameLists lists = LoadCalcNameLists(kCalcFunctionList);
  const TFileFormatRec& format = document.Format();
  std::string out;
  size_t at = 0;
  while (at < storedText.size()) {
    const uint8_t c = uint8_t(storedText[at]);
    if (c != 0 || int64_t(out.size()) >= stopPosition) {
      out += char(c);
      ++at;
      continue;
    }
    if (at + 1 >= storedText.size()) break;  // a cut escape
    const uint8_t kind = uint8_t(storedText[at + 1]);
    const uint8_t code = at + 2 < storedText.size() ? uint8_t(storedText[at + 2]) : 0;
    std::string name;
    size_t length = 3;
    switch (kind) {
      case 0:
        name = code == 0 ? std::string(1, char(format.listSeparator))
               : code <= kWordNot ? lists.operatorWords[code - 1] : CalcUnknownNameText();
        break;
      case 1:
        name = std::string(1, char(format.decimalSeparator));
        length = 2;
        break;
      case 2: {
        length = 3 + size_t(code);
        if (at + length > storedText.size()) return out;  // a cut escape
        uint8_t key[256], display[256];
        std::memcpy(key, storedText.data() + at + 2, size_t(code) + 1);
        document.GetFieldDisplayName(key, display);
        name = PascalText(display);
        break;
      }
      case kTokenFunction:
      case kTokenBareFunction: {
        const CalcFunctionEntry* function = lists.FunctionOfOpcode(code);
        name = function ? function->name : CalcUnknownNameText();
        break;
      }
      case kTokenSelector: {
        const CalcSelectorEntry* selector = lists.SelectorOfCode(code);
        name = selector ? selector->name : CalcUnknownNameText();
        break;
      }
      default:
        length = 2;
        break;
    }
    if (at + length > storedText.size()) break;
    out += name;
    at += length;
  }
  return out;
}

}  // namespace tabulo::core
