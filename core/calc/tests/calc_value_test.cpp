// Values of the evaluator: 15-digit rounding, the near-zero rule, number
// texts and equality of numbers against a table that Python's float and
// decimal arithmetic wrote (testdata/make_near_zero_cases.py), and the
// combination of states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "calc_number_text.h"
#include "calc_test_source.h"
#include "calc_value.h"
#include "value_text_cases.h"

namespace tabulo::core {
namespace {

// Python's float.hex form ("-0x1.8p-3", "0x0.0p+0", "inf"); C libraries differ on
// reading it, so it is read here.
double ReadHexDouble(const std::string& text) {
  // Collects the digits as one integer and counts four bits for each digit after the point, then
  // scales once. For "-0x1.8p-3" the mantissa is 1 * 16 + 8 = 24, the shift 4 and the exponent -3,
  // so 24 * 2^-7 = 0.1875 is negated at the end.
  size_t at = 0;
  bool negative = text[at] == '-';
  if (negative) ++at;
  // Infinity has neither the "0x" prefix nor an exponent, so it must be handled before both are
  // expected.
  if (text.compare(at, 3, "inf") == 0) return negative ? -HUGE_VAL : HUGE_VAL;
  at += 2;  // "0x"
  double mantissa = 0;
  int shift = 0;
  bool fraction = false;
  for (; at < text.size() && text[at] != 'p'; ++at) {
    if (text[at] == '.') {
      fraction = true;
      continue;
    }
    int digit = std::isdigit(static_cast<unsigned char>(text[at])) ? text[at] - '0' : text[at] - 'a' + 10;
    // Python writes at most 14 significant hex digits, a leading 1 and 13 more, so the integer
    // fits the 53 bits of a double and nothing is rounded.
    mantissa = mantissa * 16 + digit;
    if (fraction) shift += 4;
  }
  int exponent = std::stoi(text.substr(at + 1));
  double value = std::ldexp(mantissa, exponent - shift);
  // Negating last also preserves the sign of zero, which the bitwise comparison in the rounding
  // test would notice.
  return negative ? -value : value;
}

std::vector<std::string> CaseLines(const char* kind) {
  std::ifstream in(std::string(TABULO_TEST_DATA_DIR) + "/near_zero_cases.txt");
  // Together with the check for an empty list below, this makes a missing file or kind fail the
  // test; otherwise the callers' loops would pass without checking a case.
  EXPECT_TRUE(in.good());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Callers include the trailing blank in the kind, so that a longer word with the same
    // beginning is not picked up.
    if (line.rfind(kind, 0) == 0) lines.push_back(line);
  }
  EXPECT_FALSE(lines.empty());
  return lines;
}

std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

uint64_t Bits(double value) {
  uint64_t bits;
  // Comparing bits is stricter than ==, which treats 0.0 and -0.0 as equal.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(CalcValue, RoundingNearZeroAndTextAgreeWithPythonDecimal) {
  const TFileFormatRec format = tabulo::testing::UsFormat();
  for (const std::string& line : CaseLines("value ")) {
    std::istringstream in(line);
    std::string kind, value, rounded, expectedText;
    int nearZero = 0;
    in >> kind >> value >> rounded >> nearZero >> expectedText;
    const double x = ReadHexDouble(value);
    // Adds the table line to a failure message, since the loop runs through many cases in one
    // test.
    SCOPED_TRACE(line);
    EXPECT_EQ(Bits(RoundToFifteenDigits(x)), Bits(ReadHexDouble(rounded)));
    EXPECT_EQ(IsNearZero(x), nearZero != 0);
    uint8_t text[256];
    NumberToText(&format, x, text);
    EXPECT_EQ(Text(text), expectedText);
  }
}

TEST(CalcValue, EqualityOfConstantsAgreesWithPythonDecimal) {
  testing::TestFieldSource fields;
  for (const std::string& line : CaseLines("equal ")) {
    std::istringstream in(line);
    std::string kind, a, b;
    int equal = 0;
    in >> kind >> a >> b >> equal;
    SCOPED_TRACE(line);
    std::vector<uint8_t> code;
    WriteCalcPushNumber(code, ReadHexDouble(a));
    WriteCalcPushNumber(code, ReadHexDouble(b));
    // Copied while the code holds just the two numbers, so both operators are tested on identical
    // operands and must give opposite answers.
    std::vector<uint8_t> notEqual = code;
    WriteCalcOpcode(code, OpEqual);
    WriteCalcOpcode(notEqual, OpNotEqual);
    EXPECT_EQ(fields.Evaluate(code).text, equal ? "1" : "0");
    EXPECT_EQ(fields.Evaluate(notEqual).text, equal ? "0" : "1");
  }
}

TEST(CalcValue, TheInvalidValueIsNeverNearZeroAndShowsAsQuestionMark) {
  const TFileFormatRec format = tabulo::testing::UsFormat();
  const double invalid = CalcInvalidValue();
  EXPECT_FALSE(IsNearZero(invalid));
  EXPECT_TRUE(IsCalcInvalid(RoundToFifteenDigits(invalid)));
  uint8_t text[256];
  NumberToText(&format, invalid, text);
  EXPECT_EQ(Text(text), "?");
  FormatCalcNumber(CalcDataType::Date, &format, invalid, text);
  EXPECT_EQ(Text(text), "?");
  // This number is finite, unlike the invalid value above, but too large to be shown as a time.
  FormatCalcNumber(CalcDataType::Time, &format, 1e12, text);
  EXPECT_EQ(Text(text), "?");
}

TEST(CalcValue, NumberTextUsesTheDocumentsDecimalSeparator) {
  TFileFormatRec format = tabulo::testing::UsFormat();
  format.decimalSeparator = ',';
  uint8_t text[256];
  NumberToText(&format, -1234.5, text);
  // The thousands get no separator, and the next case shows that a zero before the decimal
  // separator is left out.
  EXPECT_EQ(Text(text), "-1234,5");
  NumberToText(&format, 0.25, text);
  EXPECT_EQ(Text(text), ",25");
}

TEST(CalcValue, StatesCombineAsDataThenEmptyThenInvalid) {
  using S = CalcState;
  // Data outranks the other states it meets here, empty outranks invalid and constant, and a
  // missing record comes out as invalid. With always set, even two empty or two invalid operands
  // count as data.
  struct Case {
    S lower, upper;
    bool always;
    S expected;
  } cases[] = {
      {S::Constant, S::Constant, false, S::Constant}, {S::Constant, S::HasData, false, S::HasData},
      {S::Empty, S::HasData, false, S::HasData},      {S::Empty, S::Constant, false, S::Empty},
      {S::Constant, S::Empty, false, S::Empty},       {S::Invalid, S::Empty, false, S::Empty},
      {S::Invalid, S::Constant, false, S::Invalid},   {S::Constant, S::NoRecord, false, S::Invalid},
      {S::NoRecord, S::Constant, false, S::Invalid},  {S::Empty, S::Empty, true, S::HasData},
      {S::Invalid, S::Invalid, true, S::HasData},     {S::ArgMarker, S::Constant, false, S::ArgMarker},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineCalcStates(c.lower, c.upper, c.always), c.expected)
        << int(c.lower) << " " << int(c.upper) << " " << c.always;
  }
}

