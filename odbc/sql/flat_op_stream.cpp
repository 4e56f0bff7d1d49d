// Walkers over stored operator streams: node sizes, operands, structural
// equality and the tests the optimizer asks of a subtree.
#include "flat_op_stream.h"

#include <cstring>

namespace {

// The position in this table is the opcode's numeric value, so entries may not be reordered or
// dropped: opcode 7 reads "GET_FIELD".
const char* const kNames[64] = {
    "EOCS",      "DAT_CONST", "FLT_CONST", "CHR_CONST", "BIN_CONST", "LOG_CONST", "NULL_CONST", "GET_FIELD",
    "UMINUS",    "UNOT",      "MOD",       "EXP",       "+",         "-",         "*",          "/",
    "CAT_PLUS",  "CAT_MINUS", ">",         ">=",        "<",         "<=",        "=",          "!=",
    "OUTERLEFT", "OUTERRIGHT", "LIKE",     "?",         "ISNULL",    "AND",       "OR",         "RTRIM",
    "LTRIM",     "UPPER",     "LOWER",     "SUBSTR",    "SPACE",     "LEFT",      "RIGHT",      "LEN",
    "MONTH",     "DAY",       "YEAR",      "DTOC",      "CTOD",      "BTWN",      "STR",        "DTOS",
    "NUMVAL",    "IIF",       "AGGS",      "EXISTS",    "ANY",       "ALL",       "SUBQUERY",   "BINDVAR",
    "CHR",       "INT",       "ROUND",     "MIN",       "MAX",       "STRVAL",    "DAYOFWEEK",  "TTOC",
};

// Operand order is ignored for these only when both nodes have exactly two operands;
// flatNodesEqual checks that, so a longer MIN or MAX is compared in order.
bool isCommutative(uint8_t opcode) {
  return opcode == kOpAdd || opcode == kOpMultiply || opcode == kOpEqual || opcode == kOpNotEqual ||
         opcode == kOpMin || opcode == kOpMax;
}

// A node with one of these opcodes equals nothing, not even itself, and through the recursion
// neither does an expression that holds one as an operand.
bool neverEqual(uint8_t opcode) {
  switch (opcode) {
    case kOpOuterLeft: case kOpOuterRight: case kOpLike: case kOpAnd: case kOpOr: case kOpExists: case kOpSubquery:
    case kOpParameter: case kOpAny: case kOpAll: case kOpAggregateColumn:
      return true;
    default:
      return false;
  }
}

// The children of a node, at most three are compared in order.
int childCount(const unsigned char* node) {
  int count = 0;
  const unsigned char* end = flatNodeEnd(node);
  for (const unsigned char* child = itemEnd(node + 2); child < end; child = flatNodeEnd(child)) ++count;
  return count;
}

bool childrenEqualInOrder(const unsigned char* left, const unsigned char* right) {
  const unsigned char* leftEnd = flatNodeEnd(left);
  const unsigned char* rightEnd = flatNodeEnd(right);
  const unsigned char* a = itemEnd(left + 2);
  const unsigned char* b = itemEnd(right + 2);
  while (a < leftEnd && b < rightEnd) {
    if (!flatNodesEqual(a, b)) return false;
    a = flatNodeEnd(a);
    b = flatNodeEnd(b);
  }
  // Both lists must run out together; otherwise a call with two operands would equal one with the
  // same two and a third.
  return a >= leftEnd && b >= rightEnd;
}

}  // namespace

const char* flatOpcodeName(uint8_t opcode) { return opcode < 64 ? kNames[opcode] : "?"; }

// The length counts the opcode, inline bytes and children but not its own two bytes. It is copied
// out because a node may start at any address.
uint16_t flatNodeLength(const unsigned char* node) {
  uint16_t length;
  std::memcpy(&length, node, sizeof length);
  return length;
}

void flatSetNodeLength(unsigned char* node, uint16_t length) { std::memcpy(node, &length, sizeof length); }

// Takes the address of the opcode, not of the node, and gives the bytes between the opcode and the
// first child. Text is measured up to its terminating zero, which counts: "AB" takes 3.
size_t flatInlineSize(const unsigned char* opcode) {
  switch (*opcode) {
    case kOpDateConst: case kOpNumberConst: return 8;
    case kOpTextConst: case kOpBinaryConst: return std::strlen(reinterpret_cast<const char*>(opcode + 1)) + 1;
    case kOpLogicalConst: case kOpOuterLeft: case kOpOuterRight: case kOpSubstr: case kOpDtoc: case kOpCtod:
    case kOpStr: case kOpTtoc:
      return 1;
    // A column reference holds four bytes of source, then two of column number.
    case kOpGetField: case kOpAggregateColumn: return 6;
    case kOpExists: case kOpAny: case kOpAll: case kOpSubquery: case kOpParameter: return 2;
    default: return 0;
  }
}

const unsigned char* itemEnd(const unsigned char* opcode) { return opcode + 1 + flatInlineSize(opcode); }

