// Byte order of the styles a text value carries. Style runs are a 16-bit
// count and that many 20-byte runs (start as a 32-bit number, then line
// height, ascent, font, face, size, red, green and blue as 16-bit numbers);
// paragraph styles are the styled text engine's paragraph scrap. Both are
// stored big-endian and used in host order.
#pragma once
#include <cstdint>

#include "core/xcore.h"

namespace tabulo::core {

constexpr int32_t kStyleRunBytes = 20;

// Swaps the run table between host and stored order in place; false (and
// the bytes untouched) when the count does not fit the handle.
bool SwapStyleRuns(XHandle runs, bool toStored);
// The same for a paragraph scrap.
bool SwapParagraphStyles(XHandle paragraphs, bool toStored);

}  // namespace tabulo::core
