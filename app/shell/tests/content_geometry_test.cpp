// Ruler offsets, T-squares, page margins, the layout's drawing area and
// fitting a window to its content, checked against values worked out by
// hand from the rules.
#include <gtest/gtest.h>

#include "content_geometry.h"

namespace tabulo::shell {
namespace {

// Runs the shell's geometry functions over small tables of inputs and compares the results with
// fixed numbers. Rectangles are written top, left, bottom, right and points v before h, so
// XNPoint{36, 72} lies 36 down and 72 across. Bottom and right edges are one past the last pixel.
// Same decides whether two rectangles agree in all four edges, and Show turns one into text for
// the failure message. The margin and drawing-area tests share the page kLetter.
bool Same(const XNRect& a, const XNRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
std::string Show(const XNRect& r) {
  return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right);
}

TEST(ContentGeometry, RulerOffsetsFollowTheRulersAndTheZoom) {
  struct Case {
    bool shown;
    int16_t thickness;
    int zoom;
    // The second case hides the ruler: the width falls to 0 although the thickness is 20, yet the
    // shift still follows the zoom. Of the zooms tried, 200 shifts by 1, 400 by 2, and 50 and 100
    // not at all.
    int16_t width, shift;
  } cases[] = {{true, 18, 100, 18, 0}, {false, 20, 200, 0, 1}, {true, 20, 400, 20, 2}, {true, 18, 50, 18, 0}};
  for (const Case& c : cases) {
    RulerOffsets offsets = GetRulerOffsets(c.shown, c.thickness, c.zoom);
    EXPECT_EQ(offsets.rulerWidth, c.width) << c.zoom;
    EXPECT_EQ(offsets.zoomShift, c.shift) << c.zoom;
  }
}

TEST(ContentGeometry, TSquareLinesBandsAndCursors) {
  // The point is v 36, h 72, so x comes from the 72 and y from the 36: 72 * 2 + 1 = 145 and 36 * 2
  // + 1 = 73.
  TSquareLines at200 = TSquareScreenLines(ScreenScale{96, 200, false}, XNPoint{36, 72});
  EXPECT_EQ(at200.x, 145);  // 144 and the zoom shift of 1
  EXPECT_EQ(at200.y, 73);
  TSquareLines at100 = TSquareScreenLines(ScreenScale{96, 100, false}, XNPoint{36, 72});
  EXPECT_EQ(at100.x, 72);
  EXPECT_EQ(at100.y, 36);

  // The vertical line stands at x 100 and the horizontal one at y 50. A point hits a line when it
  // is at most one pixel away, so h 101 hits and h 102 misses. The point (99, 49) is near both
  // lines, and the vertical one wins.
  TSquareLines lines{100, 50};
  struct Hit {
    int16_t h, v;
    TSquareHit hit;
    int16_t pointerCursor;
  } hits[] = {
      {101, 0, TSquareHit::kVertical, 9},   {99, 49, TSquareHit::kVertical, 9},
      {102, 50, TSquareHit::kHorizontal, 8}, {300, 51, TSquareHit::kHorizontal, 8},
      {102, 52, TSquareHit::kNone, 0},       {98, 300, TSquareHit::kNone, 0},
  };
  for (const Hit& c : hits) {
    // The table lists h before v, but the point's constructor takes v first.
    XNPoint point{c.v, c.h};
    EXPECT_EQ(HitTSquare(lines, point), c.hit) << c.h << " " << c.v;
    EXPECT_EQ(CursorKindForTool(1, true, lines, point), c.pointerCursor) << c.h << " " << c.v;
    // With the T-squares off, tool 1 gets cursor 0 even on a line. Tools 2 and 5 keep their own
    // cursors at these same points, so the lines matter to tool 1 alone among the three.
    EXPECT_EQ(CursorKindForTool(1, false, lines, point), 0);
    EXPECT_EQ(CursorKindForTool(2, true, lines, point), 1);
    EXPECT_EQ(CursorKindForTool(5, true, lines, point), 2);
  }
  XNRect content{0, 0, 400, 300};
  // The band is as wide as the hit zone: x 99, 100 and 101, with the right edge 102 left out. It
  // runs the full height of the content.
  EXPECT_TRUE(Same(TSquareBand(lines, TSquareHit::kVertical, content), XNRect{0, 99, 400, 102}));
  EXPECT_TRUE(Same(TSquareBand(lines, TSquareHit::kHorizontal, content), XNRect{49, 0, 52, 300}));
}

TEST(ContentGeometry, CentringAndMovingTSquares) {
  // The position is the middle of the view taken from the scrolled origin: h is 20 + 200 / 2 = 120
  // and v is 10 + 100 / 2 = 60.
  XNPoint centred = CentredTSquarePosition(ScreenScale{96, 100, false}, XNPoint{10, 20}, 200, 100);
  EXPECT_EQ(centred.h, 120);
  EXPECT_EQ(centred.v, 60);
  // The same middle point is now divided by the zoom, origin included: 120 / 2 = 60 and 60 / 2 =
  // 30.
  centred = CentredTSquarePosition(ScreenScale{96, 200, false}, XNPoint{10, 20}, 200, 100);
  EXPECT_EQ(centred.h, 60);
  EXPECT_EQ(centred.v, 30);

  ScreenScale at200{96, 200, false};
  // The distance is in screen pixels, so 10 pixels at 200 % move the stored position by 5, from h
  // 60 to 65. Dragging the vertical line leaves v alone.
  XNPoint moved = MovedTSquarePosition(at200, XNPoint{30, 60}, TSquareHit::kVertical, 10);
  EXPECT_EQ(moved.h, 65);
  EXPECT_EQ(moved.v, 30);
  moved = MovedTSquarePosition(at200, XNPoint{30, 60}, TSquareHit::kHorizontal, -20);
  EXPECT_EQ(moved.h, 60);
  EXPECT_EQ(moved.v, 20);
}

// A letter page: paper 612 x 792 points, the printable page inset by 20 at
// the top, 15 left, 22 at the bottom and 12 right.
const PrinterPage kLetter{XNRect{20, 15, 770, 600}, XNRect{0, 0, 792, 612}};

TEST(ContentGeometry, PageMarginsFromThePrinterOrTheLayout) {
  // The first flag turns on the layout's own margins and the second makes the pages facing. The
  // rectangle here holds four margin widths, not coordinates.
  LayoutMargins fixed{true, true, XNRect{36, 50, 40, 30}};
  LayoutMargins printerOnly{false, false, XNRect{36, 50, 40, 30}};
  LayoutMargins notFacing{true, false, XNRect{36, 50, 40, 30}};
  struct Case {
    const LayoutMargins* layout;
    bool ignore, preview;
    int page;
    XNRect expected;
  } cases[] = {
      {&printerOnly, false, true, 2, XNRect{20, 15, 22, 12}}, {&fixed, false, false, 2, XNRect{36, 50, 40, 30}},
      {&fixed, true, true, 2, XNRect{20, 15, 22, 12}},        {&fixed, false, true, 2, XNRect{36, 30, 40, 50}},
      {&fixed, false, true, 3, XNRect{36, 50, 40, 30}},       {&notFacing, false, true, 2, XNRect{36, 50, 40, 30}},
  };
  // The printer's margins are what its printable area leaves of the paper: 20, 15, 792 - 770 = 22
  // and 612 - 600 = 12. Left and right swap, 50 and 30 becoming 30 and 50, just where the layout
  // has facing pages, the view is preview and the page number is even; the other cases each take
  // away one of these conditions.
  for (const Case& c : cases) {
    XNRect got = GetPageMarginRect(kLetter, *c.layout, c.ignore, c.preview, c.page);
    EXPECT_TRUE(Same(got, c.expected)) << Show(got) << " page " << c.page;
  }
}

TEST(ContentGeometry, TheLayoutsDrawingArea) {
  LayoutMargins none;
  LayoutMargins fixed{true, false, XNRect{36, 50, 40, 30}};
  DrawAreaState browse;
  DrawAreaState layoutWithLabels;
  layoutWithLabels.mode = kLayoutMode;
  layoutWithLabels.partLabelColumn = true;
  layoutWithLabels.partLabelWidth = 20;
  DrawAreaState preview;
  preview.mode = kPreviewMode;
  // Copied after the label column has been set, so this state has both the column and the page
  // margins.
  DrawAreaState layoutMargins = layoutWithLabels;
  layoutMargins.pageMarginsShown = true;
  ScreenScale at100{96, 100, false}, at200{96, 200, false};
  struct Case {
    ScreenScale scale;
    const LayoutMargins* layout;
    const DrawAreaState* state;
    bool wholePaper;
    XNRect expected;
  } cases[] = {
      {at100, &none, &browse, true, XNRect{0, 0, 792, 612}},
      {at100, &none, &layoutWithLabels, true, XNRect{0, 20, 792, 632}},
      {at100, &none, &browse, false, XNRect{0, 0, 750, 585}},
      // Fixed margins beyond the printer's: 35 + 18 narrower, 16 + 18 shorter.
      {at100, &fixed, &browse, false, XNRect{0, 0, 716, 532}},
      {at100, &fixed, &preview, false, XNRect{36, 50, 752, 582}},
      {at200, &none, &layoutMargins, false, XNRect{40, 50, 1540, 1220}},
  };
  // Fixed margins leave 792 - 36 - 40 = 716 by 612 - 50 - 30 = 532, and preview moves that area
  // down 36 and right 50. In the last case the printable area is doubled but the label column is
  // not: left is 15 * 2 + 20 = 50 and right is 600 * 2 + 20 = 1220.
  for (const Case& c : cases) {
    XNRect got = GetDocDrawRect(c.scale, kLetter, *c.layout, *c.state, c.wholePaper);
    EXPECT_TRUE(Same(got, c.expected)) << Show(got);
  }
}

TEST(ContentGeometry, TheContentRectIsTheScrolledViewLessTheDrawingOrigin) {
  struct Case {
    XNPoint scroll, origin;
    int16_t width, height;
    XNRect expected;
  } cases[] = {
      {{0, 0}, {0, 0}, 400, 300, {0, 0, 300, 400}},
      {{120, 35}, {0, 0}, 400, 300, {120, 35, 420, 435}},     // scrolled down 120, right 35
      {{0, 0}, {0, 22}, 400, 300, {0, -22, 300, 378}},        // a part-label column 22 wide
      {{50, 100}, {0, 22}, 200, 100, {50, 78, 150, 278}},
      {{0, 0}, {0, 0}, 0, 0, {0, 0, 0, 0}},                   // a window without content
  };
  for (const Case& c : cases) {
    // Scroll minus origin gives the top left corner, and the size is added to it. For scroll h 100
    // and origin h 22, left is 78 and right is 78 + 200 = 278. The arguments take width before
    // height.
    XNRect r = GetDocContentRect(c.scroll, c.origin, c.width, c.height);
    EXPECT_TRUE(Same(r, c.expected)) << Show(r) << " for " << Show(c.expected);
  }
}

TEST(ContentGeometry, FittingAWindowToItsContent) {
  // The fitted window has to stay inside this area, 600 high and 800 wide. A window that would
  // cross its bottom or right edge is moved up or left first, and is cut when it is larger than
  // the area.
  XNRect limit{0, 0, 600, 800};
  ContentSizing plain;
  plain.contentWidth = 300;
  plain.contentHeight = 200;
  plain.marginWidth = 40;
  plain.marginHeight = 60;
  ContentSizing list = plain;
  list.listView = true;
  // The 40 and 60 of margin already allow for the scroll bars, so dropping both bars makes the
  // window 16 smaller each way: 340 - 16 = 324 wide and 260 - 16 = 244 high.
  ContentSizing kiosk = plain;
  kiosk.kioskMode = true;
  kiosk.hasVerticalBar = kiosk.hasHorizontalBar = true;
  kiosk.scrollBarWidth = 16;
  // A height of 700 + 60 exceeds 600, so the window must scroll vertically and its width keeps the
  // bar's 16 pixels: 340, from 20 to 360.
  ContentSizing kioskTall = kiosk;
  kioskTall.contentHeight = 700;
  // It starts without bars, but 900 + 40 exceeds 800. The bottom bar this calls for adds 16 to the
  // height: 200 + 60 + 16 = 276, from 10 to 286.
  ContentSizing kioskWide = kiosk;
  kioskWide.hasVerticalBar = kioskWide.hasHorizontalBar = false;
  kioskWide.contentWidth = 900;
  ScreenScale at100{96, 100, false};
  struct Case {
    const char* name;
    const ContentSizing* sizing;
    // The window's old size has no effect on these results. Its top left corner does, as the place
    // the new window starts from.
    XNRect window, expected;
  } cases[] = {
      {"plain", &plain, XNRect{10, 20, 110, 120}, XNRect{10, 20, 270, 360}},
      {"list view counts 8000 points", &list, XNRect{10, 20, 110, 120}, XNRect{0, 20, 600, 360}},
      {"moved back inside", &plain, XNRect{500, 700, 550, 780}, XNRect{340, 460, 600, 800}},
      {"kiosk drops its bars", &kiosk, XNRect{10, 20, 110, 120}, XNRect{10, 20, 254, 344}},
      {"kiosk too tall keeps the side bar", &kioskTall, XNRect{10, 20, 110, 120}, XNRect{0, 20, 600, 360}},
      {"kiosk too wide gains the bottom bar", &kioskWide, XNRect{10, 20, 110, 120}, XNRect{10, 0, 286, 800}},
  };
  for (const Case& c : cases) {
    XNRect got = SizeWindowToContent(at100, *c.sizing, c.window, limit);
    EXPECT_TRUE(Same(got, c.expected)) << c.name << ": " << Show(got);
  }
  // At 200 % the content doubles.
  XNRect doubled = SizeWindowToContent(ScreenScale{96, 200, false}, plain, XNRect{0, 0, 10, 10}, limit);
  // The margins do not scale with the zoom: 200 * 2 + 60 = 460 and 300 * 2 + 40 = 640.
  EXPECT_TRUE(Same(doubled, XNRect{0, 0, 460, 640})) << Show(doubled);
}

TEST(ContentGeometry, PageBackgroundSteps) {
  using S = PageBackgroundStep;
  // In preview the grey surrounds the printable area in four bands that do not overlap: top and
  // bottom span the whole width, and the side bands fill the rows 20 to 200 between them. The edge
  // lines lie one pixel outside the area, as at 19 and 200.
  const XNRect content{0, 0, 300, 400}, printable{20, 30, 200, 250};
  PageBackgroundInput preview;
  preview.mode = kPreviewMode;
  preview.content = content;
  preview.printable = printable;
  preview.layoutRight = 280;  // the sheet's edges
  preview.layoutBottom = 240;
  PageBackgroundInput layoutPlain;  // layout mode without page margins, with the part-label column
  layoutPlain.content = content;
  // The right edge, 565, is beyond the content's 400, so nothing is filled on that side. The
  // bottom, 120, is in view and the dark fill starts right there, without an edge line.
  layoutPlain.printable = XNRect{0, 25, 720, 565};
  layoutPlain.layoutRight = 565;
  layoutPlain.layoutBottom = 120;
  layoutPlain.partLabelColumn = true;
  layoutPlain.partLabelWidth = 25;
  PageBackgroundInput layoutMono = preview;  // layout mode with page margins on a monochrome screen, scrolled
  layoutMono.mode = kLayoutMode;
  layoutMono.pageMarginsShown = true;
  // No grey bands are expected without colour, though the page margins are shown.
  layoutMono.colour = false;
  layoutMono.content = XNRect{100, 50, 300, 450};
  layoutMono.layoutRight = 250;
  layoutMono.layoutBottom = 260;
  struct Case {
    const char* name;
    const PageBackgroundInput* in;
    std::vector<PageBackgroundOp> expected;
  } cases[] = {
      {"preview",
       &preview,
       {{S::kErase, {0, 0, 300, 400}},
        {S::kMarginGrey, {0, 0, 20, 400}},
        {S::kMarginGrey, {200, 0, 300, 400}},
        {S::kMarginGrey, {20, 0, 200, 30}},
        {S::kMarginGrey, {20, 250, 200, 400}},
        {S::kPrintableEdge, {19, 29, 20, 251}},
        {S::kPrintableEdge, {19, 29, 201, 30}},
        {S::kPrintableEdge, {19, 250, 201, 251}},
        {S::kPrintableEdge, {200, 29, 201, 251}},
        {S::kDarkFill, {0, 281, 300, 400}},
        {S::kLayoutEdge, {0, 280, 241, 281}},
        {S::kLayoutEdge, {240, 0, 241, 281}},
        {S::kDarkFill, {241, 0, 300, 400}}}},
      {"layout without margins",
       &layoutPlain,
       {{S::kErase, {0, 0, 300, 400}}, {S::kColumnEdge, {0, 24, 300, 25}}, {S::kDarkFill, {120, 0, 300, 400}}}},
      {"layout with margins, monochrome, scrolled",
       &layoutMono,
       {{S::kErase, {100, 50, 300, 450}},
        // The top and left edges lie outside the view; the right one is open at the bottom.
        {S::kPrintableEdge, {100, 250, 200, 251}},
        {S::kDarkFill, {100, 251, 300, 450}},
        {S::kLayoutEdge, {100, 250, 261, 251}},
        {S::kLayoutEdge, {260, 50, 261, 251}},
        {S::kDarkFill, {261, 50, 300, 450}}}},
  };
  for (const Case& c : cases) {
    std::vector<PageBackgroundOp> got = PlanPageBackground(*c.in);
    // The steps are compared by position because later ones paint over earlier ones. The size must
    // match first, or the loop would read past the end of the shorter list.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(int(got[i].step), int(c.expected[i].step)) << c.name << " step " << i;
      EXPECT_TRUE(Same(got[i].rect, c.expected[i].rect)) << c.name << " step " << i << ": " << Show(got[i].rect);
    }
  }
}

}  // namespace
}  // namespace tabulo::shell
