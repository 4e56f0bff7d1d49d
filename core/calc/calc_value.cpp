// Combining states, the near-zero rule and 15-digit rounding of numbers,
// all through the core library's decimal records so that they agree with
// the text the system shows for a number.
#include "calc_value.h"

#include <cmath>

#include "core/xfp.h"

namespace tabulo::core {
namespace {

constexpr int16_t kSignificantDigits = 15;
constexpr int16_t kLowestExponent = -25;

}  // namespace

CalcState CombineCalcStates(CalcState lower, CalcState upper, bool alwaysEvaluate) {
  if (alwaysEvaluate || lower == CalcState::HasData || upper == CalcState::HasData) return CalcState::HasData;
  if (lower == CalcState::Empty || upper == CalcState::Empty) return CalcState::Empty;
  if (lower == CalcState::Invalid || lower == CalcState::NoRecord || upper == CalcState::Invalid ||
      upper == CalcState::NoRecord) {
    return CalcState::Invalid;
  }
  return lower;
}

bool IsNearZero(double number) {
  if (!std::isfinite(number)) return false;
  XDecimal decimal;
  XFp::Num2Dec(XDecForm{kXFloatDecimal, kSignificantDigits}, number, &decimal);
  return decimal.sig.text[0] == '0' || decimal.exp < kLowestExponent;
}

double RoundToFifteenDigits(double number) {
  if (!std::isfinite(number)) return number;
  XDecimal decimal;
  XFp::Num2Dec(XDecForm{kXFloatDecimal, kSignificantDigits}, number, &decimal);
  return XFp::Dec2Num(decimal);
}

}  // namespace tabulo::core
