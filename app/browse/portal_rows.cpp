// Portal row geometry and scrolling.
#include "portal_rows.h"

#include <algorithm>
#include <cstdlib>

namespace tabulo::browse {

// Rows count from 1; n == 0 asks for the first row's area widened to the portal's edges. The
// result is the row height without the pen, while step is the distance between row tops. A portal
// from 0 to 100 with 4 rows and pen 1 gives height (98 - 3) / 4 = 23 and step 24, so row 2 spans
// 25 to 48.
int PortalRowBounds(const PixelRect& portal, int rows, int penWidth, bool withFrame, bool scrollBar, int barWidth,
                    int n, int* step, PixelRect* out) {
  if (rows <= 0) {
    *step = std::max(portal.bottom - portal.top, 1);
    *out = portal;
    return *step;
  }
  // A zero pen still insets the rows by one pixel but adds no gap between them.
  int pen = std::abs(penWidth), inset = std::max(pen, 1);
  PixelRect inner{portal.top + inset, portal.left + inset, portal.bottom - inset, portal.right - inset};
  int height = std::max((inner.bottom - inner.top - pen * (rows - 1)) / rows, 1);
  *step = std::max(height + pen, 1);
  PixelRect first{inner.top, inner.left, inner.top + height, inner.right};
  if (n == 0) {
    *out = PixelRect{portal.top, portal.left, first.bottom + inset, portal.right};
    return height;
  }
  PixelRect row = first;
  row.top += (n - 1) * *step;
  row.bottom += (n - 1) * *step;
  if (withFrame) {
    row.top = n == 1 ? portal.top : row.top - pen;
    // The last row runs to the portal's bottom and so takes up the pixels the division left over:
    // row 4 above ends at 100, not 97.
    row.bottom = n == rows ? portal.bottom : row.bottom + pen;
    row.left = portal.left;
    row.right = portal.right;
  } else if (scrollBar) {
    row.right -= barWidth - 1;
  }
  *out = row;
  return height;
}

// Rows are stacked by the height of the given bounds with no gap added, so a pen between rows has
// to be part of those bounds. firstRowRect is kept relative to the body; ActiveRowRect adds the
// body's place.
void PortalScroll::SetRows(const PixelRect& firstRowBounds, int rows) {
  rowsShown = std::max(rows, 1);
  rowHeight = std::max(firstRowBounds.bottom - firstRowBounds.top, 1);
  bodyRect = firstRowBounds;
  bodyRect.bottom += (rowsShown - 1) * rowHeight;
  firstRowRect = PixelRect{0, 0, rowHeight, firstRowBounds.right - firstRowBounds.left};
}

void PortalScroll::SetUp(int32_t count) {
  if (scrollBar) {
    // Works out to rowHeight * (count - rowsShown), which needs SetRows to have run: 10 rows of 20
    // with 4 shown give 120. When all rows fit it is 0.
    scrollMax = std::max<int32_t>(0, bodyRect.top + firstRowRect.bottom + rowHeight * (count - 1) - bodyRect.bottom);
  } else {
    scrollPos = scrollMax = 0;
  }
  // A move of 0 derives firstRow and rowOffset again from scrollPos.
  ScrollBy(0);
}

// Applies d as given; ScrollTo is the one that clamps. Position 50 with rows of 20 gives firstRow
// 3 and rowOffset -10, the first row being half scrolled off.
void PortalScroll::ScrollBy(int32_t d) {
  if (!scrollBar || rowHeight <= 0) {
    rowOffset = 0;
    firstRow = 1;
    return;
  }
  scrollPos += d;
  firstRow = scrollPos / rowHeight + 1;
  rowOffset = -int(scrollPos % rowHeight);
}

// Returns the distance really moved, which is shorter than delta when an end is reached.
int32_t PortalScroll::ScrollTo(int32_t delta) {
  if (!scrollBar) return 0;
  int32_t target = std::clamp<int32_t>(scrollPos + delta, 0, scrollMax);
  int32_t moved = target - scrollPos;
  if (moved != 0) ScrollBy(moved);
  return moved;
}

int32_t PortalScroll::ScrollToActiveRow() {
  if (activeRow <= 0) return 0;
  // The first row is left out of this test because rowOffset may cut it off; the rows after it, up
  // to rowsShown - 1 of them, show whole.
  if (firstRow < activeRow && activeRow < firstRow + rowsShown) return 0;
  // Adding rowOffset makes the move end on a row boundary. From position 50 with rows of 20 and 4
  // shown, row 7 needs -10 + 20 = 10, and position 60 shows rows 4 to 7.
  int32_t delta = activeRow >= firstRow + rowsShown
                      ? rowOffset + (activeRow - (firstRow + rowsShown - 1)) * rowHeight
                      : rowOffset + (activeRow - firstRow) * rowHeight;
  return ScrollTo(delta);
}

PixelRect PortalScroll::ActiveRowRect() const {
  int dv = (activeRow - firstRow) * rowHeight + bodyRect.top + rowOffset;
  return PixelRect{firstRowRect.top + dv, firstRowRect.left + bodyRect.left, firstRowRect.bottom + dv,
                   firstRowRect.right + bodyRect.left};
}

ScrollBarParts ScrollBarPartsOf(const PixelRect& bar, int arrow, int32_t value, int32_t maximum) {
  ScrollBarParts parts;
  parts.up = PixelRect{bar.top, bar.left, std::min(bar.top + arrow, bar.bottom), bar.right};
  parts.down = PixelRect{std::max(bar.bottom - arrow, bar.top), bar.left, bar.bottom, bar.right};
  parts.track = PixelRect{parts.up.bottom - 1, bar.left, parts.down.top + 1, bar.right};
  // True when the bar is at least three arrows long, which also keeps trackLength at 1 or more.
  parts.hasThumb = bar.top + 2 * arrow < bar.bottom - arrow + 1;
  if (!parts.hasThumb) return parts;
  parts.trackLength = bar.bottom - bar.top - 3 * arrow + 1;
  int64_t e = 0;
  if (maximum > 0) {
    value = std::clamp<int32_t>(value, 0, maximum);
    // Rounds to the nearest pixel in 64 bits, as the product can exceed 32. A bar of 100 with
    // arrow 16 has trackLength 53; value 50 of 100 gives 27 - 1 = 26, so the thumb's top is 42.
    e = std::max<int64_t>((int64_t(value) * parts.trackLength + maximum / 2) / maximum - 1, 0);
  }
  int top = parts.up.bottom + int(e);
  parts.thumb = PixelRect{top, bar.left + 1, top + arrow, bar.right - 1};
  return parts;
}

int32_t ThumbValue(const ScrollBarParts& parts, int thumbTop, int32_t maximum) {
  if (!parts.hasThumb || parts.trackLength <= 0 || maximum <= 0) return 0;
  int arrow = parts.thumb.bottom - parts.thumb.top;
  // The track overlaps each arrow by one pixel, so a thumb resting against an arrow is 1 away from
  // the track's end. Both ends are tested first to give exactly 0 or maximum, whatever the
  // rounding below does.
  if (thumbTop - parts.track.top <= 1) return 0;
  if (parts.track.bottom - (thumbTop + arrow) <= 1) return maximum;
  int64_t value = (int64_t(thumbTop - parts.track.top) * maximum + parts.trackLength / 2) / parts.trackLength;
  return int32_t(std::clamp<int64_t>(value, 0, maximum));
}

namespace {
bool Inside(const PixelRect& r, int h, int v) { return h >= r.left && h < r.right && v >= r.top && v < r.bottom; }
}  // namespace

ScrollBarHit HitScrollBar(const PixelRect& bar, const ScrollBarParts& parts, bool thumbShown, int h, int v) {
  if (!Inside(bar, h, v)) return ScrollBarHit::kOutside;
  // The arrows are tested before the track because their rectangles overlap it by a pixel.
  if (Inside(parts.up, h, v)) return ScrollBarHit::kUpArrow;
  if (Inside(parts.down, h, v)) return ScrollBarHit::kDownArrow;
  const bool thumb = thumbShown && parts.hasThumb;
  if (thumb && Inside(parts.thumb, h, v)) return ScrollBarHit::kThumb;
  // Without a thumb, the track's middle divides page up from page down.
  const int middle = thumb ? parts.thumb.top : (parts.track.top + parts.track.bottom) / 2;
  return v < middle ? ScrollBarHit::kPageUp : ScrollBarHit::kPageDown;
}

int32_t ScrollBarStep(ScrollBarHit hit, int line, int page, bool alt) {
  switch (hit) {
    case ScrollBarHit::kUpArrow: return alt ? -2 : -line;
    case ScrollBarHit::kDownArrow: return alt ? 2 : line;
    case ScrollBarHit::kPageUp: return -page;
    case ScrollBarHit::kPageDown: return page;
    default: return 0;
  }
}

bool ScrollBarStillPressed(ScrollBarHit hit, const PixelRect& bar, const ScrollBarParts& parts, bool thumbShown, int h,
                           int v) {
  switch (hit) {
    case ScrollBarHit::kUpArrow: return Inside(parts.up, h, v);
    case ScrollBarHit::kDownArrow: return Inside(parts.down, h, v);
    case ScrollBarHit::kPageUp:
    case ScrollBarHit::kPageDown:
      // Testing the hit again with the current parts ends the paging once the thumb reaches the
      // pointer, as the hit is then no longer the same.
      return Inside(parts.track, h, v) && !Inside(parts.up, h, v) && !Inside(parts.down, h, v) &&
             HitScrollBar(bar, parts, thumbShown, h, v) == hit;
    default: return false;
  }
}

// Returns 0 when no row is hit and then leaves area untouched. If areas taller than step overlap,
// the earlier row wins.
int32_t PortalButtonRowAt(const PixelRect& firstArea, int step, int32_t firstRow, int32_t lastRow, int h, int v,
                          PixelRect* area) {
  if (step < 1 || firstArea.Empty()) return 0;
  for (int32_t row = firstRow; row <= lastRow; ++row) {
    const PixelRect shown = firstArea.Offset(0, int((row - firstRow) * step));
    if (h >= shown.left && h < shown.right && v >= shown.top && v < shown.bottom) {
      *area = shown;
      return row;
    }
  }
  return 0;
}

}  // namespace tabulo::browse
