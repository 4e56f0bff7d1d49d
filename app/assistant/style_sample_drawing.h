// The style page's sample painted onto a drawing surface of browse mode's
// drawing (a window's port, or a raster in memory): each band in its part
// fill and each sample object's fill with the fill's pattern (the
// standard greys, or the program's pattern palette) in the fill's colour,
// the objects' effects (raised and sunken edges, a drop shadow) and the
// field's border on its sides. The texts are drawn over it by the caller,
// in the window's own fonts.
#pragma once
#include <cstdint>
#include <functional>

#include "draw_canvas.h"
#include "style_sample.h"

namespace tabulo::assistant {

// Pattern `number` (from 0) of the program's pattern palette; false when it has none.
using SamplePatternPalette = std::function<bool(int number, uint8_t (&rows)[8])>;

void DrawStyleSample(browse::DrawCanvas& canvas, const StyleSample& sample, const SamplePatternPalette& palette);

}  // namespace tabulo::assistant
