// Code sets of the international library (internal): 0 is the single-byte
// Roman set whose tables this library holds; a few others are double-byte.
#pragma once
#include <cstdint>

namespace xintl_detail {

constexpr int16_t kCodeSetRoman = 0;

// Double-byte sets: a byte from 0x81 on starts a two-byte character.
bool IsDoubleByteCodeSet(int16_t codeSet);

// The Roman tables apply to code set 0 and to "not set" (negative) values.
inline bool UsesRomanTables(int16_t codeSet) { return codeSet <= kCodeSetRoman; }

}  // namespace xintl_detail
