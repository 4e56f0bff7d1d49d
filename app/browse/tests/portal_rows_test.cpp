// Portal rows: their rectangles and the active portal's scrolling.
#include "portal_rows.h"

#include <gtest/gtest.h>

namespace tabulo::browse {
namespace {

TEST(PortalRowsTest, RowsLieInsideThePenSeparatedByIt) {
  PixelRect portal{100, 10, 184, 210};  // 84 pixels: 2-pixel pen, 4 rows
  int step = 0;
  PixelRect row;
  // (84 - 2 * 2 - 2 * 3) / 4 = 18 (integer division), step 20.
  EXPECT_EQ(PortalRowBounds(portal, 4, 2, false, false, 13, 1, &step, &row), 18);
  EXPECT_EQ(step, 20);
  EXPECT_EQ(row.top, 102);
  EXPECT_EQ(row.bottom, 120);
  EXPECT_EQ(row.left, 12);
  EXPECT_EQ(row.right, 208);
  PortalRowBounds(portal, 4, 2, false, true, 13, 3, &step, &row);
  EXPECT_EQ(row.top, 142);
  EXPECT_EQ(row.right, 208 - 12);  // the scroll bar's room
  PortalRowBounds(portal, 4, 2, true, true, 13, 1, &step, &row);
  EXPECT_EQ(row.top, 100);  // with frame: from the portal's edge...
  EXPECT_EQ(row.bottom, 122);  // ...to the pen below
  EXPECT_EQ(row.right, 210);
  PortalRowBounds(portal, 4, 2, true, true, 13, 4, &step, &row);
  EXPECT_EQ(row.top, 160);
  EXPECT_EQ(row.bottom, 184);
  PortalRowBounds(portal, 4, 2, false, false, 13, 0, &step, &row);
  EXPECT_EQ(row.bottom, 122);  // n = 0: down to the first row and its pen
  EXPECT_EQ(PortalRowBounds(portal, 0, 2, false, false, 13, 1, &step, &row), 84);
  // A pen of 0 still keeps one pixel off the edges.
  EXPECT_EQ(PortalRowBounds(PixelRect{0, 0, 62, 100}, 3, 0, false, false, 13, 1, &step, &row), 20);
  EXPECT_EQ(step, 20);
}

PortalScroll ThreeRowsOf20() {
  PortalScroll s;
  s.scrollBar = true;
  s.SetRows(PixelRect{50, 10, 70, 200}, 3);
  return s;
}

TEST(PortalRowsTest, ScrollMaxCountsTheRowsNotShown) {
  struct Case {
    int32_t count, scrollMax;
  } cases[] = {{10, 140}, {3, 0}, {1, 0}, {0, 0}, {4, 20}, {12, 180}};
  for (const Case& c : cases) {
    PortalScroll s = ThreeRowsOf20();
    s.SetUp(c.count);
    EXPECT_EQ(s.scrollMax, c.scrollMax) << c.count;
  }
  PortalScroll plain = ThreeRowsOf20();
  plain.scrollBar = false;
  plain.SetUp(10);
  EXPECT_EQ(plain.scrollMax, 0);  // without a scroll bar nothing scrolls
}

TEST(PortalRowsTest, ScrollingByPixelsAndToTheActiveRow) {
  PortalScroll s = ThreeRowsOf20();
  s.SetUp(20);
  EXPECT_EQ(s.ScrollTo(25), 25);
  EXPECT_EQ(s.firstRow, 2);
  EXPECT_EQ(s.rowOffset, -5);
  EXPECT_EQ(s.ScrollTo(-100), -25);  // clamped at the top
  EXPECT_EQ(s.ScrollTo(1000), s.scrollMax);
  s.ScrollTo(-1000);
  // Selecting row 12 while rows 1 to 3 show: row 12 becomes the last shown.
  s.activeRow = 12;
  EXPECT_EQ(s.ScrollToActiveRow(), 180);
  EXPECT_EQ(s.firstRow, 10);
  EXPECT_EQ(s.firstRow + s.rowsShown - 1, 12);
  PixelRect r = s.ActiveRowRect();
  EXPECT_EQ(r.top, 90);  // the third row of the body
  EXPECT_EQ(r.bottom, 110);
  // A row above the ones shown becomes the first, wholly shown.
  s.ScrollTo(5);
  s.activeRow = 4;
  EXPECT_EQ(s.ScrollToActiveRow(), -125);
  EXPECT_EQ(s.firstRow, 4);
  EXPECT_EQ(s.rowOffset, 0);
  // A row shown already (not the first) moves nothing.
  s.activeRow = 5;
  EXPECT_EQ(s.ScrollToActiveRow(), 0);
}

// A bar 100 pixels high with 13-pixel arrows: the track overlaps each arrow
// by a pixel and is 100 - 3 * 13 + 1 = 62 pixels long for the thumb.
TEST(PortalRowsTest, TheThumbStandsInTheTrackInProportionToTheValue) {
  const PixelRect bar{100, 300, 200, 313};
  struct Case {
    int32_t value, maximum;
    int thumbTop;
  } cases[] = {
      {0, 140, 113},    // at the up arrow
      {140, 140, 174},  // its bottom at the down arrow's top (187)
      {70, 140, 143},   // (70 * 62 + 70) / 140 - 1 = 30 below the up arrow
      {12, 140, 117},   // (744 + 70) / 140 - 1 = 4
      {500, 140, 174},  // held to the maximum
      {0, 0, 113},      // nothing to scroll
  };
  for (const Case& c : cases) {
    ScrollBarParts parts = ScrollBarPartsOf(bar, 13, c.value, c.maximum);
    ASSERT_TRUE(parts.hasThumb);
    EXPECT_EQ(parts.trackLength, 62);
    EXPECT_EQ(parts.up.bottom, 113);
    EXPECT_EQ(parts.down.top, 187);
    EXPECT_EQ(parts.track.top, 112);
    EXPECT_EQ(parts.track.bottom, 188);
    EXPECT_EQ(parts.thumb.top, c.thumbTop) << c.value << " of " << c.maximum;
    EXPECT_EQ(parts.thumb.bottom, c.thumbTop + 13);
    EXPECT_EQ(parts.thumb.left, 301);
    EXPECT_EQ(parts.thumb.right, 312);
  }
  // Room for the arrows and no thumb: 100 + 26 is not above 138 - 13 + 1.
  EXPECT_FALSE(ScrollBarPartsOf(PixelRect{100, 300, 138, 313}, 13, 5, 10).hasThumb);
  EXPECT_TRUE(ScrollBarPartsOf(PixelRect{100, 300, 139, 313}, 13, 5, 10).hasThumb);
}

TEST(PortalRowsTest, ADraggedThumbGivesTheValueItStandsFor) {
  const ScrollBarParts parts = ScrollBarPartsOf(PixelRect{100, 300, 200, 313}, 13, 0, 140);
  struct Case {
    int thumbTop;
    int32_t value;
  } cases[] = {
      {113, 0},    // a pixel below the track's top
      {112, 0},    // on it
      {174, 140},  // its bottom a pixel above the track's bottom
      {175, 140},  // past it
      {143, 70},   // (31 * 140 + 31) / 62
      {120, 18},   // (8 * 140 + 31) / 62
      {173, 138},  // (61 * 140 + 31) / 62
  };
  for (const Case& c : cases) EXPECT_EQ(ThumbValue(parts, c.thumbTop, 140), c.value) << c.thumbTop;
  EXPECT_EQ(ThumbValue(parts, 143, 0), 0);
  EXPECT_EQ(ThumbValue(ScrollBarPartsOf(PixelRect{100, 300, 138, 313}, 13, 0, 140), 120, 140), 0);
}

// The bar of the cases above (arrows 100-113 and 187-200, track 112-188)
// with its thumb at 143-156 (70 of 140): each press lands on the part it
// is in, and the track's halves around the thumb, or without a thumb
// shown around the track's middle (150), page up and down.
TEST(PortalRowsTest, APressOnTheScrollBarHitsThePartUnderIt) {
  const PixelRect bar{100, 300, 200, 313};
  const ScrollBarParts parts = ScrollBarPartsOf(bar, 13, 70, 140);
  struct Case {
    int h, v;
    bool thumbShown;
    ScrollBarHit hit;
  } cases[] = {
      {306, 100, true, ScrollBarHit::kUpArrow},    {306, 112, true, ScrollBarHit::kUpArrow},
      {306, 187, true, ScrollBarHit::kDownArrow},  {306, 199, true, ScrollBarHit::kDownArrow},
      {306, 143, true, ScrollBarHit::kThumb},      {306, 155, true, ScrollBarHit::kThumb},
      {306, 142, true, ScrollBarHit::kPageUp},     {306, 156, true, ScrollBarHit::kPageDown},
      {306, 145, false, ScrollBarHit::kPageUp},    {306, 150, false, ScrollBarHit::kPageDown},
      {299, 150, true, ScrollBarHit::kOutside},    {313, 150, true, ScrollBarHit::kOutside},
      {306, 200, true, ScrollBarHit::kOutside},    {306, 99, true, ScrollBarHit::kOutside},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitScrollBar(bar, parts, c.thumbShown, c.h, c.v), c.hit) << c.h << "," << c.v << " " << c.thumbShown;
}

// Arrows step a line (2 pixels with Alt), the track a page; a held press
// goes on stepping only while the mouse stays in its arrow, or in the track
// on the thumb's same side.
TEST(PortalRowsTest, AHeldPressStepsByItsPartWhileTheMouseStaysThere) {
  EXPECT_EQ(ScrollBarStep(ScrollBarHit::kUpArrow, 15, 90, false), -15);
  EXPECT_EQ(ScrollBarStep(ScrollBarHit::kDownArrow, 15, 90, false), 15);
  EXPECT_EQ(ScrollBarStep(ScrollBarHit::kUpArrow, 15, 90, true), -2);
  EXPECT_EQ(ScrollBarStep(ScrollBarHit::kDownArrow, 15, 90, true), 2);
  EXPECT_EQ(ScrollBarStep(ScrollBarHit::kPageUp, 15, 90, true), -90);
  EXPECT_EQ(ScrollBarStep(ScrollBarHit::kPageDown, 15, 90, false), 90);
  EXPECT_EQ(ScrollBarStep(ScrollBarHit::kThumb, 15, 90, false), 0);
  const PixelRect bar{100, 300, 200, 313};
  const ScrollBarParts parts = ScrollBarPartsOf(bar, 13, 70, 140);
  EXPECT_TRUE(ScrollBarStillPressed(ScrollBarHit::kDownArrow, bar, parts, true, 306, 190));
  EXPECT_FALSE(ScrollBarStillPressed(ScrollBarHit::kDownArrow, bar, parts, true, 306, 180));
  EXPECT_FALSE(ScrollBarStillPressed(ScrollBarHit::kUpArrow, bar, parts, true, 320, 105));
  EXPECT_TRUE(ScrollBarStillPressed(ScrollBarHit::kPageDown, bar, parts, true, 306, 170));
  EXPECT_FALSE(ScrollBarStillPressed(ScrollBarHit::kPageDown, bar, parts, true, 306, 130));  // above the thumb
  EXPECT_FALSE(ScrollBarStillPressed(ScrollBarHit::kPageDown, bar, parts, true, 306, 150));  // on it
  EXPECT_FALSE(ScrollBarStillPressed(ScrollBarHit::kPageDown, bar, parts, true, 306, 192));  // on the arrow
  EXPECT_TRUE(ScrollBarStillPressed(ScrollBarHit::kPageUp, bar, parts, true, 306, 120));
}

// A button in a portal of rows 20 pixels apart, its area in the first row
// shown (related record 3) at 104-116 down, 150-190 across: a point in
// each row's copy gives that row's record, the gaps and the sides none, and
// rows past the last related record shown (5) none.
TEST(PortalRowsTest, AButtonInAPortalIsPressedInTheRowItShowsIn) {
  const PixelRect first{104, 150, 116, 190};
  struct Case {
    int h, v;
    int32_t row;
    int top;
  } cases[] = {
      {150, 104, 3, 104}, {189, 115, 3, 104}, {160, 124, 4, 124}, {160, 155, 5, 144},
      {160, 117, 0, 0},   // between the copies
      {149, 110, 0, 0},   // beside the first
      {190, 110, 0, 0},   // past its right edge
      {160, 164, 0, 0},   // the row after record 5: no related record
      {160, 103, 0, 0},   // above the first row
  };
  for (const Case& c : cases) {
    PixelRect area;
    EXPECT_EQ(PortalButtonRowAt(first, 20, 3, 5, c.h, c.v, &area), c.row) << c.h << "," << c.v;
    if (c.row > 0) {
      EXPECT_EQ(area.top, c.top);
      EXPECT_EQ(area.bottom, c.top + 12);
    }
  }
  PixelRect area;
  EXPECT_EQ(PortalButtonRowAt(first, 20, 1, 0, 160, 110, &area), 0);  // a portal without related records
}

}  // namespace
}  // namespace tabulo::browse
