// Ruler offsets, T-squares, page margins, the drawing area and fitting a
// window to its content, as plain arithmetic over the scaling rules.
#include "content_geometry.h"

#include <algorithm>
#include <cstdlib>

#include "drawing_geometry.h"

namespace tabulo::shell {
namespace {

int16_t Width(const XNRect& r) { return int16_t(r.right - r.left); }
int16_t Height(const XNRect& r) { return int16_t(r.bottom - r.top); }

// The four fields hold widths, not a place: each is the gap between a printable edge and the paper
// edge beside it. Paper running from -18 to 774 with a page from 0 to 756 gives 18 on both sides.
XNRect PrinterMargins(const PrinterPage& printer) {
  return XNRect{int16_t(printer.page.top - printer.paper.top), int16_t(printer.page.left - printer.paper.left),
                int16_t(printer.paper.bottom - printer.page.bottom),
                int16_t(printer.paper.right - printer.page.right)};
}

// Counts only what a fixed margin takes beyond the printer's own, because the printable page
// already leaves the latter out. Fixed 36 against 18 gives 18; fixed 10 against 18 gives 0, so a
// narrower margin never widens the area.
int16_t Excess(int16_t fixed, int16_t printer) { return fixed > printer ? int16_t(fixed - printer) : int16_t(0); }

// Moves a length of the window into [low, high]: cut to the limit's length,
// then shifted back inside it.
void FitSpan(int16_t* start, int16_t* end, int32_t length, int16_t low, int16_t high) {
  // Cutting the length first lets the two shifts below agree: once it fits, pulling the end back
  // to the high limit cannot push the start under the low one. The old end is not read. In limits
  // 0 to 600, start 500 with length 300 becomes 300 to 600.
  length = std::min<int32_t>(length, high - low);
  int32_t from = *start;
  if (from + length > high) from = high - length;
  if (from < low) from = low;
  *start = int16_t(from);
  *end = int16_t(from + length);
}

}  // namespace

RulerOffsets GetRulerOffsets(bool graphicRulersShown, int16_t rulerThickness, int zoom) {
  return RulerOffsets{graphicRulersShown ? rulerThickness : int16_t(0), RulerZoomShift(zoom)};
}

// The zoom shift is added after scaling, so it counts in screen pixels and not in layout points.
TSquareLines TSquareScreenLines(const ScreenScale& scale, XNPoint position) {
  int16_t shift = RulerZoomShift(scale.zoom);
  return TSquareLines{int16_t(ScaleToScreen(scale, position.h) + shift),
                      int16_t(ScaleToScreen(scale, position.v) + shift)};
}

TSquareHit HitTSquare(TSquareLines lines, XNPoint point) {
  if (std::abs(point.h - lines.x) <= 1) return TSquareHit::kVertical;
  if (std::abs(point.v - lines.y) <= 1) return TSquareHit::kHorizontal;
  return TSquareHit::kNone;
}

// Right and bottom are exclusive, so the +2 makes the band cover the same three pixels that
// HitTSquare accepts: a line at 100 gives 99 to 102, that is pixels 99, 100 and 101. Keep the two
// in step. No line gives an empty rectangle.
XNRect TSquareBand(TSquareLines lines, TSquareHit which, const XNRect& content) {
  switch (which) {
    case TSquareHit::kVertical:
      return XNRect{content.top, int16_t(lines.x - 1), content.bottom, int16_t(lines.x + 2)};
    case TSquareHit::kHorizontal:
      return XNRect{int16_t(lines.y - 1), content.left, int16_t(lines.y + 2), content.right};
    case TSquareHit::kNone: break;
  }
  return XNRect{};
}

int16_t CursorKindForTool(int16_t tool, bool tSquaresShown, TSquareLines lines, XNPoint point) {
  if (tool == 1) {
    // The lines are not read while the T-squares are hidden, so their values do not matter then.
    if (!tSquaresShown) return 0;
    switch (HitTSquare(lines, point)) {
      case TSquareHit::kVertical: return 9;
      case TSquareHit::kHorizontal: return 8;
      case TSquareHit::kNone: return 0;
    }
  }
  return tool == 2 ? 1 : 2;
}

XNRect GetDocContentRect(XNPoint scroll, XNPoint drawOrigin, int16_t contentWidth, int16_t contentHeight) {
  // The result may start below zero: scrolled to 0 with a drawing origin 20 across, the left is
  // -20, which keeps the layout's own origin at 0.
  const int16_t top = int16_t(scroll.v - drawOrigin.v), left = int16_t(scroll.h - drawOrigin.h);
  return XNRect{top, left, int16_t(top + contentHeight), int16_t(left + contentWidth)};
}

XNPoint CentredTSquarePosition(const ScreenScale& scale, XNPoint scroll, int16_t visibleWidth, int16_t visibleHeight) {
  // The vertical value comes first in a point. Half the visible size is added while both are still
  // pixels, and the sum is converted once.
  return XNPoint{ScaleFromScreen(scale, scroll.v + visibleHeight / 2), ScaleFromScreen(scale, scroll.h + visibleWidth / 2)};
}

// The position goes to pixels, takes the movement and comes back to points, so a drag follows the
// pointer at whatever zoom. The zoom shift can stay out because a movement is a difference. The
// other coordinate is not converted and so picks up no rounding; with no line hit nothing changes.
XNPoint MovedTSquarePosition(const ScreenScale& scale, XNPoint position, TSquareHit which, int16_t movement) {
  if (which == TSquareHit::kVertical)
    position.h = ScaleFromScreen(scale, ScaleToScreen(scale, position.h) + movement);
  else if (which == TSquareHit::kHorizontal)
    position.v = ScaleFromScreen(scale, ScaleToScreen(scale, position.v) + movement);
  return position;
}

XNRect GetPageMarginRect(const PrinterPage& printer, const LayoutMargins& layout, bool ignoreFixedMargins,
                         bool preview, int pageNumber) {
  if (!layout.fixed || ignoreFixedMargins) return PrinterMargins(printer);
  XNRect margins = layout.margins;
  // This exchanges a copy, so the layout's margins stay as they were. Left 72 and right 36 hold on
  // page 1 and become left 36 and right 72 on page 2.
  if (preview && layout.facingPages && pageNumber % 2 == 0) std::swap(margins.left, margins.right);
  return margins;
}

// Two units meet here: left and top gather in screen pixels, while width and height stay in layout
// points until the return line scales them. A new offset must be scaled before it is added, unless
// it is already in pixels as the column and ruler widths are.
XNRect GetDocDrawRect(const ScreenScale& scale, const PrinterPage& printer, const LayoutMargins& layout,
                      const DrawAreaState& state, bool wholePaper) {
  int16_t left = state.mode == kLayoutMode && state.partLabelColumn ? state.partLabelWidth : int16_t(0);
  int16_t top = 0;
  // The graphic rulers stand over the content's top and left: the layout
  // starts inside them.
  if (state.mode == kLayoutMode) {
    left = int16_t(left + state.rulerWidth);
    top = int16_t(top + state.rulerWidth);
  }
  int32_t width, height;
  if (wholePaper) {
    width = Width(printer.paper);
    height = Height(printer.paper);
  } else {
    XNRect own = PrinterMargins(printer);
    width = Width(printer.page);
    height = Height(printer.page);
    if (layout.fixed) {
      // Example: paper 612 wide with printer margins of 18 leaves a page of 576. Fixed margins of
      // 36 take 18 more on each side, leaving 540, which is 612 less 72.
      width -= Excess(layout.margins.left, own.left) + Excess(layout.margins.right, own.right);
      height -= Excess(layout.margins.top, own.top) + Excess(layout.margins.bottom, own.bottom);
    }
    // Only the origin moves here; the size has already lost the margins above. The whole paper
    // skips this, as its margins lie inside it.
    if (state.mode == kPreviewMode || state.pageMarginsShown) {
      XNRect margins = GetPageMarginRect(printer, layout, false, state.mode == kPreviewMode, state.pageNumber);
      left = int16_t(left + ScaleToScreen(scale, margins.left));
      top = int16_t(top + ScaleToScreen(scale, margins.top));
    }
  }
  return XNRect{top, left, int16_t(top + ScaleToScreen(scale, height)), int16_t(left + ScaleToScreen(scale, width))};
}

std::vector<PageBackgroundOp> PlanPageBackground(const PageBackgroundInput& in) {
  std::vector<PageBackgroundOp> ops;
  const XNRect& c = in.content;
  auto add = [&](PageBackgroundStep step, int top, int left, int bottom, int right) {
    // Cut to the visible content; nothing when nothing is left of it.
    top = std::max<int>(top, c.top), left = std::max<int>(left, c.left);
    bottom = std::min<int>(bottom, c.bottom), right = std::min<int>(right, c.right);
    if (top < bottom && left < right)
      ops.push_back(PageBackgroundOp{step, XNRect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)}});
  };
  using S = PageBackgroundStep;
  const bool preview = in.mode == kPreviewMode;
  const XNRect& p = in.printable;
  int edges = 0;
  // Later steps paint over earlier ones, so the erase must come first and the order of the calls
  // below matters.
  add(S::kErase, c.top, c.left, c.bottom, c.right);
  if (in.pageMarginsShown || preview) {
    if (in.colour) {
      // The strips above and below take the full width and those at the sides only the height
      // between them, so no part is greyed twice.
      add(S::kMarginGrey, c.top, c.left, p.top, c.right);        // above
      add(S::kMarginGrey, p.bottom, c.left, c.bottom, c.right);  // below
      add(S::kMarginGrey, p.top, c.left, p.bottom, p.left);      // left
      add(S::kMarginGrey, p.top, p.right, p.bottom, c.right);    // right
    }
    // The edge just outside the printable area; in layout mode open at the bottom.
    add(S::kPrintableEdge, p.top - 1, p.left - 1, p.top, p.right + 1);
    // The extra row in preview carries the side edges down to the corners of the bottom edge,
    // which is drawn in that mode only.
    add(S::kPrintableEdge, p.top - 1, p.left - 1, p.bottom + (preview ? 1 : 0), p.left);
    add(S::kPrintableEdge, p.top - 1, p.right, p.bottom + (preview ? 1 : 0), p.right + 1);
    if (preview) add(S::kPrintableEdge, p.bottom, p.left - 1, p.bottom + 1, p.right + 1);
    // The layout's edges lie on the first column and row past it.
    add(S::kDarkFill, c.top, in.layoutRight + 1, c.bottom, c.right);
    // With the layout's right at 500 the edge fills column 500 and the dark fill starts at 501.
    // The extra row at the bottom closes the corner with the next line.
    add(S::kLayoutEdge, c.top, in.layoutRight, in.layoutBottom + 1, in.layoutRight + 1);
    add(S::kLayoutEdge, in.layoutBottom, c.left, in.layoutBottom + 1, in.layoutRight + 1);
    // Makes the last dark fill start a row lower, or it would cover the bottom edge just drawn:
    // with the layout's bottom at 700 it starts at 701, and at 700 when no edge is drawn.
    edges = 1;
  }
  if (!preview && in.partLabelColumn)
    add(S::kColumnEdge, c.top, in.partLabelWidth - 1, c.bottom, in.partLabelWidth);
  // Comes last so that it also covers the column's edge where that runs on below the layout.
  add(S::kDarkFill, in.layoutBottom + edges, c.left, c.bottom, c.right);
  return ops;
}

