// The operator and function tables of the expression compiler.
#include "flat_parse_table.h"

#include <cctype>
#include <cstring>

#include "flat_op_stream.h"
#include "qe_text.h"

namespace {

// Holds the fixed operator and function tables and the lookups that turn statement text into their
// entries. An operator row gives result type, left type, right type, opcode, flags and name, and
// one symbol may have several rows that differ in operand types. The first three rows are the
// prefix operators, and the binary searches start at index 3, so a new prefix row would shift that
// boundary. Text is matched word by word without regard to case, and typesCompatible compares
// operand types by class rather than by exact code.
const OpParseEntry kOperators[] = {
    {8, 8, 0, 0, 0x01, "+"},
    {8, 8, 0, kOpNegate, 0x01, "-"},
    {-7, -7, 0, kOpNot, 0x05, "NOT"},
    {8, 8, 8, kOpPower, 0x01, "**"},
    {8, 8, 8, kOpPower, 0x01, "^"},
    {8, 8, 8, kOpMultiply, 0x02, "*"},
    {8, 8, 8, kOpDivide, 0x02, "/"},
    {8, 8, 8, kOpAdd, 0x03, "+"},
    {91, 91, 8, kOpAdd, 0x03, "+"},
    {91, 8, 91, kOpAdd, 0x03, "+"},
    {8, 8, 8, kOpSubtract, 0x03, "-"},
    {91, 91, 8, kOpSubtract, 0x03, "-"},
    {8, 91, 91, kOpSubtract, 0x03, "-"},
    {12, 12, 12, kOpConcat, 0x03, "+"},
    {12, 12, 12, kOpConcatTrim, 0x03, "-"},
    {-7, 80, 80, kOpGreater, 0x54, ">"},
    {-7, 80, 80, kOpGreaterEqual, 0x54, ">="},
    {-7, 80, 80, kOpGreaterEqual, 0x54, "!<"},
    {-7, 80, 80, kOpLess, 0x54, "<"},
    {-7, 80, 80, kOpLessEqual, 0x54, "<="},
    {-7, 80, 80, kOpLessEqual, 0x54, "!>"},
    {-7, 80, 80, kOpEqual, 0x54, "="},
    {-7, 80, 80, kOpNotEqual, 0x54, "#"},
    {-7, 80, 80, kOpNotEqual, 0x54, "<>"},
    {-7, 80, 80, kOpNotEqual, 0x54, "!="},
    {-7, 80, 80, kOpEqual, 0x24, "*="},
    {-7, 80, 80, kOpEqual, 0x34, "=*"},
    {-7, 12, 12, kOpLike, 0x04, "LIKE"},
    {-7, 12, 12, kOpLike, 0x94, "NOT LIKE"},
    {-7, 80, 80, kOpBetween, 0x04, "BETWEEN"},
    {-7, 80, 80, kOpBetween, 0x94, "NOT BETWEEN"},
    {-7, 80, 0, kOpIsNull, 0x84, "IS NULL"},
    {-7, 80, 0, kOpIsNull, 0x94, "IS NOT NULL"},
    {-7, -7, -7, kOpAnd, 0x06, "AND"},
    {-7, -7, -7, kOpOr, 0x07, "OR"},
    {-7, 80, 80, kOpEqual, 0x44, "IN"},
    {-7, 80, 80, kOpNotEqual, 0xC4, "NOT IN"},
};

// Expands to two initialisers, the signature and its length without the closing null. Literals
// such as "5\x08" "D" are split because a hex escape takes in every hex digit that follows, and
// "\x08D" would become one byte.
#define SIG(text) reinterpret_cast<const unsigned char*>(text), sizeof(text) - 1

// Names that mean the same share an opcode, as RTRIM and TRIM do. The argument count is the
// largest allowed: SUBSTR has 3, but the "O" in "C1N2ON3" makes the last one optional.
const FnParseEntry kFunctions[] = {
    {12, kOpRtrim, 1, "RTRIM", SIG("C1")},
    {12, kOpRtrim, 1, "TRIM", SIG("C1")},
    {12, kOpLtrim, 1, "LTRIM", SIG("C1")},
    {12, kOpUpper, 1, "UPPER", SIG("C1")},
    {12, kOpLower, 1, "LOWER", SIG("C1")},
    {12, kOpLeft, 2, "LEFT", SIG("C1N3")},
    {12, kOpRight, 2, "RIGHT", SIG("C1N3")},
    {12, kOpSubstr, 3, "SUBSTR", SIG("C1N2ON3")},
    {12, kOpSpace, 1, "SPACE", SIG("N3")},
    {12, kOpSpace, 1, "SPACES", SIG("N3")},
    {12, kOpChr, 1, "CHR", SIG("5\x01N")},
    {8, kOpLen, 1, "LEN", SIG("C")},
    {8, kOpMod, 2, "MOD", SIG("NN")},
    {8, kOpInt, 1, "INT", SIG("N")},
    {8, kOpRound, 2, "ROUND", SIG("NN")},
    {8, kOpPower, 2, "POW", SIG("NN")},
    {8, kOpMax, 2, "MAX", SIG("NN")},
    {8, kOpMin, 2, "MIN", SIG("NN")},
    {91, kOpToday, 0, "DATE", SIG("")},
    {91, kOpToday, 0, "TODAY", SIG("")},
    {91, kOpCtod, 3, "DATEVAL", SIG("CONC")},
    {91, kOpCtod, 3, "CTOD", SIG("CONC")},
    {12, kOpDtoc, 3, "DTOC", SIG("5\x08" "DONL\x03\x0A\x0A\x0B\x0A\x0C\x0A" "C")},
    {12, kOpDtos, 1, "DTOS", SIG("5\x08" "D")},
    {12, kOpTtoc, 2, "TTOC", SIG("5\x14" "DONL\x01\x01\x0E")},
    {12, kOpStr, 3, "STR", SIG("5\x0A" "NON1N")},
    {8, kOpMonth, 1, "MONTH", SIG("D")},
    {8, kOpDay, 1, "DAY", SIG("D")},
    {8, kOpDayOfWeek, 1, "DAYOFWEEK", SIG("D")},
    {8, kOpYear, 1, "YEAR", SIG("D")},
    {8, kOpNumval, 1, "NUMVAL", SIG("C1")},
    {8, kOpNumval, 1, "VAL", SIG("C1")},
    {12, kOpStrval, 1, "STRVAL", SIG("5\x19" "A")},
    {12, kOpUser, 0, "USERNAME", SIG("")},
    {92, kOpNow, 0, "TIME", SIG("")},
    {80, kOpIif, 3, "IIF", SIG("LAA")},
};

#undef SIG

constexpr int kOperatorCount = sizeof kOperators / sizeof kOperators[0];
constexpr int kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

bool isWordByte(char c) {
  // A plain char may be negative, which isalnum must not be given. Bytes from 0x80 up count as
  // part of a word, so a non-ASCII letter after a keyword keeps it from matching.
  auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || u == '_' || u == '#' || u == '$' || u == '@' || u >= 0x80;
}

// Matches one word of an operator name at the position, skipping blanks
// first; words of letters must end there, symbols may touch what follows.
bool matchWord(const char* text, size_t* at, const char* word, size_t wordLength) {
  size_t position = *at;
  while (text[position] == ' ' || text[position] == '\t' || text[position] == '\r' || text[position] == '\n')
    ++position;
  // The compared length is cut to what is left of the text, so nothing past its closing null is
  // read.
  if (strCompareCi(text + position, std::strlen(text + position) < wordLength ? std::strlen(text + position)
                                                                              : wordLength,
                   word, wordLength) != 0)
    return false;
  bool letters = std::isalpha(static_cast<unsigned char>(word[0])) != 0;
  // Keeps "IN" from matching the start of "INNER", while "=" may be followed directly by an
  // operand. The caller's position moves only on a match.
  if (letters && isWordByte(text[position + wordLength])) return false;
  *at = position + wordLength;
  return true;
}

}  // namespace

