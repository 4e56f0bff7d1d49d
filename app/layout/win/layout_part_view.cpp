// The parts in layout mode (layout_mode_window.h): where they show comes
// from part_bands.h, what a drag does from part_actions.h; this file draws
// them into the window's focused content and follows the mouse.
//
// Boundary lines are drawn in the grey pen across the layout, page-break
// lines in their two dotted patterns (the second one row lower at zoom 100
// and above). Label tabs are drawn in the label font (the status strip's,
// string list 1701) on the button face with raised edges, open towards
// the boundary they stand on. A drag of a boundary or of a label resizes
// its part by the points the mouse moved: the objects below move with the
// boundary, or with Alt held at the release only the boundary moves (the
// next part gives or takes the room). The drag is one part action, which
// Undo takes back and a second Undo does again; the next command commits it.
// A boundary taken up to its part's top collapses the part, which is then
// deleted (its objects with it, or with Alt left to the next part), unless
// it is the last part. With Shift, the body's or a sub-summary's label
// dragged moves the part in front of the one it is dropped on; a short
// Ctrl-click on a label turns the labels, as the bottom bar's button does.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "browse_window.h"
#include "colors_patterns.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "fields/field_area.h"
#include "key_events.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "page_background.h"
#include "page_composition.h"
#include "print_commands.h"
#include "part_bands.h"
#include "part_setup_model.h"
#include "part_tool_drop.h"
#include "ruler_drawing.h"
#include "values/field_ref.h"
#include "xevt.h"
#include "xfont.h"
#include "xqd.h"
#include "xresource.h"

