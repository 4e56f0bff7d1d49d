// The vocabulary of the expression compiler: the operator table (prefix
// operators first, then the binary ones in the order the compiler tries
// them) and the function table with each function's argument signature.
// Words are matched without regard to letter case, as SQL users expect.
#pragma once
#include <cstddef>
#include <cstdint>

enum OpParseFlags : uint8_t {
  kOpPrecedenceMask = 0x0F,  // 1 binds tightest, 7 loosest
  kOpKindMask = 0x70,
  kOpKindNegate = 0x10,      // emit NOT after the opcode
  kOpKindOuterLeft = 0x20,
  kOpKindOuterRight = 0x30,
  kOpKindInList = 0x40,
  kOpKindComparison = 0x50,  // may be followed by ANY or ALL
  kOpSeveralWords = 0x80,
};

struct OpParseEntry {
  int16_t resultType;
  int16_t leftType;
  int16_t rightType;  // 0 for a one-operand operator
  uint8_t opcode;
  uint8_t flags;
  const char* name;   // words divided by blanks
};

// The signature bytes: "A" any, "C" text, "D" date, "L" logical, "N" number;
// after a letter "1", "2" or "3" set the result length (see the compiler),
// and "L" followed by a count n below 32 and n (value, length) pairs picks
// the length by a constant; "O" makes the rest optional; a leading "5" and
// one byte fix the result length.
struct FnParseEntry {
  int16_t resultType;
  uint8_t opcode;
  uint8_t mostArguments;
  const char* name;
  const unsigned char* signature;
  size_t signatureLength;
};

// Compile-time type codes beside the SQL types.
constexpr int16_t kFlatTypeAny = 80;
constexpr int16_t kFlatTypeParameter = 81;
constexpr int16_t kFlatTypeTextConstant = 82;
constexpr int16_t kFlatTypeNoArguments = 255;

class FlatParseTable {
 public:
  uint16_t operandScanFlags = 0;
  uint16_t firstTokenScanFlags = 3;
  uint16_t functionCount;
  uint16_t firstBinaryOperator = 3;
  uint16_t operatorCount;

  FlatParseTable();
  const OpParseEntry* getOpEntry() const;
  const FnParseEntry* getFnEntry() const;
  // 1 when the text is the first word of a binary operator.
  unsigned isOperator(const char* text, size_t length) const;
};

const OpParseEntry& flatOperator(int index);
int flatOperatorCount();
const FnParseEntry* flatFindFunction(const char* name, size_t length);
// The first binary entry whose (first) word stands at the position; on a
// multi-word entry the following words must come next. Moves the position
// past the matched text; -1 and the position unchanged when none matches.
int flatFindBinaryOperator(const char* text, size_t* position);
bool typesCompatible(int16_t left, int16_t right);
