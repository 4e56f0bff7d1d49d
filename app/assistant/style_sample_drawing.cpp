// The style page's sample on a drawing surface (style_sample_drawing.h).
#include "style_sample_drawing.h"

#include <algorithm>

#include "container_pictures.h"

namespace tabulo::assistant {
namespace {

// Paints a laid-out sample in layers: the bands first, then the objects over them in array order.
// Each band and each object sets the canvas clip before it paints, so nothing spills into a
// neighbour. The palette is only handed through to PaintFill, which needs it for patterns other
// than solid.
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080, kDarkGrey = 0x404040;
constexpr uint8_t kSolidPattern = 2;
constexpr uint8_t kEmboss = 1, kEngrave = 2, kDropShadow = 4;
constexpr int kShadowDepth = 3;

// The two types list their edges in different orders: left 5, top 7, right 50, bottom 20 becomes
// {7, 5, 20, 50}.
browse::PixelRect Pixels(const SampleRect& r) { return browse::PixelRect{r.top, r.left, r.bottom, r.right}; }

void PaintFill(browse::DrawCanvas& canvas, const browse::PixelRect& rect, const SampleFill& fill,
               const SamplePatternPalette& palette) {
  if (!fill.painted) return;
  if (fill.pattern == kSolidPattern) {
    canvas.FillRect(rect, fill.colour);
    return;
  }
  uint8_t rows[8] = {};
  browse::PatternForFillIndex(fill.pattern, palette, rows);
  canvas.FillPattern(rect, rows, fill.colour);
}

// Raised (emboss) or sunken (engrave) edges, one pixel wide, as browse
// mode draws them on fields and rectangles.
void PaintEdges(browse::DrawCanvas& canvas, const browse::PixelRect& r, uint8_t effect) {
  const uint32_t upperLeft = effect == kEmboss ? kWhite : kDarkGrey, lowerRight = effect == kEmboss ? kDarkGrey : kWhite;
  canvas.FillRect(browse::PixelRect{r.top, r.left, r.top + 1, r.right}, upperLeft);
  canvas.FillRect(browse::PixelRect{r.top, r.left, r.bottom, r.left + 1}, upperLeft);
  // Painted last, the lower and right lines take the bottom left and top right corner pixels from
  // the first two.
  canvas.FillRect(browse::PixelRect{r.bottom - 1, r.left, r.bottom, r.right}, lowerRight);
  canvas.FillRect(browse::PixelRect{r.top, r.right - 1, r.bottom, r.right}, lowerRight);
}

// Side bits are 1 top, 2 left, 4 bottom, 8 right: 5 gives top and bottom, 0 nothing.
void PaintBorder(browse::DrawCanvas& canvas, const browse::PixelRect& r, uint8_t sides, uint32_t colour) {
  if (sides & 1) canvas.FillRect(browse::PixelRect{r.top, r.left, r.top + 1, r.right}, colour);
  if (sides & 2) canvas.FillRect(browse::PixelRect{r.top, r.left, r.bottom, r.left + 1}, colour);
  if (sides & 4) canvas.FillRect(browse::PixelRect{r.bottom - 1, r.left, r.bottom, r.right}, colour);
  if (sides & 8) canvas.FillRect(browse::PixelRect{r.top, r.right - 1, r.bottom, r.right}, colour);
}

void PaintObject(browse::DrawCanvas& canvas, const SampleObject& object, const SamplePatternPalette& palette) {
  canvas.SetClip(Pixels(object.clip));
  browse::PixelRect inner = Pixels(object.inner);
  if (object.fill.effect == kDropShadow) {
    // The object gives up the shadow's depth at its right and bottom.
    inner.right -= kShadowDepth;
    inner.bottom -= kShadowDepth;
    // Shrunk and then moved by the same 3, the shadow ends on the original edges: a width of 0..20
    // gives the fill 0..17 and the shadow 3..20. It must come before the fill, which lies over it.
    canvas.FillRect(inner.Offset(kShadowDepth, kShadowDepth), kGrey);
  }
  PaintFill(canvas, inner, object.fill, palette);
  // Raised or sunken edges take the border's place; a drop shadow does not, and the border then
  // follows the shrunk rectangle.
  if (object.fill.effect == kEmboss || object.fill.effect == kEngrave) PaintEdges(canvas, inner, object.fill.effect);
  else if (object.bordered) PaintBorder(canvas, inner, object.sides, object.borderColour);
}

}  // namespace

void DrawStyleSample(browse::DrawCanvas& canvas, const StyleSample& sample, const SamplePatternPalette& palette) {
  browse::PixelRect whole{};
  for (const SampleBand& band : sample.bands) {
    const browse::PixelRect rect = Pixels(band.rect);
    canvas.SetClip(rect);
    if (band.fill.painted) PaintFill(canvas, rect, band.fill, palette);
    else canvas.FillRect(rect, kWhite);
    whole = browse::PixelRect{std::min(whole.top, rect.top), std::min(whole.left, rect.left),
                              std::max(whole.bottom, rect.bottom), std::max(whole.right, rect.right)};
  }
  for (const SampleObject& object : sample.objects) PaintObject(canvas, object, palette);
  // The last object's clip is still set here and would cut off what the caller draws next.
  canvas.SetClip(whole);
}

}  // namespace tabulo::assistant
