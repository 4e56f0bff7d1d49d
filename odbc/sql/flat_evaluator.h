// The evaluator's internals, shared by the node walker and the scalar
// functions. Every step leaves its result at the top of the context's stack
// (a null result leaves nothing) and reports the run-time type:
//   1 CHAR text, 12 other text, 8 number (double), 93 date (Julian double),
//   -7 logical (one byte), -3 binary bytes, -2 bytes of a long binary column.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "flat_expression.h"

constexpr int16_t kStackChar = 1;
constexpr int16_t kStackText = 12;
constexpr int16_t kStackNumber = 8;
constexpr int16_t kStackDate = 93;
constexpr int16_t kStackLogical = -7;
constexpr int16_t kStackBinary = -3;
constexpr int16_t kStackLongBinary = -2;

struct FlatStackResult {
  int16_t type = 0;
  bool isNull = true;
  size_t start = 0;   // offset of the result on the stack
  size_t length = 0;
};

class FlatEvaluator {
 public:
  explicit FlatEvaluator(FlatExpression* expression)
      : expression_(expression), context_(expression->context()) {}

  // Evaluates the node at *position, moves *position past it.
  QeStatus evaluateNode(const unsigned char** position, int16_t* type, bool* isNull);
  // The push rule: a column or parameter value onto the stack.
  QeStatus pushValue(FlatDataValue* value, const unsigned char* item, int16_t* type, bool* isNull,
                     int16_t sqlType, SQLULEN columnSize, int16_t scale);

  FlatOpStreamGlobalInfo* context() { return context_; }
  FlatExpression* expression() { return expression_; }

  // Evaluates one operand and describes where its result lies.
  QeStatus operand(const unsigned char** position, FlatStackResult* result);
  double numberAt(const FlatStackResult& result) const;
  std::string textAt(const FlatStackResult& result) const;
  QeStatus pushNumber(double number);
  QeStatus pushText(const std::string& text);
  QeStatus pushLogical(bool value);

  // The comparison rule, three-way, chosen by the right operand's type:
  // numbers and dates numerically, logicals by truth value, binary bytewise
  // (shorter first), text with the context's collation after trailing
  // blanks are removed unless both sides are VARCHAR text.
  int compareTexts(const FlatStackResult& left, const FlatStackResult& right) const;
  // The scalar functions (opcodes 31 to 44, 46 to 48, 56 to 63).
  QeStatus function(uint8_t opcode, const unsigned char* node, int16_t* type, bool* isNull);

 private:
  QeStatus comparison(uint8_t comparator, const unsigned char* node, int16_t* type, bool* isNull);
  QeStatus arithmetic(uint8_t opcode, const unsigned char* node, int16_t* type, bool* isNull);
  QeStatus logical(uint8_t opcode, const unsigned char* node, int16_t* type, bool* isNull);
  QeStatus column(const unsigned char* node, int16_t* type, bool* isNull);
  // Compares left with every row of the subquery item at node until the
  // list kind (ANY or ALL) is decided.
  QeStatus subqueryElements(uint8_t comparator, uint8_t listKind, const unsigned char* node,
                            const FlatStackResult& left, bool* decided);
  QeStatus pushSubqueryValue(uint16_t index, size_t row, FlatStackResult* result);
  // Whether the ANY or ALL list at node is a subquery alone, whose rows are
  // its elements.
  bool listIsSubquery(const unsigned char* list);
  // Whether the ANY or ALL list at node holds no element at all: it is a
  // subquery alone that delivers no row.
  QeStatus listIsEmpty(const unsigned char* list, bool* empty);

  QeStatus evaluateNodeAtDepth(const unsigned char** position, int16_t* type, bool* isNull);

  FlatExpression* expression_;
  FlatOpStreamGlobalInfo* context_;
  int depth_ = 0;
};

// Nodes nest no deeper than this while evaluated: a stream of 64 KB can hold
// a chain of thousands of operators, more than the machine's stack takes.
constexpr int kFlatMostEvaluationDepth = 1000;

bool flatIsAllBlank(const unsigned char* bytes, size_t length);
bool flatComparisonHolds(uint8_t comparator, int sign);
// Reads a number from text as VAL does: leading blanks, a sign, digits with
// at most one point; stops at anything else; no digits give 0.
double flatStringToDouble(const char* text, int32_t length);
