// The steps of a window's scrolling while a drag is beyond its content.
#include "auto_scroll.h"

#include <algorithm>

namespace tabulo::browse {

// Turns a point outside or near an edge of the visible rectangle into a signed step, decides on
// which tick that step is due, and converts pixels to whole rows for lists. The geometry and row
// functions keep no state. The timer remembers a direction and a due tick, so Step has to be asked
// repeatedly while a drag lasts.
ScrollDeltas DeltasTowardPoint(const PixelRect& visible, int h, int v, int margin) {
  ScrollDeltas d;
  if (h >= visible.left && h < visible.right && v >= visible.top && v < visible.bottom) return d;
  // With a right edge of 400 and margin 20, h = 410 gives 30; with a left edge of 0, h = -10 gives
  // -30.
  d.h = h < visible.left ? h - visible.left - margin : h >= visible.right ? margin + h - visible.right : 0;
  d.v = v < visible.top ? v - visible.top - margin : v >= visible.bottom ? margin + v - visible.bottom : 0;
  return d;
}

ScrollDeltas DragScrollDeltas(const PixelRect& visible, int h, int v, int inset) {
  ScrollDeltas d;
  if (h < visible.left || h >= visible.right || v < visible.top || v >= visible.bottom) return d;
  d.h = h < visible.left + inset ? -1 : h >= visible.right - inset ? 1 : 0;
  d.v = v < visible.top + inset ? -1 : v >= visible.bottom - inset ? 1 : 0;
  return d;
}

ScrollDirection DirectionOf(int dh, int dv) {
  if (dh < 0) return ScrollDirection::kLeft;
  if (dh > 0) return ScrollDirection::kRight;
  if (dv < 0) return ScrollDirection::kUp;
  if (dv > 0) return ScrollDirection::kDown;
  return ScrollDirection::kNone;
}

bool AutoScrollTimer::Step(uint32_t now, int dh, int dv) {
  const ScrollDirection direction = DirectionOf(dh, dv);
  if (direction == ScrollDirection::kNone) {
    Stop();
    return false;
  }
  // The first request lands here too, as a stopped timer holds kNone. Across outranks down, so a
  // change in dv alone does not restart the delay while dh keeps its sign.
  if (direction != direction_) {
    direction_ = direction;
    next_ = now + uint32_t(delay_);
    return false;
  }
  // The difference, not the ticks themselves: the count wraps.
  if (int32_t(now - next_) < 0) return false;
  next_ = now + uint32_t(interval_) + 1;
  return true;
}

void AutoScrollTimer::Stop() {
  direction_ = ScrollDirection::kNone;
  next_ = 0;
}

int RowsForPixels(int pixels, int rowPixels) {
  if (pixels == 0) return 0;
  const int rows = pixels / std::max(rowPixels, 1);
  // At 18 pixels a row, 45 pixels give 2 rows, while 5 would divide to 0 and still give 1.
  return rows != 0 ? rows : pixels > 0 ? 1 : -1;
}

int32_t AutoScrollFirstRow(int32_t first, int rows, int32_t current, int visible, int32_t limit) {
  int32_t moved = std::clamp<int32_t>(first + rows, 1, std::max<int32_t>(limit, 1));
  const bool shown = current >= first && current < first + std::max(visible, 1);
  if (!shown) return moved;
  // Down, the row may rise to the top row; up, sink to the bottom one.
  if (rows > 0) return std::min(moved, std::max(first, current));
  // With first 10, 8 visible rows and current 14, a step of -5 stops at 7, where rows 7 to 14
  // show.
  if (rows < 0) return std::max(moved, std::min(first, current - std::max(visible, 1) + 1));
  return moved;
}

}  // namespace tabulo::browse
