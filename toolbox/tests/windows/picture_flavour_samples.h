// Pictures for tests of the picture flavours of drags: a small packed
// bitmap whose pixels all differ in colours any screen depth keeps, a
// flattened metafile filling its frame with one colour, and what they show.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

namespace toolbox_test {

constexpr int kSampleBitmapWidth = 6, kSampleBitmapHeight = 4;

// A packed bitmap of 24 bits, kSampleBitmapWidth by kSampleBitmapHeight.
std::vector<uint8_t> PackedBitmap();
// A bitmap's pixels as 24-bit rows, packed as PackedBitmap packs them.
std::vector<uint8_t> PixelsOf(HBITMAP bitmap);
// The rows of a packed bitmap of 24 bits.
std::vector<uint8_t> PixelsOf(const std::vector<uint8_t>& packed);
// A metafile of 2 by 1 inches (0.01 mm extents) filled with the colour, flattened.
std::vector<uint8_t> FlatMetafile(COLORREF colour);
// The colour at the middle of a flattened metafile drawn at its size;
// CLR_INVALID when it cannot be drawn.
COLORREF MiddleOf(const std::vector<uint8_t>& flat);

}  // namespace toolbox_test
