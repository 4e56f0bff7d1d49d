// A table view column dragged by its header cell: the drop place and its
// mark's x for pointer positions across cells (each cell's centre the
// turning point, before the first and past the last, the cells scrolled),
// no move for the pressed column's own places, the 3-pixel slop, the mark
// clipped to the content, the outline following the pointer, and the
// steps across beyond the records area's ends (none inside, the distance
// and 20 points beyond) with a held drag scrolled to its end and the mark
// found at the last column's edge where it then shows; the cursor over the
// header row: the resize cursor on each edge's handle (5 pixels left to 4
// right of it) when the columns may be resized, the arrow elsewhere in a
// cell, none above, below or past the cells.
#include "column_drag.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "auto_scroll.h"

namespace tabulo::browse {
namespace {

// Columns 120, 75 and 50 wide from x 0, objects 2..4 of the array (the
// variant's other objects before them), scrolled left by scrollH.
constexpr int kTableWidth = 395;

std::vector<TableHeaderCell> Cells(int scrollH) {
  std::vector<TableHeaderCell> cells;
  int left = 0;
  int16_t object = 2;
  for (int width : {120, 75, 50, 75, 75}) {
    TableHeaderCell cell;
    cell.object = object++;
    cell.rect = PixelRect{0, left - scrollH, 17, left + width - scrollH};
    cells.push_back(cell);
    left += width;
  }
  return cells;
}

TEST(ColumnDrag, DropPlaceAndMark) {
  struct Case {
    const char* what;
    int scrollH, h, index, markX;
  } cases[] = {
      {"left of the first cell", 0, -5, 2, 0},
      {"on the first pixel", 0, 0, 2, 0},
      {"just left of the first centre", 0, 59, 2, 0},
      {"on the first centre", 0, 60, 3, 120},
      {"last pixel of the first cell", 0, 119, 3, 120},
      {"first pixel of the second", 0, 120, 3, 120},
      {"second centre (157)", 0, 157, 4, 195},
      {"third, left half", 0, 200, 4, 195},
      {"third, right half", 0, 220, 5, 245},
      {"fourth cell, right half", 0, 319, 6, 320},
      {"last cell, right half", 0, 380, 7, 395},
      {"past the last cell", 0, 900, 7, 395},
      {"scrolled 100: first cell -100..20", 100, 0, 3, 20},
      {"scrolled 100: second cell's left half", 100, 40, 3, 20},
      {"scrolled 100: second cell's right half", 100, 60, 4, 95},
  };
  for (const Case& c : cases) {
    const ColumnDrop drop = ColumnDropAt(Cells(c.scrollH), c.h);
    EXPECT_EQ(drop.index, c.index) << c.what;
    EXPECT_EQ(drop.markX, c.markX) << c.what;
  }
  const ColumnDrop none = ColumnDropAt({}, 10);
  EXPECT_EQ(none.index, 0);
  EXPECT_EQ(none.markX, 0);
}

TEST(ColumnDrag, MoveOrNot) {
  // Pressed column 3 (the second cell): before it or just after it is its own place.
  EXPECT_FALSE(IsColumnMove(ColumnDrop{3, 120}, 3));
  EXPECT_FALSE(IsColumnMove(ColumnDrop{4, 195}, 3));
  EXPECT_TRUE(IsColumnMove(ColumnDrop{2, 0}, 3));
  EXPECT_TRUE(IsColumnMove(ColumnDrop{5, 245}, 3));
  // More than 3 pixels across, either way, before a press moves.
  EXPECT_FALSE(IsColumnMoveDrag(100, 103));
  EXPECT_FALSE(IsColumnMoveDrag(100, 97));
  EXPECT_TRUE(IsColumnMoveDrag(100, 104));
  EXPECT_TRUE(IsColumnMoveDrag(100, 96));
}

TEST(ColumnDrag, CursorOverTheHeaderRow) {
  struct Case {
    const char* what;
    int h, v;
    bool resizable, found;
    uint8_t kind;
  } cases[] = {
      {"inside the first cell", 60, 8, true, true, 0},
      {"6 left of the first edge", 114, 8, true, true, 0},
      {"5 left of the first edge", 115, 8, true, true, kColumnResizeCursor},
      {"on the first edge", 120, 8, true, true, kColumnResizeCursor},
      {"3 right of it, in the second cell", 123, 8, true, true, kColumnResizeCursor},
      {"4 right of it", 124, 8, true, true, 0},
      {"the last edge's handle, past the cells", 397, 8, true, true, kColumnResizeCursor},
      {"an edge when columns keep their width", 120, 8, false, true, 0},
      {"past the cells", 400, 8, true, false, 0},
      {"above the row", 60, -1, true, false, 0},
      {"below the row", 60, 17, true, false, 0},
  };
  for (const Case& c : cases) {
    uint8_t kind = 99;
    EXPECT_EQ(HeaderCursorAt(Cells(0), c.h, c.v, c.resizable, &kind), c.found) << c.what;
    if (c.found) EXPECT_EQ(kind, c.kind) << c.what;
  }
}

TEST(ColumnDrag, MarkAndOutline) {
  const PixelRect visible{0, 0, 300, 600};
  struct Case {
    const char* what;
    int markX, left, right;
  } cases[] = {
      {"an inner edge", 120, 119, 122},
      {"the left end: clipped", 0, 0, 2},
      {"the right end: clipped", 600, 599, 600},
  };
  for (const Case& c : cases) {
    const PixelRect mark = DropMarkRect(c.markX, 0, 250, visible);
    EXPECT_EQ(mark.left, c.left) << c.what;
    EXPECT_EQ(mark.right, c.right) << c.what;
    EXPECT_EQ(mark.top, 0) << c.what;
    EXPECT_EQ(mark.bottom, 250) << c.what;
  }
  EXPECT_TRUE(DropMarkRect(700, 0, 250, visible).Empty());
  const TableHeaderCell cell = Cells(0)[1];  // 120..195
  const PixelRect outline = DraggedCellRect(cell, 150, 260);
  EXPECT_EQ(outline.left, 230);
  EXPECT_EQ(outline.right, 305);
  EXPECT_EQ(outline.top, 0);
  EXPECT_EQ(outline.bottom, 17);
  EXPECT_EQ(DraggedCellRect(cell, 150, 100).left, 70);
}

TEST(ColumnDrag, StepsBeyondTheEnds) {
  const PixelRect visible{17, 0, 300, 400};
  struct Case {
    const char* what;
    int h, margin, step;
  } cases[] = {
      {"inside", 200, 20, 0},
      {"first column", 0, 20, 0},
      {"last column", 399, 20, 0},
      {"just past the right end", 400, 20, 20},
      {"30 past it", 430, 20, 50},
      {"1 left of the left end", -1, 20, -21},
      {"at zoom 200", -10, 40, -50},
  };
  for (const Case& c : cases) EXPECT_EQ(ColumnDragScrollStep(visible, c.h, c.margin), c.step) << c.what;
}

TEST(ColumnDrag, HeldBeyondTheRightEnd) {
  // The table is 395 wide in a 300-wide area: the pointer held 10 past its
  // right end steps 30 at a time after the delay, until the scroll stops at
  // 95; the mark for the pointer past the last cell is then at its right
  // edge, the area's last pixel.
  const PixelRect visible{17, 0, 300, 300};
  const int most = kTableWidth - (visible.right - visible.left);
  AutoScrollTimer timer(3, 2);
  int scrollH = 0;
  std::vector<int> scrolls;
  for (uint32_t tick = 100; tick < 120; ++tick) {
    const int step = ColumnDragScrollStep(visible, 310, 20);
    if (!timer.Step(tick, step, 0)) continue;
    const int next = std::clamp(scrollH + step, 0, most);
    if (next == scrollH) break;
    scrollH = next;
    scrolls.push_back(scrollH);
  }
  EXPECT_EQ(scrolls, (std::vector<int>{30, 60, 90, 95}));
  const ColumnDrop drop = ColumnDropAt(Cells(scrollH), 310);
  EXPECT_EQ(drop.index, 7);
  EXPECT_EQ(drop.markX, 300);
}

}  // namespace
}  // namespace tabulo::browse
