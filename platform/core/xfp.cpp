// Decimal conversion and rounding of doubles for the core library.
//
// Num2Dec works from the exact decimal expansion of the double and rounds it
// once, in the process-wide rounding direction, so results are correctly
// rounded in every direction. Dec2Num and Str2Num read digits back with the
// standard library's correctly rounded conversion.
#include "core/xfp.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/exact_decimal.h"

using xcore_detail::DecimalDigits;

namespace {

// Turns doubles into decimal records and text and back, and adds rounding to integers,
// not-a-number codes and a few numeric helpers. On the way out, Num2Str has Num2Dec fill a record
// and FixedText or FloatText spell it. On the way in, Str2Num goes through ParseNumber, and both
// it and Dec2Num end in DigitsToDouble. The direction kept here is shared state: FESetRound
// changes it for all later calls, Num2Dec and RInt obey it, and the reading path does not consult
// it.
int16_t gRoundDirection = XFp::kToNearest;

constexpr uint8_t kNanBadText = 17;  // the code of text that holds no number

// Returns false and leaves the record untouched when the text is too long; sign and exponent are
// the caller's to set.
bool SetDigits(XDecimal* out, const std::string& text) {
  if (text.size() > static_cast<size_t>(kXSigDigLen)) return false;
  out->sig.length = static_cast<unsigned char>(text.size());
  std::memcpy(out->sig.text, text.data(), text.size());
  return true;
}

// Keeps the exponent within int16_t: a fixed form with -32768 places asks for exponent 32768,
// which becomes 32000.
int16_t ClampExponent(int exponent) {
  return static_cast<int16_t>(exponent < -32000 ? -32000 : exponent > 32000 ? 32000 : exponent);
}

// Rounds |x| to `count` significant digits, giving exactly that many digits.
DecimalDigits FloatDigits(double magnitude, int count, bool negative) {
  DecimalDigits number = xcore_detail::RoundToDigits(xcore_detail::ExactDecimal(magnitude), count, negative,
                                                     gRoundDirection);
  // When 9.996 cut to 3 digits carries to 1000 x 10^-2, this makes it 100 x 10^-1.
  if (static_cast<int>(number.digits.size()) > count) {  // a carry added a digit: it is a zero
    number.digits.pop_back();
    ++number.exponent;
  }
  // Pads without changing the value: 5 x 10^-1 asked for 3 digits becomes 500 x 10^-3.
  int missing = count - static_cast<int>(number.digits.size());
  number.digits.append(static_cast<size_t>(missing), '0');
  number.exponent -= missing;
  return number;
}

// Reads digits x 10^exponent as a double, correctly rounded; too many digits
// for the reader are cut after a sticky digit, which keeps the rounding right.
double DigitsToDouble(std::string digits, long exponent, bool negative) {
  // Leading zeros must go first: they would use up the digit limit and make the magnitude estimate
  // below too large.
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return negative ? -0.0 : 0.0;
  digits.erase(0, first);
  constexpr size_t kMaxDigits = 800;
  // With 1000 digits the cut raises the exponent by 200, and a sticky 1 lowers it again by one.
  // The sticky digit keeps a value just above a halfway point from looking like an exact tie.
  if (digits.size() > kMaxDigits) {
    bool restNonZero = digits.find_first_not_of('0', kMaxDigits) != std::string::npos;
    exponent += static_cast<long>(digits.size() - kMaxDigits);
    digits.erase(kMaxDigits);
    if (restNonZero) {
      digits += '1';
      --exponent;
    }
  }
  // The first digit is not zero, so the value lies between 10^(adjusted-1) and 10^adjusted.
  // Doubles span roughly 10^-324 to 10^308, so beyond 400 either way the answer is already known.
  long adjusted = exponent + static_cast<long>(digits.size());
  if (adjusted > 400) return negative ? -HUGE_VAL : HUGE_VAL;
  if (adjusted < -400) return negative ? -0.0 : 0.0;
  std::string text = digits + "e" + std::to_string(exponent);
  double value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves value alone when out of range and does not say which end was passed, so the
  // magnitude decides between infinity and zero.
  if (result.ec == std::errc::result_out_of_range) value = adjusted > 0 ? HUGE_VAL : 0.0;
  return negative ? -value : value;
}

// Clearing bit 0x20 folds lower-case letters to capitals, so word must be given in capitals. Only
// the beginning is compared: "infinity" matches "INF" too.
bool StartsWithWord(const char* text, const char* end, const char* word) {
  for (; *word != 0; ++word, ++text) {
    if (text == end || (*text & ~0x20) != *word) return false;
  }
  return true;
}

double ParseNumber(const char* text, const char* end) {
  while (text < end && (*text == ' ' || *text == '\t')) ++text;
  bool negative = false;
  if (text < end && (*text == '-' || *text == '+')) negative = *text++ == '-';
  if (StartsWithWord(text, end, "INF")) return negative ? -HUGE_VAL : HUGE_VAL;
  // A code written after the word is not read, so "NAN(003)" still gives code 17.
  if (StartsWithWord(text, end, "NAN")) {
    double nan = XFp::Nan(kNanBadText);
    return negative ? -nan : nan;
  }
  std::string digits;
  long exponent = 0;
  bool sawPoint = false;
  for (; text < end; ++text) {
    if (*text >= '0' && *text <= '9') {
      digits += *text;
      // The point is dropped and remembered in the exponent: "12.50" becomes digits 1250 with
      // exponent -2.
      if (sawPoint) --exponent;
    } else if (*text == '.' && !sawPoint) {
      sawPoint = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return XFp::Nan(kNanBadText);
  // An exponent mark without digits is ignored, so "5e+" reads as 5; other trailing text is
  // ignored as well.
  if (text < end && (*text == 'e' || *text == 'E')) {
    const char* at = text + 1;
    bool negativeExponent = false;
    if (at < end && (*at == '-' || *at == '+')) negativeExponent = *at++ == '-';
    long written = 0;
    bool sawExponentDigit = false;
    for (; at < end && *at >= '0' && *at <= '9'; ++at) {
      // Stops growing at six digits, so a very long exponent cannot overflow; the remaining digits
      // are still stepped over.
      if (written < 100000) written = written * 10 + (*at - '0');
      sawExponentDigit = true;
    }
    if (sawExponentDigit) exponent += negativeExponent ? -written : written;
  }
  return DigitsToDouble(digits, exponent, negative);
}

void AppendExponent(std::string& text, int exponent) {
  text += exponent < 0 ? "e-" : "e+";
  text += std::to_string(exponent < 0 ? -exponent : exponent);
}

// Needs at least one digit. The point moves behind the first digit and the exponent makes up for
// it: 1250 x 10^-2 becomes "1.250e+1".
std::string FloatText(const XDecimal& decimal) {
  std::string digits(reinterpret_cast<const char*>(decimal.sig.text), decimal.sig.length);
  std::string text = decimal.sgn ? "-" : "";
  text += digits[0];
  if (digits.size() > 1) text += "." + digits.substr(1);
  AppendExponent(text, decimal.exp + static_cast<int>(digits.size()) - 1);
  return text;
}

std::string FixedText(const XDecimal& decimal, int places) {
  std::string digits(reinterpret_cast<const char*>(decimal.sig.text), decimal.sig.length);
  // A zero record may carry the exponent -places. Dropping it sends zero through the whole-number
  // branch, which writes "0.00" for two places; the sign is dropped too.
  int exponent = digits == "0" ? 0 : decimal.exp;
  std::string text = decimal.sgn && digits != "0" ? "-" : "";
  if (exponent >= 0) {
    text += digits + std::string(static_cast<size_t>(exponent), '0');
    if (places > 0) text += "." + std::string(static_cast<size_t>(places), '0');
    return text;
  }
  // Counts the digits before the point. 1250 x 10^-2 gives 2 and "12.50"; 5 x 10^-3 gives -2 and
  // "0.005".
  int pointAt = static_cast<int>(digits.size()) + exponent;
  if (pointAt <= 0) {
    text += "0." + std::string(static_cast<size_t>(-pointAt), '0') + digits;
  } else {
    text += digits.substr(0, static_cast<size_t>(pointAt)) + "." + digits.substr(static_cast<size_t>(pointAt));
  }
  int written = -exponent;
  // The record may hold fewer places than asked for, because Num2Dec stops adding zeros when it is
  // full.
  if (written < places) text.append(static_cast<size_t>(places - written), '0');
  return text;
}

}  // namespace

int16_t XFp::GetRound() { return gRoundDirection; }

int16_t XFp::FESetRound(int16_t direction) {
  // An unknown direction leaves the current one in force.
  if (direction < kToNearest || direction > kTowardZero) return 1;
  gRoundDirection = direction;
  return 0;
}

double XFp::RInt(double x) {
  if (!std::isfinite(x)) return x;
  switch (gRoundDirection) {
    case kUpward: return std::ceil(x);
    case kDownward: return std::floor(x);
    case kTowardZero: return std::trunc(x);
    default: {
      double below = std::floor(x);
      double fraction = x - below;  // exact for every double
      // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The test is against 0 because
      // fmod yields -1 for negative odd numbers, as with -2.5, where below is -3 and the result
      // -2.
      if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0)) return below + 1;
      return below;
    }
  }
}

