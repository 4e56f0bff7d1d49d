// Portal rows: where each row of a portal lies (the portal's rectangle
// inside its pen, rows separated by the pen's width, room for the scroll bar
// on the right) and the scrolling of the active portal by pixels: the
// largest scroll position for the rows there are to enter, the first row
// shown and how far it is scrolled out, and bringing a chosen row into view.
#pragma once
#include <cstdint>

#include "draw_canvas.h"

namespace tabulo::browse {

// The rectangle of row n (1-based) of a portal of `rows` rows with a pen of
// `penWidth` pixels; the step from one row to the next goes to *step. With
// frame the rows reach the portal's edges and overlap at the separators;
// without it a portal with a scroll bar leaves `barWidth` - 1 pixels free on
// the right. n = 0: the portal's rectangle down to the first row's bottom
// and its pen. Returns the row height (at least 1); a portal without rows
// is one row of its own size.
int PortalRowBounds(const PixelRect& portal, int rows, int penWidth, bool withFrame, bool scrollBar, int barWidth,
                    int n, int* step, PixelRect* out);

// The scroll state of the active portal.
struct PortalScroll {
  PixelRect bodyRect;      // the rows shown
  PixelRect firstRowRect;  // row 1, relative to bodyRect's top-left
  int rowHeight = 0;
  int rowsShown = 0;
  bool scrollBar = false;
  int32_t scrollPos = 0;
  int32_t scrollMax = 0;
  int32_t firstRow = 1;  // the related record shown in the first row
  int rowOffset = 0;     // 0, or negative while the first row is partly scrolled out
  int32_t activeRow = 0;

  // Sets the portal's rows from its first row's rectangle (window pixels).
  void SetRows(const PixelRect& firstRowBounds, int rows);
  // The largest scroll position for `count` rows to enter.
  void SetUp(int32_t count);
  // Moves the scroll position by d pixels (the caller clamps).
  void ScrollBy(int32_t d);
  // Scrolls by delta clamped to 0 .. scrollMax; the pixels moved.
  int32_t ScrollTo(int32_t delta);
  // Brings the active row into view: below the rows shown it becomes the
  // last one, above them the first one, wholly shown. The pixels moved.
  int32_t ScrollToActiveRow();
  // The active row's rectangle in the window.
  PixelRect ActiveRowRect() const;
};

// The parts of the scroll bar of a portal or scrolling field with arrows
// `arrow` pixels high, showing `value` of `maximum`: the arrows at its ends,
// the track between them overlapping each by a pixel and, when the bar has
// room for it, the thumb, `arrow` pixels square and inset a pixel at each
// side, its top `trackLength` - 1 pixels below the up arrow at the largest
// value.
struct ScrollBarParts {
  PixelRect up, down, track, thumb;
  bool hasThumb = false;
  int trackLength = 0;
};
ScrollBarParts ScrollBarPartsOf(const PixelRect& bar, int arrow, int32_t value, int32_t maximum);
// The value the thumb stands for with its top at `thumbTop`: 0 within a
// pixel of the track's top, the maximum with its bottom within a pixel of
// the track's bottom, else in proportion, rounded.
int32_t ThumbValue(const ScrollBarParts& parts, int thumbTop, int32_t maximum);

// Where a press on a scroll bar falls: outside it, on an arrow, on the
// thumb (when one is shown) or on the track above or below it (without a
// thumb: above or below the track's middle).
enum class ScrollBarHit : int16_t {
  kOutside = -1,
  kUpArrow = 20,
  kDownArrow = 21,
  kPageUp = 22,
  kPageDown = 23,
  kThumb = 129,
};
ScrollBarHit HitScrollBar(const PixelRect& bar, const ScrollBarParts& parts, bool thumbShown, int h, int v);
// The pixels one step of a press scrolls: a line for the arrows (2 pixels
// with Alt held), a page for the track; negative towards the start.
int32_t ScrollBarStep(ScrollBarHit hit, int line, int page, bool alt);
// Whether a held press still steps with the mouse at (h, v): inside its
// arrow, or inside the track on the same side of the thumb.
bool ScrollBarStillPressed(ScrollBarHit hit, const PixelRect& bar, const ScrollBarParts& parts, bool thumbShown, int h,
                           int v);

// A button inside a portal shows in every row: its area in the first row
// shown (`firstArea`, for related record `firstRow`) moved down by `step`
// pixels a row. The related record of the row whose copy holds the point,
// its area in *area; 0 when none does or the row lies past `lastRow`, the
// last row shown that holds a related record (a row past them does
// nothing).
int32_t PortalButtonRowAt(const PixelRect& firstArea, int step, int32_t firstRow, int32_t lastRow, int h, int v,
                          PixelRect* area);

}  // namespace tabulo::browse
