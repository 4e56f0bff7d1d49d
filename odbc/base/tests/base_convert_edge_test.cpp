// Conversions at their edges: signs and blanks, exponents, the extremes of
// the integer types, exponent form in narrow text, truncation modes and the
// states of each failure.
#include <cstdio>
#include <cstring>
#include <string>

#include "convert_fixture.h"

namespace {

// Pins conversions whose outcome turns on one edge of the value, the type, the mode or the
// direction. Text sources go through fromText, which leaves the zero byte out of the length and by
// default asks for kTruncateWarns and kFetchOdbc3; other sources call BaseConvertNum directly. The
// length option is a width for text targets and a precision for packed and decimal ones. States
// pile up in the fixture until takeState or takeStates collects them, so what one call queued has
// to be taken before the next can be judged alone.
QeStatus fromText(const char* text, InternalType to, void* out, SQLLEN* outLength, SQLLEN lengthOption = 0,
                  int16_t scale = 0, uint16_t mode = kTruncateWarns, uint32_t direction = kFetchOdbc3) {
  return BaseConvertNum(kInternalChar, text, static_cast<SQLLEN>(std::strlen(text)), to, out, outLength,
                        lengthOption, scale, mode, direction);
}

}  // namespace

TEST_F(ConvertTest, SignedTextWithBlanksIntoShortWarnsAndIntoPackedIsExact) {
  int16_t small = 0;
  SQLLEN length = 0;
  EXPECT_EQ(fromText(" -12.50 ", kInternalSShort, &small, &length), kQeSuccess);
  EXPECT_EQ(small, -12);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(takeStates(), std::vector<std::string>{"01S07"});

  unsigned char packed[3] = {0};
  // Precision 5 and scale 2 turn -12.50 into the digits 01250 and the sign nibble D, which fill (5
  // + 2) / 2 = 3 bytes: 01 25 0D. Nothing is lost, so no state may appear.
  EXPECT_EQ(fromText(" -12.50 ", kInternalPacked, packed, &length, 5, 2), kQeSuccess);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(packed[0], 0x01);
  EXPECT_EQ(packed[1], 0x25);
  EXPECT_EQ(packed[2], 0x0D);
  EXPECT_TRUE(takeStates().empty());
}

TEST_F(ConvertTest, ExponentTextIntoUnsignedLong) {
  uint32_t value = 0;
  EXPECT_EQ(fromText("1e3", kInternalULong, &value, nullptr), kQeSuccess);
  EXPECT_EQ(value, 1000u);
  // An exponent of five digits is refused as text that is not a number, 22018, not as a value out
  // of range. The shorter exponent of 1e309 in FloatTargets does reach the range check and gives
  // 22003.
  EXPECT_EQ(fromText("1e12345", kInternalULong, &value, nullptr), kQeFailure);
  EXPECT_EQ(takeState(), "22018");
}

TEST_F(ConvertTest, DoubleIntoNarrowTextUsesExponentForm) {
  double big = 1.5e300;
  char text[16] = {0};
  SQLLEN length = 0;
  // Written out, 1.5e300 needs 301 digits where ten characters are allowed, so the exponent form
  // makes it fit. The integer below gets no such form: its eleven digits fail rather than lose
  // one.
  EXPECT_EQ(BaseConvertNum(kInternalDouble, &big, 8, kInternalChar, text, &length, 10, 0, kTruncateWarns, kFetchOdbc3),
            kQeSuccess);
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "1.5E300");
  int64_t eleven = 12345678901LL;
  EXPECT_EQ(BaseConvertNum(kInternalSBigInt, &eleven, 8, kInternalChar, text, &length, 10, 0, kTruncateWarns,
                           kFetchOdbc3),
            kQeFailure);
  EXPECT_EQ(takeState(), "22003");
}

