// Number functions of formulas: the library's mathematics, sign, random
// fraction, remainder, rounding and truncation to decimal places, and the
// financial functions over compound interest and annuities. Also the
// helpers every family of built-in functions shares (calc_builtins.h).
//
// Rounding goes through the core library's fixed-point decimal writer
// under a rounding direction set for the call, after the value is moved
// away from zero by 1E-16 of its binary mantissa: so 2.675, held as
// 2.67499999999999982..., still rounds to 2.68 as its decimal text says.
#include <cmath>
#include <cstring>
#include <ctime>

#include "calc_builtins.h"
#include "calc_environment.h"
#include "core/xfp.h"

namespace tabulo::core {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLog10Of2 = 0.3010299956639812;
constexpr double kRandomScale = 4.656612875245797E-10;  // 1 / 2147483647
constexpr int kMostPlaces = 15;

// 1 / 2147483647 of the Park-Miller step on the run's seed.
double* ProcessRandomSeed() {
  static double seed = [] {
    double start = static_cast<double>(std::clock()) + static_cast<double>(std::time(nullptr) % 86400);
    return start;
  }();
  return &seed;
}

double RoundToPlaces(double number, int places, bool toNearest) {
  if (std::isnan(number) || std::isinf(number)) return number;
  if (number != 0) {
    int exponent = 0;
    double mantissa = std::frexp(number, &exponent);
    mantissa += mantissa > 0 ? 1E-16 : -1E-16;
    number = std::ldexp(mantissa, exponent);
  }
  const int16_t saved = XFp::GetRound();
  XFp::FESetRound(toNearest ? XFp::kToNearest : XFp::kTowardZero);
  unsigned char text[256];
  XFp::Num2Str(XDecForm{kXFixedDecimal, static_cast<int16_t>(places)}, number, text);
  XFp::FESetRound(saved);
  return XFp::Str2Num(text);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers.

int32_t CalcInteger(double number) {
  if (std::isnan(number)) return 0;
  const double nearest = std::nearbyint(number);
  double whole = std::fabs(number - nearest) < 1E-16 ? nearest : std::trunc(number);
  if (whole >= 2147483647.0) return INT32_MAX;
  if (whole <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(whole);
}

double CalcNumberOf(CalcRun& run, int16_t index) {
  ValueToNumber(run.context, index);
  return CalcEntry(run, index).value.number;
}

int32_t CalcIntegerOf(CalcRun& run, int16_t index) { return CalcInteger(CalcNumberOf(run, index)); }

bool CalcIsTrue(double number) { return std::isnan(number) || !IsNearZero(number); }

void CalcFoldArguments(CalcRun& run, int count) {
  for (int i = 0; i < count; ++i) CalcFold(run);
}

bool CalcSetText(CalcRun& run, int16_t index, const void* bytes, int32_t length) {
  XHandle handle = CalcNewText(run.context, bytes, length);
  if (handle == nullptr) return false;
  CalcValue& entry = CalcEntry(run, index);
  const CalcState state = entry.state;
  ValueFree(run.context, index);
  entry.value.handle = handle;
  entry.isHandle = 1;
  entry.dataType = CalcDataType::Text;
  entry.state = state;
  return true;
}

std::string CalcTextOf(CalcRun& run, int16_t index) {
  ValueToText(run.context, index);
  const CalcValue& entry = CalcEntry(run, index);
  const uint8_t* bytes = CalcTextBytes(entry);
  return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), size_t(CalcTextLength(entry)))
                          : std::string();
}

// ---------------------------------------------------------------------------
// Handlers.

// One number in, one number out; the invalid value stays invalid.
void FnMathHandler(CalcRun& run) {
  const double x = CalcNumberOf(run, run.context.top);
  double result = x;
  if (!IsCalcInvalid(x)) {
    switch (run.fields.opcode) {
      case FnArcTangent: result = std::atan(x); break;
      case FnCosine: result = std::cos(x); break;
      case FnSine: result = std::sin(x); break;
      case FnTangent: result = std::tan(x); break;
      case FnExponential: result = std::exp(x); break;
      case FnRadiansToDegrees: result = x * 180 / kPi; break;
      case FnDegreesToRadians: result = x * kPi * (1.0 / 180); break;
      case FnSquareRoot: result = std::sqrt(x); break;  // negative: not-a-number, shown as "?"
      case FnNaturalLog: result = x > 0 ? std::log(x) : CalcInvalidValue(); break;
      case FnLog10: result = x > 0 ? XFp::Log2(x) * kLog10Of2 : CalcInvalidValue(); break;
      default: break;
    }
  }
  ValueSetNumber(run.context, run.context.top, result);
}

// 84: the sign, its dataType left as it is.
void FnSignOfHandler(CalcRun& run) {
  const double x = CalcNumberOf(run, run.context.top);
  CalcTop(run).value.number = IsNearZero(x) ? 0 : (x > 0 ? 1 : (x < 0 ? -1 : 0));
}

void FnRandomFractionHandler(CalcRun& run) {
  double* seed = run.environment->RandomSeed();
  if (seed == nullptr) seed = ProcessRandomSeed();
  CalcPushConstant(run.context, XFp::Randomx(seed) * kRandomScale);
}

// 66: x - t x divisor, t the quotient truncated toward zero.
void FnRemainderHandler(CalcRun& run) {
  const double divisor = CalcNumberOf(run, run.context.top);
  const double x = CalcNumberOf(run, CalcBelowTop(run, 1));
  double result;
  if (IsCalcInvalid(x) || IsCalcInvalid(divisor) || divisor == 0) {
    result = CalcInvalidValue();
  } else {
    const double quotient = x / divisor;
    const double nearest = std::nearbyint(quotient);
    const double whole = std::fabs(quotient - nearest) < 1E-16 ? nearest : std::trunc(quotient);
    result = x - whole * divisor;
  }
  ValueSetNumber(run.context, CalcBelowTop(run, 1), result);
  CalcFold(run);
}

// 51, 82, 100.
void FnRoundingHandler(CalcRun& run) {
  int places = 0;
  if (run.fields.opcode != FnIntegerPart) {
    places = CalcIntegerOf(run, run.context.top);
    if (places > kMostPlaces) places = kMostPlaces;
    if (places < -kMostPlaces) places = -kMostPlaces;
  }
  const int16_t first = run.fields.opcode == FnIntegerPart ? run.context.top : CalcBelowTop(run, 1);
  const double x = CalcNumberOf(run, first);
  const double result = IsCalcInvalid(x) ? x : RoundToPlaces(x, places, run.fields.opcode == FnRoundTo);
  ValueSetNumber(run.context, first, result);
  if (first != run.context.top) CalcFold(run);
}

// 46, 73, 76: payment or principal, rate, periods.
void FnFinancialHandler(CalcRun& run) {
  const int16_t first = CalcBelowTop(run, 2);
  const double periods = CalcNumberOf(run, run.context.top);
  const double rate = CalcNumberOf(run, CalcBelowTop(run, 1));
  const double amount = CalcNumberOf(run, first);
  double result;
  if (IsCalcInvalid(periods) || IsCalcInvalid(rate) || IsCalcInvalid(amount)) {
    result = CalcInvalidValue();
  } else if (run.fields.opcode == FnFutureValue) {
    result = rate == 0 ? amount * periods : amount * (XFp::Compound(rate, periods) - 1) / rate;
  } else if (run.fields.opcode == FnLoanPayment) {
    result = periods == 0 ? CalcInvalidValue() : amount / XFp::Annuity(rate, periods);
  } else {
    result = amount * XFp::Annuity(rate, periods);
  }
  ValueSetNumber(run.context, first, result);
  CalcFoldArguments(run, 2);
}

}  // namespace tabulo::core
