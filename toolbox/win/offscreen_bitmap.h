// Offscreen bitmaps: a 16-bit-a-pixel DIB section with its own port, for
// callers that draw off screen and then read the pixels (the graphics
// library makes JPEG data from them). The first six fields are what such
// readers use; they are filled when drawing ends.
#pragma once
#include <windows.h>

#include <cstdint>

#include "grafport.h"
#include "qd_types.h"

struct OffBitMap {
  void* pixels;        // filled by the DIB section
  int32_t reserved;    // 0 once drawing has ended
  int32_t rowBytes;    // width x 2 rounded up to a multiple of 4
  int32_t depth;       // 16
  int32_t width;
  int32_t height;
  GrafPort port;
  HBITMAP dibSection;
  BITMAPINFOHEADER info;  // top-down rows: height is negative
  uint32_t infoColors;    // the 4 bytes after the header
};

// Allocates the record (not cleared); null when memory is short.
OffBitMap* XCreateOffBitMap();
// Makes the surface for the rectangle and opens its port, which becomes
// the current port. False when the DIB section cannot be made (the caller
// then deletes the record).
BOOL XOpenOffBitMap(OffBitMap* offscreen, const XNRect* rect);
// Closes the port and fills the description fields; the pixels stay.
void XCloseOffBitMap(OffBitMap* offscreen, const XNRect* rect);
// Deletes the DIB section and the memory DC and frees the record.
void XDeleteOffBitMap(OffBitMap* offscreen);
