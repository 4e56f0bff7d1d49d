/*
 * Lays stored cells onto a full grid: Next compares each cell from the reader with the place
 * expected next, then returns it, passes it over or supplies an empty value.
 */
#include "sheet_grid.h"

namespace tabulo::importers {

void SheetGrid::RewindTo(CellPosition start, uint32_t firstRecord) {
  position_ = start;
  expectedRecord_ = firstRecord;
  expectedField_ = 1;
}

// Advances position_ but not the expected place, so a direct caller must rewind before Next, or
// the cells read here come out empty.
bool SheetGrid::NextStoredCell(GridValue* value) {
  WorkbookCell cell;
  if (!reader_.NextCell(&position_, &cell)) return false;
  // Record 0 marks a row above the first used one, which Next skips; with firstRow 4, row 4 gives
  // 1.
  value->record = cell.row >= extent_.firstRow ? cell.row - extent_.firstRow + 1 : 0;
  value->field = cell.column + 1;
  value->kind = cell.kind;
  value->format = cell.format;
  value->text = std::move(cell.text);
  value->replaced = cell.replaced;
  return true;
}

bool SheetGrid::Next(GridValue* value) {
  while (expectedRecord_ <= extent_.rows) {
    const CellPosition before = position_;
    GridValue cell;
    if (!NextStoredCell(&cell)) {
      position_ = before;
      return false;
    }
    const bool outside = cell.record == 0 || cell.record > extent_.rows || cell.field > extent_.columns;
    const bool behind = cell.record < expectedRecord_ ||
                        (cell.record == expectedRecord_ && cell.field < expectedField_);
    if (outside || behind) continue;
    // With cells stored at fields 1 and 4, fields 2 and 3 come empty, and the cell at 4 is read
    // again each time.
    if (cell.record == expectedRecord_ && cell.field == expectedField_) {
      *value = std::move(cell);
    } else {
      // A missing cell: its place comes empty, the cell read stays for later.
      position_ = before;
      *value = GridValue();
      value->record = expectedRecord_;
      value->field = expectedField_;
    }
    if (++expectedField_ > extent_.columns) expectedField_ = 1, ++expectedRecord_;
    return true;
  }
  return false;
}

}  // namespace tabulo::importers
