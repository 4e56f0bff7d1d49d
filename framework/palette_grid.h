// The arithmetic of the graphic palette menus: where a grid cell sits in its
// menu, the grid of each colour palette choice and the sizes of cells.
//
// A grid menu holds its cells column by column: each column has `rows`
// cells followed by a copy of the menu's text items, and the cell of row r
// and column c has index c + r x columns.
#pragma once
#include <cstdint>

struct XGridShape {
  int16_t rows;
  int16_t columns;
};

// The menu position of cell `index` of a grid with `textItems` text items.
int XGridCellPosition(const XGridShape& shape, int16_t textItems, int index);

struct XColorGridLayout {
  int16_t colors;
  XGridShape shape;
};
// 0: 256 colours in 16 x 16; 1: 88 in 8 rows of 11; 2: 216 in 12 rows of 18
// (any other choice is laid out as 1, whose table it uses).
XColorGridLayout XColorGridForChoice(int32_t choice);

// Height of a cell: 18 pixels at 96 pixels per inch or fewer, else 22.
int XGridCellHeight(int pixelsPerInch);
// Width given to the menu for a cell: the height less the check-mark width
// and 3, 3 less again on a Japanese system, 3 more in the last column.
int XGridCellWidth(int pixelsPerInch, int checkMarkWidth, bool japanese, bool lastColumn);
// Width of the band a text item spans below each column: 21 or 25 pixels a
// column.
int XGridTextBandWidth(int pixelsPerInch, int columns);
