// The repeated columns of a multi-column layout in layout mode: the band
// the columns repeat (part_bands.h) shaded in light grey from the second
// column on, a dashed dark-grey line at each column's right edge, and a
// press on the first column's edge dragging the layout's column width as
// one part action, which Undo takes back.
#include <windows.h>

#include <string>

#include "colors_patterns.h"
#include "cursor_stack.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "layout_mode_window.h"
#include "page_background.h"
#include "part_bands.h"
#include "shell_state.h"
#include "xqd.h"

namespace tabulo::app {
namespace layout_mode {
namespace {

constexpr uint32_t kPageMarginsShown = 0x00000100;
constexpr uint16_t kLightGrey = 0xA000, kDarkGrey = 0x1A00;
constexpr uint8_t kColumnEdgeCursor = 9;

}  // namespace

bool ColumnBandOf(shell::DocRecord* doc, layout::WindowLayout* layout, bool force, layout::ColumnBand* band,
                  shell::XNRect* drawRect) {
  layout::PartBandFrame frame;
  if (!PartBandFrameOf(doc, layout, &frame) || !LayoutDrawRectOf(doc, drawRect)) return false;
  // Across the window, or across the printable area with the page margins shown.
  const int16_t right = (doc->docFlags & kPageMarginsShown) ? drawRect->right : GetDocContentRect(doc).right;
  return layout::GetColumnBandRect(layout->parts, layout->settings, frame, right, force, band);
}

void DrawColumnBands(shell::DocRecord* doc, layout::WindowLayout* layout) {
  if (!(layout->settings.viewFlags & layout::kViewColumnsShown)) return;
  layout::ColumnBand band;
  shell::XNRect drawRect{};
  if (!ColumnBandOf(doc, layout, false, &band, &drawRect)) return;
  const layout::ColumnBandPlan plan =
      layout::PlanColumnBands(band, layout->settings.columnCount, int16_t(drawRect.right - drawRect.left));
  XNPenState pen{};
  XQD::GetPenState(&pen);
  XNRGBColor saved{};
  XQD::GetForeColor(&saved);
  // The shade keeps what lies under it showing: objects reaching into the
  // next columns stay dark.
  XQD::PenNormal();
  XQD::PenMode(toolbox::kPatOr);
  const XNRGBColor light{kLightGrey, kLightGrey, kLightGrey}, dark{kDarkGrey, kDarkGrey, kDarkGrey};
  XQD::RGBForeColor(&light);
  for (const layout::LayoutRect& r : plan.shaded) {
    const ::XNRect rect{r.top, r.left, r.bottom, r.right};
    XQD::PaintRect(&rect);
  }
  XQD::PenNormal();
  XNPattern dashes{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}};
  XQD::PenPat(&dashes);
  XQD::RGBForeColor(&dark);
  for (int16_t x : plan.edges) {
    XQD::MoveTo(x, band.rect.top);
    XQD::LineTo(x, int16_t(band.rect.bottom - 1));
  }
  XQD::RGBForeColor(&saved);
  XQD::SetPenState(&pen);
  if (EventLogEnabled()) {
    std::string edges;
    for (int16_t x : plan.edges) edges += " " + std::to_string(x);
    LogEvent("column band %d %d %d %d width %d points %d count %d edges%s", band.rect.top, band.rect.left,
             band.rect.bottom, band.rect.right, band.columnWidth, layout->settings.columnWidth,
             layout->settings.columnCount, edges.c_str());
  }
}

bool TrackColumnEdge(shell::DocRecord* doc, layout::WindowLayout* layout, int h, int v) {
  if (!(layout->settings.viewFlags & layout::kViewColumnsShown)) return false;
  layout::ColumnBand band;
  shell::XNRect drawRect{};
  Mapping mapping;
  if (!ColumnBandOf(doc, layout, false, &band, &drawRect) || !MappingOf(doc, &mapping)) return false;
  if (!layout::OnColumnEdge(band, int16_t(h), int16_t(v))) return false;
  LogEvent("column edge pressed");
  const layout::LayoutPoint start = mapping.ToLayout(h, v);
  const int16_t edge = int16_t(band.rect.left + band.columnWidth - 1);
  // A grey line across the band follows the mouse left and right.
  auto line = [&](int16_t x) {
    XQD::PenNormal();
    XQD::PenMode(toolbox::kPatXor);
    XQD::PenPat(toolbox::kGrayPatternCode);
    XQD::MoveTo(x, band.rect.top);
    XQD::LineTo(x, int16_t(band.rect.bottom - 1));
    XQD::PenNormal();
  };
  int16_t shownAt = 0;
  bool shown = false;
  // The column edge's cursor while the edge is held.
  shell::CursorStack* cursors = Shell() != nullptr ? Shell()->cursors.get() : nullptr;
  if (cursors != nullptr) cursors->PushCursor(kColumnEdgeCursor);
  const bool moved = TrackMouse(mapping, start, [&](layout::LayoutPoint point) {
    const int16_t x = int16_t(edge + shell::ScaleToScreen(mapping.scale, point.h - start.h));
    if (shown && x == shownAt) return;
    if (shown) line(shownAt);
    shownAt = x;
    line(shownAt);
    shown = true;
  });
  if (shown) line(shownAt);
  if (cursors != nullptr) cursors->PopCursor();
  const int16_t distance = int16_t(MouseInLayout(mapping).h - start.h);
  if (!moved || distance == 0 || !BeginPartAction(doc, layout)) return false;
  LayoutModeWindow& window = WindowState(doc);
  const int16_t applied = layout::DragColumnEdge(layout, &window.partAction, band.first, distance);
  LogEvent("column edge dragged %d applied %d width %d", distance, applied, layout->settings.columnWidth);
  if (applied == 0) return false;
  EndPartAction(doc, layout, "column");
  return true;
}

}  // namespace layout_mode
}  // namespace tabulo::app
