// A table view column dragged by its header cell: when the press became a
// move, where the columns would drop and the mark showing it, the dragged
// cell's outline following the pointer, and the window's steps across
// while the pointer is beyond the records area's left or right end; the
// cursors over the header row and during the drag.
#pragma once
#include <cstdint>
#include <vector>

#include "record_display.h"
#include "table_drawing.h"

namespace tabulo::browse {

// The pointer has to go more than this many pixels across before a press
// on a header cell moves columns rather than clicking.
constexpr int kColumnMoveSlop = 3;
// The drop mark is this many pixels wide, centred on the edge it marks.
constexpr int kDropMarkPixels = 3;

bool IsColumnMoveDrag(int pressH, int h);

// Cursor kinds of the header row: over a column's resize handle, and while
// a header drag moves columns.
constexpr uint8_t kColumnResizeCursor = 13, kColumnMoveCursor = 14;

// Whether (h, v) lies on a cell's resize handle: within the row, from 5
// pixels left to 4 right of the cell's right edge.
bool OnColumnResizeHandle(const TableHeaderCell& cell, int h, int v);

// The cursor over the header row, the cells tested in their order: the
// resize cursor on a handle when the columns may be resized, the arrow
// inside a cell. False when no column lies under the point.
bool HeaderCursorAt(const std::vector<TableHeaderCell>& cells, int h, int v, bool resizable, uint8_t* kind);

// Where the columns drop for the pointer at h (content pixels, the cells
// as they show): before the cell under it when left of its centre, else
// after it; past the last cell after the last, left of the first before
// it. `index` is the array index the columns go before; `markX` the
// pixel edge between the two columns there.
struct ColumnDrop {
  int16_t index = 0;
  int markX = 0;
};
ColumnDrop ColumnDropAt(const std::vector<TableHeaderCell>& cells, int h);

// A drop right before or right after the pressed column leaves the order
// as it is: no move.
bool IsColumnMove(const ColumnDrop& drop, int16_t pressed);

// The mark's pixels: kDropMarkPixels wide around markX, from `top` (the
// header row's) to `bottom` (the records area's), within `visible`.
PixelRect DropMarkRect(int markX, int top, int bottom, const PixelRect& visible);

// The dragged cell's outline: the cell moved across with the pointer.
PixelRect DraggedCellRect(const TableHeaderCell& cell, int pressH, int h);

// The step across a header drag asks for: none while the pointer is within
// the records area's columns `visible.left` .. `visible.right` - 1; beyond
// an end, its distance past that end and `margin` more (20 points at the
// window's zoom), toward it. Up and down never.
int ColumnDragScrollStep(const PixelRect& visible, int h, int margin);

}  // namespace tabulo::browse
