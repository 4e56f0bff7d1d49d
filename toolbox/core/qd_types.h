// The small value records of the QuickDraw-style toolbox: points, rectangles,
// 8x8 patterns, 16-bit-a-channel colours, the pen state and the date-time
// record of the Macintosh clock. None of them holds a pointer or handle, so
// their layouts are the same in every build: 16-bit fields, no padding.
#pragma once
#include <cstdint>

#include "core/mac_clock.h"  // XNDateTimeRec, the clock's broken-down record

// A point: v (vertical) first, then h. Passed by value it travels as one
// 32-bit word with v in the low half and h in the high half.
struct XNPoint {
  int16_t v;
  int16_t h;
};

// A rectangle: top, left, bottom, right. GDI receives left, top, right, bottom.
struct XNRect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// Eight rows of one byte, top row first, most significant bit leftmost; a 1 bit
// is drawn in the foreground colour, a 0 bit in the background colour.
struct XNPattern {
  uint8_t pat[8];
};

// Three unsigned 16-bit channels; only each channel's high byte reaches GDI.
struct XNRGBColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

// The pen of a port as one record (18 bytes).
struct XNPenState {
  XNPoint pnLoc;
  XNPoint pnSize;  // v = height, h = width
  int16_t pnMode;
  XNPattern pnPat;
};

static_assert(sizeof(XNPoint) == 4, "XNPoint is two 16-bit values");
static_assert(sizeof(XNRect) == 8, "XNRect is four 16-bit values");
static_assert(sizeof(XNPattern) == 8, "XNPattern is eight bytes");
static_assert(sizeof(XNRGBColor) == 6, "XNRGBColor is three 16-bit channels");
static_assert(sizeof(XNPenState) == 18, "XNPenState is 18 bytes");