namespace tabulo::app {
namespace layout_mode {
namespace {

constexpr int16_t kStatusFontList = 1701;
constexpr uint16_t kViewVerticalLabels = 0x0800, kViewMarginsInPageBody = 0x0040;
constexpr uint32_t kPageMarginsShown = 0x00000100;
constexpr uint32_t kBackspace = 8, kDelete = 127;
// A Ctrl-click on a label no longer than 20 ticks turns the labels.
constexpr uint32_t kLabelFlipMilliseconds = 20 * 1000 / 60;
// A press on a vertical label held for 30 ticks shows the label across.
constexpr uint32_t kLongPressMilliseconds = 30 * 1000 / 60;

std::string ListItem(int16_t list, int item) {
  XString text;
  XGetIndString(text, list, item - 1, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

void ToPascal(const std::string& text, unsigned char* out) {
  out[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::copy(text.begin(), text.begin() + out[0], out + 1);
}

bool Vertical(const layout::WindowLayout* layout) { return (layout->settings.viewFlags & kViewVerticalLabels) != 0; }

// The label font made current in the port, its size scaled below zoom 100
// for horizontal tabs; the font before it is put back when this goes.
class LabelFont {
 public:
  LabelFont(const shell::ScreenScale& scale, bool vertical)
      : font_(XQD::GetTextFont()), size_(XQD::GetTextSize()), face_(XQD::GetTextFace()) {
    const std::string name = ListItem(kStatusFontList, 3);
    unsigned char fontName[256];
    ToPascal(name, fontName);
    int16_t number = 0;
    XFont::GetFNum(fontName, &number);
    int size = std::atoi(ListItem(kStatusFontList, 4).c_str());
    if (size <= 0) size = 11;
    if (!vertical && scale.zoom < 100) size = std::max(1, size * scale.zoom / 100);
    XQD::TextFont(number > 0 ? number : int16_t(1));
    XQD::TextSize(int16_t(size));
    XQD::TextFace(int16_t(0));
    XNFontInfo info{};
    XQD::GetFontInfo(&info);
    descent_ = info.descent;
  }
  ~LabelFont() {
    XQD::TextFont(font_);
    XQD::TextSize(size_);
    XQD::TextFace(face_);
  }
  int16_t Descent() const { return descent_; }

 private:
  int16_t font_, size_, face_;
  int16_t descent_ = 0;
};

// The tab height: the label font's ascent and descent, unscaled, plus 5.
int16_t TabHeight() {
  shell::ScreenScale unscaled;
  LabelFont font(unscaled, true);
  XNFontInfo info{};
  XQD::GetFontInfo(&info);
  return int16_t(info.ascent + info.descent + 5);
}

bool FrameOf(shell::DocRecord* doc, const layout::WindowLayout* layout, layout::PartBandFrame* frame) {
  shell::XNRect drawRect{};
  if (!LayoutDrawRectOf(doc, &drawRect)) return false;
  frame->scale = ScaleOfDoc(doc);
  frame->originTop = drawRect.top;
  frame->originLeft = drawRect.left;
  frame->drawLeft = drawRect.left;
  frame->vertical = Vertical(layout);
  frame->tabHeight = TabHeight();
  return true;
}

std::string BreakFieldName(shell::DocRecord* doc, const layout::PartRecord& part) {
  if (part.breakField[0] == 0 || part.breakField[0] > 15) return {};
  core::FieldDocument area = core::FieldDocumentOf(&doc->core);
  uint8_t name[256] = {};
  if (!core::GetFieldName(&area, part.breakField, name)) return {};
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

std::string LabelText(shell::DocRecord* doc, const layout::PartRecord& part) {
  const int item = part.type < layout::kUnreadablePart ? part.type + 1 : 0;
  if (item == 0) return {};
  return layout::PartLabelText(ListItem(layout::kPartNameList, item), part.type, BreakFieldName(doc, part));
}

// The label tabs as the window shows them now, in the port's label font.
void LayOutLabels(shell::DocRecord* doc, layout::WindowLayout* layout, const layout::PartBandFrame& frame) {
  LabelFont font(frame.scale, frame.vertical);
  std::vector<int16_t> widths;
  for (const layout::PartRecord& part : layout->parts) {
    unsigned char text[256];
    ToPascal(LabelText(doc, part), text);
    widths.push_back(XQD::StringWidth(text));
  }
  layout::LayOutPartLabelTabs(&layout->parts, frame, widths);
}

void LinePattern(const char* hex) {
  XNPattern pattern{};
  unsigned char digits[20];
  ToPascal(hex, digits);
  XQD::StuffHex(&pattern, digits);
  XQD::PenPat(&pattern);
}

::XNRect Toolbox(const layout::LayoutRect& r) { return ::XNRect{r.top, r.left, r.bottom, r.right}; }

void DrawTab(shell::DocRecord* doc, const layout::PartRecord& part, bool vertical, bool selected, int16_t descent) {
  ::XNRect tab = Toolbox(part.labelTab);
  if (tab.bottom <= tab.top || tab.right <= tab.left) return;
  XNRGBColor saved{};
  XQD::GetForeColor(&saved);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const XNRGBColor faceColour{uint16_t(GetRValue(face) * 257), uint16_t(GetGValue(face) * 257),
                              uint16_t(GetBValue(face) * 257)};
  XQD::RGBForeColor(&faceColour);
  XQD::PenPat(toolbox::kBlackPatternCode);
  XQD::PaintRect(&tab);
  XQD::RGBForeColor(&saved);
  XQD::WinUiDrawEdge(XQD::GetCurrentPort(), &tab, EDGE_RAISED,
                     vertical ? (BF_LEFT | BF_TOP | BF_BOTTOM) : (BF_LEFT | BF_TOP | BF_RIGHT));
  if (selected) {
    ::XNRect hatch = tab;
    XQD::InsetRect(&hatch, 2, 2);
    XQD::FillRect(&hatch, toolbox::kGrayPatternCode);
  }
  unsigned char text[256];
  ToPascal(LabelText(doc, part), text);
  XQD::ForeColor(selected ? toolbox::kWhiteColor : toolbox::kBlackColor);
  if (vertical) {
    if (tab.bottom - tab.top > 7)
      DrawVerticalText(text, int16_t(tab.bottom - tab.top - 4), tab.left, tab.right, int16_t(tab.bottom - 2));
  } else {
    XQD::MoveTo(int16_t(tab.left + 9), int16_t(tab.bottom - (descent + 2)));
    XQD::DrawString(text);
  }
  XQD::RGBForeColor(&saved);
}

void LogLabels(shell::DocRecord* doc, const layout::WindowLayout* layout, const layout::PartBandFrame& frame) {
  if (!EventLogEnabled()) return;
  for (size_t i = 0; i < layout->parts.size(); ++i) {
    const layout::PartRecord& part = layout->parts[i];
    if (part.flags & layout::kPartDeleted) continue;
    const layout::LayoutRect& t = part.labelTab;
    LogEvent("part label %d type %d %s tab %d %d %d %d", int(i), part.type, frame.vertical ? "vertical" : "horizontal",
             t.top, t.left, t.bottom, t.right);
  }
}

void LogParts(const layout::WindowLayout* layout, const char* what) {
  std::string text;
  for (const layout::PartRecord& part : layout->parts)
    if (!(part.flags & layout::kPartDeleted)) text += " " + std::to_string(part.top + part.height);
  LogEvent("part %s bottoms%s", what, text.c_str());
}

}  // namespace

void PartHost::ShowAlert(int16_t code) {
  LogEvent("layout alert %d", code);
  ShowErrorAlert(code);
}
bool PartHost::Ask(int16_t code) { return Alerts().AskErrorAlert(code); }

// A new part action: the object command's undo gives way to it.
bool BeginPartAction(shell::DocRecord* doc, layout::WindowLayout* layout) {
  if (!MayEditWindowLayout(doc, true)) return false;
  LayoutModeWindow& window = WindowState(doc);
  layout::PurgeClearedObjects(layout->id, ReleasedPictureUse(doc));
  window.undoCopy.clear();
  window.nudging = false;
  window.undone = false;
  return true;
}

bool PartBandFrameOf(shell::DocRecord* doc, const layout::WindowLayout* layout, layout::PartBandFrame* frame) {
  return FrameOf(doc, layout, frame);
}

std::string PartLabelTextOf(shell::DocRecord* doc, const layout::PartRecord& part) { return LabelText(doc, part); }

void XorLayoutRow(const Mapping& mapping, const shell::XNRect& drawRect, int16_t y, int16_t rowOffset, bool grey) {
  XQD::PenNormal();
  XQD::PenMode(toolbox::kPatXor);
  if (grey) XQD::PenPat(toolbox::kGrayPatternCode);
  const int16_t row = int16_t(mapping.origin.v + shell::ScaleToScreen(mapping.scale, y) + rowOffset);
  XQD::MoveTo(drawRect.left, row);
  XQD::LineTo(int16_t(drawRect.right - 1), row);
  XQD::PenNormal();
}

void LogPartKinds(const layout::WindowLayout* layout, const char* what) {
  std::string kinds;
  for (const layout::PartRecord& part : layout->parts)
    if (!(part.flags & layout::kPartDeleted))
      kinds += " " + std::to_string(part.type) + ":" + std::to_string(part.top + part.height);
  LogEvent("part %s kinds%s", what, kinds.c_str());
}

void EndPartAction(shell::DocRecord* doc, layout::WindowLayout* layout, const char* what) {
  LayoutModeWindow& window = WindowState(doc);
  window.partUndo = true;
  window.selectedPart = -1;
  doc->undoKind = uint8_t(window.partAction.selectionKind);
  LogParts(layout, what);
  Redraw(doc);
}

namespace {

// A drag of part index's boundary from the press at `start`: a grey line
// follows the mouse up and down; on release the part is resized.
bool TrackBoundary(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index, layout::LayoutPoint start) {
  Mapping mapping;
  if (!MappingOf(doc, &mapping)) return false;
  shell::XNRect drawRect{};
  if (!LayoutDrawRectOf(doc, &drawRect)) return false;
  const layout::PartRecord& part = layout->parts[size_t(index)];
  const int16_t bottom = int16_t(part.top + part.height);
  int16_t shownAt = 0;
  bool shown = false;
  auto line = [&](int16_t y) { XorLayoutRow(mapping, drawRect, y, -1, true); };
  // Up to the part's top, where a part with another below it collapses.
  const bool mayCollapse = index != layout::LastCountedPartIndex(layout->parts);
  const bool moved = TrackMouse(mapping, start, [&](layout::LayoutPoint point) {
    const int16_t y = int16_t(std::max<int>(part.top + (mayCollapse ? 0 : 1), bottom + point.v - start.v));
    if (shown && y == shownAt) return;
    if (shown) line(shownAt);
    shownAt = y;
    line(shownAt);
    shown = true;
  });
  if (shown) line(shownAt);
  const int16_t distance = int16_t(MouseInLayout(mapping).v - start.v);
  if (!moved || distance == 0) return false;
  const bool boundaryOnly = (::GetKeyState(VK_MENU) & 0x8000) != 0;
  if (!BeginPartAction(doc, layout)) return true;
  LayoutModeWindow& window = WindowState(doc);
  if (layout::BoundaryDragCollapses(layout->parts, index, distance)) {
    // Collapsed: the part goes, with its objects or (Alt) leaving them to the next part.
    LogEvent("part %d collapsed%s", index, boundaryOnly ? " keeping its objects" : "");
    PartHost host;
    if (layout::DeletePart(layout, &window.partAction, host, index, boundaryOnly)) {
      EndPartAction(doc, layout, "deleted");
      LogPartKinds(layout, "deleted");
    }
    return true;
  }
  const int16_t applied = layout::DragPartBoundary(layout, &window.partAction, index, distance, boundaryOnly);
  LogEvent("part %d boundary dragged %d applied %d%s", index, distance, applied, boundaryOnly ? " boundary only" : "");
  if (applied != 0) EndPartAction(doc, layout, "resized");
  return true;
}

// A label dragged with Shift: the body or a sub-summary goes in front of
// the part it is dropped on (a grey line shows where).
void TrackReorder(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index, layout::LayoutPoint start) {
  Mapping mapping;
  shell::XNRect drawRect{};
  if (!MappingOf(doc, &mapping) || !LayoutDrawRectOf(doc, &drawRect)) return;
  int16_t shownAt = 0;
  bool shown = false;
  auto line = [&](int16_t y) { XorLayoutRow(mapping, drawRect, y, 0, true); };
  const bool moved = TrackMouse(mapping, start, [&](layout::LayoutPoint point) {
    if (shown && point.v == shownAt) return;
    if (shown) line(shownAt);
    shownAt = point.v;
    line(shownAt);
    shown = true;
  });
  if (shown) line(shownAt);
  const int16_t y = MouseInLayout(mapping).v;
  if (!moved || !BeginPartAction(doc, layout)) return;
  LayoutModeWindow& window = WindowState(doc);
  index = layout::CommitBefore(layout, &window.partAction, index);
  if (index < 0) return;
  bool refused = false;
  const int16_t places = layout::LabelReorderPlaces(layout->parts, index, y, &refused);
  LogEvent("part %d label dropped at %d places %d%s", index, y, places, refused ? " refused" : "");
  PartHost host;
  if (refused) host.ShowAlert(layout::kPartPlaceRefused);
  if (places != 0 && layout::MovePart(layout, &window.partAction, host, index, places)) {
    EndPartAction(doc, layout, "moved");
    LogPartKinds(layout, "moved");
  }
}

// A press on the vertical label of part index: a short one selects the
// part (with Ctrl turns the labels); one held shows the label across, at
// zoom 100 and readable, at the foot of the vertical one (within the
// window), selected while the pointer is inside it, until the release.
void PressVerticalLabel(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index, uint16_t modifiers) {
  LayoutModeWindow& window = WindowState(doc);
  if (window.selectedPart >= 0 && window.selectedPart != index) {
    window.selectedPart = -1;
    Redraw(doc);
    ::UpdateWindow(static_cast<HWND>(doc->window));
  }
  const uint32_t pressed = ::GetTickCount();
  bool held = true;
  while ((held = XEvt::StillDown()) && ::GetTickCount() - pressed < kLongPressMilliseconds) ::Sleep(10);
  if (!held) {
    if (modifiers & shell::kClickControl) {
      window.selectedPart = -1;
      TogglePartLabelOrientation(doc);
      return;
    }
    window.selectedPart = index;
    LogEvent("part %d selected", index);
    Redraw(doc);
    return;
  }
  layout::PartRecord shown = layout->parts[size_t(index)];
  const shell::ScreenScale unscaled;
  LabelFont font(unscaled, false);
  unsigned char text[256];
  ToPascal(LabelText(doc, shown), text);
  const layout::LayoutRect vertical = shown.labelTab;
  layout::LayoutRect& tab = shown.labelTab;
  tab.bottom = vertical.bottom;
  tab.top = int16_t(tab.bottom - (TabHeight() - 3));
  tab.left = vertical.left;
  tab.right = int16_t(tab.left + XQD::StringWidth(text) + 20);
  const shell::XNRect content = GetDocContentRect(doc);
  const int16_t across = int16_t(std::max(0, tab.right - content.right) - std::max(0, content.left - tab.left));
  const int16_t down = int16_t(std::max(0, tab.bottom - content.bottom) - std::max(0, content.top - tab.top));
  tab = layout::LayoutRect{int16_t(tab.top - down), int16_t(tab.left - across), int16_t(tab.bottom - down),
                           int16_t(tab.right - across)};
  LogEvent("part %d label held tab %d %d %d %d", index, tab.top, tab.left, tab.bottom, tab.right);
  XNPenState pen{};
  XQD::GetPenState(&pen);
  XQD::PenNormal();
  int shownSelected = -1;
  do {
    XNPoint mouse{};
    XEvt::GetMouse(&mouse);
    const int inside = mouse.h >= tab.left && mouse.h < tab.right && mouse.v >= tab.top && mouse.v < tab.bottom;
    if (inside != shownSelected) {
      DrawTab(doc, shown, false, inside != 0, font.Descent());
      LogEvent("part %d label held %s", index, inside ? "selected" : "unselected");
      shownSelected = inside;
    }
    ::Sleep(10);
  } while (XEvt::StillDown());
  XQD::SetPenState(&pen);
  LogEvent("part %d label released", index);
  Redraw(doc);
}

}  // namespace

void DrawPartBoundaries(shell::DocRecord* doc, layout::WindowLayout* layout) {
  layout::PartBandFrame frame;
  shell::XNRect drawRect{};
  if (!FrameOf(doc, layout, &frame) || !LayoutDrawRectOf(doc, &drawRect)) return;
  const bool marginsShown = (doc->docFlags & kPageMarginsShown) != 0;
  const shell::XNRect content = GetDocContentRect(doc);
  // Across the drawing area with the page margins shown, else across the window.
  const int16_t left = marginsShown ? drawRect.left : std::min(drawRect.left, content.left);
  const int16_t right = marginsShown ? drawRect.right : std::max(drawRect.right, content.right);
  const browse::PrinterPage page = browse::DocumentPrinterPage(doc);
  const int16_t pageBody = layout::PageBodyHeight(layout->parts, page.height,
                                                  (layout->settings.viewFlags & kViewMarginsInPageBody) != 0,
                                                  page.marginTop, page.marginBottom);
  XNPenState pen{};
  XQD::GetPenState(&pen);
  XQD::PenNormal();
  XQD::ForeColor(toolbox::kBlackColor);
  XQD::BackColor(toolbox::kWhiteColor);
  const std::vector<layout::PartBand> bands = layout::PlanPartBands(layout->parts, frame, pageBody);
  for (const layout::PartBand& band : bands) {
    XQD::PenPat(toolbox::kGrayPatternCode);
    XQD::MoveTo(left, band.boundaryRow);
    XQD::LineTo(int16_t(right - 1), band.boundaryRow);
    for (int16_t row : band.breakRows) {
      LinePattern("CCCCCCCCCCCCCCCC");
      XQD::MoveTo(left, row);
      XQD::LineTo(int16_t(right - 1), row);
      if (layout::DoublePageBreaks(frame.scale)) {
        LinePattern("6666666666666666");
        XQD::MoveTo(left, int16_t(row + 1));
        XQD::LineTo(int16_t(right - 1), int16_t(row + 1));
      }
    }
  }
  // Without the page margins, what shows where the layout ends: its
  // printable width as a dotted line (doubled at zoom 100 and above) down
  // to the layout's bottom, whose line is drawn again in dark grey.
  if (!marginsShown && !bands.empty()) {
    const int16_t bottom = bands.back().bottom;
    LinePattern("00FFFF0000FFFF00");
    XQD::MoveTo(drawRect.right, drawRect.top);
    XQD::LineTo(drawRect.right, int16_t(bottom - 2));
    if (layout::DoublePageBreaks(frame.scale)) {
      LinePattern("FFFF0000FFFF0000");
      XQD::MoveTo(int16_t(drawRect.right + 1), drawRect.top);
      XQD::LineTo(int16_t(drawRect.right + 1), int16_t(bottom - 2));
    }
    XQD::PenPat(toolbox::kDarkGrayPatternCode);
    XQD::MoveTo(left, int16_t(bottom - 1));
    XQD::LineTo(int16_t(right - 1), int16_t(bottom - 1));
  }
  XQD::SetPenState(&pen);
  if (EventLogEnabled()) {
    std::string rows, breaks;
    for (const layout::PartBand& band : bands) {
      rows += " " + std::to_string(band.boundaryRow);
      for (int16_t row : band.breakRows) breaks += " " + std::to_string(row);
    }
    LogEvent("part boundaries zoom %d page body %d rows%s breaks%s", frame.scale.zoom, pageBody, rows.c_str(),
             breaks.c_str());
  }
}

void DrawPartLabels(shell::DocRecord* doc, layout::WindowLayout* layout) {
  layout::PartBandFrame frame;
  if (!FrameOf(doc, layout, &frame)) return;
  LayOutLabels(doc, layout, frame);
  XNPenState pen{};
  XQD::GetPenState(&pen);
  XQD::PenNormal();
  {
    LabelFont font(frame.scale, frame.vertical);
    const LayoutModeWindow* window = FindWindowState(doc);
    for (size_t i = 0; i < layout->parts.size(); ++i) {
      const layout::PartRecord& part = layout->parts[i];
      if (part.flags & layout::kPartDeleted) continue;
      DrawTab(doc, part, frame.vertical, window != nullptr && window->selectedPart == int16_t(i), font.Descent());
    }
  }
  XQD::SetPenState(&pen);
  LogLabels(doc, layout, frame);
}

bool PartLabelMouseDown(shell::DocRecord* doc, layout::WindowLayout* layout, int h, int v, uint16_t modifiers) {
  layout::PartBandFrame frame;
  if (!FrameOf(doc, layout, &frame)) return false;
  LayOutLabels(doc, layout, frame);
  const int16_t index = layout::PartLabelAt(layout->parts, frame.vertical, int16_t(h), int16_t(v));
  // Off the labels, the column band's edge may take the press.
  if (index < 0) return TrackColumnEdge(doc, layout, h, v);
  const layout::LayoutRect& tab = layout->parts[size_t(index)].labelTab;
  const bool inTabProper = v < tab.bottom;
  Mapping mapping;
  if (!MappingOf(doc, &mapping)) return false;
  LayoutModeWindow& window = WindowState(doc);
  // A second click on the selected part's label opens its definition.
  static uint32_t lastClick = 0;
  const uint32_t now = ::GetTickCount();
  const bool doubleClick = (modifiers & shell::kClickDouble) != 0 || now - lastClick < ::GetDoubleClickTime();
  lastClick = now;
  if (doubleClick && index == window.selectedPart) {
    lastClick = 0;
    LogEvent("part %d label double-clicked", index);
    ChangePartViaDialog(doc, layout, index);
    return true;
  }
  // The objects' selection gives way to the part's.
  layout::DeselectAllObjects(ObjectsOf(layout));
  // A vertical label proper is pressed (its foot, below it, drags the boundary).
  if (!doubleClick && frame.vertical && inTabProper) {
    PressVerticalLabel(doc, layout, index, modifiers);
    return true;
  }
  window.selectedPart = index;
  LogEvent("part %d selected", index);
  Redraw(doc);
  ::UpdateWindow(static_cast<HWND>(doc->window));
  const uint8_t type = layout->parts[size_t(index)].type;
  const bool reorders = (modifiers & shell::kClickShift) != 0 &&
                        (type == layout::kLeadingSubsummary || type == layout::kBody || type == layout::kTrailingSubsummary);
  if (reorders) {
    TrackReorder(doc, layout, index, mapping.ToLayout(h, v));
    return true;
  }
  const bool resized = TrackBoundary(doc, layout, index, mapping.ToLayout(h, v));
  // A short Ctrl-click that moved nothing turns the labels.
  if (!resized && (modifiers & shell::kClickControl) != 0 && ::GetTickCount() - now <= kLabelFlipMilliseconds) {
    window.selectedPart = -1;
    TogglePartLabelOrientation(doc);
  }
  return true;
}

bool PartBoundaryMouseDown(shell::DocRecord* doc, layout::WindowLayout* layout, int h, int v, uint16_t) {
  layout::PartBandFrame frame;
  if (!FrameOf(doc, layout, &frame)) return false;
  const int16_t index = layout::PartBoundaryAt(layout->parts, frame, int16_t(v));
  if (index < 0) return false;
  Mapping mapping;
  if (!MappingOf(doc, &mapping)) return false;
  LogEvent("part %d boundary pressed", index);
  WindowState(doc).selectedPart = -1;
  TrackBoundary(doc, layout, index, mapping.ToLayout(h, v));
  Redraw(doc);
  return true;
}

bool PartKeyDown(shell::DocRecord* doc, layout::WindowLayout* layout, uint32_t character, uint16_t modifiers) {
  LayoutModeWindow* window = FindWindowState(doc);
  if (window == nullptr || window->selectedPart < 0 || window->selectedPart >= int16_t(layout->parts.size()))
    return false;
  if (character != kBackspace && character != kDelete) return false;
  if (!BeginPartAction(doc, layout)) return true;
  PartHost host;
  const int16_t index = window->selectedPart;
  const bool keepObjects = (modifiers & shell::kKeyControl) != 0;
  if (layout::DeletePart(layout, &window->partAction, host, index, keepObjects)) EndPartAction(doc, layout, "deleted");
  window->selectedPart = -1;
  Redraw(doc);
  return true;
}

bool UndoPartChange(shell::DocRecord* doc, layout::WindowLayout* layout) {
  LayoutModeWindow* window = FindWindowState(doc);
  if (window == nullptr || !window->partUndo) return false;
  PartHost host;
  if (!layout::UndoPartAction(layout, &window->partAction, host)) return false;
  LogParts(layout, "undo");
  LogPartKinds(layout, "undo");
  Redraw(doc);
  return true;
}

void CommitPartChange(shell::DocRecord* doc, layout::WindowLayout* layout) {
  LayoutModeWindow* window = FindWindowState(doc);
  if (window == nullptr) return;
  layout::CommitPartDeletion(layout, &window->partAction);
  window->partAction = layout::PartActionState{};
  window->partUndo = false;
}

}  // namespace layout_mode

void TogglePartLabelOrientation(shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || !MayEditWindowLayout(doc, true)) return;
  layout->settings.viewFlags ^= layout_mode::kViewVerticalLabels;
  LogEvent("part labels %s", layout_mode::Vertical(layout) ? "vertical" : "horizontal");
  // The layout moves right or back by the column: everything is drawn anew.
  ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, TRUE);
}

bool LayoutPointOnPartBoundary(shell::DocRecord* doc, int h, int v) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || LayoutCurrentTool(doc) != layout::kPointerTool) return false;
  layout::PartBandFrame frame;
  if (!layout_mode::FrameOf(doc, layout, &frame)) return false;
  return layout::PartBoundaryAt(layout->parts, frame, int16_t(v)) >= 0;
}

}  // namespace tabulo::app
