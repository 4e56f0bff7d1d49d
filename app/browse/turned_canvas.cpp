// Drawing through a quarter turn onto another surface.
#include "turned_canvas.h"

namespace tabulo::browse {

// Maps the end points of lines and the start of a text's baseline through the turn and draws them
// on the target surface. Line widths and patterns pass on unchanged.
void TurnedCanvas::Line(int h1, int v1, int h2, int v2, int width, uint32_t colour) {
  const PixelPoint from = MapPointThrough(forward_, PixelPoint{h1, v1});
  const PixelPoint to = MapPointThrough(forward_, PixelPoint{h2, v2});
  target_.Line(from.h, from.v, to.h, to.v, width, colour);
}

void TurnedCanvas::LinePattern(int h1, int v1, int h2, int v2, int width, const uint8_t (&pattern)[8],
                               uint32_t colour) {
  const PixelPoint from = MapPointThrough(forward_, PixelPoint{h1, v1});
  const PixelPoint to = MapPointThrough(forward_, PixelPoint{h2, v2});
  target_.LinePattern(from.h, from.v, to.h, to.v, width, pattern, colour);
}

void TurnedCanvas::Text(int h, int baseline, const std::string& text, const TextLook& look, const PixelRect& clip) {
  const PixelPoint start = MapPointThrough(forward_, PixelPoint{h, baseline});
  // The target turns the glyphs by the angle, so only the start point is mapped. An empty clip
  // goes on as it came, without being mapped.
  target_.TurnedText(start.h, start.v, text, look, angle_, clip.Empty() ? clip : Map(clip));
}

}  // namespace tabulo::browse
