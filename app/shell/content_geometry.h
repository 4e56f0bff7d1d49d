// Where things sit in a document window's content, apart from any port: the
// ruler offsets, the T-square guide lines of layout mode (their screen
// places, the band a press or the cursor reacts to, centring and moving
// them), the margins of a printed page and the layout's drawing area, and
// the size a window takes when a script step fits it to its content. All
// inputs are plain values the caller reads from the window, the layout and
// the printer, so the rules can be checked without a screen.
#pragma once
#include <cstdint>
#include <vector>

#include "doc_record.h"
#include "port_scaling.h"

namespace tabulo::shell {

// View flags of a window that the content drawing reads.
enum ViewFlag : uint32_t {
  kViewRulerLines = 0x0004,
  kViewTSquares = 0x0008,
  kViewGraphicRulers = 0x0010,
  kViewPageMargins = 0x0100,
  kViewNoLayout = 0x4000,
  kViewTextRuler = 0x800000,
};

// The rulers' width (the thickness when graphic rulers are shown, else 0)
// and the zoom shift of marks drawn over the content.
struct RulerOffsets {
  int16_t rulerWidth;
  int16_t zoomShift;
};
RulerOffsets GetRulerOffsets(bool graphicRulersShown, int16_t rulerThickness, int zoom);

// The screen places of the two guide lines through a T-square position
// given in layout points: x of the vertical line, y of the horizontal one.
struct TSquareLines {
  int16_t x, y;
};
TSquareLines TSquareScreenLines(const ScreenScale& scale, XNPoint position);

// Which line a point lies on: within one pixel of it (the 3-pixel band),
// the vertical line tested first.
enum class TSquareHit : uint8_t { kNone, kVertical, kHorizontal };
TSquareHit HitTSquare(TSquareLines lines, XNPoint point);
// The 3-pixel band of a line across the content rectangle.
XNRect TSquareBand(TSquareLines lines, TSquareHit which, const XNRect& content);

// Cursor kinds of the layout tools: with the pointer tool (1) and T-squares
// shown, 9 on the vertical line, 8 on the horizontal one, else 0; tool 2
// gives 1; other tools 2.
int16_t CursorKindForTool(int16_t tool, bool tSquaresShown, TSquareLines lines, XNPoint point);

// The T-square position at the centre of the visible area: the scroll value
// plus half the visible size, in layout points.
XNPoint CentredTSquarePosition(const ScreenScale& scale, XNPoint scroll, int16_t visibleWidth, int16_t visibleHeight);
// The position after a drag moved one line by `movement` pixels.
XNPoint MovedTSquarePosition(const ScreenScale& scale, XNPoint position, TSquareHit which, int16_t movement);

// A printer's printable page within its paper, both in points.
struct PrinterPage {
  XNRect page, paper;
};
// The layout's own fixed margins, used instead of the printer's when set.
struct LayoutMargins {
  bool fixed = false;
  bool facingPages = false;
  XNRect margins = {};  // top, left, bottom, right widths
};
// The margins (top, left, bottom, right widths) of a printed page: the
// layout's fixed ones unless ignored, left and right exchanged on even pages
// in preview with facing pages; else the printer's.
XNRect GetPageMarginRect(const PrinterPage& printer, const LayoutMargins& layout, bool ignoreFixedMargins,
                         bool preview, int pageNumber);

// What the layout's drawing area depends on besides the printer and margins.
struct DrawAreaState {
  uint8_t mode = kBrowseMode;
  bool partLabelColumn = false;   // shown in layout mode
  int16_t partLabelWidth = 0;
  bool pageMarginsShown = false;  // view flag 0x0100
  int pageNumber = 1;
  int16_t rulerWidth = 0;  // layout mode: the graphic rulers' thickness when shown
};
// The origin and size of the layout's drawing area in screen pixels: the
// whole paper when asked, else the printable page less what the fixed
// margins take beyond the printer's, moved by the page margins in preview or
// with page margins shown.
XNRect GetDocDrawRect(const ScreenScale& scale, const PrinterPage& printer, const LayoutMargins& layout,
                      const DrawAreaState& state, bool wholePaper);

// The visible part of the layout in drawing coordinates: its top-left the
// scroll position less the drawing origin (the part-label column's width in
// layout mode when that column is shown, else 0, 0), its size the content's.
XNRect GetDocContentRect(XNPoint scroll, XNPoint drawOrigin, int16_t contentWidth, int16_t contentHeight);

// The page background drawn under a layout in layout mode and under a page
// in preview, as steps over rectangles of the drawing coordinates (the
// layout's origin at 0, 0). Lines are given as rectangles one pixel thick.
struct PageBackgroundInput {
  uint8_t mode = kLayoutMode;     // layout or preview
  bool pageMarginsShown = false;  // view flag 0x0100 (preview always shows them)
  bool colour = true;             // a colour screen
  XNRect content = {};            // the visible part of the content
  XNRect printable = {};          // the printable area (the drawing area of the page)
  int16_t layoutRight = 0;        // the layout's right and bottom edges
  int16_t layoutBottom = 0;
  bool partLabelColumn = false;   // layout mode: the column of part labels
  int16_t partLabelWidth = 0;
};
enum class PageBackgroundStep : uint8_t {
  kErase,         // the back colour (white)
  kMarginGrey,    // RGB 0xEEEE on colour screens
  kPrintableEdge, // pen pattern 2 (grey dots)
  kDarkFill,      // the dark fill
  kLayoutEdge,    // pen pattern 3 (black)
  kColumnEdge,    // the part-label column's edge (black)
};
struct PageBackgroundOp {
  PageBackgroundStep step;
  XNRect rect;
};
// The steps in drawing order: with page margins shown (always in preview)
// the content is erased, the area outside the printable area greyed (colour
// screens only), the printable area's edge drawn (a frame in preview; its
// left, top and right edges in layout mode), the area right of the layout
// darkened and the layout's right and bottom edges drawn; without them the
// content is only erased. Then the column's edge and the dark fill below the
// layout. Empty rectangles are left out.
std::vector<PageBackgroundOp> PlanPageBackground(const PageBackgroundInput& in);

// What fitting a window to its content reads.
struct ContentSizing {
  int32_t contentWidth = 0, contentHeight = 0;  // layout points
  bool listView = false;                        // in browse or find: the height counts as 8,000 points
  int16_t marginWidth = 0, marginHeight = 0;    // frame, rulers and status area around the content
  bool kioskMode = false;
  bool hasVerticalBar = false, hasHorizontalBar = false;
  int16_t scrollBarWidth = 0;
};
constexpr int32_t kListViewFitHeight = 8000;
// The window rectangle (outer, in the frame's client coordinates) sized to
// the content, cut to the limit and moved back inside it.
XNRect SizeWindowToContent(const ScreenScale& scale, const ContentSizing& sizing, const XNRect& window,
                           const XNRect& limit);

}  // namespace tabulo::shell
