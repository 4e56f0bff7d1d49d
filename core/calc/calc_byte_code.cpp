// Reading, writing and dumping formula byte code, and the invalid value.
#include "calc_byte_code.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/xfp.h"

namespace tabulo::core {
namespace {

// Converts formula byte code between its raw bytes, single decoded instructions and readable text.
// Every reader rests on one length rule that depends on the opcode and, for counted operands, on
// the byte after it; the bounds check is added when an instruction is decoded. The dump repeats
// that decoding from the start and advances by each instruction's length, while the writers append
// to a byte vector that can then be copied into a handle. The invalid value is a not-a-number
// recognised by its code.
constexpr uint8_t kInvalidNanCode = 255;

// Names of opcodes 0 to 136; null where an opcode is never written.
const char* const kOpcodeNames[kLastFunctionOpcode + 1] = {
    "Add", "Subtract", "Multiply", "Divide", "Negate", "PushText", "PushNumber", "PushField", "PushFieldKey",
    "PushByte", "ArgMarker", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Equal", "NotEqual",
    "Greater", "GreaterOrEqual", "Less", "LessOrEqual", "And", "Or", "Not", "Xor", "Power", "Concat",
    // 29
    "AbsoluteValue", "ArcTangent", "Average", "FirstMatchingCase", "ChooseByIndex", "Cosine", "CountValues",
    "MakeDate", "DateAsText", "DayOfMonth", "WeekdayName", "WeekdayNumber", "DayOfYear", "RadiansToDegrees",
    "TextsIdentical", "Exponential", "FirstValue", "FutureValue", "RepetitionValue", "SummaryByBreak", "HourOf",
    "IfThenElse", "IntegerPart", "IsEmpty", "IsValid", "LastValue", "LeftChars", "FirstWords", "TextLength",
    "NaturalLog", "Log10", "LowerCase", "Maximum", "MidChars", "WordRange", "Minimum", "MinuteOf", "Remainder",
    "MonthOf", "MonthName", "NetPresentValue", "NumberAsText", "CountOccurrences", "PiConstant", "LoanPayment",
    "FindPosition", "TitleCase", "PresentValue", "DegreesToRadians", "RandomFraction", "ReplaceRange",
    "RightChars", "LastWords", "RoundTo", "SecondOf", "SignOf", "Sine", "SquareRoot", "StatusValue",
    "StdDevSample", "StdDevPopulation", "SubstituteAll", "SumValues", "Tangent", "TextAsDate", "TextAsNumber",
    "TextAsTime", "MakeTime", "TimeAsText", "CurrentDate", "TrimBlanks", "TruncateTo", "UpperCase", "WeekOfYear",
    "FiscalWeekOfYear", "WordCount", "YearOf",
    // 106 to 123: never written.
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 124
    "External", "OpenFileNames", "LayoutNames", "LayoutFieldNames", "ValueListNames", "ValueListItems",
    "ScriptNames", "RelationshipNames", "RelationshipInfo", "FieldType", "FieldStyle", "FieldRepetitions",
    "FieldBounds"};

// These opcodes carry a count byte before their operand bytes, so their length can't be known from
// the opcode alone.
bool HasCountedOperand(uint8_t opcode) {
  return opcode == OpPushText || opcode == OpPushField || opcode == OpPushFieldKey;
}

// The shortest decimal that reads back as the same double.
std::string ShortestDecimal(double value) {
  char text[40];
  // Seventeen digits are enough for any double, so the loop ends with an exact form. 0.1 is done
  // at 15 digits, while one third needs 16. A not-a-number equals nothing, itself included, and
  // simply runs through all three passes.
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// A byte such as 0x0A comes out as \x0A, which keeps line breaks and non-ASCII bytes from
// disturbing a one-line dump.
std::string QuotedText(const uint8_t* bytes, size_t length) {
  std::string out = "\"";
  for (size_t i = 0; i < length; ++i) {
    uint8_t c = bytes[i];
    if (c == '"') {
      out += "\"\"";
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    }
  }
  return out + "\"";
}

// Starts at 1 to leave out the length byte: the key 02 01 AB gives "01AB".
std::string HexKey(const uint8_t* key) {
  std::string out;
  char digits[4];
  for (int i = 1; i <= key[0]; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", key[i]);
    out += digits;
  }
  return out;
}

std::string DumpInstruction(const CalcInstruction& instruction, CalcFieldNamer namer, void* context) {
  switch (instruction.opcode) {
    case OpPushText:
      return QuotedText(instruction.operand, instruction.operandLength);
    case OpPushNumber:
      return ShortestDecimal(CalcInstructionNumber(instruction));
    case OpPushField:
    case OpPushFieldKey: {
      // Room for the length byte and the 255 bytes it can announce at most.
      uint8_t key[256];
      CalcInstructionKey(instruction, key);
      std::string name = namer ? namer(key, context) : HexKey(key);
      return (instruction.opcode == OpPushField ? "field:" : "fieldkey:") + name;
    }
    case OpPushByte:
      return "byte:" + std::to_string(instruction.operand[0]);
    default: {
      const char* name = CalcOpcodeName(instruction.opcode);
      // Opcodes without a name still dump, by number: 11 gives "op:11", and the walk goes on one
      // byte further.
      return name ? std::string(name) : "op:" + std::to_string(instruction.opcode);
    }
  }
}

}  // namespace

// Two ranges, because 106 to 123 lie between the function opcodes but are never written.
bool IsCalcFunctionOpcode(uint8_t opcode) {
  return (opcode >= kFirstFunctionOpcode && opcode <= FnYearOf) ||
         (opcode >= FnExternal && opcode <= kLastFunctionOpcode);
}

// The name table is also the list of valid opcodes, so giving an entry a name makes its opcode
// count as written.
bool IsWrittenCalcOpcode(uint8_t opcode) { return CalcOpcodeName(opcode) != nullptr; }

const char* CalcOpcodeName(uint8_t opcode) {
  return opcode <= kLastFunctionOpcode ? kOpcodeNames[opcode] : nullptr;
}

double CalcInvalidValue() {
  static const double invalid = XFp::Nan(kInvalidNanCode);
  return invalid;
}

// The code must be compared as well, since other not-a-numbers are not the invalid value.
bool IsCalcInvalid(double value) { return std::isnan(value) && XFp::NanCode(value) == kInvalidNanCode; }

size_t CalcInstructionLength(const uint8_t* code, size_t length, size_t position) {
  if (position >= length) return 0;
  uint8_t opcode = code[position];
  // When the count byte itself is cut off, the answer is still 2, one more than the single byte
  // left, so ReadCalcInstruction sees the instruction as truncated.
  if (HasCountedOperand(opcode)) return position + 1 < length ? 2 + size_t(code[position + 1]) : 2;
  if (opcode == OpPushNumber) return 1 + kCalcNumberBytes;
  if (opcode == OpPushByte) return 2;
  return 1;
}

bool ReadCalcInstruction(const uint8_t* code, size_t length, size_t position, CalcInstruction* out) {
  size_t size = CalcInstructionLength(code, length, position);
  // Zero is tested first: it means position is at or past the end, where the subtraction would
  // wrap around. On failure the output is left untouched.
  if (size == 0 || size > length - position) return false;
  out->opcode = code[position];
  out->position = position;
  out->length = size;
  out->operand = nullptr;
  out->operandLength = 0;
  if (HasCountedOperand(out->opcode)) {
    // Points into the caller's code rather than copying, so the instruction is usable only while
    // those bytes stay in place.
    out->operand = code + position + 2;
    out->operandLength = code[position + 1];
  } else if (size > 1) {
    out->operand = code + position + 1;
    out->operandLength = uint8_t(size - 1);
  }
  return true;
}

double CalcInstructionNumber(const CalcInstruction& instruction) {
  uint8_t bytes[kCalcNumberBytes];
  // The stored bytes run from most to least significant; reversing them gives the order of a
  // little-endian host. 1.0 is stored as 3F F0 and six zero bytes.
  for (size_t i = 0; i < kCalcNumberBytes; ++i) bytes[i] = instruction.operand[kCalcNumberBytes - 1 - i];
  double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

void CalcInstructionKey(const CalcInstruction& instruction, uint8_t* key) {
  key[0] = instruction.operandLength;
  std::memcpy(key + 1, instruction.operand, instruction.operandLength);
}

void WriteCalcOpcode(std::vector<uint8_t>& code, uint8_t opcode) { code.push_back(opcode); }

bool WriteCalcPushText(std::vector<uint8_t>& code, const uint8_t* text, size_t length) {
  // The count has to fit one byte. Checking before the first push leaves the code unchanged on
  // failure.
  if (length > 255) return false;
  code.push_back(OpPushText);
  code.push_back(uint8_t(length));
  code.insert(code.end(), text, text + length);
  return true;
}

void WriteCalcPushNumber(std::vector<uint8_t>& code, double value) {
  uint8_t bytes[kCalcNumberBytes];
  std::memcpy(bytes, &value, sizeof value);
  code.push_back(OpPushNumber);
  for (size_t i = 0; i < kCalcNumberBytes; ++i) code.push_back(bytes[kCalcNumberBytes - 1 - i]);
}

bool WriteCalcPushField(std::vector<uint8_t>& code, const uint8_t* key, bool wholeField) {
  if (key[0] == 0) return false;
  code.push_back(wholeField ? OpPushFieldKey : OpPushField);
  // The key's own length byte doubles as the instruction's count, so a key of 3 bytes adds 4 here,
  // 5 with the opcode.
  code.insert(code.end(), key, key + 1 + key[0]);
  return true;
}

void WriteCalcPushByte(std::vector<uint8_t>& code, uint8_t value) {
  code.push_back(OpPushByte);
  code.push_back(value);
}

CalcByteCode NewCalcByteCode(const std::vector<uint8_t>& code) {
  XHandle handle = _XNewHandle(XSize(code.size()));
  // Empty code gives a handle of size zero, with nothing to copy.
  if (handle != nullptr && !code.empty()) std::memcpy(*handle, code.data(), code.size());
  return handle;
}

std::vector<uint8_t> CalcByteCodeBytes(CalcByteCode code) {
  if (code == nullptr) return {};
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*code);
  // The code has no terminator or stored count; the handle's size is its only length.
  return std::vector<uint8_t>(bytes, bytes + XGetHandleSize(code));
}

std::string DumpCalcByteCode(const uint8_t* code, size_t length, CalcFieldNamer namer, void* context) {
  std::string out;
  size_t position = 0;
  CalcInstruction instruction;
  while (position < length) {
    // The blank goes in before decoding, so it also separates the closing word: 09 05 06 00 gives
    // "byte:5 truncated", since opcode 6 needs nine bytes and only two remain.
    if (!out.empty()) out += ' ';
    if (!ReadCalcInstruction(code, length, position, &instruction)) return out + "truncated";
    out += DumpInstruction(instruction, namer, context);
    position += instruction.length;
  }
  return out;
}

std::string DumpCalcByteCode(const std::vector<uint8_t>& code, CalcFieldNamer namer, void* context) {
  return DumpCalcByteCode(code.data(), code.size(), namer, context);
}

}  // namespace tabulo::core
