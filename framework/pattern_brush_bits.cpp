// Timer intervals and pattern brush bitmaps. See pattern_brush_bits.h.
#include "pattern_brush_bits.h"

#include <cstring>

namespace {

// Fills caller-owned buffers byte by byte, so the bitmap layouts do not depend on the machine's
// byte order or on structure padding. The two helpers write numbers and colours for
// XPatternDibBlock; the other functions stand alone.
void PutLittleEndian(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutColorEntry(uint8_t* at, XColorRef color) {
  at[0] = static_cast<uint8_t>(color >> 16);  // blue
  at[1] = static_cast<uint8_t>(color >> 8);   // green
  at[2] = static_cast<uint8_t>(color);        // red
  at[3] = 0;
}

}  // namespace

// Adding 3, half the divisor, rounds to the nearest millisecond: 1 tick gives 103 / 6 = 17.
uint32_t XPeriodicalInterval(uint32_t ticks) { return (ticks * 100 + 3) / 6; }

void XPatternMonochromeRows(const XNPattern& pattern, uint8_t rows[16]) {
  for (int row = 0; row < 8; ++row) {
    rows[2 * row] = static_cast<uint8_t>(~pattern.pat[row]);
    rows[2 * row + 1] = 0;
  }
}

void XPatternDibBlock(const XNPattern& pattern, XColorRef foreground, XColorRef background,
                      uint8_t block[kXPatternDibSize]) {
  // Clearing first supplies the header fields not written below, compression among them, and the
  // three padding bytes of each row.
  std::memset(block, 0, kXPatternDibSize);
  PutLittleEndian(block + 0, 40, 4);  // header size
  PutLittleEndian(block + 4, 8, 4);   // width
  PutLittleEndian(block + 8, 8, 4);   // height (positive: bottom row first)
  PutLittleEndian(block + 12, 1, 2);  // planes
  PutLittleEndian(block + 14, 1, 2);  // bits per pixel
  PutLittleEndian(block + 32, 2, 4);  // colours used
  PutLittleEndian(block + 36, 2, 4);  // colours important
  PutColorEntry(block + 40, foreground);
  PutColorEntry(block + 44, background);
  // Pixels start at 48, after the 40-byte header and two 4-byte colours. The last row, taken from
  // pat[0], starts at 76 and ends the block at 84.
  for (int row = 0; row < 8; ++row) block[48 + 4 * row] = static_cast<uint8_t>(~pattern.pat[7 - row]);
}

bool XIsSolidPattern(const XNPattern& pattern) {
  for (uint8_t row : pattern.pat)
    if (row != 0xFF) return false;
  return true;
}
