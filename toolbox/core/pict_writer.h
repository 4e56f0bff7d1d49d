// Writes a bitmap as a PICT picture: version 1 with a plain bitmap for one
// bit a pixel, version 2 with a pixel map for 4, 8 and 24 bits. The picture's
// frame is the image measured in 72-dpi points at the given resolution.
//
// Rows come as a Windows device-independent bitmap gives them, top row
// first: 1-bit rows most significant bit leftmost (1 = white), 4-bit
// nibbles, 8-bit indexes into the colour table, 24-bit blue-green-red
// triplets. The writer turns them into PICT rows: one-bit rows inverted
// (PICT's 1 is black); indexed images with white moved to index 0 and black
// to the last index (pixels and table alike); 24-bit rows as three planes,
// red, green, blue. Rows of 8 bytes or more are PackBits-compressed, each
// preceded by its packed length (1 byte up to row size 250, else 2).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolbox {

struct PictBitmapSource {
  int width = 0;
  int height = 0;
  int depth = 1;            // 1, 4, 8 or 24
  int resolution = 72;      // dots per inch
  size_t rowStride = 0;     // bytes from one row to the next in `rows`
  const uint8_t* rows = nullptr;
  // Indexed depths: 16 or 256 entries of blue, green, red, reserved.
  std::vector<uint8_t> colours;
};

// The whole picture; empty when the source is unusable, or wider or taller
// than a picture's 16-bit sides or its rows' 14-bit byte counts hold.
std::vector<uint8_t> WritePictFromBitmap(const PictBitmapSource& source);
// Whether a bitmap of these sides and depth (1, 4, 8 or 24) fits a picture,
// so that callers need not gather the rows of one that cannot.
bool PictBitmapFits(int width, int height, int depth);

// PackBits as the writer uses it: runs of 2 to 127 equal bytes, literal
// runs of up to 127; a row that would not get shorter than its length + 1
// is written as literal packets of 127 bytes and one shorter packet.
std::vector<uint8_t> PackRow(const uint8_t* row, size_t length);

}  // namespace toolbox
