// Reading a TIFF file into pixels, free of any platform (the TIFF filter
// hands the pixels to Windows; the tests read them natively). Baseline TIFF
// of either byte order, one image of strips, uncompressed, PackBits or LZW
// (with or without the horizontal predictor): bilevel and grey (1, 2, 4, 8
// or 16 bits, either photometric sense), palette (1 to 8 bits) and RGB (8 or
// 16 bits a sample, extra samples skipped); 16-bit samples are reduced to 8
// bits. Every offset, count, run and code is checked against the file
// before it is used.
#pragma once
#include <cstdint>
#include <vector>

namespace tiff_image {

// Codes of `ReadTiffImage`, handed on as the filter's own error codes.
constexpr int kNotATiff = 2;     // not a TIFF, or a damaged or cut one
constexpr int kUnsupported = 4;  // a TIFF of a kind not read here

struct Pixels {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, three bytes a pixel
};

// 0 with the image in `pixels`, or one of the codes above.
int ReadTiffImage(const std::vector<uint8_t>& file, Pixels* pixels);

}  // namespace tiff_image
