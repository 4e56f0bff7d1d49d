// What table view draws over list view's rows of the table-view variant:
// the header row of column titles as buttons directly above the records
// (a selected column's cell pushed, dark with a light title), horizontal grid lines
// below each row and vertical ones at x 0 and at each column's right edge,
// in the grid pen's colour, as the table flags ask; and the same on printed
// and previewed pages.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw_canvas.h"
#include "layout_drawing.h"
#include "window_layout.h"

namespace tabulo::browse {

struct TableHeaderCell {
  int16_t object = -1;  // the column's index in the variant's array
  PixelRect rect;       // in the content's pixels
  bool selected = false;
};

// The header row's cells of a window showing the variant: each column's
// scaled left and right (moved left by scrollH pixels), from the header
// row's top down to the records' top; empty without the header row flag.
// `recordsTop` is the pixel top of the first row.
std::vector<TableHeaderCell> TableHeaderCells(layout::WindowLayout& layout, const DrawPass& pass, int scrollH,
                                              int recordsTop);
// The header row's height in pixels (0 without the header row flag).
int TableHeaderPixels(layout::WindowLayout& layout, const DrawPass& pass);
// A column title cut to the width with an ellipsis; a related field's
// "RELATIONSHIP::FIELD" that does not fit shows only what follows "::".
std::string FitColumnTitle(DrawCanvas& canvas, const std::string& title, const TextLook& look, int width);

using ColumnTitle = std::function<std::string(const layout::LayoutObjectRecord& column)>;
// A column's title: the field's name, a related field's after its
// relationship's and "::".
std::string ColumnTitleOf(FieldValues& values, const layout::LayoutObjectRecord& column);
// One header cell drawn as a button at `r` (a selected one pushed), its
// title centred and cut to fit, nothing outside `clip`.
void DrawHeaderCell(DrawCanvas& canvas, layout::WindowLayout& layout, const DrawPass& pass, const PixelRect& r,
                    const TableHeaderCell& cell, const ColumnTitle& title, const PixelRect& clip);
// Draws the header row and the grid lines over rows drawn from recordsTop,
// `rows` of `rowPixels` each.
void DrawTableView(DrawCanvas& canvas, layout::WindowLayout& layout, const DrawPass& pass, const PixelRect& content,
                   int scrollH, int recordsTop, int rows, int rowPixels, const ColumnTitle& title);

// A printed or previewed page of table view. The header part: with the
// header row flag the column titles as cells along the part's bottom (the
// room the variant made for them, `bottom` its pixel), else one grid line
// there. A row of the body part (`top` to `bottom`): the grid lines at its
// top and bottom, and at x 0 and each column's right edge, as the flags
// ask. `left` is the pixel of the layout's left edge.
// The parts pages are composed of. A table view's generated parts carry
// their mark in the bit a part's "break after every N records" uses; it is
// no break, or each page would hold one row.
std::vector<layout::PartRecord> ComposedPartsOf(const layout::WindowLayout& layout);

void DrawPrintedTableHeader(DrawCanvas& canvas, layout::WindowLayout& layout, const DrawPass& pass, int left,
                            int bottom, const ColumnTitle& title);
void DrawPrintedTableGrid(DrawCanvas& canvas, layout::WindowLayout& layout, const DrawPass& pass, int left, int top,
                          int bottom);

}  // namespace tabulo::browse
