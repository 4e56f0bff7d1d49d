// The expression compiler: an operator-precedence parser that reads SQL text
// token by token, resolves names through the expression object's hooks,
// checks types as it reduces operators and emits postfix code, which
// toPrefixStream turns into the stored operator stream.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flat_expression.h"
#include "flat_parse_table.h"

enum FlatCompileFlags : unsigned {
  kCompileAndEnds = 0x1,      // the word AND ends the expression (BETWEEN's low bound)
  kCompileCommaContinues = 0x2,
};

constexpr int32_t kFlatUnknownConstant = 0x8000;

using FlatPostfix = std::vector<unsigned char>;

// Compiles the expression at *position into postfix code appended to output.
// On return *position stands on the token that ended the expression, which
// is not consumed. constantValue (may be null) receives the integer value
// when the whole expression is one number constant, else 0x8000.
QeStatus compileExpression(FlatExpression* expression, FlatParseTable* table, void* statementContext,
                           const char* text, size_t* position, FlatPostfix* output, int32_t* constantValue,
                           int16_t* type, int32_t* length, unsigned flags);

// Replaces the expression's stream by the stored (prefix) form of the
// postfix code.
QeStatus toPrefixStream(FlatExpression* expression, const unsigned char* postfix, size_t length);

// Compiles a whole text (anything after the expression is an error), stores
// the stream and the result's type and length in the expression.
QeStatus flatCompileText(FlatExpression* expression, FlatParseTable* table, void* statementContext,
                         const char* text);
