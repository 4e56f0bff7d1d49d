// Table view's header row and grid lines (table_drawing.h).
#include "table_drawing.h"

#include "fit_text.h"

#include <algorithm>

#include "loaded_layouts.h"
#include "table_variant.h"

namespace tabulo::browse {
namespace {

// Draws table view's header cells and grid lines, on screen through DrawTableView and on pages
// through DrawPrintedTableHeader and DrawPrintedTableGrid. Column edges come from the layout's
// object records in points, and one scaling turns them into pixels for cells and lines alike, so
// the two line up. TableHeaderCells works out rectangles relative to the layout's left edge, its
// callers shift them to the window or page, and DrawHeaderCell paints them one by one. No state is
// kept here between calls: flags, grid pen and records are looked up again from the layout.
constexpr uint32_t kButtonFace = 0xC0C0C0, kButtonShadow = 0x808080, kWhite = 0xFFFFFF, kBlack = 0;

// Points times resolution times percent zoom, over 7200; half the divisor is added first so that
// positive values round to the nearest pixel. 100 points at 96 dpi and 150 percent give 1440000 /
// 7200 = 200. The product is taken in long long because three factors can pass the range of int.
int Scale(const DrawPass& pass, int points) {
  const long long unit = 72LL * 100, scaled = (long long)points * pass.resolution * pass.zoom;
  return int((scaled + unit / 2) / unit);
}

// A removed column still has its record in the array, so its state flag has to be tested as well.
bool IsColumn(const layout::LayoutObjectRecord& r) {
  return r.objectType == layout::kFieldObject && (r.objectFlags & layout::kColumnObjectFlag) &&
         !(r.stateFlags & layout::kStateRemoved);
}

}  // namespace

int TableHeaderPixels(layout::WindowLayout& layout, const DrawPass& pass) {
  if (!layout.tableVariantActive || !(layout.tableViewFlags & layout::kTableHeaderRow)) return 0;
  return Scale(pass, layout::HeaderHeightOfLayout(layout.id));
}

std::vector<TableHeaderCell> TableHeaderCells(layout::WindowLayout& layout, const DrawPass& pass, int scrollH,
                                              int recordsTop) {
  std::vector<TableHeaderCell> cells;
  const int height = TableHeaderPixels(layout, pass);
  if (height <= 0) return cells;
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout.id, &count);
  for (int16_t i = 0; i < count; ++i) {
    if (!IsColumn(records[i])) continue;
    TableHeaderCell cell;
    // The index counts all objects of the layout, not just columns, because DrawHeaderCell looks
    // the record up by it.
    cell.object = i;
    // The order is top, left, bottom, right. With a scale of one pixel per point, recordsTop 40, a
    // header of 20, scrollH 30 and a column from 100 to 180, the cell is 20, 70, 40, 150.
    cell.rect = PixelRect{recordsTop - height, Scale(pass, records[i].bounds.left) - scrollH, recordsTop,
                          Scale(pass, records[i].bounds.right) - scrollH};
    cell.selected = (records[i].stateFlags & layout::kColumnSelected) != 0;
    cells.push_back(cell);
  }
  return cells;
}

std::string FitColumnTitle(DrawCanvas& canvas, const std::string& title, const TextLook& look, int width) {
  auto fit = [&](const std::string& text) { return FitTextToWidth(canvas, text, look, width, "..."); };
  const std::string whole = fit(title);
  const size_t colons = title.find("::");
  // An unchanged result means the title fitted. Otherwise "ORDERS::Amount" is tried again as
  // "Amount", which may itself be cut.
  if (whole == title || colons == std::string::npos) return whole;
  return fit(title.substr(colons + 2));
}