// The index is not checked; it must lie from 0 to below flatOperatorCount().
const OpParseEntry& flatOperator(int index) { return kOperators[index]; }
int flatOperatorCount() { return kOperatorCount; }

FlatParseTable::FlatParseTable()
    : functionCount(static_cast<uint16_t>(kFunctionCount)), operatorCount(static_cast<uint16_t>(kOperatorCount)) {}

const OpParseEntry* FlatParseTable::getOpEntry() const { return kOperators; }
const FnParseEntry* FlatParseTable::getFnEntry() const { return kFunctions; }

// Only the first word of each name is compared, so "IS" counts because of "IS NULL" and "NOT"
// because of "NOT LIKE", although neither is a binary operator by itself.
unsigned FlatParseTable::isOperator(const char* text, size_t length) const {
  for (int i = firstBinaryOperator; i < kOperatorCount; ++i) {
    const char* name = kOperators[i].name;
    const char* blank = std::strchr(name, ' ');
    size_t firstLength = blank == nullptr ? std::strlen(name) : static_cast<size_t>(blank - name);
    if (strCompareCi(text, length, name, firstLength) == 0) return 1;
  }
  return 0;
}

const FnParseEntry* flatFindFunction(const char* name, size_t length) {
  for (const FnParseEntry& entry : kFunctions)
    if (strCompareCi(name, length, entry.name, std::strlen(entry.name)) == 0) return &entry;
  return nullptr;
}

