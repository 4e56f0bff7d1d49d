// Record types that the graphics library reads and writes: the toolbox's
// 16-bit rectangles, colours of three 16-bit channels and 8x8 one-bit
// patterns, and the leading fields of an offscreen bitmap. They keep the
// toolbox's field order and sizes; stored forms are written field by field,
// never as raw structs.
#pragma once
#include <cstdint>

#include "qd_types.h"  // the toolbox's XNPoint, XNRect, XNRGBColor and XNPattern

// The core library's rectangle: the same four 16-bit fields.
struct XRect : XNRect {};

// The fields of an offscreen bitmap that the JPEG encoder reads, in order at
// the start of the record: rows top-down, colour table entries of four bytes
// {blue, green, red, reserved}, and 8, 16 (5-5-5) or 24 bits per pixel.
struct OffBitMap {
  void* bits;
  const uint8_t* colorTable;
  int32_t rowBytes;
  int32_t bitsPerPixel;
  int32_t width;
  int32_t height;
};
