// In-place byte swapping of 16- and 32-bit values, used by the Swap
// operations that turn style values and scraps between machine order and
// the big-endian stored order.
#pragma once
#include <cstdint>
#include <cstring>

namespace qte {

inline uint16_t Swap16(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }
inline uint32_t Swap32(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

template <class T>
void SwapInPlace(T* value) {
  static_assert(sizeof(T) == 2 || sizeof(T) == 4, "16- or 32-bit values only");
  if constexpr (sizeof(T) == 2) {
    uint16_t raw;
    std::memcpy(&raw, value, 2);
    raw = Swap16(raw);
    std::memcpy(value, &raw, 2);
  } else {
    uint32_t raw;
    std::memcpy(&raw, value, 4);
    raw = Swap32(raw);
    std::memcpy(value, &raw, 4);
  }
}

}  // namespace qte
