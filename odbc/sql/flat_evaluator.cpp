// The expression evaluator: a recursive walk over the stored operator
// stream. Each node's length field lets a step skip operands it does not
// need (AND, OR, BETWEEN, IIF and lists stop as soon as the answer is known).
// SQL's three-valued logic: comparisons with NULL are NULL, AND and OR decide
// around a NULL where they can, BETWEEN with a NULL anywhere is false.
#include "flat_evaluator.h"

#include <cmath>
#include <cstring>

#include "base_convert.h"
#include "base_error.h"
#include "flat_dates.h"
#include "flat_op_stream.h"
#include "flat_subquery_values.h"
#include "qe_like.h"
#include "qe_memory.h"
#include "qe_text.h"

namespace {

// A CHAR value and a varying text are kept apart as two types because comparison, LIKE and
// concatenation treat their trailing blanks differently.
bool isTextStackType(int16_t type) { return type == kStackChar || type == kStackText; }
// Numbers and dates both lie on the stack as one double, so numberAt can read either and the two
// can be compared by subtraction.
bool isNumberStackType(int16_t type) { return type == kStackNumber || type == kStackDate; }

// Removes trailing blanks from a counted text.
size_t trimmedLength(const unsigned char* bytes, size_t length) {
  while (length > 0 && bytes[length - 1] == ' ') --length;
  return length;
}

int sign(double difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

}  // namespace

// An empty text counts as all blank, so where kFlatBlankIsNull applies it is treated as null as
// well.
bool flatIsAllBlank(const unsigned char* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (bytes[i] != ' ') return false;
  return true;
}

// The sign is that of the left value against the right one: 3 against 5 gives -1, so kOpLess and
// kOpLessEqual hold and kOpGreater does not. A code without a case of its own is taken as "not
// equal".
bool flatComparisonHolds(uint8_t comparator, int sign) {
  switch (comparator) {
    case kOpGreater: return sign > 0;
    case kOpGreaterEqual: return sign >= 0;
    case kOpLess: return sign < 0;
    case kOpLessEqual: return sign <= 0;
    case kOpEqual: return sign == 0;
    default: return sign != 0;
  }
}

// A logical is a single byte and becomes 1 or 0. The double is copied out with memcpy because
// values of odd lengths share the stack, so its address need not be aligned. A value shorter than
// eight bytes reads as 0 rather than past its end.
double FlatEvaluator::numberAt(const FlatStackResult& result) const {
  if (result.type == kStackLogical) return context_->at(result.start)[0] != 0 ? 1.0 : 0.0;
  double number = 0;
  if (result.length >= sizeof number) std::memcpy(&number, context_->at(result.start), sizeof number);
  return number;
}

// The bytes are copied, so the string stays good after the stack is cut back and written again.
std::string FlatEvaluator::textAt(const FlatStackResult& result) const {
  return std::string(reinterpret_cast<const char*>(context_->at(result.start)), result.length);
}

QeStatus FlatEvaluator::pushNumber(double number) {
  return context_->push(&number, sizeof number);
}

QeStatus FlatEvaluator::pushText(const std::string& text) { return context_->push(text.data(), text.size()); }

QeStatus FlatEvaluator::pushLogical(bool value) {
  unsigned char byte = value ? 1 : 0;
  return context_->push(&byte, 1);
}

// Evaluates the node at the position and records where its value lies. The position ends up behind
// the whole node, ready for the next operand. A NULL takes no stack room: the top goes back to the
// start and the length is 0, so a caller that stops at a NULL first operand has nothing to pop.
// The start is an offset, turned into a pointer by at() on each use.
QeStatus FlatEvaluator::operand(const unsigned char** position, FlatStackResult* result) {
  result->start = context_->top();
  if (evaluateNode(position, &result->type, &result->isNull) != kQeSuccess) return kQeFailure;
  if (result->isNull) context_->setTop(result->start);
  result->length = context_->top() - result->start;
  return kQeSuccess;
}

// Orders two values of any stack type, not only texts, and gives -1, 0 or 1. Neither may be NULL;
// the callers test that first. The type of the right value is looked at first, then binary on
// either side, and what is left is compared as text.
int FlatEvaluator::compareTexts(const FlatStackResult& left, const FlatStackResult& right) const {
  const unsigned char* a = context_->at(left.start);
  const unsigned char* b = context_->at(right.start);
  if (isNumberStackType(right.type)) {
    // Against a logical a number counts only as zero or not zero, so true equals 5 as well as 1.
    if (left.type == kStackLogical) return sign((a[0] != 0 ? 1.0 : 0.0) - (numberAt(right) != 0 ? 1.0 : 0.0));
    // The blank date is 1.0e100, so by this subtraction it sorts after real dates and equals
    // another blank date.
    if (isNumberStackType(left.type)) return sign(numberAt(left) - numberAt(right));
  }
  if (right.type == kStackLogical) {
    double leftTruth = isNumberStackType(left.type) ? (numberAt(left) != 0 ? 1.0 : 0.0) : (a[0] != 0 ? 1.0 : 0.0);
    return sign(leftTruth - (b[0] != 0 ? 1.0 : 0.0));
  }
  if (right.type == kStackBinary || right.type == kStackLongBinary || left.type == kStackBinary ||
      left.type == kStackLongBinary) {
    // Binary values compare byte by byte over the shorter length, and on a tie the shorter one
    // comes first: 41 42 is less than 41 42 00. No blanks are trimmed here.
    size_t shorter = left.length < right.length ? left.length : right.length;
    int bytes = shorter == 0 ? 0 : std::memcmp(a, b, shorter);
    if (bytes != 0) return bytes < 0 ? -1 : 1;
    return left.length < right.length ? -1 : (left.length > right.length ? 1 : 0);
  }
  size_t leftLength = left.length;
  size_t rightLength = right.length;
  // Trailing blanks are dropped unless both sides are varying texts. A CHAR value "ab  " therefore
  // equals the constant "ab", while two varying texts go to the comparison with their blanks in
  // place.
  if (!(left.type == kStackText && right.type == kStackText)) {
    leftLength = trimmedLength(a, leftLength);
    rightLength = trimmedLength(b, rightLength);
  }
  const char* leftText = reinterpret_cast<const char*>(a);
  const char* rightText = reinterpret_cast<const char*>(b);
  int order = (context_->flags & kFlatInternationalSort) != 0
                  ? strCompareIntl(leftText, leftLength, rightText, rightLength)
                  : strCompare(leftText, leftLength, rightText, rightLength);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Puts a fetched value on the stack in the form the evaluator works with and reports its stack
// type. The item is the column's node, needed to fetch further chunks; callers that hold a
// finished value pass null. The column size matters only for a null CHAR or VARCHAR that is
// replaced by blanks.
QeStatus FlatEvaluator::pushValue(FlatDataValue* value, const unsigned char* item, int16_t* type, bool* isNull,
                                  int16_t sqlType, SQLULEN columnSize, int16_t scale) {
  *isNull = false;
  // A null does not always stay NULL. A DATE becomes the blank date unless exact comparison is
  // asked for, so it takes part in comparisons as a value; times and timestamps are not replaced.
  // With kFlatBlankIsNull a CHAR or VARCHAR becomes a run of blanks of the column's size.
  if (value->isNull()) {
    if ((sqlType == SQL_DATE || sqlType == SQL_TYPE_DATE) && (context_->flags & kFlatExactComparison) == 0) {
      *type = kStackDate;
      return pushNumber(kFlatBlankDate);
    }
    if ((sqlType == SQL_CHAR || sqlType == SQL_VARCHAR) && (context_->flags & kFlatBlankIsNull) != 0) {
      *type = kStackChar;
      if (context_->push(nullptr, columnSize) != kQeSuccess) return kQeFailure;
      // The push has only made room, so the columnSize bytes just below the top are filled here.
      std::memset(context_->at(context_->top() - columnSize), ' ', columnSize);
      return kQeSuccess;
    }
    *isNull = true;
    return kQeSuccess;
  }
  switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARCHAR:
    case SQL_LONGVARBINARY: {
      *type = sqlType == SQL_CHAR ? kStackChar : sqlType == SQL_VARCHAR || sqlType == SQL_LONGVARCHAR
                                                     ? kStackText
                                                     : sqlType == SQL_LONGVARBINARY ? kStackLongBinary : kStackBinary;
      bool isLong = sqlType == SQL_LONGVARCHAR || sqlType == SQL_LONGVARBINARY;
      size_t pushed = 0;
      // A value may arrive in chunks, which are pushed one after another and so form one unbroken
      // text on the stack.
      for (;;) {
        size_t take = value->length;
        // Long values take part only up to longCompareWidth bytes. With a width of 100 and chunks
        // of 60, the first pass pushes 60 bytes and the second 40, and the loop ends.
        if (isLong && pushed + take > context_->longCompareWidth) take = context_->longCompareWidth - pushed;
        if (context_->push(value->data, take) != kQeSuccess) return kQeFailure;
        pushed += take;
        if ((value->flags & kFlatValueChunked) == 0 || value->remaining == 0) break;
        if (isLong && pushed >= context_->longCompareWidth) break;
        // Without a node there is no column to ask for the next chunk. An empty chunk would not
        // move the offset on, so the loop would ask for the same place again.
        if (item == nullptr || value->length == 0) break;
        // The offset tells getColumnValue where to go on. It must grow by the full length of the
        // chunk just read before the value is overwritten by the next one.
        value->chunkOffset += value->length;
        int16_t unusedType, unusedScale;
        SQLULEN unusedPrecision;
        if (expression_->getColumnValue(item, value, &unusedType, &unusedPrecision, &unusedScale) != kQeSuccess)
          return kQeFailure;
        if (value->isNull()) break;
      }
      return kQeSuccess;
    }
    case SQL_BIT: {
      unsigned char logical = 0;
      SQLLEN written = 0;
      if (BaseConvertNum(value->internalType, value->data, static_cast<SQLLEN>(value->length), kInternalUTinyInt,
                         &logical, &written, 1, 0, kTruncateSilently, 0) != kQeSuccess)
        return kQeFailure;
      *type = kStackLogical;
      return pushLogical(logical != 0);
    }
    case SQL_DATE: case SQL_TIME: case SQL_TIMESTAMP: case SQL_TYPE_DATE: case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP: {
      double date = 0;
      SQLLEN written = 0;
      // A double already is an engine date; other internal types are converted to one.
      if (value->internalType == kInternalDouble) {
        std::memcpy(&date, value->data, sizeof date);
      } else if (BaseConvertDateTime(value->internalType, value->data, static_cast<SQLLEN>(value->length),
                                     kInternalDouble, &date, &written, 8, 0, kTruncateSilently, 0) != kQeSuccess) {
        return kQeFailure;
      }
      *type = kStackDate;
      return pushNumber(date);
    }
    default: {
      double number = 0;
      SQLLEN written = 0;
      if (value->internalType == kInternalDouble && value->length == sizeof number) {
        // Already a double: the conversion would only round it to 15 digits.
        std::memcpy(&number, value->data, sizeof number);
        *type = kStackNumber;
        return pushNumber(number);
      }
      if (BaseConvertNum(value->internalType, value->data, static_cast<SQLLEN>(value->length), kInternalDouble,
                         &number, &written, 8, scale, kTruncateSilently, 0) != kQeSuccess)
        return kQeFailure;
      *type = kStackNumber;
      return pushNumber(number);
    }
  }
}

QeStatus FlatEvaluator::column(const unsigned char* node, int16_t* type, bool* isNull) {
  FlatDataValue value;
  int16_t sqlType = 0, scale = 0;
  SQLULEN precision = 0;
  if (expression_->getColumnValue(node, &value, &sqlType, &precision, &scale) != kQeSuccess) return kQeFailure;
  // The node is handed on so that pushValue can come back for the remaining chunks of a long
  // column.
  return pushValue(&value, node, type, isNull, sqlType, precision, scale);
}

// Evaluates both operands, cuts the stack back to the mark and pushes the result in their place.
// The caller has set isNull to true, so a plain return of success means NULL.
QeStatus FlatEvaluator::arithmetic(uint8_t opcode, const unsigned char* node, int16_t* type, bool* isNull) {
  // The opcode is at node[2], and the first operand starts where the opcode's item ends.
  const unsigned char* at = itemEnd(node + 2);
  FlatStackResult left, right;
  size_t mark = context_->top();
  if (operand(&at, &left) != kQeSuccess) return kQeFailure;
  if (left.isNull) return kQeSuccess;
  if (operand(&at, &right) != kQeSuccess) return kQeFailure;
  context_->setTop(mark);
  if (right.isNull) return kQeSuccess;
  if (opcode == kOpConcat || opcode == kOpConcatTrim) {
    // Both texts are copied before the push, because the result is written over the place where
    // the operands lie.
    std::string a = textAt(left);
    std::string b = textAt(right);
    std::string joined;
    if (opcode == kOpConcat) {
      joined = a + b;
    } else {
      // The trailing blanks of the left text move to the end of the result, whose length stays the
      // sum of both: "ab  " and "cd" give "abcd  ", six characters.
      size_t total = a.size() + b.size();
      a.resize(trimmedLength(reinterpret_cast<const unsigned char*>(a.data()), a.size()));
      joined = a + b;
      joined.resize(total, ' ');
    }
    *type = right.type == kStackChar ? kStackChar : kStackText;
    *isNull = false;
    return pushText(joined);
  }
  double a = numberAt(left);
  double b = numberAt(right);
  bool bothDates = left.type == kStackDate && right.type == kStackDate;
  bool blank = (left.type == kStackDate && a == kFlatBlankDate) || (right.type == kStackDate && b == kFlatBlankDate);
  double result = 0;
  switch (opcode) {
    case kOpMod:
      // A zero divisor gives NULL, not an error, here and in the division below.
      if (b == 0) return kQeSuccess;
      result = std::fmod(a, b);
      break;
    case kOpPower: result = std::pow(a, b); break;
    case kOpAdd: result = a + b; break;
    case kOpSubtract: result = a - b; break;
    case kOpMultiply: result = a * b; break;
    // Division is the only opcode left, since evaluateNodeAtDepth sends no others here.
    default:
      if (b == 0) return kQeSuccess;
      result = a / b;
      break;
  }
  // The blank date must not enter real arithmetic: 7 minus a blank date would be -1.0e100, which
  // no longer tests as blank. A date and a number give the blank date again; two dates of which
  // one is blank give 0.
  if ((opcode == kOpAdd || opcode == kOpSubtract) && blank) result = bothDates ? 0 : kFlatBlankDate;
  *type = left.type == right.type ? kStackNumber : kStackDate;
  *isNull = false;
  return pushNumber(result);
}

// Compares a left value with a single value or with an ANY or ALL list. NULL is the result when
// isNull is left as the caller set it. The left value stays on the stack while the elements of a
// list are read above it.
QeStatus FlatEvaluator::comparison(uint8_t comparator, const unsigned char* node, int16_t* type, bool* isNull) {
  const unsigned char* at = itemEnd(node + 2);
  size_t mark = context_->top();
  *type = kStackLogical;
  FlatStackResult left;
  if (operand(&at, &left) != kQeSuccess) return kQeFailure;
  // The position now stands at the right node. Its opcode is looked at before evaluation, because
  // a list cannot be evaluated as an operand.
  uint8_t rightOpcode = at[2];
  if (left.isNull) {
    context_->setTop(mark);
    // NULL compared with nothing: ANY over no element is false and ALL is
    // true, whatever the value; only a list with elements leaves it NULL.
    bool empty = false;
    if ((rightOpcode == kOpAny || rightOpcode == kOpAll) && listIsEmpty(at, &empty) != kQeSuccess) return kQeFailure;
    if (!empty) return kQeSuccess;
    *isNull = false;
    return pushLogical(rightOpcode == kOpAll);
  }
  bool holds = false;
  bool resultNull = true;
  if (rightOpcode == kOpAny || rightOpcode == kOpAll) {
    const unsigned char* list = at;
    const unsigned char* element = itemEnd(list + 2);
    const unsigned char* end = flatNodeEnd(list);
    // The starting answer is the one that holds if no element decides: true for ALL, false for
    // ANY.
    holds = rightOpcode == kOpAll;
    resultNull = false;  // an empty list decides without NULL
    if (listIsSubquery(list)) {
      // Each row of the subquery is one element; a NULL row counts as false.
      bool decided = false;
      if (subqueryElements(comparator, rightOpcode, element, left, &decided) != kQeSuccess) return kQeFailure;
      // A decided list has found its match for ANY or its exception for ALL. 5 > ALL over the rows
      // 3 and 9 is decided by 9 and becomes false; undecided, the starting answer stands.
      if (decided) holds = rightOpcode == kOpAny;
      // The subquery has been dealt with row by row, so the loop below must not read it again as a
      // single value.
      element = end;
    }
    while (element < end) {
      FlatStackResult right;
      if (operand(&element, &right) != kQeSuccess) return kQeFailure;
      // A NULL element leaves the list undecided (NULL) unless a later
      // element decides it, wherever the NULL stands in the list.
      if (right.isNull) {
        resultNull = true;
        // Cutting back to the end of the left value drops the element but keeps the left value for
        // the next one.
        context_->setTop(left.start + left.length);
        continue;
      }
      bool elementHolds = flatComparisonHolds(comparator, compareTexts(left, right));
      context_->setTop(left.start + left.length);
      // For 5 = ANY (3, NULL, 5) the 3 decides nothing, the NULL marks the result as NULL, and the
      // last 5 holds, clears that mark and ends the walk with true. Without the last 5 the result
      // stays NULL.
      if (rightOpcode == kOpAny ? elementHolds : !elementHolds) {
        holds = rightOpcode == kOpAny;
        resultNull = false;
        break;
      }
    }
  } else {
    FlatStackResult right;
    if (operand(&at, &right) != kQeSuccess) return kQeFailure;
    resultNull = right.isNull;
    if (!right.isNull) holds = flatComparisonHolds(comparator, compareTexts(left, right));
  }
  context_->setTop(mark);
  if (resultNull) return kQeSuccess;
  *isNull = false;
  return pushLogical(holds);
}

// Lets the expression run through the rows of the subquery with a visitor that compares each with
// the left value. The visitor refers to the evaluator and the left value without owning them, so
// it lives only for this call.
QeStatus FlatEvaluator::subqueryElements(uint8_t comparator, uint8_t listKind, const unsigned char* node,
                                         const FlatStackResult& left, bool* decided) {
  uint16_t index;
  std::memcpy(&index, node + 3, sizeof index);
  // ANY is decided by the first row that holds, ALL by the first that does
  // not; a NULL row counts as one that does not hold.
  class Elements : public FlatSubqueryVisitor {
   public:
    Elements(FlatEvaluator* evaluator, uint8_t comparator, uint8_t listKind, const FlatStackResult& left)
        : evaluator_(evaluator), comparator_(comparator), listKind_(listKind), left_(left) {}
    // A number against numbers is decided over their order at once.
    bool decideAll(const FlatSubqueryValues& values, bool* decided) override {
      bool holds = false;
      // A left value that is no number or date, or a set of values that cannot settle the
      // question, returns false and leaves the decision untouched.
      if (!isNumberStackType(left_.type) ||
          !values.decide(comparator_, listKind_, evaluator_->numberAt(left_), &holds))
        return false;
      *decided = listKind_ == kOpAny ? holds : !holds;
      return true;
    }
    QeStatus visit(FlatDataValue* value, int16_t sqlType, bool* decided) override {
      // Each row is pushed above the left value, compared and dropped again, so the stack does not
      // grow with the number of rows.
      FlatOpStreamGlobalInfo* context = evaluator_->context_;
      size_t mark = context->top();
      FlatStackResult right;
      right.start = mark;
      if (evaluator_->pushValue(value, nullptr, &right.type, &right.isNull, sqlType, value->length, 0) != kQeSuccess)
        return kQeFailure;
      if (right.isNull) context->setTop(mark);
      right.length = context->top() - mark;
      bool holds = !right.isNull && flatComparisonHolds(comparator_, evaluator_->compareTexts(left_, right));
      context->setTop(mark);
      *decided = listKind_ == kOpAny ? holds : !holds;
      return kQeSuccess;
    }

   private:
    FlatEvaluator* evaluator_;
    uint8_t comparator_, listKind_;
    const FlatStackResult& left_;
  } elements(this, comparator, listKind, left);
  return expression_->subqueryVisit(index, &elements, decided);
}

// "x IN (SELECT ...)": the list is the subquery alone and stands for its rows.
// A subquery that is one item among others ("x IN (7, (SELECT ...))") is a
// single value, read like a subquery anywhere else in an expression.
bool FlatEvaluator::listIsSubquery(const unsigned char* list) {
  uint16_t count;
  std::memcpy(&count, list + 3, sizeof count);
  // The end of the list's own item is the first element, and its byte 2 is that element's opcode.
  return count == 1 && itemEnd(list + 2)[2] == kOpSubquery;
}

// Asks for the row count only when the list is a lone subquery; a list of written elements is
// reported as not empty.
QeStatus FlatEvaluator::listIsEmpty(const unsigned char* list, bool* empty) {
  *empty = false;
  if (!listIsSubquery(list)) return kQeSuccess;
  const unsigned char* element = itemEnd(list + 2);
  uint16_t index;
  std::memcpy(&index, element + 3, sizeof index);
  size_t count = 0;
  if (expression_->subqueryRowCount(index, &count) != kQeSuccess) return kQeFailure;
  *empty = count == 0;
  return kQeSuccess;
}

// Leaves the stack as operand does: a NULL takes no room and has length 0.
QeStatus FlatEvaluator::pushSubqueryValue(uint16_t index, size_t row, FlatStackResult* result) {
  FlatDataValue value;
  int16_t sqlType = 0;
  if (expression_->subqueryValue(index, row, &value, &sqlType) != kQeSuccess) return kQeFailure;
  result->start = context_->top();
  if (pushValue(&value, nullptr, &result->type, &result->isNull, sqlType, value.length, 0) != kQeSuccess)
    return kQeFailure;
  if (result->isNull) context_->setTop(result->start);
  result->length = context_->top() - result->start;
  return kQeSuccess;
}

// AND and OR share one path: a false left side decides AND, a true one decides OR, and the right
// side is then not evaluated.
QeStatus FlatEvaluator::logical(uint8_t opcode, const unsigned char* node, int16_t* type, bool* isNull) {
  const unsigned char* at = itemEnd(node + 2);
  size_t mark = context_->top();
  *type = kStackLogical;
  FlatStackResult left;
  if (operand(&at, &left) != kQeSuccess) return kQeFailure;
  bool leftValue = !left.isNull && numberAt(left) != 0;
  context_->setTop(mark);
  bool decided = !left.isNull && (opcode == kOpAnd ? !leftValue : leftValue);
  if (decided) {
    *isNull = false;
    return pushLogical(leftValue);
  }
  FlatStackResult right;
  if (operand(&at, &right) != kQeSuccess) return kQeFailure;
  bool rightValue = !right.isNull && numberAt(right) != 0;
  context_->setTop(mark);
  // The right side can still decide around a NULL on the left: NULL AND false is false, NULL OR
  // true is true. NULL AND true stays NULL.
  if (opcode == kOpAnd) {
    if (!right.isNull && !rightValue) {
      *isNull = false;
      return pushLogical(false);
    }
  } else if (!right.isNull && rightValue) {
    *isNull = false;
    return pushLogical(true);
  }
  if (left.isNull || right.isNull) return kQeSuccess;
  *isNull = false;
  // Neither side is NULL and neither has decided, so both are true for AND and both false for OR;
  // the right value is the answer either way.
  return pushLogical(rightValue);
}

// Bounds the recursion. The limit is tested before the count goes up, and the inner function's
// returns all come back through the decrement, so the count stays balanced after failures too.
QeStatus FlatEvaluator::evaluateNode(const unsigned char** position, int16_t* type, bool* isNull) {
  if (depth_ >= kFlatMostEvaluationDepth) {
    addOdbcError(kStateHY000, 3946);
    return kQeFailure;
  }
  ++depth_;
  QeStatus status = evaluateNodeAtDepth(position, type, isNull);
  --depth_;
  return status;
}

QeStatus FlatEvaluator::evaluateNodeAtDepth(const unsigned char** position, int16_t* type, bool* isNull) {
  // The caller's position moves past the whole node before any operand is read, so operands
  // skipped later do not matter to it. The result starts out as NULL, and a case that returns
  // success without clearing isNull delivers NULL.
  const unsigned char* node = *position;
  *position = flatNodeEnd(node);
  *isNull = true;
  *type = 0;
  uint8_t opcode = node[2];
  const unsigned char* inlineData = node + 3;
  switch (opcode) {
    case kOpDateConst:
    case kOpNumberConst: {
      double number;
      // Constants lie inside the stream right after the opcode, at any address, so the double is
      // copied rather than read in place.
      std::memcpy(&number, inlineData, sizeof number);
      *type = opcode == kOpDateConst ? kStackDate : kStackNumber;
      *isNull = false;
      return pushNumber(number);
    }
    case kOpTextConst:
      *type = kStackText;
      *isNull = false;
      return context_->push(inlineData, std::strlen(reinterpret_cast<const char*>(inlineData)));
    case kOpBinaryConst: {
      const char* hex = reinterpret_cast<const char*>(inlineData);
      size_t digits = std::strlen(hex);
      std::string bytes;
      // Two hex digits make a byte. A lone last digit is taken as the high half: "ABC" gives AB
      // and C0.
      for (size_t i = 0; i < digits; i += 2) {
        char pair[3] = {hex[i], i + 1 < digits ? hex[i + 1] : '0', 0};
        bytes.push_back(static_cast<char>(std::strtol(pair, nullptr, 16)));
      }
      *type = kStackBinary;
      *isNull = false;
      return pushText(bytes);
    }
    case kOpLogicalConst:
      *type = kStackLogical;
      *isNull = false;
      return pushLogical(inlineData[0] != 0);
    case kOpNullConst:
      return kQeSuccess;
    case kOpGetField:
    case kOpAggregateColumn:
      return column(node, type, isNull);
    case kOpNegate:
    case kOpNot: {
      const unsigned char* at = itemEnd(node + 2);
      FlatStackResult value;
      size_t mark = context_->top();
      if (operand(&at, &value) != kQeSuccess) return kQeFailure;
      context_->setTop(mark);
      if (value.isNull) return kQeSuccess;
      *isNull = false;
      if (opcode == kOpNot) {
        *type = kStackLogical;
        // The popped value can still be read here, since its bytes stay in place until the push
        // that replaces them.
        return pushLogical(numberAt(value) == 0);
      }
      *type = kStackNumber;
      return pushNumber(-numberAt(value));
    }
    case kOpMod: case kOpPower: case kOpAdd: case kOpSubtract: case kOpMultiply: case kOpDivide: case kOpConcat:
    case kOpConcatTrim:
      return arithmetic(opcode, node, type, isNull);
    case kOpGreater: case kOpGreaterEqual: case kOpLess: case kOpLessEqual: case kOpEqual: case kOpNotEqual:
      return comparison(opcode, node, type, isNull);
    case kOpOuterLeft: case kOpOuterRight:
      // An outer join comparison carries its real comparator in the byte after the opcode and is
      // otherwise evaluated like a plain comparison.
      return comparison(inlineData[0], node, type, isNull);
    case kOpLike: {
      const unsigned char* at = itemEnd(node + 2);
      size_t mark = context_->top();
      FlatStackResult text, pattern;
      if (operand(&at, &text) != kQeSuccess) return kQeFailure;
      // The pattern is not evaluated for a NULL text. The test below looks at the text first, so
      // the unset pattern result is not read.
      if (!text.isNull && operand(&at, &pattern) != kQeSuccess) return kQeFailure;
      context_->setTop(mark);
      *type = kStackLogical;
      if (text.isNull || pattern.isNull) return kQeSuccess;
      bool bothText = text.type == kStackText && pattern.type == kStackText;
      // Both texts are read after the stack was cut back, which works because nothing is pushed
      // before strLike returns. The backslash is the escape character.
      int matches = strLike(reinterpret_cast<const char*>(context_->at(text.start)), text.length,
                            reinterpret_cast<const char*>(context_->at(pattern.start)), pattern.length, '%', '_', '\\',
                            bothText ? kQeLikeExactBlanks : 0);
      *isNull = false;
      return pushLogical(matches != 0);
    }
    case kOpIsNull: {
      const unsigned char* at = itemEnd(node + 2);
      size_t mark = context_->top();
      FlatStackResult value;
      if (operand(&at, &value) != kQeSuccess) return kQeFailure;
      // With kFlatBlankIsNull a text that is empty or all blanks also answers true.
      bool answer = value.isNull || ((context_->flags & kFlatBlankIsNull) != 0 && isTextStackType(value.type) &&
                                     flatIsAllBlank(context_->at(value.start), value.length));
      context_->setTop(mark);
      *type = kStackLogical;
      *isNull = false;
      return pushLogical(answer);
    }
    case kOpAnd: case kOpOr:
      return logical(opcode, node, type, isNull);
    case kOpBetween: {
      const unsigned char* at = itemEnd(node + 2);
      size_t mark = context_->top();
      FlatStackResult value, low, high;
      *type = kStackLogical;
      *isNull = false;
      bool answer = false;
      if (operand(&at, &value) != kQeSuccess) return kQeFailure;
      if (!value.isNull) {
        if (operand(&at, &low) != kQeSuccess) return kQeFailure;
        if (!low.isNull) {
          if (operand(&at, &high) != kQeSuccess) return kQeFailure;
          // Both bounds are included: 5 between 5 and 10 compares as 0 and -1 and is true. The
          // value and its bounds are all on the stack until this is done.
          answer = !high.isNull && compareTexts(value, low) >= 0 && compareTexts(value, high) <= 0;
        }
      }
      context_->setTop(mark);
      return pushLogical(answer);
    }
    case kOpIif: {
      const unsigned char* at = itemEnd(node + 2);
      size_t mark = context_->top();
      FlatStackResult condition;
      if (operand(&at, &condition) != kQeSuccess) return kQeFailure;
      context_->setTop(mark);
      if (condition.isNull) return kQeSuccess;
      // After the condition the position stands at the value for true. For false or zero it jumps
      // over that node, so only the chosen branch is evaluated. A NULL condition has already
      // returned NULL without evaluating either.
      if (numberAt(condition) == 0) at = flatNodeEnd(at);
      return evaluateNode(&at, type, isNull);
    }
    case kOpExists: {
      uint16_t index;
      std::memcpy(&index, node + 3, sizeof index);
      bool hasRows = false;
      if (expression_->subqueryHasRows(index, &hasRows) != kQeSuccess) return kQeFailure;
      *type = kStackLogical;
      *isNull = false;
      return pushLogical(hasRows);
    }
    case kOpSubquery: {
      // The value of a subquery that must deliver at most one row.
      uint16_t index;
      std::memcpy(&index, node + 3, sizeof index);
      size_t count = 0;
      if (expression_->subqueryRowCount(index, &count) != kQeSuccess) return kQeFailure;
      if (count > 1) {
        addOdbcError(kStateHY000, 3996);
        return kQeFailure;
      }
      // No row at all gives NULL.
      if (count == 0) return kQeSuccess;
      FlatStackResult result;
      if (pushSubqueryValue(index, 0, &result) != kQeSuccess) return kQeFailure;
      *type = result.type;
      *isNull = result.isNull;
      return kQeSuccess;
    }
    case kOpParameter: {
      uint16_t index;
      std::memcpy(&index, node + 3, sizeof index);
      FlatDataValue value;
      int16_t sqlType = 0;
      if (expression_->parameterValue(index, &value, &sqlType) != kQeSuccess) return kQeFailure;
      return pushValue(&value, nullptr, type, isNull, sqlType, value.length, 0);
    }
    // Reached only when a list stands outside a comparison, since a comparison looks at the opcode
    // itself and does not evaluate the list as a node.
    case kOpAny: case kOpAll:
      // Lists are read by their comparison.
      addOdbcError(kStateHYC00);
      return kQeFailure;
    default:
      return function(opcode, node, type, isNull);
  }
}

// Evaluates the whole expression and describes the result without copying it. The data points into
// the stream for a text constant, otherwise into the evaluation stack, so it must be used or
// copied before the next evaluation on the same context.
QeStatus evaluateToValue(FlatExpression* expression, FlatDataValue* value) {
  FlatOpStreamGlobalInfo* context = expression->context();
  const unsigned char* stream = expression->stream();
  value->setValueBuffer(nullptr, 0);
  value->chunkOffset = 0;
  value->remaining = 0;
  // With kFlatDeliverAsIs blank texts and the blank date reach the caller as they are; otherwise
  // the blank date becomes null, and blank texts do so under kFlatBlankIsNull.
  bool asIs = (expression->expressionFlags & kFlatDeliverAsIs) != 0;
  bool blankIsNull = (context->flags & kFlatBlankIsNull) != 0 && !asIs;
  if (stream[2] == kOpTextConst) {
    // A text constant at the top is not copied.
    const char* text = reinterpret_cast<const char*>(stream + 3);
    value->data = const_cast<char*>(text);
    value->length = std::strlen(text);
    value->internalType = kInternalChar;
    if (blankIsNull && flatIsAllBlank(stream + 3, value->length)) value->setNull();
    return kQeSuccess;
  }
  if (context->createStack() != kQeSuccess) {
    addOdbcError(kStateHY000, 3946);
    return kQeFailure;
  }
  size_t mark = context->top();
  FlatEvaluator evaluator(expression);
  int16_t type = 0;
  bool isNull = true;
  const unsigned char* at = stream;
  QeStatus status = evaluator.evaluateNode(&at, &type, &isNull);
  // The end is noted before the stack is cut back, because the length is worked out from it. The
  // cut comes before the status test, so operands left behind by a failed evaluation are dropped
  // as well.
  size_t end = context->top();
  context->setTop(mark);
  if (status != kQeSuccess) return kQeFailure;
  if (isNull) {
    value->setNull();
    return kQeSuccess;
  }
  value->data = context->at(mark);
  value->length = end - mark;
  switch (type) {
    case kStackChar: case kStackText:
      value->internalType = kInternalChar;
      if (blankIsNull && flatIsAllBlank(context->at(mark), value->length)) value->setNull();
      break;
    case kStackNumber: value->internalType = kInternalDouble; break;
    case kStackDate: {
      value->internalType = kInternalDouble;
      double date;
      std::memcpy(&date, context->at(mark), sizeof date);
      // The blank date exists only inside the engine and is turned back into null here, whatever
      // kFlatBlankIsNull says.
      if (date == kFlatBlankDate && !asIs) value->setNull();
      break;
    }
    case kStackLogical: value->internalType = kInternalBit; break;
    default: value->internalType = kInternalBinary; break;
  }
  return kQeSuccess;
}
