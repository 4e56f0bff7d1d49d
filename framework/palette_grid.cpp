// Grid arithmetic of the graphic palette menus. See palette_grid.h.
#include "palette_grid.h"

// Turns palette choices, cell indices and screen resolution into menu positions and sizes by
// integer arithmetic alone, with no state. With 8 rows, 11 columns and 2 text items, index 13 is
// row 1 of column 2, at position 1 + 10 * 2 = 21.
int XGridCellPosition(const XGridShape& shape, int16_t textItems, int index) {
  return index / shape.columns + (shape.rows + textItems) * (index % shape.columns);
}

XColorGridLayout XColorGridForChoice(int32_t choice) {
  switch (choice) {
    case 0:
      return {256, {16, 16}};
    case 2:
      return {216, {12, 18}};
    default:
      return {88, {8, 11}};
  }
}

int XGridCellHeight(int pixelsPerInch) { return pixelsPerInch <= 96 ? 18 : 22; }

int XGridCellWidth(int pixelsPerInch, int checkMarkWidth, bool japanese, bool lastColumn) {
  int width = XGridCellHeight(pixelsPerInch) - checkMarkWidth - 3;
  if (japanese) width -= 3;
  if (lastColumn) width += 3;
  return width;
}

int XGridTextBandWidth(int pixelsPerInch, int columns) { return columns * (pixelsPerInch <= 96 ? 21 : 25); }