TEST(CalcValue, TextReadsAsNumberDateAndTime) {
  const TFileFormatRec format = tabulo::testing::UsFormat();
  uint8_t text[256];
  // Starts at a value that no case expects, so the 0 checked after "abc" must have been written by
  // the failing call.
  double number = -1;
  _CtoPstr("1,234.5", text);
  EXPECT_TRUE(TextToCalcNumber(text, &number, &format));
  EXPECT_EQ(number, 1234.5);
  _CtoPstr("abc", text);
  EXPECT_FALSE(TextToCalcNumber(text, &number, &format));
  EXPECT_EQ(number, 0);
  int32_t days = 0;
  _CtoPstr("1/1/2000", text);
  EXPECT_TRUE(TextToCalcDate(text, &days, &format));
  EXPECT_EQ(days, 730120);  // Python: date(2000, 1, 1).toordinal()
  // Month and day are both out of range; only the refusal is checked, not what is left in days.
  _CtoPstr("13/45/2000", text);
  EXPECT_FALSE(TextToCalcDate(text, &days, &format));
  int32_t seconds = 0;
  _CtoPstr("1:02:03", text);
  EXPECT_TRUE(TextToCalcTime(text, &seconds, &format));
  // 1 * 3600 + 2 * 60 + 3 seconds.
  EXPECT_EQ(seconds, 3723);
}

}  // namespace
}  // namespace tabulo::core
