// The pixel data of picture bit-image opcodes: the bitmap or pixel map header
// with its colour table, and the rows, packed or not, converted row by row into
// the rows of a top-down Windows device-independent bitmap (1, 4 or 8 bits
// with a colour table, or 24-bit blue-green-red). Large images are read in
// horizontal bands so that the row buffer stays below 64 KB.
//
// Stream layout (big-endian): rowBytes (high bit: a pixel map follows; low 14
// bits: the row size), bounds; for pixel maps pmVersion, packType, packSize,
// hRes, vRes, pixelType, pixelSize, cmpCount, cmpSize, planeBytes, pmTable,
// pmReserved and, for 8 bits or fewer, a colour table (seed, flags, size, then
// size + 1 entries of value, red, green, blue); then source and destination
// rectangles and the transfer mode (absent in pixel patterns); the mask region
// of the odd opcodes is read by the caller; then the rows.
//
// Nothing the data says is trusted: the row size must hold the bounds' width,
// the pixel size must be one the format defines, and every packed row must
// unpack inside its row buffer; otherwise the image is malformed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pict_stream.h"
#include "qd_types.h"

namespace toolbox {

struct PictPixelImage {
  bool pixelMap = false;  // false: a plain 1-bit bitmap
  uint16_t rowBytes = 0;
  XNRect bounds{};
  int16_t pmVersion = 0;
  int16_t packType = 0;
  int32_t hRes = 0x480000;
  int32_t vRes = 0x480000;
  int16_t pixelSize = 1;
  int16_t cmpCount = 1;
  // What the DIB is made of.
  int bitCount = 1;          // 1, 4, 8 or 24
  size_t dibRowSize = 0;     // bytes, a multiple of 4
  int colorCount = 2;        // entries of `colors` the DIB uses
  int streamEntryCount = 0;  // entries the picture's colour table held
  std::vector<uint8_t> colors;  // colorCount entries of blue, green, red, 0
  XNRect srcRect{};
  XNRect dstRect{};
  int16_t mode = 0;
};

// Reads the header up to and including the transfer mode (`withRectsAndMode`
// false: pixel patterns, whose source and destination are the bounds and
// whose mode is 0). False when the data is truncated or malformed (the
// stream then carries the status).
bool ReadPixelImageHeader(PictStream& stream, bool withRectsAndMode, PictPixelImage* image);

// The raster operation of a transfer mode (also the one CopyBits uses).
uint32_t TransferModeRasterOp(int16_t mode);

// Rows the band buffer holds: the whole image when its rows fit in 65,535
// bytes, else the size is halved (plus one row) until it fits; never fewer
// than one row.
int PixelBufferRows(const PictPixelImage& image);

// One band of rows ready to draw: `rows` top-down DIB rows of
// image.dibRowSize bytes; `source` is the part of the image's source
// rectangle within the band, relative to the band's first row and the bounds'
// left; `destination` the matching part of the destination rectangle.
struct PixelBand {
  const uint8_t* bits;
  int rows;
  XNRect source;
  XNRect destination;
  bool visible;  // false when the source rectangle does not reach this band
};

// Reads all rows of the image band by band and hands each band to `draw`
// (upper bands first). `destination` is the (already scaled) destination
// rectangle. False when the rows are truncated or damaged.
bool ReadPixelBands(PictStream& stream, const PictPixelImage& image, const XNRect& destination,
                    const std::function<void(const PixelBand&)>& draw);

}  // namespace toolbox
