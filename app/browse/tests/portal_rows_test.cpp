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

}  // namespace
}  // namespace tabulo::browse
