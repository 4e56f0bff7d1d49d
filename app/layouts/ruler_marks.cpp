// The rulers' marks of the selection and the pointer (ruler_marks.h).
#include "ruler_marks.h"

#include <algorithm>

namespace tabulo::layout {

// Each edge is scaled and offset by `origin` on its own, then clipped to the bands. The two rulers
// are judged separately, so a selection scrolled out to the left can lose its top mark and still
// show its side mark.
RulerMarks PlanRulerBandMarks(const LayoutRect& bounds, const shell::ScreenScale& scale, shell::XNPoint origin,
                              const RulerBandRects& bands) {
  RulerMarks marks;
  // A single side of -1 is enough. The test needs the raw points: once scaled and offset, -1 would
  // be a pixel like any other.
  if (bounds.top == -1 || bounds.left == -1 || bounds.bottom == -1 || bounds.right == -1) return marks;
  const int left = origin.h + shell::ScaleToScreen(scale, std::min(bounds.left, bounds.right));
  const int right = origin.h + shell::ScaleToScreen(scale, std::max(bounds.left, bounds.right));
  const int top = origin.v + shell::ScaleToScreen(scale, std::min(bounds.top, bounds.bottom));
  const int bottom = origin.v + shell::ScaleToScreen(scale, std::max(bounds.top, bounds.bottom));
  // The top band's mark stops right of the side ruler, the side's below the top ruler.
  const int from = std::max<int>(left, bands.side.right), to = std::min<int>(right, bands.top.right);
  // A band clipped to nothing stays unshown: edges at 10 and 40 beside a side ruler ending at 50
  // give from 50, to 40.
  if (to > from) {
    marks.topShown = true;
    const int length = bands.thickness - (bands.textRuler ? 2 : 1);
    marks.top = shell::XNRect{bands.top.top, int16_t(from), int16_t(bands.top.top + length), int16_t(to)};
  }
  const int down = std::max<int>(top, bands.top.bottom), up = std::min<int>(bottom, bands.side.bottom);
  if (up > down) {
    marks.sideShown = true;
    marks.side = shell::XNRect{int16_t(down), bands.side.left, int16_t(up), int16_t(bands.side.left + bands.thickness - 1)};
  }
  return marks;
}

RulerMarks PlanRulerPointMarks(int h, int v, const shell::XNRect& inside, const RulerBandRects& bands) {
  RulerMarks marks;
  // Right and bottom are exclusive, so a pointer at h == inside.right has no marks.
  if (h < inside.left || h >= inside.right || v < inside.top || v >= inside.bottom) return marks;
  marks.topShown = marks.sideShown = true;
  marks.top = shell::XNRect{bands.top.top, int16_t(h), int16_t(bands.top.top + bands.thickness - 1), int16_t(h + 1)};
  marks.side = shell::XNRect{int16_t(v), bands.side.left, int16_t(v + 1), int16_t(bands.side.left + bands.thickness - 1)};
  return marks;
}

}  // namespace tabulo::layout