// Tries every binary entry and keeps the one that reaches furthest into the text: at ">= 5" both
// ">" and ">=" match, and ">=" wins by ending one byte later.
int flatFindBinaryOperator(const char* text, size_t* position) {
  // Longer symbols first, so that ">=" is not read as ">" followed by "=".
  int best = -1;
  size_t bestEnd = 0;
  for (int i = 3; i < kOperatorCount; ++i) {
    size_t at = *position;
    const char* word = kOperators[i].name;
    bool matched = true;
    while (*word != '\0') {
      const char* blank = std::strchr(word, ' ');
      size_t wordLength = blank == nullptr ? std::strlen(word) : static_cast<size_t>(blank - word);
      // Blanks are skipped before each word, so "NOT" and "LIKE" may stand any number of blanks or
      // line ends apart.
      if (!matchWord(text, &at, word, wordLength)) {
        matched = false;
        break;
      }
      word += wordLength;
      if (*word == ' ') ++word;
    }
    // The strict comparison keeps the first of several rows with the same name: "+" yields the
    // number row, ahead of the date and text rows.
    if (matched && at > bestEnd) {
      best = i;
      bestEnd = at;
    }
  }
  if (best >= 0) *position = bestEnd;
  return best;
}

namespace {

// Folds type codes into classes: 4 and 8 both give 8, and so does the logical type -7. A code not
// listed, such as 92, is a class of its own.
int typeClass(int16_t type) {
  switch (type) {
    case -7: case -6: case -5: case 2: case 3: case 4: case 5: case 6: case 7: case 8: return 8;
    case -1: case 12: case 1: case kFlatTypeTextConstant: return 12;
    case -4: case -3: case -2: return -2;
    case 93: case 91: return 91;
    default: return type;
  }
}

}  // namespace

bool typesCompatible(int16_t left, int16_t right) {
  // A marker or an "any" operand fits every type; otherwise 4 with 8 is compatible and 4 with 12
  // is not.
  if (left == kFlatTypeAny || right == kFlatTypeAny || left == kFlatTypeParameter || right == kFlatTypeParameter)
    return true;
  return typeClass(left) == typeClass(right);
}
