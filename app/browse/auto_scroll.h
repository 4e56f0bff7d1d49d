// A window scrolling by itself while the mouse, its button held, is beyond
// the visible content: how far toward the point each step goes, when the
// steps come (a delay before the first, an interval between the others,
// both in ticks of 60 a second, from the system's drag settings), and how a
// list, which scrolls whole rows, takes a step.
#pragma once
#include <cstdint>

#include "record_display.h"

namespace tabulo::browse {

// The step toward a point (content pixels) outside the visible rectangle:
// its distance beyond the edge it passed, and `margin` more (20 points at
// the window's zoom), across and down; nothing for a point inside.
ScrollDeltas DeltasTowardPoint(const PixelRect& visible, int h, int v, int margin);

// A drag passing over the window: within `inset` pixels of an edge of the
// visible rectangle (and inside it) the window scrolls toward that edge, a
// line each step: -1 or 1 across and down, 0 elsewhere.
ScrollDeltas DragScrollDeltas(const PixelRect& visible, int h, int v, int inset);

// Which way a step goes: across first, then down.
enum class ScrollDirection : uint8_t { kNone = 0, kRight = 1, kDown = 2, kLeft = 3, kUp = 4 };
ScrollDirection DirectionOf(int dh, int dv);

// The timing of the steps of one drag. A step asked for starts the timer
// (no scroll yet); once the delay has passed the window scrolls, then again
// after every interval, while the same way is asked for. Another way starts
// the delay again; no way at all stops it.
class AutoScrollTimer {
 public:
  AutoScrollTimer(int delayTicks, int intervalTicks) : delay_(delayTicks), interval_(intervalTicks) {}
  // At tick `now`, with the step asked for: true when the window scrolls by it now.
  bool Step(uint32_t now, int dh, int dv);
  void Stop();
  bool Running() const { return direction_ != ScrollDirection::kNone; }

 private:
  int delay_, interval_;
  uint32_t next_ = 0;
  ScrollDirection direction_ = ScrollDirection::kNone;
};

// A list scrolls whole rows: those a pixel step covers, at least one its way.
int RowsForPixels(int pixels, int rowPixels);
// The first row after a list scrolls by `rows` within 1 .. `limit`: while
// the record being edited (`current`) shows among the `visible` rows from
// `first`, no further than keeps its row shown.
int32_t AutoScrollFirstRow(int32_t first, int rows, int32_t current, int visible, int32_t limit);

}  // namespace tabulo::browse
