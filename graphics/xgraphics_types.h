// Toolbox record types that the graphics library reads and writes: 16-bit
// rectangles, colours of three 16-bit channels, 8x8 one-bit patterns and the
// leading fields of an offscreen bitmap. They keep the toolbox's field order and
// sizes; stored forms are written field by field, never as raw structs.
#pragma once
#include <cstdint>

struct XNRect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

struct XNPoint {
  int16_t v;
  int16_t h;
};

// The core library's rectangle: the same four 16-bit fields.
struct XRect : XNRect {};

struct XNRGBColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

struct XNPattern {
  uint8_t pat[8];
};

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