// Operands count from 1. For a constant or a column the result points at raw inline bytes, not at
// a node, so it must not be walked further; a column's operand 2 is its number at node + 7. Past
// the last child the result is null.
const unsigned char* operandOf(const unsigned char* node, int n) {
  uint8_t opcode = node[2];
  if (opcode >= kOpDateConst && opcode <= kOpGetField && opcode != kOpNullConst) {
    if (n == 1) return node + 3;
    return opcode == kOpGetField && n == 2 ? node + 7 : nullptr;
  }
  const unsigned char* end = flatNodeEnd(node);
  const unsigned char* child = itemEnd(node + 2);
  for (int i = 1; i < n && child < end; ++i) child = flatNodeEnd(child);
  return child < end ? child : nullptr;
}

uint32_t flatColumnSource(const unsigned char* node) {
  uint32_t source;
  std::memcpy(&source, node + 3, sizeof source);
  return source;
}

uint16_t flatColumnNumber(const unsigned char* node) {
  uint16_t field;
  std::memcpy(&field, node + 7, sizeof field);
  return field;
}

// Sources 0 and 1 both count as the query's own row. Only a bare column qualifies, not an
// expression around one, and field stays untouched on false.
bool flatIsOwnColumn(const unsigned char* stream, uint16_t* field) {
  if (stream == nullptr || stream[2] != kOpGetField || flatColumnSource(stream) > 1) return false;
  *field = flatColumnNumber(stream);
  return true;
}

bool flatNodesEqual(const unsigned char* left, const unsigned char* right) {
  uint8_t opcode = left[2];
  if (opcode != right[2] || neverEqual(opcode)) return false;
  // The length less the opcode byte is the payload, so an 8-byte constant with length 9 compares 8
  // bytes. Two NULL constants compare none and are equal.
  if (opcode >= kOpDateConst && opcode <= kOpNullConst)
    return flatNodeLength(left) == flatNodeLength(right) &&
           std::memcmp(left + 3, right + 3, flatNodeLength(left) - 1) == 0;
  if (opcode == kOpGetField)
    return flatColumnSource(left) == flatColumnSource(right) && flatColumnNumber(left) == flatColumnNumber(right);
  // Constants of varying size are dealt with above, so here the same opcode means the same inline
  // size on both sides.
  size_t inlineSize = flatInlineSize(left + 2);
  if (std::memcmp(left + 3, right + 3, inlineSize) != 0) return false;
  // Swapping works level by level: (a+b)+c equals c+(b+a), but not a+(b+c), because grouping is
  // not flattened.
  if (isCommutative(opcode) && childCount(left) == 2 && childCount(right) == 2) {
    const unsigned char* a1 = operandOf(left, 1);
    const unsigned char* a2 = operandOf(left, 2);
    const unsigned char* b1 = operandOf(right, 1);
    const unsigned char* b2 = operandOf(right, 2);
    return (flatNodesEqual(a1, b1) && flatNodesEqual(a2, b2)) || (flatNodesEqual(a1, b2) && flatNodesEqual(a2, b1));
  }
  return childrenEqualInOrder(left, right);
}

bool flatIsConstantStream(const unsigned char* top) {
  return flatWalkNodes(top, [](const unsigned char* node) {
    uint8_t opcode = node[2];
    return opcode != kOpGetField && opcode != kOpAggregateColumn && opcode != kOpSubquery && opcode != kOpParameter;
  });
}

// An expression without any column fails too, hence the separate flag: a constant belongs to no
// source.
bool flatIsSingleSource(const unsigned char* top, uint32_t source) {
  bool anyColumn = false;
  bool clean = flatWalkNodes(top, [&](const unsigned char* node) {
    uint8_t opcode = node[2];
    if (opcode == kOpExists || opcode == kOpSubquery) return false;
    if (opcode == kOpGetField) {
      if (flatColumnSource(node) != source) return false;
      anyColumn = true;
    }
    return true;
  });
  return clean && anyColumn;
}

// Unlike flatIsSingleSource, this holds for an expression that reads no column at all.
bool flatIsIndependentOf(const unsigned char* top, uint32_t source) {
  return flatWalkNodes(top, [&](const unsigned char* node) {
    return node[2] != kOpGetField || flatColumnSource(node) != source;
  });
}

// Exact bytes decide here, unlike in flatNodesEqual: a LIKE node matches its copy, while a+b does
// not match b+a. Null entries are skipped, and sizes are compared first so that memcmp stays
// within both nodes.
bool flatIsMemberBytewise(const unsigned char* node, const unsigned char* const* streams, size_t count) {
  size_t size = flatNodeLength(node) + 2u;
  for (size_t i = 0; i < count; ++i)
    if (streams[i] != nullptr && flatNodeLength(streams[i]) + 2u == size && std::memcmp(streams[i], node, size) == 0)
      return true;
  return false;
}
