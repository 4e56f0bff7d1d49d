// Quarter turns, masks and colours of offscreen bitmaps, pixel by pixel.
#include "bitmap_turning.h"

#include <cstring>

namespace {

// Reads and writes single pixels at 1 to 32 bits each, and builds three operations on that:
// turning a rectangle, replacing one value while marking a mask, and picking up two colours. Each
// operation first checks its pointers and the pixel-size word and returns with nothing changed if
// they fail. It then wraps the raw rows in PixelRows, whose Get and Set use the same packing, so a
// value read at one place can be written at another unchanged. No bounds are checked, so
// rectangles must lie inside their bitmaps.
class PixelRows {
 public:
  PixelRows(uint8_t* bits, int16_t rowBytes, int bitsPerPixel)
      : bits_(bits), rowBytes_(rowBytes & 0x7FFF), depth_(bitsPerPixel) {}

  uint32_t Get(int32_t row, int32_t column) const {
    const uint8_t* p = bits_ + static_cast<intptr_t>(row) * rowBytes_;
    switch (depth_) {
      case 8: return p[column];
      case 16: { uint16_t v; std::memcpy(&v, p + column * 2, 2); return v; }
      case 24: { uint16_t v; std::memcpy(&v, p + column * 3 + 1, 2); return (uint32_t(p[column * 3]) << 16) | v; }
      case 32: { uint32_t v; std::memcpy(&v, p + column * 4, 4); return v; }
      default: {
        int32_t bit = column * depth_;
        // Column 0 sits in the highest bits. At depth 2, column 5 starts at bit 10, which is byte
        // 1 with a shift of 8 - 2 - 2 = 4.
        int shift = 8 - depth_ - (bit & 7);
        return (p[bit >> 3] >> shift) & ((1u << depth_) - 1);
      }
    }
  }

  void Set(int32_t row, int32_t column, uint32_t value) {
    uint8_t* p = bits_ + static_cast<intptr_t>(row) * rowBytes_;
    switch (depth_) {
      case 8: p[column] = static_cast<uint8_t>(value); return;
      case 16: { uint16_t v = static_cast<uint16_t>(value); std::memcpy(p + column * 2, &v, 2); return; }
      case 24: {
        p[column * 3] = static_cast<uint8_t>(value >> 16);
        uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(p + column * 3 + 1, &v, 2);
        return;
      }
      case 32: std::memcpy(p + column * 4, &value, 4); return;
      default: {
        int32_t bit = column * depth_;
        int shift = 8 - depth_ - (bit & 7);
        // Only this pixel's field may change, since its neighbours share the byte; surplus high
        // bits of the value are masked away too.
        uint8_t fieldMask = static_cast<uint8_t>(((1u << depth_) - 1) << shift);
        p[bit >> 3] = static_cast<uint8_t>((p[bit >> 3] & ~fieldMask) | ((value << shift) & fieldMask));
      }
    }
  }

 private:
  uint8_t* bits_;
  int32_t rowBytes_;
  int depth_;
};

bool UsableDepth(int16_t pixelSize) {
  if ((pixelSize >> 8) > 1) return false;  // interleaved planes
  int depth = pixelSize & 0xFF;
  return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// A shift by 32 is undefined for a 32-bit value, so full-width values pass through untouched.
uint32_t CutToDepth(uint32_t value, int depth) { return depth >= 32 ? value : value & ((1u << depth) - 1); }

}  // namespace

void QTECALL XRotateBitmapLeft(const uint8_t* source, uint8_t* destination, const QTERect* sourceRect,
                               const QTERect* destinationRect, int16_t sourceRowBytes, int16_t destinationRowBytes,
                               int16_t pixelSize, int16_t angle) {
  if (!source || !destination || !sourceRect || !destinationRect || !UsableDepth(pixelSize)) return;
  // Brings negative and large angles into 0 to 359: -90 becomes 270 and 450 becomes 90.
  int turn = ((angle % 360) + 360) % 360;
  if (turn != 90 && turn != 180 && turn != 270) return;
  int depth = pixelSize & 0xFF;
  PixelRows from(const_cast<uint8_t*>(source), sourceRowBytes, depth);
  PixelRows to(destination, destinationRowBytes, depth);
  int32_t width = sourceRect->right - sourceRect->left, height = sourceRect->bottom - sourceRect->top;
  if (width <= 0 || height <= 0) return;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Pixels are written while others are still to be read, so source and destination must not
      // overlap.
      uint32_t value = from.Get(sourceRect->top + y, sourceRect->left + x);
      int32_t row, column;
      // Counter-clockwise: with width 3, the top right pixel (x 2, y 0) lands at row 0, column 0.
      // Quarter turns fill `width` rows of `height` columns, and only the top left of the
      // destination rectangle is used.
      if (turn == 90) {
        row = width - 1 - x;
        column = y;
      } else if (turn == 180) {
        row = height - 1 - y;
        column = width - 1 - x;
      } else {
        row = x;
        column = height - 1 - y;
      }
      to.Set(destinationRect->top + row, destinationRect->left + column, value);
    }
  }
}

void QTECALL XMaskBitmap(uint8_t* source, uint8_t* mask, const QTERect* sourceRect, const QTERect* maskRect,
                         int16_t sourceRowBytes, int16_t maskRowBytes, int16_t pixelSize, int16_t maskPixelSize,
                         uint32_t match, uint32_t replacement) {
  if (!source || !mask || !sourceRect || !maskRect || !UsableDepth(pixelSize) || !UsableDepth(maskPixelSize)) return;
  int depth = pixelSize & 0xFF, maskDepth = maskPixelSize & 0xFF;
  if (maskDepth > 1 && depth >= 8) return;  // a deeper mask goes only with narrow source pixels
  // Get returns no bits above the depth, so an uncut match such as 0xFFFFFFFF would not equal the
  // 8-bit pixel 0xFF.
  if (depth <= 24) {
    match = CutToDepth(match, depth);
    replacement = CutToDepth(replacement, depth);
  }
  PixelRows pixels(source, sourceRowBytes, depth);
  PixelRows marks(mask, maskRowBytes, maskDepth);
  // The mask rectangle sets the size of the work; the source rectangle gives only its top left
  // corner.
  int32_t width = maskRect->right - maskRect->left, height = maskRect->bottom - maskRect->top;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      int32_t row = sourceRect->top + y, column = sourceRect->left + x;
      bool matched = pixels.Get(row, column) == match;
      if (matched) pixels.Set(row, column, replacement);
      // A 1-bit mask gets 1 where the pixel matched. A deeper one gets the match value there and
      // the replacement elsewhere, cut by Set to the mask's depth.
      uint32_t mark = maskDepth == 1 ? (matched ? 1 : 0) : (matched ? match : replacement);
      marks.Set(maskRect->top + y, maskRect->left + x, mark);
    }
  }
}

void QTECALL XGetBitmapColors(const uint8_t* bits, const QTERect* rect, int16_t rowBytes, int16_t pixelSize,
                              uint32_t* foreground, uint32_t* background) {
  if (!bits || !rect || !UsableDepth(pixelSize)) return;
  PixelRows pixels(const_cast<uint8_t*>(bits), rowBytes, pixelSize & 0xFF);
  if (background) *background = pixels.Get(rect->top, rect->left);
  // The foreground is the pixel right of the background one, so the row must hold at least two
  // pixels from `left`.
  if (foreground) *foreground = pixels.Get(rect->top, rect->left + 1);
}
