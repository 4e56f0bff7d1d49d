// 16.16 fixed-point helpers of the text engine. Every width, margin and
// spacing is measured in 16.16; whole pixels come from rounding, which is
// adding one half (0x8000) and shifting right by 16 everywhere in the engine.
#pragma once
#include <cstdint>

#include "core/xcore.h"  // XFixed

namespace qte {

constexpr XFixed kFixedOne = 0x10000;

constexpr XFixed IntToFixed(int32_t value) { return static_cast<XFixed>(static_cast<uint32_t>(value) << 16); }

// Rounds to whole pixels: add one half, shift right (arithmetic) by 16.
constexpr int32_t RoundFixed(XFixed value) {
  return static_cast<int32_t>((static_cast<int64_t>(value) + 0x8000) >> 16);
}

// Products and quotients through 64 bits, truncated like the toolbox's
// FixMul and FixDiv; a zero divisor gives the largest value of the sign.
inline XFixed MulFixed(XFixed a, XFixed b) {
  return static_cast<XFixed>((static_cast<int64_t>(a) * b) >> 16);
}

inline XFixed DivFixed(XFixed a, XFixed b) {
  if (b == 0) return a < 0 ? INT32_MIN : INT32_MAX;
  int64_t quotient = (static_cast<int64_t>(a) * 65536) / b;
  if (quotient > INT32_MAX) return INT32_MAX;
  if (quotient < INT32_MIN) return INT32_MIN;
  return static_cast<XFixed>(quotient);
}

}  // namespace qte
