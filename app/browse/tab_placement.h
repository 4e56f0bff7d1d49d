// Where the tab-separated parts of a plain line of field text start: the
// first at the line's indent, each next one at the paragraph's next tab
// stop past the text before it (a left stop starts it there, a right stop
// ends it there, a centred stop centres it, a character stop lines up its
// alignment character), else at the next default tab interval.
#pragma once
#include <functional>
#include <vector>

#include "style_values.h"

namespace tabulo::browse {

// The pixels of segment n before its first `character` (its width when it has none).
using WidthBefore = std::function<int(size_t n, char character)>;

// Pixels per point as resolution * zoom / 7200.
struct PixelScale {
  int resolution = 72;
  int zoom = 100;
};

// The left edges in pixels from the line's origin (where an unindented
// line starts) of segments of `widths` pixels; `firstLeft` is the line's
// indent in pixels and `limit` the pixel width the stops may lie within.
std::vector<int> PlaceTabSegments(const XParaStyle& paragraph, bool firstLine, int firstLeft,
                                  const std::vector<int>& widths, const WidthBefore& before, int limit,
                                  PixelScale scale);

}  // namespace tabulo::browse
