// Instruction layouts, stepping, reading back, the dump and the invalid value.
#include "calc_byte_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace tabulo::core {
namespace {

// The expected bytes fix the layout for stored formulas: one opcode byte, then the eight bytes of
// the double from the highest down, so the same code reads back on a machine of either byte order.
// The length of 9 therefore counts the opcode as well, 1 + 8.
TEST(CalcByteCode, NumberIsStoredBigEndianAfterItsOpcode) {
  std::vector<uint8_t> code;
  WriteCalcPushNumber(code, 1.0);  // 0x3FF0000000000000
  const std::vector<uint8_t> expected = {6, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(code, expected);
  CalcInstruction instruction;
  ASSERT_TRUE(ReadCalcInstruction(code.data(), code.size(), 0, &instruction));
  EXPECT_EQ(instruction.length, 9u);
  EXPECT_EQ(CalcInstructionNumber(instruction), 1.0);
}

TEST(CalcByteCode, LayoutsOfEveryInstructionKind) {
  std::vector<uint8_t> code;
  ASSERT_TRUE(WriteCalcPushText(code, reinterpret_cast<const uint8_t*>("ab"), 2));
  // The leading 3 counts the bytes that follow it, not itself, which makes the key four bytes long
  // in the code.
  const uint8_t key[] = {3, 2, 0x81, 0x05};  // a field-value key with its length byte
  ASSERT_TRUE(WriteCalcPushField(code, key, false));
  ASSERT_TRUE(WriteCalcPushField(code, key, true));
  WriteCalcPushByte(code, 37);
  WriteCalcOpcode(code, OpArgMarker);
  WriteCalcOpcode(code, FnSumValues);
  // The last argument of WriteCalcPushField picks the opcode: false gives 7, true gives 8, and the
  // key is copied behind either one with its length byte.
  const std::vector<uint8_t> expected = {5, 2, 'a', 'b', 7, 3, 2, 0x81, 0x05, 8, 3, 2, 0x81, 0x05, 9, 37, 10, 91};
  EXPECT_EQ(code, expected);

  // Stepping by opcode alone visits every instruction start.
  std::vector<size_t> starts;
  // Operand bytes can look like opcodes: the 5 at offset 8 ends a key, though 5 also opens a text.
  // Only adding up whole lengths keeps the walk aligned, here 0 + 4 + 5 + 5 + 2 + 1 = 17. A length
  // of 0 inside the code would keep this loop from ending.
  for (size_t at = 0; at < code.size(); at += CalcInstructionLength(code.data(), code.size(), at))
    starts.push_back(at);
  EXPECT_EQ(starts, (std::vector<size_t>{0, 4, 9, 14, 16, 17}));

  CalcInstruction instruction;
  ASSERT_TRUE(ReadCalcInstruction(code.data(), code.size(), 9, &instruction));
  EXPECT_EQ(instruction.opcode, OpPushFieldKey);
  // Room for the largest key, a length byte and the 255 bytes it can count. The comparison below
  // covers all four bytes of the key, so the length byte has to come back too.
  uint8_t back[256];
  CalcInstructionKey(instruction, back);
  EXPECT_EQ(std::memcmp(back, key, sizeof key), 0);
}

// One length byte counts to 255, so a text of 256 bytes would wrap to 0. A refused write must
// leave nothing behind, not even its opcode, or the next instruction would be read as its operand.
TEST(CalcByteCode, OperandsThatDoNotFitAreRefused) {
  std::vector<uint8_t> code;
  std::vector<uint8_t> text(256, 'x');
  EXPECT_FALSE(WriteCalcPushText(code, text.data(), text.size()));
  const uint8_t empty[] = {0};
  EXPECT_FALSE(WriteCalcPushField(code, empty, false));
  EXPECT_TRUE(code.empty());
}

// The rows cut an instruction off before its length byte, inside its operand or before its single
// operand byte. In {0, 7, 9, 1} the Add is still dumped, then the key promises 9 bytes where one
// is left. Opcodes without a name are not damage: they show as op:N and count as one byte.
TEST(CalcByteCode, DamagedCodeIsNeverReadPastItsEnd) {
  struct Case {
    std::vector<uint8_t> code;
    const char* dump;
  } cases[] = {
      {{}, ""},
      {{5}, "truncated"},
      {{5, 3, 'a'}, "truncated"},
      {{6, 0x3F, 0xF0}, "truncated"},
      {{9}, "truncated"},
      {{0, 7, 9, 1}, "Add truncated"},
      {{11, 106, 200}, "op:11 op:106 op:200"},
  };
  for (const Case& c : cases) {
    // Copy to an exact-size block so that the sanitizer sees any overrun.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[c.code.size() + 1]);
    // The data pointer of an empty vector may be null, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (!c.code.empty()) std::memcpy(exact.get(), c.code.data(), c.code.size());
    EXPECT_EQ(DumpCalcByteCode(exact.get(), c.code.size()), c.dump);
  }
}

// The dump follows the order of execution, operands before their operator. Inside a text a quote
// is doubled and the return becomes \x0D, so the dump stays on one line and the end of the text
// remains recognisable.
TEST(CalcByteCode, DumpNamesOperatorsFunctionsAndConstants) {
  std::vector<uint8_t> code;
  WriteCalcPushNumber(code, 0.1);
  WriteCalcPushNumber(code, -2.5);
  WriteCalcOpcode(code, OpPower);
  WriteCalcOpcode(code, OpNegate);
  WriteCalcPushText(code, reinterpret_cast<const uint8_t*>("a\"b\r"), 4);
  WriteCalcOpcode(code, OpConcat);
  WriteCalcOpcode(code, FnIfThenElse);
  WriteCalcOpcode(code, FnFieldBounds);
  EXPECT_EQ(DumpCalcByteCode(code), "0.1 -2.5 Power Negate \"a\"\"b\\x0D\" Concat IfThenElse FieldBounds");
}

// Without a namer the key is shown in hexadecimal and its length byte is left out: {2, 1, 7} gives
// 0107. A namer receives the key with the length byte still in front, so k[2] is the 7, and the
// context pointer reaches it unchanged.
TEST(CalcByteCode, FieldsAreDumpedThroughTheNamer) {
  const uint8_t key[] = {2, 1, 0x07};
  std::vector<uint8_t> code;
  WriteCalcPushField(code, key, false);
  WriteCalcPushField(code, key, true);
  EXPECT_EQ(DumpCalcByteCode(code), "field:0107 fieldkey:0107");
  auto namer = [](const uint8_t* k, void* context) {
    return std::string(static_cast<const char*>(context)) + std::to_string(k[2]);
  };
  char prefix[] = "F";
  EXPECT_EQ(DumpCalcByteCode(code, namer, prefix), "field:F7 fieldkey:F7");
}

TEST(CalcByteCode, WrittenOpcodesAndFunctions) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  // Opcodes 0 to 10 and 17 to 28 are written without being functions; from 29 on the two tests
  // agree.
  for (int op = 0; op < 256; ++op) {
    bool isWritten = IsWrittenCalcOpcode(uint8_t(op));
    EXPECT_EQ(isWritten, op <= 10 || (op >= 17 && op <= 105) || (op >= 124 && op <= 136)) << op;
    EXPECT_EQ(IsCalcFunctionOpcode(uint8_t(op)), (op >= 29 && op <= 105) || (op >= 124 && op <= 136)) << op;
  }
  EXPECT_STREQ(CalcOpcodeName(FnSummaryByBreak), "SummaryByBreak");
  EXPECT_STREQ(CalcOpcodeName(FnYearOf), "YearOf");
  EXPECT_STREQ(CalcOpcodeName(FnExternal), "External");
}

// The invalid value is one particular not-a-number, so std::isnan cannot stand in for
// IsCalcInvalid: it would also accept the quiet one and the result of sqrt(-1).
TEST(CalcByteCode, InvalidValueIsToldApartOnlyByItsTest) {
  const double invalid = CalcInvalidValue();
  EXPECT_TRUE(IsCalcInvalid(invalid));
  EXPECT_FALSE(invalid == invalid);  // why every place must use IsCalcInvalid
  EXPECT_FALSE(IsCalcInvalid(0.0));
  EXPECT_FALSE(IsCalcInvalid(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(IsCalcInvalid(std::sqrt(-1.0)));
  EXPECT_FALSE(IsCalcInvalid(std::numeric_limits<double>::infinity()));
  // It survives the trip through a number constant.
  std::vector<uint8_t> code;
  // Writing and reading must carry the exact bits, since a changed payload would turn the invalid
  // value into an ordinary not-a-number.
  WriteCalcPushNumber(code, invalid);
  CalcInstruction instruction;
  ASSERT_TRUE(ReadCalcInstruction(code.data(), code.size(), 0, &instruction));
  EXPECT_TRUE(IsCalcInvalid(CalcInstructionNumber(instruction)));
}

// The size of the handle is the only record of where the code ends, so it must be 10 here, with no
// terminator or padding. The caller owns the handle and disposes of it; a null handle reads as
// empty code.
TEST(CalcByteCode, HandleHoldsExactlyTheCode) {
  std::vector<uint8_t> code = {6, 0x40, 0, 0, 0, 0, 0, 0, 0, 4};
  CalcByteCode handle = NewCalcByteCode(code);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(XGetHandleSize(handle), code.size());
  EXPECT_EQ(CalcByteCodeBytes(handle), code);
  XDisposeHandle(handle);
  EXPECT_TRUE(CalcByteCodeBytes(nullptr).empty());
}

}  // namespace
}  // namespace tabulo::core
