// Numbers in the general format.
#include "general_number.h"

#include <cstdlib>

#include "value_formats.h"

namespace tabulo::browse {
namespace {

// Limits the integer digits shown without an exponent and, for a longer number, the digits kept by
// rounding.
constexpr int kShownDigits = 9;

std::string WithoutTrailingZeros(std::string fraction) {
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction;
}

// The separator appears only when a fraction digit survives: "12" and "500" give 12.5, "12" and
// "000" give 12.
std::string Joined(const std::string& integer, const std::string& fraction, const std::string& decimal) {
  const std::string kept = WithoutTrailingZeros(fraction);
  return (integer.empty() ? "0" : integer) + (kept.empty() ? "" : decimal + kept);
}

// The mantissa digit and its fraction digits, rounded, with the exponent.
std::string ExponentForm(char mantissa, const std::string& fraction, int exponent, const std::string& decimal) {
  // Chosen before a carry can raise the exponent from 98 to 99; the carry leaves only zeros, which
  // are dropped, so the text is the same.
  const int places = std::abs(exponent) >= 99 ? 3 : 4;
  std::string rounded = RoundDigits(std::string(1, mantissa) + "." + fraction, places);
  if (rounded.find('.') == 2) {
    // 9.99995 became 10.0000: the point moves one place.
    rounded = "1." + std::string(size_t(places), '0');
    ++exponent;
  }
  const size_t point = rounded.find('.');
  std::string text = Joined(rounded.substr(0, point), point == std::string::npos ? "" : rounded.substr(point + 1), decimal);
  const int magnitude = std::abs(exponent);
  return text + "E" + (exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
}

}  // namespace

std::string GeneralNumberText(const std::string& digits, const std::string& decimal) {
  const size_t point = digits.find('.');
  std::string integer = point == std::string::npos ? digits : digits.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  // A lone zero is not counted as a digit; `Joined` puts it back.
  if (integer == "0") integer.clear();
  const int g = int(integer.size()), h = int(fraction.size());
  // Ten integer digits are too many: 1234567891.5 has exponent 9 and becomes 1.2346E+09.
  if (g > kShownDigits) return ExponentForm(integer[0], integer.substr(1) + fraction, g - 1, decimal);
  if (g + h < kShownDigits) return Joined(integer, fraction, decimal);
  if (g > 0) {
    // The integer digits use up part of the nine: 123456.78951 keeps three places, rounds to
    // 123456.790 and shows as 123456.79.
    const std::string rounded = RoundDigits(integer + "." + fraction, kShownDigits - g);
    const size_t at = rounded.find('.');
    const std::string whole = rounded.substr(0, at);
    // Rounding can carry into a tenth digit: 999999999.6 becomes 1000000000, shown as 1E+09.
    if (int(whole.size()) > kShownDigits) return ExponentForm('1', "", kShownDigits, decimal);
    return Joined(whole, at == std::string::npos ? "" : rounded.substr(at + 1), decimal);
  }
  if (h <= kShownDigits) return Joined(integer, fraction, decimal);
  const size_t first = fraction.find_first_not_of('0');
  // More than nine zeros and nothing else: there is no digit to serve as mantissa.
  if (first == std::string::npos) return "0";
  // Up to three zeros after the point keep the plain form, cut to nine places rather than nine
  // significant digits: 0.00012345678 gives 0.000123457.
  if (first < 4) {
    const std::string rounded = RoundDigits("0." + fraction, kShownDigits);
    const size_t at = rounded.find('.');
    return Joined(rounded.substr(0, at), rounded.substr(at + 1), decimal);
  }
  // The exponent counts the places to the first nonzero digit: in 0.00001234567 `first` is 4, so
  // the result is 1.2346E-05.
  return ExponentForm(fraction[first], fraction.substr(first + 1), -int(first + 1), decimal);
}

}  // namespace tabulo::browse
