// The size palette of layout mode (layout_mode.h): one floating window of
// the application that follows the front document window and shows six
// measurements of its layout selection (size_palette_model.h has the
// numbers). A click in a cell starts typing there (the whole text chosen,
// so the first key replaces it); Tab and Return commit and move on, Enter
// commits and ends, Escape ends without committing; a click on a unit's
// name switches the window's unit. A committed value moves or resizes the
// selection as one undoable command. With a part's label selected the
// palette measures the part's band across the page; only its bottom and
// height take typing (Tab goes between them), and a typed one resizes the
// part as a part action.
#include <windows.h>

#include <string>

#include "bitmap_helpers.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "layout_geometry.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_parts.h"
#include "print_commands.h"
#include "part_actions.h"
#include "number_edit_ctls.h"
#include "ruler_drawing.h"
#include "size_palette_model.h"
#include "subsystem_seams.h"
#include "xqd.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kUnitNames = 1019;  // items 3 to 5: inches, cm, points
constexpr int16_t kPicture = 2730;
constexpr POINT kPictureAt{3, 5};
constexpr int kUnitNameGap = 5;
const uint8_t kTitle[] = "\x04Size";

struct Palette {
  WindowPtr window = nullptr;
  shell::DocRecord* doc = nullptr;  // the document window it follows
  XNRect saved{80, 40, 80 + 150, 40 + 130};
  layout::SizePaletteValues values;
  int edited = -1;  // the cell being typed, -1 none
  std::string text;
  bool replaceAll = false;  // the cell's text is chosen whole: a key replaces it
  bool live = false;        // the values are a drag's, not yet the selection's
};

Palette& ThePalette() {
  static Palette palette;
  return palette;
}

HWND HandleOf(const Palette& palette) { return palette.window != nullptr ? palette.window->port.window : nullptr; }

layout::UnitScale ScaleOf(shell::DocRecord* doc) {
  layout::UnitScale scale;
  // The palette shows lengths in the rulers' unit.
  if (doc != nullptr) scale.unit = doc->rulerUnit;
  return scale;
}

