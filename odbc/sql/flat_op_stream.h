// The operator stream: the compiled form of every expression. A node is a
// 16-bit length (native order) counting the bytes after it, an opcode byte,
// the opcode's inline operand and then the node's children in order. A
// stored expression is one node followed by a zero byte. The compiler's
// postfix output carries the same opcodes and inline bytes without lengths,
// children before their parent.
//
// This header also holds the small walkers over streams that the evaluator,
// the optimizer and the index machinery share.
#pragma once
#include <cstddef>
#include <cstdint>

enum FlatOpcode : uint8_t {
  kOpEnd = 0,           // EOCS
  kOpDateConst = 1,     // DAT_CONST: 8-byte Julian double
  kOpNumberConst = 2,   // FLT_CONST: 8-byte double
  kOpTextConst = 3,     // CHR_CONST: zero-terminated text
  kOpBinaryConst = 4,   // BIN_CONST: zero-terminated hexadecimal text
  kOpLogicalConst = 5,  // LOG_CONST: one byte
  kOpNullConst = 6,     // NULL_CONST
  kOpGetField = 7,      // GET_FIELD: 32-bit source reference, 16-bit field number
  kOpNegate = 8,        // UMINUS
  kOpNot = 9,           // UNOT
  kOpMod = 10,
  kOpPower = 11,        // EXP
  kOpAdd = 12,
  kOpSubtract = 13,
  kOpMultiply = 14,
  kOpDivide = 15,
  kOpConcat = 16,       // CAT_PLUS
  kOpConcatTrim = 17,   // CAT_MINUS
  kOpGreater = 18,
  kOpGreaterEqual = 19,
  kOpLess = 20,
  kOpLessEqual = 21,
  kOpEqual = 22,
  kOpNotEqual = 23,
  kOpOuterLeft = 24,    // inline: the comparison opcode
  kOpOuterRight = 25,   // inline: the comparison opcode
  kOpLike = 26,
  kOpIsNull = 28,
  kOpAnd = 29,
  kOpOr = 30,
  kOpRtrim = 31,
  kOpLtrim = 32,
  kOpUpper = 33,
  kOpLower = 34,
  kOpSubstr = 35,       // inline: argument count
  kOpSpace = 36,
  kOpLeft = 37,
  kOpRight = 38,
  kOpLen = 39,
  kOpMonth = 40,
  kOpDay = 41,
  kOpYear = 42,
  kOpDtoc = 43,         // inline: argument count
  kOpCtod = 44,         // inline: argument count
  kOpBetween = 45,
  kOpStr = 46,          // inline: argument count
  kOpDtos = 47,
  kOpNumval = 48,
  kOpIif = 49,
  kOpAggregateColumn = 50,  // AGGS: 32-bit result-set reference, 16-bit column number
  kOpExists = 51,       // 16-bit subquery number
  kOpAny = 52,          // 16-bit element count
  kOpAll = 53,          // 16-bit element count
  kOpSubquery = 54,     // 16-bit subquery number
  kOpParameter = 55,    // BINDVAR: 16-bit parameter number from 0
  kOpChr = 56,
  kOpInt = 57,
  kOpRound = 58,
  kOpMin = 59,
  kOpMax = 60,
  kOpStrval = 61,
  kOpDayOfWeek = 62,
  kOpTtoc = 63,         // inline: argument count
  kOpToday = 255,       // the function entries of today, the user and now are never emitted
  kOpUser = 253,
  kOpNow = 252,
};

// The field number of the ROWID pseudo-column.
constexpr uint16_t kFlatRowIdField = 0xFFFE;
constexpr uint16_t kFlatUnknownField = 0xFFFF;

// The name the plan report prints for an opcode ("?" for none).
const char* flatOpcodeName(uint8_t opcode);

// Reads and writes the 16-bit length field of a node.
uint16_t flatNodeLength(const unsigned char* node);
void flatSetNodeLength(unsigned char* node, uint16_t length);
// The end of a node: its position + 2 + its length.
inline const unsigned char* flatNodeEnd(const unsigned char* node) { return node + 2 + flatNodeLength(node); }

// The size of the inline operand behind an opcode at the given position.
size_t flatInlineSize(const unsigned char* opcode);
// The position after the opcode and its inline operand: the first child's
// length field.
const unsigned char* itemEnd(const unsigned char* opcode);
// The n-th operand (from 1) of a node. For a leaf (items 1 to 5 and 7)
// operand 1 is the inline data and, for item 7, operand 2 its field number.
const unsigned char* operandOf(const unsigned char* node, int n);

// The parts of a column item (7 or 50) at its node.
uint32_t flatColumnSource(const unsigned char* node);
uint16_t flatColumnNumber(const unsigned char* node);

// 1 when the stream is one column item of the expression's own query (no
// enclosing one), with its field number.
bool flatIsOwnColumn(const unsigned char* stream, uint16_t* field);

// Calls visit for every node of the subtree in pre-order; visit returns false
// to stop the walk early. Returns false when it was stopped.
template <typename Visit>
bool flatWalkNodes(const unsigned char* top, Visit visit) {
  const unsigned char* end = flatNodeEnd(top);
  for (const unsigned char* node = top; node < end; node = itemEnd(node + 2)) {
    if (!visit(node)) return false;
  }
  return true;
}

// Structural equality of two subtrees: commutative operators match in either
// order; LIKE, AND, OR, outer-join markers, subqueries, parameters, lists and
// aggregate columns never match.
bool flatNodesEqual(const unsigned char* left, const unsigned char* right);
// 1 when the stream holds no column, aggregate column, subquery value or
// parameter, so that its value can be computed once.
bool flatIsConstantStream(const unsigned char* top);
// 1 when the subtree has a column item, all its column items name the given
// source, and it has no EXISTS or subquery item.
bool flatIsSingleSource(const unsigned char* top, uint32_t source);
// 1 when no column item of the subtree names the source (correlated
// subqueries are the statement's business and are not seen here).
bool flatIsIndependentOf(const unsigned char* top, uint32_t source);
// 1 when one of the streams equals the node's bytes over its length + 2.
bool flatIsMemberBytewise(const unsigned char* node, const unsigned char* const* streams, size_t count);
