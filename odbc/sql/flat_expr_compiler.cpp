// The expression compiler. Each level of compileExpression keeps a stack of
// pending operators and one of pending operands (their type, length and
// where their code starts in the postfix output) and alternates between
// reading an operand and reading an operator. Lower precedence numbers bind
// tighter; equal ones reduce left to right.
#include "flat_expr_compiler.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/calendar.h"
#include "base_convert.h"
#include "base_error.h"
#include "flat_dates.h"
#include "flat_op_stream.h"
#include "qe_memory.h"
#include "qe_scanner.h"
#include "qe_text.h"

namespace {

// Applies to one level. A parenthesised part, an argument or a list element starts a level with
// stacks of its own.
constexpr size_t kMostPendingOperators = 20;
// Tested before an operand is read, so a level can hold eleven pending operands and a twelfth is
// refused.
constexpr size_t kMostPendingOperands = 11;
// With the value to the left of IN, 511 elements make 512 subtrees, exactly what toPrefixStream
// lets wait at once. An operand still waiting from before that value, as in a AND b IN (...), uses
// up one of those places.
constexpr size_t kMostListElements = 511;
constexpr int kMostNesting = 200;  // parentheses, arguments and lists inside each other
constexpr unsigned kCompileFunctionArgument = 0x100;  // ")" first means no arguments

// Records the error and returns kQeFailure, so callers can return the call itself.
QeStatus syntaxError(uint16_t message) {
  addOdbcError(kState42000, message);
  return kQeFailure;
}

QeStatus syntaxError(uint16_t message, const std::string& argument) {
  addOdbcError(kState42000, message) << argument;
  return kQeFailure;
}

bool isTextType(int16_t type) { return type == 1 || type == 12 || type == kFlatTypeTextConstant || type == -1; }

// What reduce needs to know about code already emitted. The start is an offset, not a pointer,
// because the output vector may move when it grows.
struct Operand {
  int16_t type;
  int32_t length;
  size_t start;        // where its code begins in the postfix output
  bool textConstant;   // a lone item 3 at start
  bool list;           // an ANY or ALL list
};

// An operator read but not yet emitted. The entry is an index into the operator table, for prefix
// signs as well as for operators between operands.
struct Pending {
  int entry;
  bool prefix;
  int listKind;  // 0, or kOpAny / kOpAll for the list that follows
};

// Recursive compiler for one call of compileExpression. All levels share the text position, the
// output and the nesting count, while the operator and operand stacks belong to a single level.
class Compiler {
 public:
  Compiler(FlatExpression* expression, FlatParseTable* table, void* statementContext, const char* text,
           size_t* position, FlatPostfix* output)
      : expression_(expression), table_(table), statementContext_(statementContext), text_(text),
        scanner_(text, std::strlen(text), '\'', '"', '`'), position_(position), output_(output) {}

  // Guards the recursion: parentheses, arguments, list elements and the low bound of BETWEEN all
  // come through here. The count is restored on failure too.
  QeStatus expression(unsigned flags, int32_t* constantValue, int16_t* type, int32_t* length) {
    if (nesting_ >= kMostNesting) return syntaxError(3922);
    ++nesting_;
    QeStatus status = expressionAtLevel(flags, constantValue, type, length);
    --nesting_;
    return status;
  }

 private:
  QeStatus expressionAtLevel(unsigned flags, int32_t* constantValue, int16_t* type, int32_t* length);
  QeStatus readOperand(unsigned flags, std::vector<Pending>* operators, std::vector<Operand>* operands,
                       bool* noArguments, bool* singleNumber, int32_t* numberValue);
  QeStatus parseFunctionCall(const QeToken& name, Operand* result);
  QeStatus columnItem(const QeToken& first, Operand* result);
  QeStatus dateConstant(const QeToken& brace, Operand* result);
  QeStatus readList(int listKind, const Operand& left, std::vector<Operand>* operands);
  QeStatus reduce(const Pending& pending, std::vector<Operand>* operands);
  // Takes the operator off before reducing, so the loops that call this shrink the stack on each
  // turn.
  QeStatus reduceTop(std::vector<Pending>* operators, std::vector<Operand>* operands) {
    Pending top = operators->back();
    operators->pop_back();
    return reduce(top, operands);
  }
  void emit(uint8_t byte) { output_->push_back(byte); }
  void emitBytes(const void* bytes, size_t count) {
    auto* at = static_cast<const unsigned char*>(bytes);
    output_->insert(output_->end(), at, at + count);
  }
  // The scanner is set from *position_ on each read, because parsePrimary, findOperator,
  // dateConstant and the logical constants move the position without using the scanner here.
  QeToken next() {
    scanner_.setPosition(*position_);
    QeToken token = scanner_.next();
    *position_ = scanner_.position();
    return token;
  }
  // Leaves *position_ where it was, so the token seen is read again by the following next().
  QeToken peek() {
    scanner_.setPosition(*position_);
    return scanner_.peek();
  }
  // Matches bare words without regard to case. A name in backticks does not match, so a column
  // called `AND` or `NULL` can still be written.
  bool isWord(const QeToken& token, const char* word) {
    return token.type == kTokenWord && strCompareCi(token.text, token.length, word, std::strlen(word)) == 0;
  }