void DrawHeaderCell(DrawCanvas& canvas, layout::WindowLayout& layout, const DrawPass& pass, const PixelRect& r,
                    const TableHeaderCell& cell, const ColumnTitle& title, const PixelRect& clip) {
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout.id, &count);
  if (records == nullptr || cell.object < 0 || cell.object >= count) return;
  // A selected cell shows pushed: dark, its title light.
  canvas.FillRect(r, cell.selected ? kButtonShadow : kButtonFace);
  canvas.FrameRect(r, 1, cell.selected ? kBlack : kButtonShadow);
  if (!cell.selected) canvas.Line(r.left + 1, r.top + 1, r.left + 1, r.bottom - 2, 1, kWhite);
  uint8_t style[layout::kStyleBufferSize] = {};
  TextLook look;
  if (layout::LoadObjectTextStyle(layout.id, records[cell.object], style)) {
    const auto* text = reinterpret_cast<const layout::TextCharStyle*>(style);
    look.font = DrawnFont(pass, text->font);
    // A stored size of 0 or less counts as 12 points, which is 16 pixels at 96 dpi and full zoom;
    // small zooms stop at 1 pixel.
    look.size = std::max(1, Scale(pass, text->size > 0 ? text->size : 12));
    look.face = layout::SurfaceFaceOf(text->face);
  }
  look.colour = cell.selected ? kWhite : kBlack;
  // The 4 pixels taken off leave a margin of 2 on each side. A null title function gives an empty
  // title.
  const std::string name = FitColumnTitle(canvas, title ? title(records[cell.object]) : "", look, r.right - r.left - 4);
  int ascent = 0, descent = 0;
  canvas.FontMetrics(look, &ascent, &descent);
  // A 40 pixel title in a 100 pixel cell starts 30 in; one that fills the cell still starts at
  // least 2 in.
  const int h = r.left + std::max(2, (r.right - r.left - canvas.TextWidth(name, look)) / 2);
  // Centres ascent plus descent, then goes down to the baseline: in a 20 pixel cell with ascent 11
  // and descent 3 it lies 3 + 11 = 14 below the top.
  const int baseline = r.top + (r.bottom - r.top - ascent - descent) / 2 + ascent;
  canvas.Text(h, baseline, name, look, Intersect(r, clip));
}

std::string ColumnTitleOf(FieldValues& values, const layout::LayoutObjectRecord& column) {
  // Keys start with their length, so a zero first byte means the field has no relationship to
  // name.
  const uint8_t* relation = column.tail.field.relationKey;
  return (relation[0] ? values.RelationshipName(relation) + "::" : std::string()) + values.FieldName(column);
}

namespace {

// The grid pen of a shown variant; false when it draws nothing.
bool GridPen(layout::WindowLayout& layout, uint32_t* colour) {
  const layout::TableSettings settings = layout::LoadTableSettings(layout.layoutSlot, layout.fileSlot, layout.key);
  *colour = layout::ColourOf(settings.grid.colour);
  // The colour is set in either case; callers must go by the result before drawing with it.
  return settings.grid.pattern != 1;
}

// The columns' right end in pixels from `left`.
int ColumnsRight(layout::WindowLayout& layout, const DrawPass& pass, int left) {
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout.id, &count);
  // Starting at left gives grid lines no length when the layout has no columns, and the maximum
  // makes the array's order irrelevant.
  int right = left;
  for (int16_t i = 0; i < count; ++i)
    if (IsColumn(records[i])) right = std::max(right, left + Scale(pass, records[i].bounds.right));
  return right;
}

}  // namespace

void DrawPrintedTableHeader(DrawCanvas& canvas, layout::WindowLayout& layout, const DrawPass& pass, int left,
                            int bottom, const ColumnTitle& title) {
  if (!layout.tableVariantActive) return;
  if (layout.tableViewFlags & layout::kTableHeaderRow) {
    const PixelRect page{-0x7FFF, -0x7FFF, 0x7FFF, 0x7FFF};
    // The page shows no column selection.
    for (TableHeaderCell cell : TableHeaderCells(layout, pass, 0, bottom)) {
      // The cell is a copy, so the window's own column selection stays as it is.
      cell.selected = false;
      DrawHeaderCell(canvas, layout, pass, cell.rect.Offset(left, 0), cell, title, page);
    }
    // The cells' own frames close the header here, so the single grid line is drawn only without
    // them.
    return;
  }
  uint32_t grid = 0;
  if (GridPen(layout, &grid))
    canvas.Line(left, bottom, ColumnsRight(layout, pass, left), bottom, std::max(1, Scale(pass, 1)), grid);
}

