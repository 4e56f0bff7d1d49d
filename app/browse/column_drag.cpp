// Table view's header drag geometry (column_drag.h).
#include "column_drag.h"

#include <cstdlib>

#include "auto_scroll.h"

namespace tabulo::browse {

// The limit itself is still a click: for a press at 100, 97 to 103 click, while 96 or 104 move.
bool IsColumnMoveDrag(int pressH, int h) { return std::abs(h - pressH) > kColumnMoveSlop; }

bool OnColumnResizeHandle(const TableHeaderCell& cell, int h, int v) {
  return v >= cell.rect.top && v < cell.rect.bottom && h >= cell.rect.right - 5 && h < cell.rect.right + 4;
}

bool HeaderCursorAt(const std::vector<TableHeaderCell>& cells, int h, int v, bool resizable, uint8_t* kind) {
  for (const TableHeaderCell& cell : cells) {
    // The handle reaches 4 pixels into the next column, and cells are tested in order. With an
    // edge at 200, h = 202 therefore gives the left cell's resize cursor although it lies in the
    // right cell.
    if (resizable && OnColumnResizeHandle(cell, h, v)) {
      *kind = kColumnResizeCursor;
      return true;
    }
    if (v >= cell.rect.top && v < cell.rect.bottom && h >= cell.rect.left && h < cell.rect.right) {
      *kind = 0;  // the arrow
      return true;
    }
  }
  return false;
}

ColumnDrop ColumnDropAt(const std::vector<TableHeaderCell>& cells, int h) {
  if (cells.empty()) return ColumnDrop{};
  for (const TableHeaderCell& cell : cells) {
    // Only cells wholly left of the pointer are passed over, so a pointer left of the first cell
    // meets that cell and drops before it. For object 3 spanning 100 to 200, h = 149 gives index 3
    // with the mark at 100, and h = 150 gives index 4 with the mark at 200.
    if (h >= cell.rect.right) continue;
    if (h < (cell.rect.left + cell.rect.right) / 2) return ColumnDrop{cell.object, cell.rect.left};
    return ColumnDrop{int16_t(cell.object + 1), cell.rect.right};
  }
  return ColumnDrop{int16_t(cells.back().object + 1), cells.back().rect.right};
}

bool IsColumnMove(const ColumnDrop& drop, int16_t pressed) {
  // With column 2 pressed, index 2 and index 3 both name the place it already has.
  return drop.index != pressed && drop.index != pressed + 1;
}

PixelRect DropMarkRect(int markX, int top, int bottom, const PixelRect& visible) {
  // Half of 3 rounds down to 1, so a mark at 200 covers pixels 199 to 201.
  const int left = markX - kDropMarkPixels / 2;
  return Intersect(PixelRect{top, left, bottom, left + kDropMarkPixels}, visible);
}

PixelRect DraggedCellRect(const TableHeaderCell& cell, int pressH, int h) { return cell.rect.Offset(h - pressH, 0); }

int ColumnDragScrollStep(const PixelRect& visible, int h, int margin) {
  // Only across: the pointer's height is taken as inside the area.
  return DeltasTowardPoint(visible, h, visible.top, margin).h;
}

}  // namespace tabulo::browse
