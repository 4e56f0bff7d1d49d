// Writing version-2 pictures: a growable big-endian byte buffer, the picture
// header shared by the GIF and JPEG conversions, the 8-bit indexed pixel-map
// record and the PackBits row packer.
//
// Picture layout written here (all fields big-endian):
//   0  picture size (low 16 bits of the total length)     2  frame (t, l, b, r)
//   10 0x0011 0x02FF version 2                           14 0x0C00 extended header:
//      -2, 0, h-res and v-res (16.16), source rectangle, 0
//   40 0x0001 clip region of 10 bytes: size 10 and its box
//   52 ... the opcodes of the picture, ending with 0x00FF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/xcore.h"
#include "xgraphics_types.h"

class PictureWriter {
 public:
  void Byte(uint8_t value) { bytes_.push_back(value); }
  void Word(uint16_t value);
  void Long(uint32_t value);
  void Rect(int top, int left, int bottom, int right);
  void Bytes(const uint8_t* data, size_t count) { bytes_.insert(bytes_.end(), data, data + count); }
  void PadToEven() {
    if (bytes_.size() & 1) Byte(0);
  }
  void PatchWord(size_t offset, uint16_t value);
  void PatchLong(size_t offset, uint32_t value);
  size_t Size() const { return bytes_.size(); }
  uint16_t WordAt(size_t offset) const { return static_cast<uint16_t>(bytes_.at(offset) << 8 | bytes_.at(offset + 1)); }
  void Reserve(size_t count) { bytes_.reserve(count); }
  // The picture size field at offset 0 gets the low 16 bits of the length.
  void PatchPictureSize() { PatchWord(0, static_cast<uint16_t>(bytes_.size())); }
  // A new handle holding the bytes; null when memory is short.
  XHandle ToHandle() const;

 private:
  std::vector<uint8_t> bytes_;
};

constexpr uint32_t kFixed72 = 0x00480000; // 72.0 in 16.16

// Offsets 0 to 51: size (0 until patched), frame, version, extended header with
// the resolutions and source rectangle = frame, and the clip region = frame.
void WritePictureHeader(PictureWriter& out, int frameHeight, int frameWidth, uint32_t hRes, uint32_t vRes);

// PackBits of a row of `count` bytes (count >= 1) into `packed`, which must hold
// count + count / 127 + 1 bytes; returns the packed length. When packing would
// reach count + 1 bytes the row is written as plain literal runs instead.
size_t PackBitsRow(const uint8_t* row, size_t count, uint8_t* packed);

// Worst case of PackBitsRow for a row of `count` bytes.
inline size_t PackBitsBound(size_t count) { return count + count / 127 + 1; }

// Appends rows of an 8-bit pixel map by row bytes r: r < 8 as they are; up to
// 250 packed after a 1-byte length; above 250 packed after a 2-byte length.
// Returns the number of bytes appended.
size_t WritePackedRow(PictureWriter& out, const uint8_t* row, size_t rowBytes);

struct IndexedPixMapParams {
  int rowBytes;
  XNRect bounds;
  uint32_t hRes, vRes;
  uint32_t packSize;
  int colorCount;            // entries of the colour table
  const uint8_t* colorsRGB;  // colorCount x {r, g, b} 8-bit, widened by x 257
  XNRect destination;
};

// The pixel-map record up to and including the transfer mode: opcode 0x0090
// when row bytes < 8 else 0x0098, then the pixel map, colour table, source and
// destination rectangles and mode 0. Returns the offset of the pack size field.
size_t WriteIndexedPixMapHeader(PictureWriter& out, const IndexedPixMapParams& params);