  FlatExpression* expression_;
  FlatParseTable* table_;
  void* statementContext_;
  const char* text_;
  QeScanner scanner_;
  // Belongs to the caller and is advanced in place; it is how the caller learns where the
  // expression stopped.
  size_t* position_;
  FlatPostfix* output_;
  int nesting_ = 0;
};

// Compiles up to an ending token and leaves that token unread for the caller to check. On success
// exactly one operand remains, and its type and length describe the whole expression.
QeStatus Compiler::expressionAtLevel(unsigned flags, int32_t* constantValue, int16_t* type, int32_t* length) {
  std::vector<Pending> operators;
  std::vector<Operand> operands;
  // Stays true only if the level is one bare number: 5 reports the constant 5, while 5+1, (5) and
  // even +5 report kFlatUnknownConstant.
  bool singleNumber = true;
  int32_t numberValue = kFlatUnknownConstant;
  if (constantValue != nullptr) *constantValue = kFlatUnknownConstant;
  for (;;) {
    bool noArguments = false;
    if (readOperand(flags, &operators, &operands, &noArguments, &singleNumber, &numberValue) != kQeSuccess)
      return kQeFailure;
    // The ")" has not been consumed; parseFunctionCall reads it after seeing kFlatTypeNoArguments.
    if (noArguments) {
      *type = kFlatTypeNoArguments;
      *length = 0;
      return kQeSuccess;
    }
  readOperator:
    size_t before = *position_;
    QeToken token = next();
    // A comma ends the level unless the caller lets it continue, in which case it is looked up as
    // an operator. AND ends only the low bound of BETWEEN.
    bool ends = token.type == kTokenEnd || token.is(')') || (token.is(',') && (flags & kCompileCommaContinues) == 0) ||
                ((flags & kCompileAndEnds) != 0 && isWord(token, "AND"));
    if (ends) {
      *position_ = before;
      // No further operator can bind tighter now, so everything pending is reduced from the top
      // down.
      while (!operators.empty())
        if (reduceTop(&operators, &operands) != kQeSuccess) return kQeFailure;
      if (operands.size() != 1) return syntaxError(3931);
      *type = operands[0].type;
      *length = operands[0].length;
      if (constantValue != nullptr && singleNumber) *constantValue = numberValue;
      return kQeSuccess;
    }
    singleNumber = false;
    size_t at = before;
    int found = -1;
    // Searches from a copy of the position, so *position_ moves past the operator, which may be
    // several words, only once one was found.
    if (expression_->findOperator(table_, text_, &at, &found) != kQeSuccess) return kQeFailure;
    if (found < 0) return syntaxError(3925, token.copy());
    *position_ = at;
    const OpParseEntry& entry = flatOperator(found);
    int listKind = 0;
    uint8_t kind = entry.flags & kOpKindMask;
    // IN is compiled as a comparison with a list: an entry with the equal opcode becomes = ANY,
    // the other kind becomes a comparison with ALL.
    if (kind == kOpKindInList) listKind = entry.opcode == kOpEqual ? kOpAny : kOpAll;
    if (kind == kOpKindComparison) {
      QeToken after = peek();
      if (isWord(after, "ANY") || isWord(after, "ALL")) {
        listKind = isWord(after, "ANY") ? kOpAny : kOpAll;
        next();
      }
    }
    int precedence = entry.flags & kOpPrecedenceMask;
    // Including equality here makes operators group to the left: in 10 - 4 - 3 the second minus
    // finds the first with the same precedence and reduces 10 - 4 before it is pushed.
    while (!operators.empty() && (flatOperator(operators.back().entry).flags & kOpPrecedenceMask) <= precedence)
      if (reduceTop(&operators, &operands) != kQeSuccess) return kQeFailure;
    if (operators.size() >= kMostPendingOperators) return syntaxError(3925, token.copy());
    operators.push_back({found, false, listKind});
    // These take no right operand, so the next token must again be an operator or an end. The
    // entry itself stays pending and is emitted by a later reduce.
    if (entry.rightType == 0) goto readOperator;  // IS NULL, IS NOT NULL
    if (listKind != 0) {
      // The left operand is passed as a reference into the same vector that readList appends to,
      // so readList must not use it after its push_back.
      if (readList(listKind, operands.back(), &operands) != kQeSuccess) return kQeFailure;
      goto readOperator;
    }
    // BETWEEN needs three operands. The low bound is compiled here by a nested level that stops at
    // AND; the loop then reads the high bound as an ordinary right operand. In x BETWEEN 1 AND 5
    // AND y, the second AND therefore arrives as an operator.
    if (entry.opcode == kOpBetween) {
      Operand low{};
      low.start = output_->size();
      int32_t unused;
      if (expression(kCompileAndEnds, &unused, &low.type, &low.length) != kQeSuccess) return kQeFailure;
      if (!isWord(next(), "AND")) return syntaxError(3932);
      operands.push_back(low);
    }
  }
}

// Pushes one operand, looping only to take in the signs and NOTs before it. The code goes straight
// to the output, so operands stand there in the order they were written.
QeStatus Compiler::readOperand(unsigned flags, std::vector<Pending>* operators, std::vector<Operand>* operands,
                               bool* noArguments, bool* singleNumber, int32_t* numberValue) {
  for (;;) {
    size_t before = *position_;
    QeToken token = next();
    // Empty text ends up here too, as does an operator with nothing after it.
    if (token.type == kTokenEnd || token.is(',')) return syntaxError(3931);
    if (operands->size() >= kMostPendingOperands) return syntaxError(3931);
    Operand operand{};
    operand.start = output_->size();
    // Parentheses leave no trace in the output, since the order of the postfix code already
    // expresses the grouping. The operand is not marked textConstant, so a literal in parentheses
    // is not turned into a binary constant later.
    if (token.is('(')) {
      int32_t unused;
      if (expression(0, &unused, &operand.type, &operand.length) != kQeSuccess) return kQeFailure;
      if (!next().is(')')) return syntaxError(3922);
      *singleNumber = false;
      operands->push_back(operand);
      return kQeSuccess;
    }
    if (token.is(')')) {
      // Accepted only when nothing at all precedes the ")", so F() passes but F(-) is an error.
      if ((flags & kCompileFunctionArgument) != 0 && operands->empty() && operators->empty()) {
        *position_ = before;
        *noArguments = true;
        return kQeSuccess;
      }
      return syntaxError(3931);
    }
    unsigned char scratch[64];
    size_t emitted = 0;
    *position_ = before;
    // parsePrimary gets the first chance at the text, from the start of the token. If it emits
    // nothing, the position is put back behind the token and the ordinary forms below are tried.
    if (expression_->parsePrimary(table_, text_, position_, scratch, &emitted, &operand.type, &operand.length) !=
        kQeSuccess)
      return kQeFailure;
    if (emitted > 0) {
      emitBytes(scratch, emitted);
      *singleNumber = false;
      operands->push_back(operand);
      return kQeSuccess;
    }
    *position_ = token.offset + token.length;
    // Backticks quote names and are handled with the words further down.
    if (token.type == kTokenQuoted && token.quote != '`') {
      if (token.unterminated) return syntaxError(3931);
      std::string literal = token.copy();
      literal.resize(strRemoveQuotes(literal.data(), token.quote));
      emit(kOpTextConst);
      // The terminating zero is part of the inline data: 'AB' is emitted as the opcode, A, B and
      // 0, with an operand length of 2.
      emitBytes(literal.c_str(), literal.size() + 1);
      operand.type = kFlatTypeTextConstant;
      operand.length = static_cast<int32_t>(literal.size());
      operand.textConstant = true;
      *singleNumber = false;
      operands->push_back(operand);
      return kQeSuccess;
    }
    if (token.type == kTokenNumber) {
      double number = 0;
      SQLLEN written = 0;
      if (BaseConvertNum(kInternalChar, token.text, static_cast<SQLLEN>(token.length), kInternalDouble, &number,
                         &written, 0, 0, kTruncateSilently, 0) != kQeSuccess)
        return kQeFailure;
      emit(kOpNumberConst);
      emitBytes(&number, sizeof number);
      operand.type = 8;
      operand.length = 8;
      // A possible constant for the caller, cut to a whole number, so 3.7 gives 3. The bound keeps
      // the value distinct from kFlatUnknownConstant. Signatures use it for lengths and positions.
      if (operands->empty() && operators->empty() && std::fabs(number) < kFlatUnknownConstant)
        *numberValue = static_cast<int32_t>(number);
      else
        *singleNumber = false;
      operands->push_back(operand);
      return kQeSuccess;
    }
    if (token.is('{')) {
      if (dateConstant(token, &operand) != kQeSuccess) return kQeFailure;
      *singleNumber = false;
      operands->push_back(operand);
      return kQeSuccess;
    }
    *singleNumber = false;
    // The values 1 and 2 are indexes into the operator table, which reduce looks up, so the
    // table's first entries must keep this order. A plus sign is simply dropped.
    int prefix = -1;
    if (token.is('+')) prefix = 0;
    if (token.is('-')) prefix = 1;
    if (isWord(token, "NOT")) prefix = 2;
    if (prefix == 0) continue;
    if (prefix > 0) {
      // The same prefix twice in a row cancels out: NOT NOT a compiles as a, and three minus signs
      // leave one.
      if (!operators->empty() && operators->back().prefix && operators->back().entry == prefix) {
        operators->pop_back();
      } else {
        if (operators->size() >= kMostPendingOperators) return syntaxError(3925, token.copy());
        operators->push_back({prefix, true, 0});
      }
      continue;
    }
    if (token.is('.')) {
      // A logical constant: at most three characters, .T. .Y. or .F.
      const char* start = token.text;
      size_t size = 1;
      while (size < 3 && start[size] != '\0' && start[size] != '.' && start[size] != ' ') ++size;
      // The closing point may be missing: .T followed by a blank has size 2 and is accepted.
      if (start[size] == '.') ++size;
      std::string written(start, size);
      char letter = size >= 2 ? static_cast<char>(std::toupper(static_cast<unsigned char>(start[1]))) : 0;
      if (size > 3 || (letter != 'T' && letter != 'Y' && letter != 'F'))
        return syntaxError(3930, written);
      *position_ = token.offset + size;
      emit(kOpLogicalConst);
      emit(letter == 'F' ? 0 : 1);
      operand.type = -7;
      operand.length = 1;
      operands->push_back(operand);
      return kQeSuccess;
    }
    if (token.type == kTokenWord || (token.type == kTokenQuoted && token.quote == '`')) {
      // A word is a function only if "(" follows, so a column may share its name with a function.
      if (token.type == kTokenWord && peek().is('(')) {
        next();
        if (parseFunctionCall(token, &operand) != kQeSuccess) return kQeFailure;
        operands->push_back(operand);
        return kQeSuccess;
      }
      if (isWord(token, "NULL")) {
        emit(kOpNullConst);
        operand.type = kFlatTypeAny;
        operand.length = 1;
        operands->push_back(operand);
        return kQeSuccess;
      }
      if (columnItem(token, &operand) != kQeSuccess) return kQeFailure;
      operands->push_back(operand);
      return kQeSuccess;
    }
    return syntaxError(3931);
  }
}

std::string nameOf(const QeToken& token) {
  std::string name = token.copy();
  if (token.type == kTokenQuoted) name.resize(strRemoveQuotes(name.data(), '`'));
  return name;
}

// Accepts a column or table.column, with a single qualifier. An unqualified name is resolved with
// a null table, and the item that resolveColumn writes to scratch is copied to the output.
QeStatus Compiler::columnItem(const QeToken& first, Operand* result) {
  std::string table;
  std::string column = nameOf(first);
  if (peek().is('.')) {
    next();
    QeToken second = next();
    if (second.type != kTokenWord && !(second.type == kTokenQuoted && second.quote == '`')) return syntaxError(3931);
    table = column;
    column = nameOf(second);
  }
  unsigned char scratch[64];
  size_t emitted = 0;
  if (expression_->resolveColumn(statementContext_, table.empty() ? nullptr : table.c_str(), column.c_str(), scratch,
                                 &emitted, &result->length, &result->type) != kQeSuccess)
    return kQeFailure;
  emitBytes(scratch, emitted);
  // Replaces column widths with those used in evaluation: dates and times are eight-byte doubles,
  // logicals one byte, and long columns take the context's compare width. Other types keep the
  // length from resolveColumn.
  switch (result->type) {
    case 91: case 92: case 93: case 9: case 10: case 11: result->length = 8; break;
    case -7: result->length = 1; break;
    case -1: case -4: result->length = static_cast<int32_t>(expression_->context()->longCompareWidth); break;
    default: break;
  }
  return kQeSuccess;
}

// Works on the raw text up to the next "}" rather than on tokens. The new position is computed
// from text_, so brace.text must point into that same text.
QeStatus Compiler::dateConstant(const QeToken& brace, Operand* result) {
  const char* start = brace.text;
  const char* close = std::strchr(start, '}');
  if (close == nullptr) return syntaxError(3922);
  std::string whole(start, static_cast<size_t>(close - start + 1));
  std::string inner(start + 1, static_cast<size_t>(close - start - 1));
  *position_ = static_cast<size_t>(close - text_) + 1;
  double value = 0;
  // With the brace counted, a two-digit hour puts the colon at index 3, as in {12:30:00}.
  if (whole.size() > 3 && whole[3] == ':') {
    int hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The extra %c catches anything after the seconds: a well-formed time gives exactly three
    // conversions, and trailing text makes it four.
    if (std::sscanf(inner.c_str(), "%d:%d:%d%c", &hour, &minute, &second, &tail) != 3 || hour < 0 || minute < 0 ||
        second < 0)
      return syntaxError(3940, inner);
    // A time of day ends before 24:00:00; each field out of range is named
    // as a date's time is.
    if (hour > 23) return syntaxError(3943, inner);
    if (minute > 59) return syntaxError(3938, inner);
    if (second > 59) return syntaxError(3939, inner);
    // A time is stored as a fraction of a day: 18:00:00 is 64800 / 86400 = 0.75.
    value = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    result->type = 92;
    result->length = 8;
  } else {
    if (parseDateText(inner.c_str(), static_cast<SQLLEN>(inner.size()), 0, '/', &value) != kQeSuccess)
      return kQeFailure;
    // Told apart by length including the braces: {12/31/1999} is 12 characters and a date,
    // anything longer is a date with time.
    result->type = whole.size() < 13 ? 91 : 93;
    result->length = result->type == 93 ? 19 : 8;
  }
  emit(kOpDateConst);
  emitBytes(&value, sizeof value);
  return kQeSuccess;
}

// Compiles the elements one after another and closes them with an item holding their number, so
// the list counts as a single right operand. x IN (1,2,3) gives x, 1, 2, 3, ANY with count 3, then
// the comparison. An empty list fails when its first element is read.
QeStatus Compiler::readList(int listKind, const Operand& left, std::vector<Operand>* operands) {
  if (!next().is('(')) return syntaxError(3934);
  // Elements are checked against the left type and parameters among them take it, so the left side
  // cannot itself be an untyped parameter.
  if (left.type == kFlatTypeParameter) return syntaxError(3924, "IN");
  Operand list{};
  list.start = output_->size();
  list.type = left.type;
  list.length = left.length;
  list.list = true;
  uint16_t count = 0;
  for (;;) {
    int16_t type;
    int32_t length, unused;
    if (expression(0, &unused, &type, &length) != kQeSuccess) return kQeFailure;
    if (!typesCompatible(left.type, type)) return syntaxError(3924, "IN");
    if (type == kFlatTypeParameter && expression_->setParameterType(left.type, 0) != kQeSuccess) return kQeFailure;
    if (++count > kMostListElements) return syntaxError(3925, "IN");
    QeToken token = next();
    if (token.is(')')) break;
    if (!token.is(',')) return syntaxError(3922);
  }
  emit(static_cast<uint8_t>(listKind));
  // Two raw bytes without alignment; operandCount reads them back with memcpy.
  emitBytes(&count, sizeof count);
  operands->push_back(list);
  return kQeSuccess;
}

// The first word of an operator's name, for messages.
std::string operatorName(const OpParseEntry& entry) { return entry.name; }

// The operands' code is already in the output, so applying an operator means appending its opcode.
// The result replaces the leftmost operand and keeps its start, which then covers the whole
// subexpression.
QeStatus Compiler::reduce(const Pending& pending, std::vector<Operand>* operands) {
  const OpParseEntry* entry = &flatOperator(pending.entry);
  uint8_t kind = entry->flags & kOpKindMask;
  if (pending.prefix || entry->rightType == 0) {
    if (operands->empty()) return syntaxError(3931);
    Operand& operand = operands->back();
    if (!typesCompatible(operand.type, entry->leftType)) return syntaxError(3924, operatorName(*entry));
    if (operand.type == kFlatTypeParameter && expression_->setParameterType(entry->leftType, 0) != kQeSuccess)
      return kQeFailure;
    emit(entry->opcode);
    // Negated forms have no opcode of their own: the plain opcode is followed by NOT.
    if (kind == kOpKindNegate) emit(kOpNot);
    operand.type = entry->resultType;
    operand.length = entry->resultType == -7 ? 1 : 8;
    operand.textConstant = false;
    operand.list = false;
    return kQeSuccess;
  }
  if (entry->opcode == kOpBetween) {
    if (operands->size() < 3) return syntaxError(3932);
    // Operands come off in reverse order: the high bound was pushed last, the low bound before it,
    // and the tested value stays in place for the result.
    Operand high = operands->back();
    operands->pop_back();
    Operand low = operands->back();
    operands->pop_back();
    Operand& value = operands->back();
    if (!typesCompatible(value.type, low.type) || !typesCompatible(value.type, high.type))
      return syntaxError(3924, operatorName(*entry));
    // A parameter as the tested value borrows its type from a bound, preferring the high one
    // unless that is a parameter as well.
    if (value.type == kFlatTypeParameter &&
        expression_->setParameterType(high.type != kFlatTypeParameter ? high.type : low.type, 0) != kQeSuccess)
      return kQeFailure;
    if (high.type == kFlatTypeParameter && expression_->setParameterType(value.type, 0) != kQeSuccess)
      return kQeFailure;
    emit(kOpBetween);
    if (kind == kOpKindNegate) emit(kOpNot);
    value = Operand{-7, 1, value.start, false, false};
    return kQeSuccess;
  }
  if (operands->size() < 2) return syntaxError(3931);
  Operand right = operands->back();
  operands->pop_back();
  Operand& left = operands->back();
  // An entry that accepts any right type only needs the two sides to agree with each other. List
  // elements were already checked one by one in readList.
  if (entry->rightType == kFlatTypeAny) {
    if (!right.list) {
      bool leftBinary = left.type == -2 || left.type == -3 || left.type == -4;
      bool rightBinary = right.type == -2 || right.type == -3 || right.type == -4;
      // Text compared with a binary column is meant as binary data. The opcode already emitted is
      // overwritten in place, which works because textConstant guarantees that start is the
      // constant's opcode. The changed type also keeps the comparison out of the LIKE rewrite
      // below.
      if (right.textConstant && leftBinary) {
        (*output_)[right.start] = kOpBinaryConst;
        right.type = -2;
      }
      if (left.textConstant && rightBinary) {
        (*output_)[left.start] = kOpBinaryConst;
        left.type = -2;
      }
      if (!typesCompatible(left.type, right.type)) return syntaxError(3924, operatorName(*entry));
      if (left.type == kFlatTypeParameter && expression_->setParameterType(right.type, 0) != kQeSuccess)
        return kQeFailure;
      if (right.type == kFlatTypeParameter && expression_->setParameterType(left.type, 0) != kQeSuccess)
        return kQeFailure;
    }
  } else {
    // Only the entry moves on in this search. The kind was taken from the entry first found, and
    // its precedence decided when to reduce, so entries sharing a name should agree on both.
    int index = pending.entry;
    bool severalWords = (entry->flags & kOpSeveralWords) != 0;
    // A single-word name tries its later entries of the same name in table
    // order, so "+" finds number, date or text addition.
    while (!typesCompatible(left.type, entry->leftType) || !typesCompatible(right.type, entry->rightType)) {
      do {
        ++index;
      } while (!severalWords && index < flatOperatorCount() &&
               std::strcmp(flatOperator(index).name, flatOperator(pending.entry).name) != 0);
      // Names of several words get no second try; the error names the operator as first found.
      if (severalWords || index >= flatOperatorCount()) return syntaxError(3924, operatorName(flatOperator(pending.entry)));
      entry = &flatOperator(index);
    }
    if (left.type == kFlatTypeParameter && expression_->setParameterType(entry->leftType, 0) != kQeSuccess)
      return kQeFailure;
    if (right.type == kFlatTypeParameter && expression_->setParameterType(entry->rightType, 0) != kQeSuccess)
      return kQeFailure;
  }
  int32_t resultLength = 8;
  if (entry->resultType == -7) resultLength = 1;
  // Joined text can be as long as both sides together: lengths 2 and 3 give 5.
  if (entry->resultType == 12) resultLength = left.length + right.length;
  // Unless exact comparison is set, equality with text on the right tests only for a matching
  // beginning: a = 'ab' is emitted as a, 'ab', '%', concatenate, LIKE, so 'abc' equals 'ab'.
  // Inequality adds NOT. Outer joins and lists keep the real comparison.
  bool likeRewrite = (entry->opcode == kOpEqual || entry->opcode == kOpNotEqual) && kind != kOpKindOuterLeft &&
                     kind != kOpKindOuterRight && !right.list &&
                     (expression_->context()->flags & kFlatExactComparison) == 0 && isTextType(right.type);
  if (likeRewrite) {
    emit(kOpTextConst);
    emit('%');
    emit(0);
    emit(kOpConcat);
    emit(kOpLike);
    if (entry->opcode == kOpNotEqual) emit(kOpNot);
  } else {
    if (kind == kOpKindOuterLeft) emit(kOpOuterLeft);
    if (kind == kOpKindOuterRight) emit(kOpOuterRight);
    emit(entry->opcode);
    if (kind == kOpKindNegate) emit(kOpNot);
  }
  // Clearing the flags matters: the start now points at a larger subexpression, whose first byte
  // must not be patched as a constant.
  left = Operand{entry->resultType, resultLength, left.start, false, false};
  return kQeSuccess;
}

// Compiles a function name, its parenthesised arguments checked against the
// signature, and the result length the signature gives.
QeStatus Compiler::parseFunctionCall(const QeToken& name, Operand* result) {
  std::string functionName = name.copy();
  const FnParseEntry* function = expression_->findFunction(name.text, name.length);
  if (function == nullptr) return syntaxError(3920, functionName);
  const unsigned char* signature = function->signature;
  const unsigned char* signatureEnd = signature + function->signatureLength;
  int32_t resultLength = kFlatUnknownConstant;
  // A leading 5 gives a fixed result length in the byte after it. Skipping both before the search
  // for O keeps a length of 79, the code of that letter, from being taken for the marker.
  if (signature < signatureEnd && *signature == '5') {
    resultLength = signature[1];
    signature += 2;
  }
  bool optional = false;
  bool hasOptional = std::memchr(signature, 'O', static_cast<size_t>(signatureEnd - signature)) != nullptr;
  int count = 0;
  int16_t branchTypes[3] = {0, 0, 0};
  int32_t branchLengths[3] = {0, 0, 0};
  for (;;) {
    int32_t constant = kFlatUnknownConstant;
    int16_t type = 0;
    int32_t length = 0;
    // Only the first argument may be missing, so F() is possible but F(a,) is an error.
    if (expression(count == 0 ? kCompileFunctionArgument : 0, &constant, &type, &length) != kQeSuccess)
      return kQeFailure;
    if (type == kFlatTypeNoArguments) {
      next();
      break;
    }
    // O marks where the optional arguments begin. It is passed only when an argument beyond it is
    // actually present.
    while (signature < signatureEnd && *signature == 'O') {
      optional = true;
      ++signature;
    }
    if (signature >= signatureEnd || count >= function->mostArguments) return syntaxError(3927, functionName);
    char letter = static_cast<char>(*signature++);
    int16_t wanted = 80;
    switch (letter) {
      case 'C': wanted = 12; break;
      case 'D': wanted = 91; break;
      case 'L': wanted = -7; break;
      case 'N': wanted = 8; break;
      default: break;
    }
    // The letter A accepts any type; a parameter there is still given the default of wanted.
    if (letter != 'A' && !typesCompatible(type, wanted)) return syntaxError(3926, functionName);
    if (type == kFlatTypeParameter && expression_->setParameterType(wanted, 0) != kQeSuccess) return kQeFailure;
    // Kept for IIF, whose result type depends on its second and third arguments.
    if (count < 3) {
      branchTypes[count] = type;
      branchLengths[count] = length;
    }
    // Length modifiers after the letter.
    while (signature < signatureEnd) {
      unsigned char modifier = *signature;
      // The digits derive the result length from arguments. 1 takes the value of a numeric
      // constant or the length of another argument, 2 treats the constant as a starting position
      // and 3 as a length. From length 10, starting at 4 leaves 10 - 4 + 1 = 7; a count of 5 then
      // gives 5, and a count of 8 is refused. Arguments that are not constants leave the length
      // alone.
      if (modifier == '1') {
        resultLength = letter == 'N' ? constant : length;
        ++signature;
      } else if (modifier == '2' || modifier == '3') {
        if (constant != kFlatUnknownConstant) {
          if (resultLength != kFlatUnknownConstant && constant > resultLength)
            return syntaxError(3921, functionName);
          resultLength = modifier == '2' ? resultLength - constant + 1 : constant;
        }
        ++signature;
      } else if (modifier == 'L' && signature + 1 < signatureEnd && signature[1] < 32) {
        int pairs = signature[1];
        const unsigned char* pair = signature + 2;
        for (int i = 0; i < pairs && pair + 1 < signatureEnd; ++i, pair += 2)
          if (constant == pair[0]) resultLength = pair[1];
        signature = pair;
      } else {
        break;
      }
    }
    ++count;
    QeToken token = next();
    if (token.is(')')) break;
    if (!token.is(',')) return syntaxError(3927, functionName);
  }
  // Arguments still required?
  while (signature < signatureEnd && !optional) {
    // What remains is harmless only from O onward. For a signature CNON, one argument leaves N and
    // fails, while two leave O and pass.
    if (*signature == 'O') break;
    if (std::strchr("ACDLN", *signature) != nullptr) return syntaxError(3927, functionName);
    ++signature;
  }
  if (function->opcode == kOpIif) {
    int16_t first = branchTypes[1] == kFlatTypeTextConstant ? 12 : branchTypes[1];
    int16_t second = branchTypes[2] == kFlatTypeTextConstant ? 12 : branchTypes[2];
    if (!typesCompatible(first, second)) return addOdbcError(kState42000, 3933), kQeFailure;
    // A NULL branch has no type of its own and takes that of the other branch.
    if (first == kFlatTypeAny) first = second;
    // Numeric branches of any kind give a double, whichever is chosen at run time.
    if (typesCompatible(first, 8) && first != kFlatTypeAny && first != kFlatTypeParameter) {
      result->type = 8;
      result->length = 8;
    } else {
      result->type = first;
      result->length = branchLengths[1] > branchLengths[2] ? branchLengths[1] : branchLengths[2];
    }
    emit(kOpIif);
    return kQeSuccess;
  }
  result->type = function->resultType;
  result->length = resultLength;
  switch (function->opcode) {
    // The date is fixed at compile time and stored as a constant; running the stream on a later
    // day still gives this date.
    case kOpToday: {
      DATE_STRUCT today = baseToday();
      double value = BaseDateToJulian(today.year, today.month, today.day);
      emit(kOpDateConst);
      emitBytes(&value, sizeof value);
      break;
    }
    // Also fixed at compile time, and without a date: noon is 0.5.
    case kOpNow: {
      const tabulo::calendar::LocalTime now = tabulo::calendar::LocalNow();
      double value = (now.hour * 3600.0 + now.minute * 60.0 + now.second) / 86400.0;
      emit(kOpDateConst);
      emitBytes(&value, sizeof value);
      break;
    }
    case kOpUser: {
      const char* user = expression_->userName();
      emit(kOpTextConst);
      emitBytes(user, std::strlen(user) + 1);
      expression_->expressionFlags |= kFlatDeliverAsIs;
      result->length = static_cast<int32_t>(std::strlen(user));
      break;
    }
    default:
      emit(function->opcode);
      // The argument count follows the opcode only for functions with optional arguments.
      // operandCount must read it for the same functions and flatInlineSize must include it, or
      // the rest of the postfix code is misread.
      if (hasOptional) emit(static_cast<uint8_t>(count));
      break;
  }
  if (result->type != 12 && result->type != 1) result->length = 8;
  return kQeSuccess;
}

// Tells items that take operands from those that are leaves. It relies on the numeric order of the
// opcodes; the exceptions lie inside the range but consume no subtrees.
bool isOperatorOpcode(uint8_t opcode) {
  return (opcode >= kOpNegate && opcode <= kOpTtoc && opcode != kOpGetField && opcode != kOpAggregateColumn &&
          opcode != kOpExists && opcode != kOpSubquery && opcode != kOpParameter);
}

// Number of operands of an operator in the postfix code at op.
int operandCount(const unsigned char* op) {
  switch (*op) {
    case kOpNegate: case kOpNot: case kOpIsNull: case kOpRtrim: case kOpLtrim: case kOpUpper: case kOpLower:
    case kOpSpace: case kOpLen: case kOpMonth: case kOpDay: case kOpYear: case kOpDtos: case kOpNumval:
    case kOpChr: case kOpInt: case kOpStrval: case kOpDayOfWeek:
      return 1;
    case kOpBetween: case kOpIif: return 3;
    case kOpSubstr: case kOpDtoc: case kOpCtod: case kOpStr: case kOpTtoc: return op[1];
    // The list item gathers all its elements into one subtree, which leaves the comparison after
    // it with the usual two operands.
    case kOpAny: case kOpAll: {
      uint16_t count;
      std::memcpy(&count, op + 1, sizeof count);
      return count;
    }
    default: return 2;
  }
}

}  // namespace

