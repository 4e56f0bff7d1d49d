// The compressions and the predictor of TIFF strips, free of any platform so
// that they are tested natively under the sanitizers. Each decoder writes at
// most `room` bytes and never reads past its input: a damaged or cut strip
// simply ends early, and the caller finds the image short.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tiff_image {

// PackBits runs appended to `out` until it holds `room` bytes.
void UnpackBits(const uint8_t* in, size_t length, std::vector<uint8_t>* out, size_t room);

// LZW codes (9 to 12 bits, first bit highest, the code width growing one code
// early) appended to `out` until it holds `room` bytes, the end code comes or
// a code that cannot follow the table ends the strip.
void DecodeLzw(const uint8_t* in, size_t length, std::vector<uint8_t>* out, size_t room);

// Horizontal differencing undone on whole rows in place: each sample of a
// row after the first pixel is the sum of its difference and the same sample
// of the pixel before. `sampleBytes` is 1 or 2; two-byte samples are in the
// file's order (`bigEndian`) and add modulo 65536.
void UndoHorizontalPredictor(uint8_t* rows, size_t rowCount, size_t rowBytes, uint32_t samples, uint32_t sampleBytes,
                             bool bigEndian);

}  // namespace tiff_image