std::string UnitName(uint8_t unit) {
  XString text;
  XGetIndString(text, kUnitNames, unit + 2, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

void Invalidate(const Palette& palette) {
  if (HWND window = HandleOf(palette)) ::InvalidateRect(window, nullptr, TRUE);
}

void LogValues(const Palette& palette) {
  const layout::UnitScale scale = ScaleOf(palette.doc);
  std::string shown;
  for (int cell = 0; cell < layout::kSizeCellCount; ++cell)
    shown += " " + layout::SizeCellText(palette.values.points[cell], cell, scale, LocalDecimalSeparator());
  LogEvent("size-palette unit %d values%s", int(scale.unit), palette.values.Empty() ? " empty" : shown.c_str());
}

// The part whose label is selected, -1 none.
int16_t SelectedPart(shell::DocRecord* doc, const layout::WindowLayout& layout) {
  const layout_mode::LayoutModeWindow* window = layout_mode::FindWindowState(doc);
  if (window == nullptr || window->selectedPart < 0 || window->selectedPart >= int16_t(layout.parts.size())) return -1;
  return window->selectedPart;
}

// What the palette measures (layout points; the layout's origin is the
// page's printable top-left, so they are the page's too): the selected
// part's band across the printable page, else the selection's bounds.
bool SelectionBounds(shell::DocRecord* doc, layout::LayoutRect* bounds, int16_t* part = nullptr) {
  layout::WindowLayout* layout = doc != nullptr && doc->mode == shell::kLayoutMode ? layout_mode::LayoutOf(doc) : nullptr;
  if (layout == nullptr) return false;
  const int16_t selected = SelectedPart(doc, *layout);
  if (part != nullptr) *part = selected;
  if (selected < 0) return layout::GetSelectionBounds(layout_mode::ObjectsOf(layout), bounds);
  layout::RecomputePartTops(&layout->parts);
  const layout::PartRecord& band = layout->parts[size_t(selected)];
  *bounds = layout::LayoutRect{band.top, 0, int16_t(band.top + band.height), browse::DocumentPrinterPage(doc).width};
  return true;
}

bool PartSelected(shell::DocRecord* doc) {
  int16_t part = -1;
  layout::LayoutRect bounds;
  return SelectionBounds(doc, &bounds, &part) && part >= 0;
}

// A typed height or bottom of the selected part: the part resized by the
// difference as one part action (Undo takes it back), held to the limits
// of a boundary drag.
bool CommitPart(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t part, const layout::SizeEdit& edit) {
  if (edit.kind != layout::SizeEdit::kResizePart || edit.partDelta == 0 || !layout_mode::BeginPartAction(doc, layout))
    return false;
  int16_t delta = edit.partDelta;
  layout::ResizePartBy(layout, &layout_mode::WindowState(doc).partAction, part, &delta, true);
  LogEvent("size-palette part %d resized by %d", int(part), int(delta));
  if (delta != 0) layout_mode::EndPartAction(doc, layout, "resized");
  // The part stays selected: the palette goes on measuring it.
  layout_mode::WindowState(doc).selectedPart = part;
  layout_mode::Redraw(doc);
  return delta != 0;
}

void EndEdit(Palette& palette) {
  palette.edited = -1;
  palette.text.clear();
  palette.replaceAll = false;
}

void BeginEdit(Palette& palette, int cell) {
  palette.edited = cell;
  palette.text = layout::SizeCellText(palette.values.points[cell], cell, ScaleOf(palette.doc), LocalDecimalSeparator());
  palette.replaceAll = true;
  LogEvent("size-palette edit %d", cell);
  Invalidate(palette);
}

// The typed value of the edited cell applied to the selection; true when
// the selection changed.
bool Commit(Palette& palette) {
  shell::DocRecord* doc = palette.doc;
  const int cell = palette.edited;
  int16_t points = 0, part = -1;
  layout::LayoutRect bounds;
  if (cell < 0 || !SelectionBounds(doc, &bounds, &part) ||
      !layout::SizeCellPoints(palette.text, cell, ScaleOf(doc), LocalDecimalSeparator(), &points))
    return false;
  layout::SizeEdit edit = layout::SizeCellEditOf(cell, points, palette.values, bounds, part >= 0);
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (edit.kind == layout::SizeEdit::kNone || layout == nullptr) return false;
  if (part >= 0) return CommitPart(doc, layout, part, edit);
  // The selection stays inside the layout, as a drag keeps it.
  if (edit.kind == layout::SizeEdit::kMove) {
    layout::ClampMoveIntoLayout(bounds, layout_mode::LayoutBottom(*layout), &edit.dh, &edit.dv);
  } else {
    const layout::LayoutPoint corner = layout::ClampPointToLayout(
        layout::LayoutPoint{edit.to.bottom, edit.to.right}, layout_mode::LayoutBottom(*layout));
    edit.to.bottom = corner.v;
    edit.to.right = corner.h;
  }
  const uint8_t kind = edit.kind == layout::SizeEdit::kMove ? layout::kUndoMove : layout::kUndoResize;
  if (!layout_mode::BeginUndoable(doc, layout, kind)) return false;
  const int16_t changed = layout::ApplySizeEdit(layout_mode::ObjectsOf(layout), edit);
  LogEvent("size-palette committed %d %d points changed %d", cell, int(points), int(changed));
  layout_mode::LogSelection(doc, layout, "size");
  layout_mode::Redraw(doc);
  return true;
}

void Beep() { ::MessageBeep(MB_OK); }

}  // namespace

void ShowLayoutSizePalette(shell::DocRecord* doc, bool show) {
  Palette& palette = ThePalette();
  if (!show) {
    if (palette.window == nullptr) return;
    RECT r{};
    ::GetWindowRect(HandleOf(palette), &r);
    palette.saved = XNRect{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
    EndEdit(palette);
    DisposeFloatingWindow(palette.window);
    palette.window = nullptr;
    palette.doc = nullptr;
    // Shown again, it reads the selection afresh.
    palette.values = layout::SizePaletteValues{};
    LogEvent("size-palette hidden");
    return;
  }
  if (palette.window == nullptr) {
    palette.window = NewFloatingWindow(palette.saved, kTitle);
    if (palette.window == nullptr) return;
    POINT corner{0, 0};
    ::ClientToScreen(HandleOf(palette), &corner);
    LogEvent("size-palette shown at %ld %ld", corner.x, corner.y);
  }
  RefreshLayoutSizePalette(doc);
}

namespace {

// Shows the values (painted at once when `now`: a drag's mouse loop
// dispatches no paint messages); true when they changed.
bool ShowValues(shell::DocRecord* doc, const layout::SizePaletteValues& values, bool now) {
  Palette& palette = ThePalette();
  if (palette.window == nullptr || doc == nullptr) return false;
  if (palette.doc != doc) EndEdit(palette);
  palette.doc = doc;
  bool same = true;
  for (int cell = 0; cell < layout::kSizeCellCount; ++cell) same = same && values.points[cell] == palette.values.points[cell];
  // After a drag the selection's values are traced even when they are the drag's last.
  if (same && (now || !palette.live)) return false;
  palette.live = now;
  EndEdit(palette);
  palette.values = values;
  if (!now) LogValues(palette);
  Invalidate(palette);
  if (now) ::UpdateWindow(HandleOf(palette));
  return true;
}

}  // namespace

void ShowRectInLayoutSizePalette(shell::DocRecord* doc, const layout::LayoutRect& rect) {
  ShowValues(doc, layout::SizeValuesOf(rect), true);
}

void RefreshLayoutSizePalette(shell::DocRecord* doc) {
  layout::LayoutRect bounds{};
  ShowValues(doc, SelectionBounds(doc, &bounds) ? layout::SizeValuesOf(bounds) : layout::SizePaletteValues{}, false);
}

void ForgetSizePaletteDocument(const shell::DocRecord* doc) {
  Palette& palette = ThePalette();
  if (palette.doc != doc) return;
  EndEdit(palette);
  palette.doc = nullptr;
  palette.values = layout::SizePaletteValues{};
  Invalidate(palette);
}

void SetLayoutMeasureUnit(shell::DocRecord* doc, uint8_t unit) {
  if (doc == nullptr || unit > layout::kUnitPoints) return;
  doc->rulerUnit = unit;
  InvalRulers(doc);
  Palette& palette = ThePalette();
  LogEvent("layout unit %d", int(unit));
  if (palette.doc != doc) return;
  EndEdit(palette);
  LogValues(palette);
  Invalidate(palette);
}

bool IsLayoutSizePalette(void* window) { return window != nullptr && window == HandleOf(ThePalette()); }

void PaintLayoutSizePalette() {
  Palette& palette = ThePalette();
  HDC dc = XQD::GetDC();
  HWND window = HandleOf(palette);
  if (dc == nullptr || window == nullptr) return;
  RECT client{};
  ::GetClientRect(window, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  // The signs of what each cell measures, beside the cells.
  if (HBITMAP picture = LoadBitmapResource(kPicture)) {
    int16_t width = 0, height = 0;
    GetBitmapSize(picture, &width, &height);
    const RECT place{kPictureAt.x, kPictureAt.y, kPictureAt.x + width, kPictureAt.y + height};
    DrawBitmapMaskedOn(dc, picture, place, false, kImageKeyColour);
    DeleteGdiObject(picture);
    static bool logged = false;
    if (!logged) LogEvent("size-palette picture %d %d at %ld %ld", width, height, place.left, place.top);
    logged = true;
  }
  const bool empty = palette.values.Empty();
  const layout::UnitScale scale = ScaleOf(palette.doc);
  const std::string unit = UnitName(scale.unit);
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  for (int cell = 0; cell < layout::kSizeCellCount; ++cell) {
    const layout::LayoutRect c = layout::SizeCellRect(cell);
    RECT r{c.left, c.top, c.right, c.bottom};
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    ::TextOutA(dc, c.right + kUnitNameGap, c.top + 1, unit.c_str(), int(unit.size()));
    RECT frame{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    ::DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
    ::FillRect(dc, &r, ::GetSysColorBrush(empty ? COLOR_BTNFACE : COLOR_WINDOW));
    const std::string text = cell == palette.edited
                                 ? palette.text
                                 : layout::SizeCellText(palette.values.points[cell], cell, scale, LocalDecimalSeparator());
    RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    const bool chosen = cell == palette.edited && palette.replaceAll;
    if (chosen) ::FillRect(dc, &inside, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    ::SetTextColor(dc, ::GetSysColor(empty ? COLOR_GRAYTEXT : chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::DrawTextA(dc, text.c_str(), int(text.size()), &inside, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
  }
  ::SelectObject(dc, oldFont);
}

void LayoutSizePaletteClick(int h, int v) {
  Palette& palette = ThePalette();
  shell::DocRecord* doc = palette.doc;
  if (palette.values.Empty() || doc == nullptr || !MayEditWindowLayout(doc, true)) return;
  bool onUnit = false;
  const int cell = layout::SizeCellAt(h, v, &onUnit);
  if (cell < 0) return;
  // With a part selected only its bottom and height take typing.
  if (!onUnit && !layout::SizeCellEditable(cell, PartSelected(doc))) return;
  if (onUnit) {
    EndEdit(palette);
    doc->rulerUnit = layout::NextMeasureUnit(doc->rulerUnit);
    InvalRulers(doc);
    LogValues(palette);
    Invalidate(palette);
    return;
  }
  if (cell != palette.edited) {
    Commit(palette);
    BeginEdit(palette, cell);
  }
}

bool LayoutSizePaletteKey(uint32_t character, bool shift) {
  Palette& palette = ThePalette();
  if (palette.values.Empty() || palette.edited < 0) return false;
  const char separator = LocalDecimalSeparator();
  const std::string outside = palette.replaceAll ? std::string() : palette.text;
  const layout::SizeKeyAction action = layout::SizePaletteKeyAction(character, shift, outside, separator);
  switch (action) {
    case layout::SizeKeyAction::kBeep: Beep(); return true;
    case layout::SizeKeyAction::kEdit:
      if (character == 27) {
        EndEdit(palette);
      } else if (character == 8 || character == 127) {
        if (palette.replaceAll) palette.text.clear();
        else if (!palette.text.empty()) palette.text.pop_back();
      } else if (character < 28 || character > 31) {
        // The arrows have no caret to move: they only unchoose the text.
        if (palette.replaceAll) palette.text.clear();
        if (palette.text.size() < 10) palette.text.push_back(char(character));
      }
      palette.replaceAll = false;
      Invalidate(palette);
      return true;
    case layout::SizeKeyAction::kCommitEnd:
      Commit(palette);
      EndEdit(palette);
      Invalidate(palette);
      // The document window has the keys again.
      if (palette.doc != nullptr && palette.doc->window != nullptr)
        ::SetActiveWindow(::GetAncestor(static_cast<HWND>(palette.doc->window), GA_ROOT));
      return true;
    case layout::SizeKeyAction::kCommitNext:
    case layout::SizeKeyAction::kCommitPrevious: {
      const int next =
          layout::NextSizeCell(palette.edited, action == layout::SizeKeyAction::kCommitPrevious, PartSelected(palette.doc));
      Commit(palette);
      BeginEdit(palette, next);
      return true;
    }
  }
  return true;
}

}  // namespace tabulo::app
