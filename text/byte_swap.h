// In-place byte swapping of 16- and 32-bit values, used by the Swap
// operations that turn style values and scraps between machine order and
// the big-endian stored order, through the core library's swaps.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/xcore.h"

namespace qte {

template <class T>
void SwapInPlace(T* value) {
  static_assert(sizeof(T) == 2 || sizeof(T) == 4, "16- or 32-bit values only");
  if constexpr (sizeof(T) == 2) {
    uint16_t raw;
    std::memcpy(&raw, value, 2);
    raw = XSwapBytes(raw);
    std::memcpy(value, &raw, 2);
  } else {
    uint32_t raw;
    std::memcpy(&raw, value, 4);
    raw = XSwapLong(raw);
    std::memcpy(value, &raw, 4);
  }
}

}  // namespace qte
