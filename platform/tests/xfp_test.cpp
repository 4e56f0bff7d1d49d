// Tests of the core library's floating point: decimal text and records in
// every rounding direction (expected values from Python's decimal module,
// generated at build time), rounding to integers and the numeric helpers.
#include "core/xfp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "expected_decimal_cases.h"

namespace {

// Sets a rounding direction for one test and restores the previous one.
class RoundingDirection {
 public:
  // The initializer reads the old direction before the body changes it, so the order matters.
  explicit RoundingDirection(int16_t direction) : fSaved(XFp::GetRound()) {
    EXPECT_EQ(0, XFp::FESetRound(direction));
  }
  // Runs even when an ASSERT leaves the test early. The direction outlives the test, and a changed
  // one would alter the results of later tests.
  ~RoundingDirection() { XFp::FESetRound(fSaved); }

 private:
  int16_t fSaved;
};

// The first byte holds the length and the characters follow without a terminator, so the length
// must be passed on.
std::string Text(const unsigned char* pascal) {
  return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

std::string Digits(const XDecimal& decimal) {
  return std::string(reinterpret_cast<const char*>(decimal.sig.text), decimal.sig.length);
}

// Comparing bits tells 0.0 from -0.0 and lets a not-a-number equal itself, neither of which ==
// does. Copying with memcpy avoids reading a double through a pointer of another type.
uint64_t Bits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(XFpDecimal, FixedTextMatchesPythonInEveryDirection) {
  for (const FixedCase& c : kFixedCases) {
    // Lives for one pass of the loop, so each case starts from the direction that was set before
    // the test.
    RoundingDirection direction(static_cast<int16_t>(c.direction));
    unsigned char text[256];
    XFp::Num2Str(XDecForm{kXFixedDecimal, static_cast<int16_t>(c.places)}, c.value, text);
    EXPECT_EQ(c.text, Text(text)) << c.value << " places " << c.places << " direction " << c.direction;
  }
}

TEST(XFpDecimal, FloatRecordsMatchPythonInEveryDirection) {
  for (const FloatCase& c : kFloatCases) {
    RoundingDirection direction(static_cast<int16_t>(c.direction));
    XDecimal decimal;
    XFp::Num2Dec(XDecForm{kXFloatDecimal, static_cast<int16_t>(c.digits)}, c.value, &decimal);
    EXPECT_EQ(c.sig, Digits(decimal)) << c.value << " digits " << c.digits << " direction " << c.direction;
    EXPECT_EQ(c.exponent, decimal.exp) << c.value << " digits " << c.digits;
    EXPECT_EQ(c.sign, decimal.sgn) << c.value;
  }
}

TEST(XFpDecimal, TextReadsAsPythonReadsIt) {
  for (const TextCase& c : kTextCases) {
    EXPECT_EQ(Bits(c.value), Bits(XFp::Str2Num(c.text))) << c.text;
    unsigned char pascal[256];
    // The same text goes through the Pascal overload too. Its length must fit one byte, so the
    // table's texts may have at most 255 characters.
    pascal[0] = static_cast<unsigned char>(std::strlen(c.text));
    std::memcpy(pascal + 1, c.text, pascal[0]);
    EXPECT_EQ(Bits(c.value), Bits(XFp::Str2Num(pascal))) << c.text;
  }
}

TEST(XFpDecimal, TextWithoutANumberIsNotANumber) {
  // None of these has a digit before an exponent, and "e5" has only the exponent.
  for (const char* text : {"", "abc", "-", ".", "e5"}) {
    double value = XFp::Str2Num(text);
    EXPECT_TRUE(std::isnan(value)) << text;
    EXPECT_EQ(17, XFp::NanCode(value)) << text;
  }
}

TEST(XFpDecimal, SeventeenDigitsRoundTripExactly) {
  double value = 0.1;
  for (int i = 0; i < 2000; ++i) {
    value = value * 1.37 + 1e-3 * i;
    // Growing by 1.37 a pass takes the value past 1e250 after some 1,800 passes. It then drops to
    // about 1e-247, so a very small number is tried as well.
    if (value > 1e250) value = 1e-250 * i;
    for (double signedValue : {value, -value}) {
      XDecimal decimal;
      XFp::Num2Dec(XDecForm{kXFloatDecimal, 17}, signedValue, &decimal);
      ASSERT_EQ(Bits(signedValue), Bits(XFp::Dec2Num(decimal))) << signedValue;
    }
  }
}

TEST(XFpDecimal, MarkersForZeroNotANumberAndInfinity) {
  XDecimal decimal;
  XFp::Num2Dec(XDecForm{kXFloatDecimal, 15}, 0.0, &decimal);
  EXPECT_EQ("0", Digits(decimal));
  EXPECT_EQ(0, Bits(XFp::Dec2Num(decimal)));
  XFp::Num2Dec(XDecForm{kXFloatDecimal, 15}, -0.0, &decimal);
  EXPECT_EQ("0", Digits(decimal));
  EXPECT_EQ(1, decimal.sgn);
  // -0.0 compares equal to 0.0, so only the sign bit shows that the sign survived.
  EXPECT_TRUE(std::signbit(XFp::Dec2Num(decimal)));

  XFp::Num2Dec(XDecForm{kXFixedDecimal, 2}, XFp::Nan(255), &decimal);
  EXPECT_EQ('N', Digits(decimal)[0]);
  double nan = XFp::Dec2Num(decimal);
  EXPECT_TRUE(std::isnan(nan));
  // The code travels inside the digit text, which is how it survives the trip through the record.
  EXPECT_EQ(255, XFp::NanCode(nan));

  XFp::Num2Dec(XDecForm{kXFloatDecimal, 15}, -HUGE_VAL, &decimal);
  EXPECT_EQ("I", Digits(decimal));
  EXPECT_EQ(1, decimal.sgn);
  EXPECT_EQ(-HUGE_VAL, XFp::Dec2Num(decimal));

  unsigned char text[256];
  XFp::Num2Str(XDecForm{kXFixedDecimal, 2}, HUGE_VAL, text);
  EXPECT_EQ("INF", Text(text));
  // The code is padded to three digits, 17 becoming 017.
  XFp::Num2Str(XDecForm{kXFixedDecimal, 2}, XFp::Nan(17), text);
  EXPECT_EQ("NAN(017)", Text(text));
}

TEST(XFpDecimal, DecimalRecordReadsDigitsAndExponent) {
  XDecimal decimal{};
  decimal.sgn = 1;
  // The value is the digits times ten to the exponent: 12345 x 10^-3 = 12.345, made negative by
  // sgn 1.
  decimal.exp = -3;
  decimal.sig.length = 5;
  std::memcpy(decimal.sig.text, "12345", 5);
  EXPECT_EQ(-12.345, XFp::Dec2Num(decimal));
  // 12345 x 10^400 is far above the largest double, about 1.8 x 10^308, and becomes infinity; with
  // -400 it falls below the smallest and becomes zero.
  decimal.exp = 400;
  decimal.sgn = 0;
  EXPECT_EQ(HUGE_VAL, XFp::Dec2Num(decimal));
  decimal.exp = -400;
  EXPECT_EQ(0.0, XFp::Dec2Num(decimal));
}

TEST(XFpDecimal, FloatTextAndOverlongFixedText) {
  unsigned char text[256];
  XFp::Num2Str(XDecForm{kXFloatDecimal, 4}, -1234.5, text);
  EXPECT_EQ("-1.234e+3", Text(text));  // the tie goes to the even digit
  // In the floating form the number counts significant digits, not places after the point, so 3
  // gives 1.23.
  XFp::Num2Str(XDecForm{kXFloatDecimal, 3}, 0.000123456, text);
  EXPECT_EQ("1.23e-4", Text(text));
  // A fixed text that would pass 255 bytes falls back to the floating form.
  XFp::Num2Str(XDecForm{kXFixedDecimal, 2}, 1e300, text);
  EXPECT_EQ(1e300, XFp::Str2Num(text));
  EXPECT_NE(std::string::npos, Text(text).find("e+300"));
}

TEST(XFpRounding, RIntFollowsTheDirection) {
  // 2.5 and 3.5 show that ties go to the even neighbour, 2 and 4. The last value is 2^52 + 1;
  // doubles of that size have no fraction, so each direction must return it unchanged.
  struct Case {
    double value;
    double nearest, upward, downward, towardZero;
  } cases[] = {
      {2.5, 2, 3, 2, 2},    {3.5, 4, 4, 3, 3},     {-2.5, -2, -2, -3, -2}, {2.7, 3, 3, 2, 2},
      {-2.7, -3, -2, -3, -2}, {0.2, 0, 1, 0, 0},   {5.0, 5, 5, 5, 5},      {-0.5, -0.0, -0.0, -1, -0.0},
      {4503599627370497.0, 4503599627370497.0, 4503599627370497.0, 4503599627370497.0, 4503599627370497.0},
  };
  for (const Case& c : cases) {
    // The order follows the direction numbers: 0 nearest, 1 upward, 2 downward, 3 toward zero.
    const double expected[4] = {c.nearest, c.upward, c.downward, c.towardZero};
    for (int16_t direction = 0; direction < 4; ++direction) {
      RoundingDirection set(direction);
      EXPECT_EQ(expected[direction], XFp::RInt(c.value)) << c.value << " direction " << direction;
      // Larger values do not fit 32 bits, and casting them would be undefined.
      if (std::fabs(c.value) < 1e9) {
        EXPECT_EQ(static_cast<int32_t>(expected[direction]), XFp::RIntToL(c.value));
      }
    }
  }
}

TEST(XFpRounding, DirectionIsKeptAndUnknownOnesRefused) {
  RoundingDirection set(XFp::kTowardZero);
  EXPECT_EQ(3, XFp::GetRound());
  EXPECT_NE(0, XFp::FESetRound(4));
  EXPECT_EQ(3, XFp::GetRound());
  EXPECT_EQ(-2, XFp::RIntToL(-2.7));
}

TEST(XFpRounding, RIntToLSaturates) {
  EXPECT_EQ(INT32_MAX, XFp::RIntToL(1e12));
  EXPECT_EQ(INT32_MIN, XFp::RIntToL(-1e12));
  // Not-a-number gives the same result as a large negative value, so the result alone cannot tell
  // them apart.
  EXPECT_EQ(INT32_MIN, XFp::RIntToL(XFp::Nan(1)));
}

TEST(XFpHelpers, CompoundAnnuityAndLog2) {
  EXPECT_NEAR(1.21, XFp::Compound(0.1, 2), 1e-15);
  EXPECT_NEAR(std::pow(1.005, 360), XFp::Compound(0.005, 360), 1e-12);
  EXPECT_EQ(1.0, XFp::Compound(0.07, 0));
  // (1 - 1.1^-2) / 0.1 = (1 - 1/1.21) / 0.1
  EXPECT_NEAR((1 - 1 / 1.21) / 0.1, XFp::Annuity(0.1, 2), 1e-14);
  // At rate 0 the formula would be 0 / 0; the answer is its limit, the number of periods.
  EXPECT_EQ(12.0, XFp::Annuity(0, 12));
  // The base 1 + rate is -1 here, and the result is not-a-number even though (-1)^3 could be
  // computed.
  EXPECT_TRUE(std::isnan(XFp::Compound(-2, 3)));
  EXPECT_EQ(3.0, XFp::Log2(8));
  EXPECT_EQ(-1.0, XFp::Log2(0.5));
}

TEST(XFpHelpers, RandomxIsTheParkMillerMinimalStandard) {
  // The published check of the minimal standard generator: from seed 1 the
  // 10,000th value is 1,043,618,065.
  double seed = 1;
  // From seed 1 the first value is the multiplier itself. It is also stored in the seed, which the
  // next call starts from.
  EXPECT_EQ(16807.0, XFp::Randomx(&seed));
  EXPECT_EQ(16807.0, seed);
  // Counts from 2 because the first value has already been drawn.
  for (int i = 2; i <= 10000; ++i) XFp::Randomx(&seed);
  EXPECT_EQ(1043618065.0, seed);
  double zero = 0;
  EXPECT_NE(0.0, XFp::Randomx(&zero));  // a zero seed would stick at zero
}

}  // namespace