// Appends to the output without clearing it, and may leave partial code there on failure. On
// success *position is at the token that ended the expression, which the caller has to check.
QeStatus compileExpression(FlatExpression* expression, FlatParseTable* table, void* statementContext,
                           const char* text, size_t* position, FlatPostfix* output, int32_t* constantValue,
                           int16_t* type, int32_t* length, unsigned flags) {
  Compiler compiler(expression, table, statementContext, text, position, output);
  return compiler.expression(flags, constantValue, type, length);
}

// Turns postfix code into nested nodes, each a two-byte length, the opcode, its inline data and
// then its operands' nodes. A stack of finished subtrees does the work: leaves are pushed,
// operators absorb the topmost ones. For 1+2 two nodes of 11 bytes go into one of 25, whose stored
// length is 23 because it leaves out its own two bytes.
QeStatus toPrefixStream(FlatExpression* expression, const unsigned char* postfix, size_t length) {
  constexpr size_t kMostSubtrees = 512;
  constexpr size_t kMostItems = 16384;
  std::vector<std::vector<unsigned char>> subtrees;
  size_t items = 0;
  size_t at = 0;
  while (at < length) {
    const unsigned char* op = postfix + at;
    size_t inlineSize = flatInlineSize(op);
    if (++items > kMostItems) return syntaxError(3925, "");
    // Reserves the length field, which can be filled in only after the operands have been copied
    // in.
    std::vector<unsigned char> node(2);
    node.insert(node.end(), op, op + 1 + inlineSize);
    if (isOperatorOpcode(*op)) {
      size_t count = static_cast<size_t>(operandCount(op));
      if (count > subtrees.size()) return syntaxError(3931);
      // Copies from the deepest operand upward, so operands keep their written order; reversing
      // them would swap the sides of a subtraction.
      for (size_t i = subtrees.size() - count; i < subtrees.size(); ++i)
        node.insert(node.end(), subtrees[i].begin(), subtrees[i].end());
      subtrees.resize(subtrees.size() - count);
    }
    // Keeps the length within 16 bits so the cast below cannot cut it off. Two bytes for each item
    // read so far are added on top: after 100 items a node may hold at most 65334 bytes behind its
    // length.
    if (node.size() - 2 + 1 + 2 * items >= 65536) {
      addOdbcError(kStateHY000, 3946);
      return kQeFailure;
    }
    flatSetNodeLength(node.data(), static_cast<uint16_t>(node.size() - 2));
    subtrees.push_back(std::move(node));
    if (subtrees.size() > kMostSubtrees) return syntaxError(3925, "");
    at += 1 + inlineSize;
  }
  // Empty code leaves no subtree, and operands without an operator leave several; both are errors.
  if (subtrees.size() != 1) return syntaxError(3931);
  // The extra byte is for kOpEnd. If the allocation fails, setStream has not been called yet.
  auto* stored = static_cast<unsigned char*>(ramAlloc(subtrees[0].size() + 1));
  if (stored == nullptr) return kQeFailure;
  std::memcpy(stored, subtrees[0].data(), subtrees[0].size());
  stored[subtrees[0].size()] = kOpEnd;
  expression->setStream(stored);
  return kQeSuccess;
}

// Compiles a complete text, so anything left over is an error. The result type and length are set
// only after the stream has been stored.
QeStatus flatCompileText(FlatExpression* expression, FlatParseTable* table, void* statementContext,
                         const char* text) {
  FlatPostfix postfix;
  postfix.reserve(3 * std::strlen(text) + 200);
  size_t position = 0;
  int16_t type = 0;
  int32_t length = 0;
  if (compileExpression(expression, table, statementContext, text, &position, &postfix, nullptr, &type, &length, 0) !=
      kQeSuccess)
    return kQeFailure;
  QeScanner scanner(text, std::strlen(text));
  scanner.setPosition(position);
  QeToken rest = scanner.next();
  // The compiler stops at a ")" or a comma without judging it. At the outermost level a ")" has no
  // partner, and other remains are reported by their text.
  if (rest.type != kTokenEnd) return syntaxError(rest.is(')') ? 3922 : 3925, rest.copy());
  if (toPrefixStream(expression, postfix.data(), postfix.size()) != kQeSuccess) return kQeFailure;
  expression->resultType = type;
  expression->resultLength = static_cast<SQLULEN>(length < 0 ? 0 : length);
  return kQeSuccess;
}
