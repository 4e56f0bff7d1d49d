// Exact decimal digits of doubles and their rounding to a digit position
// under a rounding direction; the base of the core library's decimal text.
#pragma once
#include <string>

namespace xcore_detail {

// A non-negative decimal number: digits (no leading zeros, or "0") x 10^exponent.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};

// The exact value of a finite, non-zero magnitude.
DecimalDigits ExactDecimal(double magnitude);

// Keeps the first `keep` digits (may be zero or negative: nothing kept) and
// rounds the rest away in `direction` (0 nearest even, 1 up, 2 down, 3 toward
// zero) for a number of the given sign. The result may gain a digit on carry.
DecimalDigits RoundToDigits(const DecimalDigits& number, int keep, bool negative, int direction);

}  // namespace xcore_detail
