// A located sheet's cells as a grid: rows 1..M from the sheet's first used
// row, columns 1..N from column 0, row by row. A cell the sheet lacks comes
// as an empty value at its place; a cell outside the used range, or one
// stored out of order behind the grid's place, is passed over, so that the
// walk always moves on and never leaves the grid. The grid ends with the
// sheet's cells (its EOF or the next BOF).
#pragma once
#include <cstdint>
#include <string>

#include "workbook_reader.h"

namespace tabulo::importers {

struct GridValue {
  uint32_t record = 0;  // 1..rows
  uint32_t field = 0;   // 1..columns
  CellKind kind = CellKind::kBlank;
  FormatKind format = FormatKind::kNumber;
  std::string text;
  uint32_t replaced = 0;  // characters of `text` made "?"
};

class SheetGrid {
 public:
  SheetGrid(WorkbookReader& reader, const SheetExtent& extent) : reader_(reader), extent_(extent) { Rewind(); }

  // Back to the first cell (or to `start`, after a header row).
  void Rewind() { RewindTo({extent_.cellsStart, 0}, 1); }
  void RewindTo(CellPosition start, uint32_t firstRecord);
  // The next value of the grid; false after the sheet's last cell.
  [[nodiscard]] bool Next(GridValue* value);
  // The next stored cell, whatever its place, without moving the grid
  // (the column typing's walk); false at the sheet's end.
  [[nodiscard]] bool NextStoredCell(GridValue* value);

  CellPosition position() const { return position_; }
  const SheetExtent& extent() const { return extent_; }

 private:
  WorkbookReader& reader_;
  SheetExtent extent_;
  CellPosition position_;
  uint32_t expectedRecord_ = 1;
  uint32_t expectedField_ = 1;
};

}  // namespace tabulo::importers
