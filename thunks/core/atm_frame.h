// The argument frame the type-manager thunks hand to the 16-bit side of
// `_QV32_ATMFontAvailable@20`: the font name as a 16:16 address, then the
// low 16 bits of the four other arguments, in order, packed (12 bytes).
#pragma once

#include <cstdint>

namespace thunks {

#pragma pack(push, 1)
struct AtmFontFrame {
  uint32_t fontName;
  uint16_t values[4];
};
#pragma pack(pop)
static_assert(sizeof(AtmFontFrame) == 12, "the 16-bit side reads twelve bytes");

AtmFontFrame MakeAtmFontFrame(uint32_t segmentedFontName, int32_t a, int32_t b, int32_t c,
                              int32_t d);

}  // namespace thunks
