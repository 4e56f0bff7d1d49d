// Floating point of the core library: decimal text and decimal records of
// doubles, rounding under a process-wide rounding direction, and a few
// numeric helpers (not-a-number codes, compound interest, annuity, base-2
// logarithm and the Park-Miller random step).
//
// A decimal record holds a sign, an exponent and up to kXSigDigLen digits,
// the value being digits x 10 to the exponent. The digits begin with "0" for
// zero, "N" for not-a-number (followed by four hexadecimal digits of its
// code) and "I" for infinity.
#pragma once
#include <cstdint>

constexpr int kXSigDigLen = 36;

enum XDecStyle : int16_t { kXFloatDecimal = 0, kXFixedDecimal = 1 };

// How to write a number: floating with `digits` significant digits, or fixed
// with `digits` places after the point (negative: round to tens, hundreds...).
struct XDecForm {
  int16_t style;
  int16_t digits;
};

struct XDecimal {
  int8_t sgn;  // 1 for negative
  int8_t unused;
  int16_t exp;
  struct {
    unsigned char length;
    unsigned char text[kXSigDigLen];
  } sig;
};

class XFp {
 public:
  enum RoundDirection : int16_t { kToNearest = 0, kUpward = 1, kDownward = 2, kTowardZero = 3 };

  // Decimal text (leading blanks, sign, digits, point, exponent; "INF", "NAN")
  // to double; text without a number gives the not-a-number of code 17.
  static double Str2Num(const unsigned char* pascalText);
  static double Str2Num(const char* text);
  // Writes x as length-prefixed text (at most 255 bytes) in the current direction.
  static void Num2Str(const XDecForm& form, double x, unsigned char* pascalOut);
  static void Num2Dec(const XDecForm& form, double x, XDecimal* out);
  static double Dec2Num(const XDecimal& decimal);

  static int16_t GetRound();
  static int16_t FESetRound(int16_t direction);  // 0 when set; non-zero for an unknown direction
  static double RInt(double x);                  // integral value in the current direction
  static int32_t RIntToL(double x);              // the same, saturated; not-a-number gives INT32_MIN

  static double Nan(uint8_t code);               // a quiet not-a-number carrying the code
  static uint8_t NanCode(double x);
  static double Compound(double rate, double periods);  // (1 + rate) to the periods
  static double Annuity(double rate, double periods);   // (1 - (1 + rate) to the -periods) / rate
  static double Log2(double x);
  // Advances the seed one Park-Miller step (16807 x seed mod 2^31 - 1) and
  // returns it; a seed outside 1 .. 2^31 - 2 is first brought into it.
  static double Randomx(double* seed);
};
