// Formula byte code: the compact postfix form every formula is compiled into
// once and run from (calculation fields, auto-entered calculations,
// validations by calculation, script steps).
//
// A formula's code is a plain byte string held in a relocatable handle whose
// size is the code's length: no header, no count, no terminator. Each
// instruction is one opcode byte followed by its operands inline. The code of
// the operands comes first, then the operator or function, with two
// exceptions: OpArgMarker is written before the arguments of a function that
// takes a list of values, and the summary function (48) is written before its
// two arguments, which follow it as two OpPushField instructions that it
// consumes itself.
//
// Instruction layouts:
//   [5][n][n bytes]        OpPushText      a text constant (n <= 253 from the compiler)
//   [6][8 bytes]           OpPushNumber    an IEEE 754 double, big-endian
//   [7][n][n bytes]        OpPushField     the value of a field
//   [8][n][n bytes]        OpPushFieldKey  the field key itself (a field given whole)
//   [9][b]                 OpPushByte      the unsigned byte b as a number
//   [op]                   every other opcode
// The n bytes of a field instruction are the bytes of a qualified field-value
// key (relationship key, field key, repetition) after its length byte, so
// [n][n bytes] is that key exactly as the storage key functions hold it.
//
// Whatever walks code without running it steps over an instruction by its
// opcode alone (5, 7, 8: 2 + n bytes; 6: 9; 9: 2; every other opcode 1), so
// the inline arguments of opcode 48 are seen as two ordinary OpPushField.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/xcore.h"

namespace tabulo::core {

// The code of one formula: a handle whose size is the code's length.
using CalcByteCode = XHandle;

enum CalcOpcode : uint8_t {
  OpAdd = 0,
  OpSubtract = 1,
  OpMultiply = 2,
  OpDivide = 3,
  OpNegate = 4,
  OpPushText = 5,
  OpPushNumber = 6,
  OpPushField = 7,
  OpPushFieldKey = 8,
  OpPushByte = 9,
  OpArgMarker = 10,
  // 11 to 16 are the compiler's structural codes and never written.
  OpEqual = 17,
  OpNotEqual = 18,
  OpGreater = 19,
  OpGreaterOrEqual = 20,
  OpLess = 21,
  OpLessOrEqual = 22,
  OpAnd = 23,
  OpOr = 24,
  OpNot = 25,
  OpXor = 26,
  OpPower = 27,
  OpConcat = 28,