XNRect SizeWindowToContent(const ScreenScale& scale, const ContentSizing& sizing, const XNRect& window,
                           const XNRect& limit) {
  int32_t contentWidth = ScaleToScreen(scale, sizing.contentWidth);
  // The list height is scaled like a real one and usually outgrows the limit, which FitSpan then
  // cuts it to.
  int32_t contentHeight = ScaleToScreen(scale, sizing.listView ? kListViewFitHeight : sizing.contentHeight);
  int32_t width = contentWidth + sizing.marginWidth;
  int32_t height = contentHeight + sizing.marginHeight;
  if (sizing.kioskMode) {
    // A kiosk window shows a bar only where the content outgrows the limit.
    if (sizing.hasVerticalBar) width -= sizing.scrollBarWidth;
    // The bars present now come off first, so that the tests below start from a size without them.
    if (sizing.hasHorizontalBar) height -= sizing.scrollBarWidth;
    // Height is tested first because a vertical bar widens the window and may itself call for a
    // horizontal one. With a limit of 800 by 600, a bar of 16 and a size of 790 by 700, the width
    // becomes 806, which is over 800, so the height becomes 716; fitting then cuts both to the
    // limit.
    if (height > Height(limit)) width += sizing.scrollBarWidth;
    if (width > Width(limit)) height += sizing.scrollBarWidth;
  }
  XNRect out = window;
  // The zero floor keeps the end from falling before the start when the margins or bars taken off
  // exceed the content. The window's left and top are kept unless the limit forces a shift.
  FitSpan(&out.left, &out.right, std::max<int32_t>(width, 0), limit.left, limit.right);
  FitSpan(&out.top, &out.bottom, std::max<int32_t>(height, 0), limit.top, limit.bottom);
  return out;
}

}  // namespace tabulo::shell
