// The platform-free arithmetic behind the periodic timer and the pattern
// brushes: the timer interval of a period in ticks, the rows of the 8 x 8
// monochrome bitmap of a pattern brush, and the 84-byte device-independent
// bitmap of a two-colour pattern brush.
//
// Brushes paint the bits that are 0 in the text colour (monochrome) or in
// colour entry 0 (device-independent), so both bitmaps hold each pattern row
// inverted: a set pattern bit is a foreground pixel.
#pragma once
#include <cstdint>

#include "xcolor.h"

// (ticks x 100 + 3) / 6 milliseconds, integer division: 30 ticks are 500 ms.
uint32_t XPeriodicalInterval(uint32_t ticks);

// The 16 bytes of an 8 x 8 one-bit bitmap (rows of two bytes, top row first):
// each row's first byte is the pattern row inverted, its second byte 0.
void XPatternMonochromeRows(const XNPattern& pattern, uint8_t rows[16]);

constexpr int kXPatternDibSize = 84;
// The packed bitmap of a two-colour pattern brush: a 40-byte header (8 x 8,
// one plane, one bit per pixel, no compression, two colours used and
// important), colour entry 0 the foreground and entry 1 the background as
// {blue, green, red, 0}, then 8 rows of 4 bytes, bottom row first, whose
// first byte is the pattern row inverted. Numbers are little-endian.
void XPatternDibBlock(const XNPattern& pattern, XColorRef foreground, XColorRef background,
                      uint8_t block[kXPatternDibSize]);

// All eight rows 0xFF: painted as a solid brush of the foreground colour.
bool XIsSolidPattern(const XNPattern& pattern);