int32_t XFp::RIntToL(double x) {
  // Not-a-number fails both comparisons below and would reach the cast, which is undefined for it,
  // as it is for values outside int32_t.
  if (std::isnan(x)) return INT32_MIN;
  double rounded = RInt(x);
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

double XFp::Nan(uint8_t code) {
  // The code sits in bits 43 to 50, just below the quiet bit: code 17 gives 0x7FF8880000000000.
  uint64_t bits = 0x7FF8000000000000ull | (static_cast<uint64_t>(code) << 43);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint8_t XFp::NanCode(double x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  // The narrowing cast drops the quiet bit, exponent and sign, leaving the eight code bits.
  return static_cast<uint8_t>(bits >> 43);
}

void XFp::Num2Dec(const XDecForm& form, double x, XDecimal* out) {
  std::memset(out, 0, sizeof *out);
  out->sgn = std::signbit(x) ? 1 : 0;
  if (std::isnan(x)) {
    char text[8];
    std::snprintf(text, sizeof text, "N%04X", NanCode(x));
    SetDigits(out, text);
    return;
  }
  if (std::isinf(x)) {
    SetDigits(out, "I");
    return;
  }
  double magnitude = std::fabs(x);
  int places = form.digits;
  if (form.style == kXFixedDecimal && magnitude != 0) {
    DecimalDigits exact = xcore_detail::ExactDecimal(magnitude);
    // Counts the digits from the first one down to the last wanted place. 12.375 is 12375 x 10^-3,
    // so two places keep 5 - 3 + 2 = 4 digits. The count can be 0 or negative when x is smaller
    // than that place.
    int keep = static_cast<int>(exact.digits.size()) + exact.exponent + places;
    if (keep <= kXSigDigLen) {
      DecimalDigits rounded = xcore_detail::RoundToDigits(exact, keep, out->sgn != 0, gRoundDirection);
      // A value rounded away to zero still records the asked place in its exponent, as an exact
      // zero does below.
      if (rounded.digits == "0") {
        SetDigits(out, "0");
        out->exp = ClampExponent(-places);
        return;
      }
      // Fill in zeros down to the asked place while they fit.
      while (rounded.exponent > -places && rounded.digits.size() < static_cast<size_t>(kXSigDigLen)) {
        rounded.digits += '0';
        --rounded.exponent;
      }
      SetDigits(out, rounded.digits);
      out->exp = ClampExponent(rounded.exponent);
      return;
    }
    places = kXSigDigLen;  // more digits than a record holds: as many significant ones as fit
  } else if (form.style == kXFixedDecimal) {
    SetDigits(out, "0");
    out->exp = ClampExponent(-places);
    return;
  } else if (magnitude == 0) {
    SetDigits(out, "0");
    return;
  }
  int count = form.style == kXFixedDecimal ? places : form.digits;
  // A request for 0 digits gives 1, and one for 50 gives 36.
  count = count < 1 ? 1 : count > kXSigDigLen ? kXSigDigLen : count;
  DecimalDigits digits = FloatDigits(magnitude, count, out->sgn != 0);
  SetDigits(out, digits.digits);
  out->exp = ClampExponent(digits.exponent);
}

double XFp::Dec2Num(const XDecimal& decimal) {
  // A length byte above 36 must not lead the reader past the text array.
  int length = decimal.sig.length > kXSigDigLen ? kXSigDigLen : decimal.sig.length;
  const char* text = reinterpret_cast<const char*>(decimal.sig.text);
  bool negative = decimal.sgn != 0;
  // A leading "0" means zero whatever follows it, and the sign is kept.
  if (length == 0 || text[0] == '0') return negative ? -0.0 : 0.0;
  if (text[0] == 'I') return negative ? -HUGE_VAL : HUGE_VAL;
  if (text[0] == 'N') {
    // Stays 0 when no hexadecimal digits follow the "N"; of a longer code only the low byte
    // counts.
    unsigned code = 0;
    std::from_chars(text + 1, text + length, code, 16);
    double nan = Nan(static_cast<uint8_t>(code));
    return negative ? -nan : nan;
  }
  int digitCount = 0;
  while (digitCount < length && text[digitCount] >= '0' && text[digitCount] <= '9') ++digitCount;
  if (digitCount == 0) return Nan(kNanBadText);
  return DigitsToDouble(std::string(text, static_cast<size_t>(digitCount)), decimal.exp, negative);
}

double XFp::Str2Num(const unsigned char* pascalText) {
  const char* text = reinterpret_cast<const char*>(pascalText + 1);
  return ParseNumber(text, text + pascalText[0]);
}

double XFp::Str2Num(const char* text) { return ParseNumber(text, text + std::strlen(text)); }

// The output needs room for 256 bytes, the length byte included.
void XFp::Num2Str(const XDecForm& form, double x, unsigned char* pascalOut) {
  XDecimal decimal;
  Num2Dec(form, x, &decimal);
  std::string text;
  if (decimal.sig.text[0] == 'N') {
    // Adding 1000 and dropping the first character pads the code to three digits: 17 becomes 1017,
    // then "NAN(017)".
    text = std::string(decimal.sgn ? "-" : "") + "NAN(" + std::to_string(1000 + NanCode(x)).substr(1) + ")";
  } else if (decimal.sig.text[0] == 'I') {
    text = decimal.sgn ? "-INF" : "INF";
  } else if (form.style == kXFixedDecimal) {
    text = FixedText(decimal, form.digits);
    // For example, 1e300 with no places would take 301 bytes.
    if (text.size() > 255) {  // too long for the result: the floating form instead
      Num2Dec(XDecForm{kXFloatDecimal, 17}, x, &decimal);
      text = FloatText(decimal);
    }
  } else if (decimal.sig.text[0] == '0') {
    text = "0";
  } else {
    text = FloatText(decimal);
  }
  pascalOut[0] = static_cast<unsigned char>(text.size());
  std::memcpy(pascalOut + 1, text.data(), text.size());
}

double XFp::Compound(double rate, double periods) {
  // Tested first, so a not-a-number rate is not hidden by the shortcut for zero periods.
  if (std::isnan(rate) || std::isnan(periods) || rate < -1) return Nan(kNanBadText);
  if (periods == 0) return 1;
  // The logarithm of zero is infinite, so pow handles a base of 0: 0 for positive periods,
  // infinity for negative ones.
  if (rate == -1) return std::pow(0.0, periods);
  // log1p keeps the digits of a tiny rate that forming 1 + rate would round away.
  return std::exp(periods * std::log1p(rate));
}

double XFp::Annuity(double rate, double periods) {
  if (std::isnan(rate) || std::isnan(periods) || rate <= -1) return Nan(kNanBadText);
  // The formula would be 0 / 0 here; its limit is the number of periods.
  if (rate == 0) return periods;
  return -std::expm1(-periods * std::log1p(rate)) / rate;
}

double XFp::Log2(double x) { return std::log2(x); }

double XFp::Randomx(double* seed) {
  constexpr int64_t kModulus = 2147483647;  // 2^31 - 1
  // Takes the whole part without its sign, so -5.7 starts from 5; infinity and not-a-number start
  // from 1.
  double start = std::isfinite(*seed) ? std::fmod(std::fabs(std::trunc(*seed)), static_cast<double>(kModulus)) : 1;
  int64_t value = static_cast<int64_t>(start);
  if (value == 0) value = 1;  // zero would repeat for ever
  // The product stays below 2^46, so int64_t holds it. The modulus is prime, so a non-zero value
  // never becomes zero; seed 1 gives 16807.
  value = (16807 * value) % kModulus;
  *seed = static_cast<double>(value);
  return *seed;
}
