// Table view's header row and grid lines (table_drawing.h).
#include "table_drawing.h"

#include "fit_text.h"

#include <algorithm>

#include "loaded_layouts.h"
#include "table_variant.h"

namespace tabulo::browse {
namespace {

constexpr uint32_t kButtonFace = 0xC0C0C0, kButtonShadow = 0x808080, kWhite = 0xFFFFFF, kBlack = 0;

int Scale(const DrawPass& pass, int points) {
  const long long unit = 72LL * 100, scaled = (long long)points * pass.resolution * pass.zoom;
  return int((scaled + unit / 2) / unit);
}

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
    cell.object = i;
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
  if (whole == title || colons == std::string::npos) return whole;
  return fit(title.substr(colons + 2));
}

void DrawTableView(DrawCanvas& canvas, layout::WindowLayout& layout, const DrawPass& pass, const PixelRect& content,
                   int scrollH, int recordsTop, int rows, int rowPixels, const ColumnTitle& title) {
  if (!layout.tableVariantActive) return;
  const layout::TableSettings settings = layout::LoadTableSettings(layout.layoutSlot, layout.fileSlot, layout.key);
  const uint16_t flags = layout.tableViewFlags;
  const uint32_t grid = layout::ColourOf(settings.grid.colour);
  const bool pen = settings.grid.pattern != 1;
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout.id, &count);
  int right = content.left - scrollH;
  for (int16_t i = 0; i < count; ++i)
    if (IsColumn(records[i])) right = std::max(right, content.left + Scale(pass, records[i].bounds.right) - scrollH);
  const int bottom = std::min(content.bottom, recordsTop + rows * rowPixels);
  canvas.SetClip(content);
  if (pen && (flags & layout::kTableRowLines))
    for (int row = 1; row <= rows; ++row) {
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
  for (const TableHeaderCell& cell : TableHeaderCells(layout, pass, scrollH, recordsTop)) {
    const PixelRect r = cell.rect.Offset(content.left, 0);
    // A selected cell shows pushed: dark, its title light.
    canvas.FillRect(r, cell.selected ? kButtonShadow : kButtonFace);
    canvas.FrameRect(r, 1, cell.selected ? kBlack : kButtonShadow);
    if (!cell.selected) canvas.Line(r.left + 1, r.top + 1, r.left + 1, r.bottom - 2, 1, kWhite);
    uint8_t style[layout::kStyleBufferSize] = {};
    TextLook look;
    if (layout::LoadObjectTextStyle(layout.id, records[cell.object], style)) {
      const auto* text = reinterpret_cast<const layout::TextCharStyle*>(style);
      look.font = text->font;
      look.size = std::max(1, Scale(pass, text->size > 0 ? text->size : 12));
      look.face = layout::SurfaceFaceOf(text->face);
    }
    look.colour = cell.selected ? kWhite : kBlack;
    const std::string name = FitColumnTitle(canvas, title ? title(records[cell.object]) : "", look, r.right - r.left - 4);
    int ascent = 0, descent = 0;
    canvas.FontMetrics(look, &ascent, &descent);
    const int h = r.left + std::max(2, (r.right - r.left - canvas.TextWidth(name, look)) / 2);
    const int baseline = r.top + (r.bottom - r.top - ascent - descent) / 2 + ascent;
    canvas.Text(h, baseline, name, look, Intersect(r, content));
  }
  canvas.SetClip(PixelRect{});
}

}  // namespace tabulo::browse