  FnAbsoluteValue = 29,
  FnArcTangent = 30,
  FnAverage = 31,
  FnFirstMatchingCase = 32,
  FnChooseByIndex = 33,
  FnCosine = 34,
  FnCountValues = 35,
  FnMakeDate = 36,
  FnDateAsText = 37,
  FnDayOfMonth = 38,
  FnWeekdayName = 39,
  FnWeekdayNumber = 40,
  FnDayOfYear = 41,
  FnRadiansToDegrees = 42,
  FnTextsIdentical = 43,
  FnExponential = 44,
  FnFirstValue = 45,
  FnFutureValue = 46,
  FnRepetitionValue = 47,
  FnSummaryByBreak = 48,
  FnHourOf = 49,
  FnIfThenElse = 50,
  FnIntegerPart = 51,
  FnIsEmpty = 52,
  FnIsValid = 53,
  FnLastValue = 54,
  FnLeftChars = 55,
  FnFirstWords = 56,
  FnTextLength = 57,
  FnNaturalLog = 58,
  FnLog10 = 59,
  FnLowerCase = 60,
  FnMaximum = 61,
  FnMidChars = 62,
  FnWordRange = 63,
  FnMinimum = 64,
  FnMinuteOf = 65,
  FnRemainder = 66,
  FnMonthOf = 67,
  FnMonthName = 68,
  FnNetPresentValue = 69,
  FnNumberAsText = 70,
  FnCountOccurrences = 71,
  FnPiConstant = 72,
  FnLoanPayment = 73,
  FnFindPosition = 74,
  FnTitleCase = 75,
  FnPresentValue = 76,
  FnDegreesToRadians = 77,
  FnRandomFraction = 78,
  FnReplaceRange = 79,
  FnRightChars = 80,
  FnLastWords = 81,
  FnRoundTo = 82,
  FnSecondOf = 83,
  FnSignOf = 84,
  FnSine = 85,
  FnSquareRoot = 86,
  FnStatusValue = 87,
  FnStdDevSample = 88,
  FnStdDevPopulation = 89,
  FnSubstituteAll = 90,
  FnSumValues = 91,
  FnTangent = 92,
  FnTextAsDate = 93,
  FnTextAsNumber = 94,
  FnTextAsTime = 95,
  FnMakeTime = 96,
  FnTimeAsText = 97,
  FnCurrentDate = 98,
  FnTrimBlanks = 99,
  FnTruncateTo = 100,
  FnUpperCase = 101,
  FnWeekOfYear = 102,
  FnFiscalWeekOfYear = 103,
  FnWordCount = 104,
  FnYearOf = 105,
  // 106 to 123 are never written.
  FnExternal = 124,
  FnOpenFileNames = 125,
  FnLayoutNames = 126,
  FnLayoutFieldNames = 127,
  FnValueListNames = 128,
  FnValueListItems = 129,
  FnScriptNames = 130,
  FnRelationshipNames = 131,
  FnRelationshipInfo = 132,
  FnFieldType = 133,
  FnFieldStyle = 134,
  FnFieldRepetitions = 135,
  FnFieldBounds = 136,
  // 137 to 255 are never written.
};

constexpr uint8_t kFirstFunctionOpcode = FnAbsoluteValue;
constexpr uint8_t kLastFunctionOpcode = FnFieldBounds;
constexpr size_t kCalcNumberBytes = 8;
constexpr size_t kMaxCalcTextConstant = 253;  // the longest text constant the compiler writes

// 29 to 105 and 124 to 136 (48, the summary function, included).
bool IsCalcFunctionOpcode(uint8_t opcode);
// An opcode that compiled code may hold; the evaluator stops on any other.
bool IsWrittenCalcOpcode(uint8_t opcode);
// The identifier of an opcode without its "Op" or "Fn" prefix ("Add",
// "IfThenElse"); null for an opcode that is never written.
const char* CalcOpcodeName(uint8_t opcode);

// ---------------------------------------------------------------------------
// The invalid value: a reserved not-a-number (code 255 of the core library's
// not-a-number service) made once and kept for the run. Division by zero and
// the other undefined operations give it; text conversion shows it as "?".
// Only IsCalcInvalid tells it apart: no comparison with == ever matches it.
double CalcInvalidValue();
bool IsCalcInvalid(double value);

// ---------------------------------------------------------------------------
// Reading. One instruction at `position` of code of `length` bytes.

struct CalcInstruction {
  uint8_t opcode = 0;
  size_t position = 0;             // of the opcode
  size_t length = 0;               // of the whole instruction
  const uint8_t* operand = nullptr;  // text, number, key bytes (after n) or the byte
  uint8_t operandLength = 0;       // n for 5, 7, 8; 8 for 6; 1 for 9; else 0
};

// The length of the instruction at position, by its opcode alone (the step
// every scan of code takes); 0 when position is at or past the end.
size_t CalcInstructionLength(const uint8_t* code, size_t length, size_t position);
// Reads the instruction at position; false when position is at the end or
// the instruction runs past it (damaged code).
bool ReadCalcInstruction(const uint8_t* code, size_t length, size_t position, CalcInstruction* out);
// The double of an OpPushNumber instruction, brought to host order.
double CalcInstructionNumber(const CalcInstruction& instruction);
// The field-value key of an OpPushField or OpPushFieldKey instruction, with
// its length byte, into a buffer of at least 256 bytes.
void CalcInstructionKey(const CalcInstruction& instruction, uint8_t* key);

// ---------------------------------------------------------------------------
// Writing. Each appends one instruction to code; false (and nothing
// appended) when an operand does not fit its layout.

void WriteCalcOpcode(std::vector<uint8_t>& code, uint8_t opcode);
bool WriteCalcPushText(std::vector<uint8_t>& code, const uint8_t* text, size_t length);
void WriteCalcPushNumber(std::vector<uint8_t>& code, double value);
// key: a field-value key with its length byte (1 to 255 bytes after it).
bool WriteCalcPushField(std::vector<uint8_t>& code, const uint8_t* key, bool wholeField);
void WriteCalcPushByte(std::vector<uint8_t>& code, uint8_t value);

// Bytes between a vector and a byte code handle.
CalcByteCode NewCalcByteCode(const std::vector<uint8_t>& code);  // null when no memory
std::vector<uint8_t> CalcByteCodeBytes(CalcByteCode code);      // empty for null

// ---------------------------------------------------------------------------
// Dump: the instructions as text separated by blanks, for tests, tools and
// logs. Numbers as their shortest exact decimal, texts in double quotes (a
// quote doubled, bytes outside printable ASCII as \xHH), field keys as
// field:<name> or fieldkey:<name> where <name> comes from the namer (by
// default the key's bytes in hex), the byte of OpPushByte as byte:<b>,
// operators and functions by name, other opcodes as op:<n>; damaged code
// ends with "truncated".
using CalcFieldNamer = std::string (*)(const uint8_t* key, void* context);
std::string DumpCalcByteCode(const uint8_t* code, size_t length, CalcFieldNamer namer = nullptr,
                             void* context = nullptr);
std::string DumpCalcByteCode(const std::vector<uint8_t>& code, CalcFieldNamer namer = nullptr,
                             void* context = nullptr);

}  // namespace tabulo::core