TEST_F(ConvertTest, UnsignedBigIntEdge) {
  uint64_t value = 0;
  EXPECT_EQ(fromText("18446744073709551615", kInternalUBigInt, &value, nullptr), kQeSuccess);
  EXPECT_EQ(value, 18446744073709551615ULL);
  EXPECT_EQ(fromText("18446744073709551616", kInternalUBigInt, &value, nullptr), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
  int64_t signedValue = 0;
  EXPECT_EQ(fromText("-9223372036854775808", kInternalSBigInt, &signedValue, nullptr), kQeSuccess);
  EXPECT_EQ(signedValue, INT64_MIN);
  // The states of this call and the next are left to collect, so the vector below holds one 22003
  // from each: 2^63 is one past INT64_MAX, and -1 has no unsigned form.
  EXPECT_EQ(fromText("9223372036854775808", kInternalSBigInt, &signedValue, nullptr), kQeFailure);
  EXPECT_EQ(fromText("-1", kInternalUBigInt, &value, nullptr), kQeFailure);
  EXPECT_EQ(takeStates(), (std::vector<std::string>{"22003", "22003"}));
}

TEST_F(ConvertTest, TextThatIsNotANumber) {
  int32_t value = 0;
  // Among the reasons to fail are missing digits, a second point, trailing letters and an exponent
  // without digits. The last entry has too many significant digits, which also counts as
  // unreadable, 22018, and not as out of range.
  const char* bad[] = {"", "   ", "-", "1.2.3", "12a", "e5", "1e", "1e+", "1e12345", "- ", "0x10",
                       "123456789012345678901234567890123456789012345678901234567890123456789012345678901"};
  for (const char* text : bad) {
    EXPECT_EQ(fromText(text, kInternalSLong, &value, nullptr), kQeFailure) << text;
    EXPECT_EQ(takeState(), "22018") << text;
  }
  EXPECT_EQ(fromText("- 7", kInternalSLong, &value, nullptr), kQeSuccess);
  EXPECT_EQ(value, -7);
  EXPECT_EQ(fromText("+.5e1", kInternalSLong, &value, nullptr), kQeSuccess);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(fromText("000000000000000000000000000000000000000000000000000000000000000000000000000000000000042",
                     kInternalSLong, &value, nullptr),
            kQeSuccess);
  EXPECT_EQ(value, 42);
}

TEST_F(ConvertTest, BitSourceAndTarget) {
  unsigned char bit = 2;
  int32_t value = 0;
  // A bit source holding 2 is itself invalid, hence 22018. The text 2 further down is a good
  // number that the bit target cannot hold, and gives 22003.
  EXPECT_EQ(BaseConvertNum(kInternalBit, &bit, 1, kInternalSLong, &value, nullptr, 0, 0, 1, kFetchOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22018");
  double half = 0.5;
  EXPECT_EQ(BaseConvertNum(kInternalDouble, &half, 8, kInternalBit, &bit, nullptr, 0, 0, 1, kParamOdbc3), kQeSuccess);
  EXPECT_EQ(bit, 0);
  EXPECT_EQ(takeState(), "01S07");  // a bit always counts the dropped fraction
  double minus = -0.5;
  // Dropping the fraction would leave 0, which fits a bit, but the minus sign is enough to put the
  // value out of range.
  EXPECT_EQ(BaseConvertNum(kInternalDouble, &minus, 8, kInternalBit, &bit, nullptr, 0, 0, 1, kParamOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
  EXPECT_EQ(fromText("2", kInternalBit, &bit, nullptr), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
}

TEST_F(ConvertTest, FloatSourceFractionCountsOnlyTowardsTheApplicationOrUnderOdbc2) {
  double value = 7.75;
  int32_t out = 0;
  // With kParamOdbc3 a double loses its fraction unannounced: 7.75 gives 7 and no state. The same
  // call with kParamOdbc2 queues 01S07, so the direction alone decides.
  EXPECT_EQ(BaseConvertNum(kInternalDouble, &value, 8, kInternalSLong, &out, nullptr, 0, 0, 1, kParamOdbc3), kQeSuccess);
  EXPECT_EQ(out, 7);
  EXPECT_TRUE(takeStates().empty());
  EXPECT_EQ(BaseConvertNum(kInternalDouble, &value, 8, kInternalSLong, &out, nullptr, 0, 0, 1, kParamOdbc2), kQeSuccess);
  EXPECT_EQ(takeState(), "01S07");
  double huge = 4294967296.0;
  uint32_t unsignedOut = 0;
  EXPECT_EQ(BaseConvertNum(kInternalDouble, &huge, 8, kInternalULong, &unsignedOut, nullptr, 0, 0, 1, kFetchOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
}

TEST_F(ConvertTest, TruncationModes) {
  int32_t out = 0;
  // The same loss of .5 has four outcomes. Silent mode queues nothing; under kTruncateWarnsOrFails
  // the direction chooses between a warning for kFetchOdbc2, a failure with 22003 for kFetchOdbc3
  // and one with 22001 for kParamOdbc3.
  EXPECT_EQ(fromText("1.5", kInternalSLong, &out, nullptr, 0, 0, kTruncateSilently), kQeSuccess);
  EXPECT_TRUE(takeStates().empty());
  EXPECT_EQ(fromText("1.5", kInternalSLong, &out, nullptr, 0, 0, kTruncateWarnsOrFails, kFetchOdbc2), kQeSuccess);
  EXPECT_EQ(takeState(), "01S07");
  EXPECT_EQ(fromText("1.5", kInternalSLong, &out, nullptr, 0, 0, kTruncateWarnsOrFails, kFetchOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
  EXPECT_EQ(fromText("1.5", kInternalSLong, &out, nullptr, 0, 0, kTruncateWarnsOrFails, kParamOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22001");
}

TEST_F(ConvertTest, TextFromTheApplicationOverflowsWith22001UnderOdbc3) {
  int8_t tiny = 0;
  // 300 is past the 127 of an int8_t. The state is 22001 for a text source with kParamOdbc3;
  // changing either one, to kParamOdbc2 or to an integer source, gives 22003.
  EXPECT_EQ(fromText("300", kInternalSTinyInt, &tiny, nullptr, 0, 0, 1, kParamOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22001");
  EXPECT_EQ(fromText("300", kInternalSTinyInt, &tiny, nullptr, 0, 0, 1, kParamOdbc2), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
  int32_t wide = 300;
  EXPECT_EQ(BaseConvertNum(kInternalSLong, &wide, 4, kInternalSTinyInt, &tiny, nullptr, 0, 0, 1, kParamOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
}

TEST_F(ConvertTest, CutTextReportsTheFullLengthInSilentMode) {
  char text[8];
  SQLLEN length = 0;
  // Four of seven characters fit. Silent mode reports the 7 that the whole text needs, so length
  // cannot be used to read the buffer and the comparison takes a fixed count. With kTruncateWarns
  // the length is the 4 kept.
  EXPECT_EQ(fromText("3.14159", kInternalChar, text, &length, 4, 0, kTruncateSilently), kQeSuccess);
  EXPECT_EQ(std::string(text, 4), "3.14");
  EXPECT_EQ(length, 7);
  EXPECT_EQ(fromText("3.14159", kInternalChar, text, &length, 4, 0, kTruncateWarns), kQeSuccess);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(takeState(), "01S07");
  // Digits before the point may not be cut: two characters would turn -31 into -3, so the call
  // fails even in the mode that merely warns about a lost fraction.
  EXPECT_EQ(fromText("-31", kInternalChar, text, &length, 2, 0, kTruncateWarns, kParamOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22001");
  EXPECT_EQ(fromText("-31", kInternalChar, text, &length, 2, 0, kTruncateWarns, kFetchOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
  EXPECT_EQ(fromText("0.000", kInternalChar, text, &length, 4), kQeSuccess);
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "0");
}

TEST_F(ConvertTest, ExactTextIsPaddedToTheScale) {
  int32_t value = 12;
  char text[16];
  SQLLEN length = 0;
  EXPECT_EQ(BaseConvertNum(kInternalSLong, &value, 4, kInternalChar, text, &length, 10, 3, 1, kFetchOdbc3), kQeSuccess);
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "12.000");
}

TEST_F(ConvertTest, DecimalNumberTarget) {
  BaseDecimalNumber number{};
  SQLLEN length = 0;
  // Zeros at both ends are stripped, leaving 1234, and the exponent counts the digits before the
  // point: 0.1234 times 10^2 is 12.34. The sign is kept in the flags, not in the digits.
  EXPECT_EQ(fromText("-0012.3400", kInternalDecimal, &number, &length, 10, 2), kQeSuccess);
  EXPECT_EQ(length, 12);
  EXPECT_EQ(number.exponent, 2);
  EXPECT_EQ(std::string(number.digits, number.digitCount), "1234");
  EXPECT_EQ(number.flags & kDecimalNegative, kDecimalNegative);
  EXPECT_EQ(fromText("123.456", kInternalDecimal, &number, &length, 5, 1), kQeSuccess);
  EXPECT_EQ(std::string(number.digits, number.digitCount), "1234");
  EXPECT_EQ(takeState(), "01S07");  // text source: the cut counts
  // The structure is input too, since its flags can change the conversion as the last case here
  // shows, so it is cleared before reuse.
  number = BaseDecimalNumber{};
  EXPECT_EQ(fromText("1234", kInternalDecimal, &number, &length, 3, 0), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
  number = BaseDecimalNumber{};
  EXPECT_EQ(fromText("1200", kInternalDecimal, &number, &length, 4, -2), kQeSuccess);
  number = BaseDecimalNumber{};
  // Scale -2 makes the hundreds the last place kept: 1200.5 becomes the digits 12 with exponent 4,
  // and the lost .5 is a warning. In 1210 below, the 10 belongs to the whole number, so losing it
  // is a failure.
  EXPECT_EQ(fromText("1200.5", kInternalDecimal, &number, &length, 4, -2), kQeSuccess);
  EXPECT_EQ(std::string(number.digits, number.digitCount), "12");
  EXPECT_EQ(number.exponent, 4);
  EXPECT_EQ(takeState(), "01S07");
  number = BaseDecimalNumber{};
  EXPECT_EQ(fromText("1210", kInternalDecimal, &number, &length, 4, -2), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
  number = BaseDecimalNumber{};
  number.flags = kDecimalFromFloat;  // a floating target takes every digit as it is
  EXPECT_EQ(fromText("123456.789", kInternalDecimal, &number, &length, 2, 0), kQeSuccess);
  EXPECT_EQ(std::string(number.digits, number.digitCount), "123456789");
}

TEST_F(ConvertTest, PackedSourceAndEvenPrecision) {
  const unsigned char packed[] = {0x00, 0x12, 0x34, 0x5C};  // precision 6 or 7: 0012345+
  char text[16];
  SQLLEN length = 0;
  EXPECT_EQ(BaseConvertNum(kInternalPacked, packed, 4, kInternalChar, text, &length, 16, 2, 1, kFetchOdbc3), kQeSuccess);
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "123.45");
  unsigned char out[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  // An even precision leaves one digit nibble spare: -9.5 at precision 4 and scale 1 is 00 09 5D.
  // The 0xFF filling shows that the leading zero byte is really written.
  EXPECT_EQ(fromText("-9.5", kInternalPacked, out, &length, 4, 1), kQeSuccess);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(out[0], 0x00);
  EXPECT_EQ(out[1], 0x09);
  EXPECT_EQ(out[2], 0x5D);
  // At scale 2 this is 123.40, five digits. The spare nibble could take the fifth, yet the
  // precision of 4 is the limit.
  EXPECT_EQ(fromText("123.4", kInternalPacked, out, &length, 4, 2), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
  const unsigned char damaged[] = {0x1A, 0x2C};
  EXPECT_EQ(BaseConvertNum(kInternalPacked, damaged, 2, kInternalChar, text, &length, 16, 0, 1, kFetchOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "22018");
}

TEST_F(ConvertTest, FloatTargets) {
  float single = 0;
  EXPECT_EQ(fromText("3.5e38", kInternalFloat, &single, nullptr), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
  double value = 0;
  EXPECT_EQ(fromText("1e309", kInternalDouble, &value, nullptr), kQeFailure);
  EXPECT_EQ(takeState(), "22003");
  EXPECT_EQ(fromText("1e-306", kInternalDouble, &value, nullptr), kQeSuccess);
  EXPECT_EQ(value, 1e-306);
  // A float cannot hold all nine digits and takes the nearest value, 123456792; such rounding is
  // still a success.
  EXPECT_EQ(fromText("123456789", kInternalFloat, &single, nullptr), kQeSuccess);
  EXPECT_EQ(single, 123456789.0f);
}

TEST_F(ConvertTest, UnsupportedPairs) {
  unsigned char bytes[2] = {1, 2};
  int32_t out = 0;
  EXPECT_EQ(BaseConvertNum(kInternalBinary, bytes, 2, kInternalSLong, &out, nullptr, 0, 0, 1, kFetchOdbc3), kQeFailure);
  EXPECT_EQ(takeState(), "07006");
}

// Whole numbers from a double go straight into number targets; each gives
// what the same number's text gives through the decimal digits: the value,
// its length, or the same failure at the target's range.
TEST_F(ConvertTest, WholeDoublesGiveWhatTheirTextGives) {
  const double values[] = {0.0, -0.0, 1, -1, 127, 128, -128, -129, 255, 256, 32767, 32768, -32769, 65535, 65536,
                           2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0, 4294967295.0, 4294967296.0,
                           999999999999999.0, -999999999999999.0, 1e15};
  const InternalType targets[] = {kInternalBit, kInternalSTinyInt, kInternalUTinyInt, kInternalSShort,
                                  kInternalUShort, kInternalSLong, kInternalULong, kInternalSBigInt, kInternalDouble};
  for (double value : values) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    for (InternalType target : targets) {
      // Both buffers start as zeros and are compared over all eight bytes, so a stray write past a
      // narrow target shows up if one path alone makes it. For a double, the two must agree even
      // on the sign of zero.
      unsigned char direct[8] = {0};
      unsigned char viaText[8] = {0};
      SQLLEN directLength = -7;
      SQLLEN textLength = -7;
      QeStatus directStatus =
          BaseConvertNum(kInternalDouble, &value, 8, target, direct, &directLength, 0, 0, kTruncateWarns, kFetchOdbc3);
      // Taken before the text conversion runs, because both queue into the same list.
      std::vector<std::string> directStates = takeStates();
      QeStatus textStatus = fromText(text, target, viaText, &textLength);
      std::string label = std::string(text) + " into type " + std::to_string(target);
      EXPECT_EQ(directStatus, textStatus) << label;
      EXPECT_EQ(directStates, takeStates()) << label;
      EXPECT_EQ(directLength, textLength) << label;
      EXPECT_EQ(std::memcmp(direct, viaText, sizeof direct), 0) << label;
    }
  }
  // 32-bit integers into a double are exact.
  int32_t lowest = INT32_MIN;
  double converted = 1;
  ASSERT_EQ(BaseConvertNum(kInternalSLong, &lowest, 4, kInternalDouble, &converted, nullptr, 0, 0, kTruncateWarns,
                           kFetchOdbc3),
            kQeSuccess);
  EXPECT_EQ(converted, -2147483648.0);
}
