// Exact decimal expansion of a double: a double is an integer mantissa times
// a power of two, so it is an integer times 2^e or, for negative e, the
// integer times 5^-e over 10^-e. The big integer is kept in base 10^9 limbs.
#include "core/exact_decimal.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace xcore_detail {
namespace {

// Expands a double into its exact decimal digits and rounds such digits to a position.
// ExactDecimal splits the bits into mantissa and exponent, holds the mantissa as limbs with the
// least significant first, scales it through MultiplyByPower and writes it with ToDecimal. It
// strips trailing zeros, which RoundToDigits relies on when it takes a dropped tail to be
// non-zero.
constexpr uint32_t kLimbBase = 1000000000u;

void MultiplyBy(std::vector<uint32_t>& limbs, uint32_t factor) {
  uint64_t carry = 0;
  for (uint32_t& limb : limbs) {
    uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
    limb = static_cast<uint32_t>(product % kLimbBase);
    carry = product / kLimbBase;
  }
  // The carry can reach past one limb, since a factor such as 5^13 is itself above 10^9, hence a
  // loop.
  while (carry != 0) {
    limbs.push_back(static_cast<uint32_t>(carry % kLimbBase));
    carry /= kLimbBase;
  }
}

// The chunk must equal base to the power chunkPower and fit 32 bits; it replaces that many single
// multiplications.
void MultiplyByPower(std::vector<uint32_t>& limbs, uint32_t base, int count, uint32_t chunk, int chunkPower) {
  for (; count >= chunkPower; count -= chunkPower) MultiplyBy(limbs, chunk);
  for (; count > 0; --count) MultiplyBy(limbs, base);
}

std::string ToDecimal(const std::vector<uint32_t>& limbs) {
  std::string text = std::to_string(limbs.back());
  for (size_t i = limbs.size() - 1; i-- > 0;) {
    std::string part = std::to_string(limbs[i]);
    // Limbs below the top one need their leading zeros: limbs {5, 1} read "1000000005".
    text.append(9 - part.size(), '0');
    text += part;
  }
  return text;
}

bool IsOdd(char digit) { return ((digit - '0') & 1) != 0; }

}  // namespace

DecimalDigits ExactDecimal(double magnitude) {
  uint64_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  // Subnormals have no implicit leading bit and share the exponent of the smallest normal numbers.
  int exponent2 = biasedExponent == 0 ? -1074 : biasedExponent - 1075;
  if (biasedExponent != 0) mantissa |= uint64_t{1} << 52;

  std::vector<uint32_t> limbs;
  for (uint64_t rest = mantissa; rest != 0; rest /= kLimbBase) limbs.push_back(static_cast<uint32_t>(rest % kLimbBase));
  // ToDecimal reads the last limb, so zero still needs one.
  if (limbs.empty()) limbs.push_back(0);
  DecimalDigits result;
  if (exponent2 >= 0) {
    MultiplyByPower(limbs, 2, exponent2, 1u << 29, 29);
  } else {
    MultiplyByPower(limbs, 5, -exponent2, 1220703125u, 13);  // 5^13
    result.exponent = exponent2;
  }
  result.digits = ToDecimal(limbs);
  size_t last = result.digits.find_last_not_of('0');
  if (last == std::string::npos) return DecimalDigits{"0", 0};
  // Stripped zeros move into the exponent: 0.5 arrives as 5 x 10^52 with exponent -53 and leaves
  // as "5" with exponent -1.
  result.exponent += static_cast<int>(result.digits.size() - 1 - last);
  result.digits.erase(last + 1);
  return result;
}

DecimalDigits RoundToDigits(const DecimalDigits& number, int keep, bool negative, int direction) {
  int length = static_cast<int>(number.digits.size());
  if (keep >= length) return number;
  DecimalDigits result;
  result.exponent = number.exponent + (length - keep);
  result.digits = keep > 0 ? number.digits.substr(0, static_cast<size_t>(keep)) : std::string();

  // The dropped part is never zero: trailing zeros are not kept.
  bool roundUp = false;
  switch (direction) {
    case 1: roundUp = !negative; break;
    case 2: roundUp = negative; break;
    case 3: roundUp = false; break;
    default: {
      if (keep < 0) break;  // below a tenth of the kept position: under half
      char first = number.digits[static_cast<size_t>(keep)];
      bool more = keep + 1 < length;
      bool lastKeptOdd = keep > 0 && IsOdd(result.digits.back());
      // An exact tie goes to the even digit: "25" keeps 2, "35" becomes 4, while "251" rounds to
      // 3.
      roundUp = first > '5' || (first == '5' && (more || lastKeptOdd));
      break;
    }
  }
  if (!roundUp) {
    if (result.digits.empty()) return DecimalDigits{"0", 0};
    return result;
  }
  int position = static_cast<int>(result.digits.size()) - 1;
  while (position >= 0 && result.digits[static_cast<size_t>(position)] == '9') {
    result.digits[static_cast<size_t>(position)] = '0';
    --position;
  }
  if (position < 0) {
    // All nines, or nothing kept, carry into a new leading digit: "995" kept to two digits becomes
    // "100" with exponent 1.
    result.digits.insert(result.digits.begin(), '1');
  } else {
    ++result.digits[static_cast<size_t>(position)];
  }
  return result;
}

}  // namespace xcore_detail