void DrawPrintedTableGrid(DrawCanvas& canvas, layout::WindowLayout& layout, const DrawPass& pass, int left, int top,
                          int bottom) {
  uint32_t grid = 0;
  if (!layout.tableVariantActive || !GridPen(layout, &grid)) return;
  const uint16_t flags = layout.tableViewFlags;
  // One point is 4 pixels at 300 dpi and full zoom; the minimum of 1 keeps lines visible where a
  // point scales to 0.
  const int right = ColumnsRight(layout, pass, left), pen = std::max(1, Scale(pass, 1));  // one point
  if (flags & layout::kTableRowLines) {
    canvas.Line(left, top, right, top, pen, grid);
    canvas.Line(left, bottom, right, bottom, pen, grid);
  }
  if (!(flags & layout::kTableColumnLines)) return;
  canvas.Line(left, top, left, bottom, pen, grid);
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout.id, &count);
  for (int16_t i = 0; i < count; ++i)
    if (IsColumn(records[i])) {
      const int x = left + Scale(pass, records[i].bounds.right);
      canvas.Line(x, top, x, bottom, pen, grid);
    }
}

void DrawTableView(DrawCanvas& canvas, layout::WindowLayout& layout, const DrawPass& pass, const PixelRect& content,
                   int scrollH, int recordsTop, int rows, int rowPixels, const ColumnTitle& title) {
  if (!layout.tableVariantActive) return;
  const uint16_t flags = layout.tableViewFlags;
  uint32_t grid = 0;
  // A pen that draws nothing suppresses the lines only; the header cells below are drawn
  // regardless.
  const bool pen = GridPen(layout, &grid);
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout.id, &count);
  const int right = ColumnsRight(layout, pass, content.left - scrollH);
  const int bottom = std::min(content.bottom, recordsTop + rows * rowPixels);
  // Cells and lines scrolled partly out of view are painted at their full size, so this clip is
  // what keeps them inside the content.
  canvas.SetClip(content);
  if (pen && (flags & layout::kTableRowLines))
    for (int row = 1; row <= rows; ++row) {
      // The line takes the last pixel of its row: with recordsTop 40 and rows of 20, the first
      // lies at 59 and the next row starts clean at 60.
      const int y = recordsTop + row * rowPixels - 1;
      if (y < content.bottom) canvas.Line(content.left - scrollH, y, right - 1, y, 1, grid);
    }
  if (pen && (flags & layout::kTableColumnLines)) {
    canvas.Line(content.left - scrollH, recordsTop, content.left - scrollH, bottom - 1, 1, grid);
    for (int16_t i = 0; i < count; ++i)
      if (IsColumn(records[i])) {
        const int x = content.left + Scale(pass, records[i].bounds.right) - scrollH - 1;
        canvas.Line(x, recordsTop, x, bottom - 1, 1, grid);
      }
  }
  for (const TableHeaderCell& cell : TableHeaderCells(layout, pass, scrollH, recordsTop))
    DrawHeaderCell(canvas, layout, pass, cell.rect.Offset(content.left, 0), cell, title, content);
  canvas.SetClip(PixelRect{});
}

std::vector<layout::PartRecord> ComposedPartsOf(const layout::WindowLayout& layout) {
  // Works on a copy, so the layout's parts keep their generated mark for other readers.
  std::vector<layout::PartRecord> parts = layout.parts;
  if (layout.tableVariantActive)
    for (layout::PartRecord& part : parts) part.flags &= uint16_t(~layout::kGeneratedPartFlag);
  return parts;
}

}  // namespace tabulo::browse
