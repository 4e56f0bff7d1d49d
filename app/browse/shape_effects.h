// The geometry of embossed and engraved bevels: a shape's frame split along
// the diagonal from its bottom-left to its top-right corner into the upper-
// left half (lit on an embossed object) and the lower-right half, as runs of
// pixels one row high that a canvas fills; and the rounded corner a
// rectangle takes at its drawn size.
#pragma once
#include <vector>

#include "draw_canvas.h"

namespace tabulo::browse {

enum class ShapeKind { kRectangle, kRoundRectangle, kOval };

// The pixels of the frame `width` wide inside `r` (a rounded rectangle's
// corners `diameter` across, the inner edge's corners narrower by twice the
// width) on one side of the diagonal, merged into runs along each row.
std::vector<PixelRect> FrameHalfRuns(ShapeKind kind, const PixelRect& r, int width, int diameter, bool upperLeft);

// The corner diameter of a rounded rectangle drawn at `r`: `large` (16
// points scaled), or `small` (10 points scaled) when the drawn rectangle's
// width or height is below 36 pixels.
int RoundRectCorner(const PixelRect& r, int large, int small);

}  // namespace tabulo::browse
