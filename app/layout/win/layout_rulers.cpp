// Layout mode's graphic rulers (layout_rulers.h). They are drawn last over
// the content's top and left bands, in the content's coordinates, so the
// scale's zero falls where the layout's top-left edge shows (the layout
// starts inside the rulers, page_background.cpp).
#include "layout_rulers.h"

#include <afxwin.h>

#include <string>
#include <vector>

#include "colors_patterns.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "graphic_rulers.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_ruler_items.h"
#include "layout_text_ruler.h"
#include "measure_units.h"
#include "page_background.h"
#include "ruler_marks.h"
#include "ruler_drawing.h"
#include "size_palette_model.h"
#include "xevt.h"
#include "xqd.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kShortUnitNames = 1030;  // the unit code + 1: "in", "cm", "pt"

// The bands in the content's coordinates: the top one across, the side one
// below it, and the corner box where they meet.
struct RulerBands {
  shell::XNRect top, side, corner;
  int16_t thickness;
};
// The top band runs the full width and the side band starts below it, so the two never overlap.
// With a thickness of 16 and the content showing from (0, 0), the top band covers rows 0 to 15 and
// the side band starts at row 16.
RulerBands BandsOf(const shell::DocRecord* doc) {
  const shell::XNRect visible = GetDocContentRect(doc);
  const int16_t t = RulerThickness();
  RulerBands bands;
  bands.thickness = t;
  bands.top = shell::XNRect{visible.top, visible.left, int16_t(visible.top + t), visible.right};
  bands.side = shell::XNRect{int16_t(visible.top + t), visible.left, visible.bottom, int16_t(visible.left + t)};
  bands.corner = shell::XNRect{int16_t(visible.top - 1), int16_t(visible.left - 1), int16_t(visible.top + t),
                               int16_t(visible.left + t)};
  return bands;
}

bool Inside(const shell::XNRect& r, int h, int v) { return h >= r.left && h < r.right && v >= r.top && v < r.bottom; }

uint8_t MaskOf(const shell::DocRecord* doc) { return layout::RulerMaskOf(doc->mode, doc->docFlags, 0); }

// LineTo leaves out the end point, so callers pass an end one past the last pixel they want.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
}

// A tick from the base line over its extent, drawn first in the highlight
// colour beside it (the system's raised look), then in black.
void DrawTick(HDC dc, bool horizontal, int position, int base, int extent, HPEN highlight) {
  // The extent is signed: negative goes up or left from the base. LineTo stops short of the end,
  // hence the extra pixel in the same direction; base 13 and extent -5 give an end of 7, so pixels
  // 13 down to 8 are drawn.
  const int end = base + extent + (extent < 0 ? -1 : 1);
  for (int pass = 0; pass < 2; ++pass) {
    ::SelectObject(dc, pass == 0 ? highlight : ::GetStockObject(BLACK_PEN));
    const int at = position - (pass == 0 ? 1 : 0);
    if (horizontal) Line(dc, at, base, at, end);
    else Line(dc, base, at, end, at);
  }
}

struct Scale {
  layout::RulerSpacing spacing;
  shell::XNPoint origin;  // where the layout's zero lies, content coordinates
};
// False when there is no drawing rectangle to measure from; the scale is then left unfilled and
// the callers draw nothing.
bool ScaleOf(shell::DocRecord* doc, Scale* scale) {
  shell::XNRect printable{};
  if (!LayoutDrawRectOf(doc, &printable)) return false;
  scale->origin = shell::XNPoint{printable.top, printable.left};
  scale->spacing = layout::RulerSpacingOf(doc->rulerUnit, ScaleOfDoc(doc));
  return true;
}

// The client pixel of a content point, for the trace.
POINT ScreenOf(const shell::DocRecord* doc, int h, int v) {
  // Content coordinates include the scroll, so the scroll origin is taken off before the content's
  // place in the window is added: h 120, scrolled by 100, with the content at 5 gives client x 25.
  // ClientToScreen then makes it a screen position, which is what the log lines carry.
  POINT p{h - doc->scrollOrigin.h + doc->contentRect.left, v - doc->scrollOrigin.v + doc->contentRect.top};
  ::ClientToScreen(static_cast<HWND>(doc->window), &p);
  return p;
}

void FillBand(HDC dc, const shell::XNRect& r) {
  RECT rect{r.left, r.top, r.right, r.bottom};
  ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
}

// The top ruler: the band, its black inner edge, the ticks hanging from a
// base line 2 pixels inside it and the numbers right of the unit ticks.
std::string DrawTopRuler(HDC dc, shell::DocRecord* doc, const RulerBands& bands, const Scale& scale, HPEN highlight) {
  const shell::XNRect& r = bands.top;
  FillBand(dc, r);
  ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
  const int base = r.bottom - 1 - 2;
  std::string units;
  for (const layout::RulerTick& tick : layout::PlanRulerTicks(scale.spacing, doc->rulerUnit, layout::FixedOf(scale.origin.h),
                                                              r.left, r.right, bands.thickness, false)) {
    if (tick.position < r.left + bands.thickness) continue;  // under the corner box
    DrawTick(dc, true, tick.position, base, tick.extent, highlight);
    if (!tick.unitTick) continue;
    DrawRulerNumberOn(dc, true, tick.position, r.bottom, int16_t(base), tick.index, doc->rulerUnit);
    if (tick.position < r.right) units += " " + std::to_string(ScreenOf(doc, tick.position, 0).x);
  }
  return units;
}

// The side ruler: ticks drawn from 2 pixels inside its right edge outward,
// the numbers turned to read upward above their unit ticks.
std::string DrawSideRuler(HDC dc, shell::DocRecord* doc, const RulerBands& bands, const Scale& scale,
                          HPEN highlight) {
  const shell::XNRect& r = bands.side;
  FillBand(dc, r);
  ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  Line(dc, r.right - 1, r.top, r.right - 1, r.bottom);
  const int base = r.right - 1 - 2;
  std::string units;
  for (const layout::RulerTick& tick : layout::PlanRulerTicks(scale.spacing, doc->rulerUnit, layout::FixedOf(scale.origin.v),
                                                              r.top, r.bottom, bands.thickness, false)) {
    if (tick.position < r.top) continue;
    DrawTick(dc, false, tick.position, base, tick.extent, highlight);
    if (!tick.unitTick) continue;
    DrawRulerNumberOn(dc, false, tick.position, r.right, int16_t(base), tick.index, doc->rulerUnit);
    // A number stands above its tick, so a tick below the band's bottom can still have its number
    // partly in view: it is drawn but not logged.
    if (tick.position < r.bottom) units += " " + std::to_string(ScreenOf(doc, 0, tick.position).y);
  }
  return units;
}

// The unit's code is used as it stands because the last argument makes the list count from 0: code
// 0 gives "in", code 2 "pt". The text is taken by its length, not up to a terminating zero.
std::string ShortUnitName(uint8_t unit) {
  XString text;
  XGetIndString(text, kShortUnitNames, unit, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

// The corner box: a raised button face with the unit's short name centred
// 3 pixels plus the font's descent above its bottom.
void DrawUnitBox(HDC dc, const shell::DocRecord* doc, const RulerBands& bands) {
  const shell::XNRect& c = bands.corner;
  RECT box{c.left, c.top, c.right + 1, c.bottom + 1};
  ::FillRect(dc, &box, ::GetSysColorBrush(COLOR_BTNFACE));
  ::DrawEdge(dc, &box, EDGE_RAISED, BF_RECT);
  const std::string name = ShortUnitName(doc->rulerUnit);
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  // With this alignment TextOut takes the middle of the baseline. A corner from -1 to 16 and a
  // descent of 3 put it at x 8 and y 10 (16 - 3 - 3).
  const UINT oldAlign = ::SetTextAlign(dc, TA_BASELINE | TA_CENTER);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF oldText = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  ::TextOutA(dc, (c.left + c.right + 1) / 2, c.bottom - 3 - metrics.tmDescent, name.data(), int(name.size()));
  ::SetTextColor(dc, oldText);
  ::SetBkMode(dc, oldMode);
  ::SetTextAlign(dc, oldAlign);
  ::SelectObject(dc, oldFont);
}

// The marks as the screen shows them, and what they follow: one set for
// the application, since one window is under the mouse at a time.
struct RulerMarkState {
  const shell::DocRecord* doc = nullptr;
  // While false, PlanMarks gives no marks at all, so the mouse leaving the inside of the rulers
  // takes them away.
  bool mouseInside = false;
  int16_t pointH = -1, pointV = -1;  // the mouse, content coordinates
  bool dragging = false;
  layout::LayoutRect dragRect{-1, -1, -1, -1};
  // The rectangles now inverted on the screen. They must match it exactly, since a mark is taken
  // away by inverting the same rectangle again; a mismatch would leave stray inverted strips.
  layout::RulerMarks bands, point;
};
RulerMarkState& Marks() {
  static RulerMarkState marks;
  return marks;
}

layout::RulerBandRects MarkBandsOf(const shell::DocRecord* doc) {
  const RulerBands bands = BandsOf(doc);
  layout::RulerBandRects rects;
  rects.top = bands.top;
  rects.side = bands.side;
  rects.thickness = bands.thickness;
  return rects;
}

// The left edge moves in only with the side ruler shown; without it the content is free up to its
// own left edge.
shell::XNRect InsideRulers(const shell::DocRecord* doc) {
  shell::XNRect r = GetDocContentRect(doc);
  const int16_t t = RulerThickness();
  r.top = int16_t(r.top + t);
  if (MaskOf(doc) & layout::kSideRulerBit) r.left = int16_t(r.left + t);
  return r;
}

// What the marks should show now.
void PlanMarks(shell::DocRecord* doc, layout::RulerMarks* bands, layout::RulerMarks* point) {
  const RulerMarkState& state = Marks();
  *bands = layout::RulerMarks();
  *point = layout::RulerMarks();
  // Both results were emptied first, so returning here means that nothing should show, and
  // MoveMarks then removes whatever is on the screen.
  if (state.doc != doc || !state.mouseInside || !(MaskOf(doc) & layout::kTopRulerBit)) return;
  *point = layout::PlanRulerPointMarks(state.pointH, state.pointV, InsideRulers(doc), MarkBandsOf(doc));
  // A running drag supplies its own rectangle; otherwise the selection's bounds are fetched into
  // it. When there are no bounds to fetch, only the point marks remain.
  layout::LayoutRect rect = state.dragRect;
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (!state.dragging && (layout == nullptr || !layout::GetSelectionBounds(layout_mode::ObjectsOf(layout), &rect)))
    return;
  layout_mode::Mapping mapping;
  if (layout_mode::MappingOf(doc, &mapping))
    *bands = layout::PlanRulerBandMarks(rect, mapping.scale, mapping.origin, MarkBandsOf(doc));
}

// PATINVERT combines pixel and brush by exclusive or: a channel of F0 under the light grey brush's
// C0 becomes 30, and the same call again gives F0. Erasing therefore needs the brush the mark was
// drawn with.
void Invert(HDC dc, bool shown, const shell::XNRect& r, int brush) {
  if (!shown) return;
  HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(brush));
  ::PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
  ::SelectObject(dc, old);
}

// Two hidden marks are the same whatever their rectangles hold, so leftover coordinates never
// cause a redraw.
bool Same(bool shownA, const shell::XNRect& a, bool shownB, const shell::XNRect& b) {
  return shownA == shownB && (!shownA || (a.top == b.top && a.left == b.left && a.bottom == b.bottom &&
                                          a.right == b.right));
}

void LogBandMarks(const shell::DocRecord* doc, const layout::RulerMarks& bands) {
  const POINT top = ScreenOf(doc, bands.top.left, bands.top.top), topEnd = ScreenOf(doc, bands.top.right, 0);
  const POINT side = ScreenOf(doc, bands.side.left, bands.side.top), sideEnd = ScreenOf(doc, 0, bands.side.bottom);
  LogEvent("ruler marks top %ld %ld to %ld side %ld %ld to %ld", bands.topShown ? top.x : -1L,
           bands.topShown ? top.y : -1L, bands.topShown ? topEnd.x : -1L, bands.sideShown ? side.x : -1L,
           bands.sideShown ? side.y : -1L, bands.sideShown ? sideEnd.y : -1L);
}

// Each mark that changed is inverted away and drawn where it now goes.
void MoveMarks(shell::DocRecord* doc) {
  RulerMarkState& state = Marks();
  layout::RulerMarks bands, point;
  PlanMarks(doc, &bands, &point);
  const bool bandsChanged = !Same(bands.topShown, bands.top, state.bands.topShown, state.bands.top) ||
                            !Same(bands.sideShown, bands.side, state.bands.sideShown, state.bands.side);
  const bool pointChanged = !Same(point.topShown, point.top, state.point.topShown, state.point.top) ||
                            !Same(point.sideShown, point.side, state.point.sideShown, state.point.side);
  if (!bandsChanged && !pointChanged) return;
  // The saver puts the caller's port back on each return below; focusing the document's content
  // makes the marks' coordinates fit the device context fetched next.
  shell::PortSaver saver(PortStack());
  FocusDocWindow(doc, kFocusContent);
  HDC dc = XQD::GetSafeDC();
  // Nothing was drawn, so the state is left alone and goes on matching the screen.
  if (dc == nullptr) return;
  // Each mark is handled by itself, and one that stays put isn't touched. Since exclusive or
  // doesn't depend on order, places where an old and a new rectangle, or a band and a point mark,
  // overlap still come out right.
  auto swap = [&](const layout::RulerMarks& was, const layout::RulerMarks& now, int brush) {
    if (!Same(was.topShown, was.top, now.topShown, now.top)) {
      Invert(dc, was.topShown, was.top, brush);
      Invert(dc, now.topShown, now.top, brush);
    }
    if (!Same(was.sideShown, was.side, now.sideShown, now.side)) {
      Invert(dc, was.sideShown, was.side, brush);
      Invert(dc, now.sideShown, now.side, brush);
    }
  };
  swap(state.bands, bands, LTGRAY_BRUSH);
  swap(state.point, point, GRAY_BRUSH);
  state.bands = bands;
  state.point = point;
  if (bandsChanged) LogBandMarks(doc, bands);
}

// The rulers were just drawn afresh: the marks go on them again.
void DrawMarks(shell::DocRecord* doc, HDC dc) {
  RulerMarkState& state = Marks();
  if (state.doc != doc) return;
  // The fresh bands carry no marks, so the plan goes straight into the state and is drawn without
  // inverting the old rectangles away. Inverting those too would put marks where none should be.
  PlanMarks(doc, &state.bands, &state.point);
  Invert(dc, state.bands.topShown, state.bands.top, LTGRAY_BRUSH);
  Invert(dc, state.bands.sideShown, state.bands.side, LTGRAY_BRUSH);
  Invert(dc, state.point.topShown, state.point.top, GRAY_BRUSH);
  Invert(dc, state.point.sideShown, state.point.side, GRAY_BRUSH);
  LogBandMarks(doc, state.bands);
}

}  // namespace

void ShowLayoutRulerPointMarks(shell::DocRecord* doc, int h, int v) {
  if (doc == nullptr || doc->mode != shell::kLayoutMode) return;
  RulerMarkState& state = Marks();
  // The state belongs to one document at a time. Starting afresh on a change keeps one window's
  // rectangles from being inverted in another.
  if (state.doc != doc) {
    state = RulerMarkState();
    state.doc = doc;
  }
  const shell::XNRect inside = InsideRulers(doc);
  // A point outside still goes on to MoveMarks, as that is how the marks vanish when the mouse
  // leaves.
  state.mouseInside = h >= inside.left && h < inside.right && v >= inside.top && v < inside.bottom;
  state.pointH = int16_t(h);
  state.pointV = int16_t(v);
  MoveMarks(doc);
}

void FollowDragOnRulers(shell::DocRecord* doc, const layout::LayoutRect& rect) {
  RulerMarkState& state = Marks();
  // Set before the call below, which plans the marks: for the document already followed, PlanMarks
  // then takes this rectangle and not the selection's bounds.
  state.dragging = true;
  state.dragRect = rect;
  XNPoint mouse{};
  XEvt::GetMouse(&mouse);
  ShowLayoutRulerPointMarks(doc, mouse.h, mouse.v);
}

void EndDragOnRulers(shell::DocRecord* doc) {
  RulerMarkState& state = Marks();
  state.dragging = false;
  if (state.doc == doc) MoveMarks(doc);
}

void DrawLayoutRulers(shell::DocRecord* doc) {
  const uint8_t mask = doc != nullptr ? MaskOf(doc) : 0;
  Scale scale;
  if (!(mask & layout::kTopRulerBit) || !ScaleOf(doc, &scale)) return;
  HDC dc = XQD::GetSafeDC();
  if (dc == nullptr) return;
  const RulerBands bands = BandsOf(doc);
  // While a text is typed the port is left clipped away from the bands by
  // the drawing before: the rulers, with the text's markers, take them back.
  const int outer = ::SaveDC(dc);
  const layout_mode::LayoutModeWindow* window = layout_mode::FindWindowState(doc);
  // Removing the clip is undone by restoring to `outer` further down, so later drawing finds the
  // port clipped as it was.
  if (window != nullptr && window->editingText >= 0) ::SelectClipRgn(dc, nullptr);
  // This second level holds the clip as it is now. Clips only narrow, so without going back to it
  // after the top band, the side band would lie outside the top band's clip and not show.
  const int saved = ::SaveDC(dc);
  HPEN highlight = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  ::IntersectClipRect(dc, bands.top.left, bands.top.top, bands.top.right, bands.top.bottom);
  const std::string top = DrawTopRuler(dc, doc, bands, scale, highlight);
  DrawLayoutTextRulerMarkers(doc, dc);
  ::RestoreDC(dc, saved);
  std::string side;
  if (mask & layout::kSideRulerBit) {
    const int again = ::SaveDC(dc);
    ::IntersectClipRect(dc, bands.side.left, bands.side.top, bands.side.right, bands.side.bottom);
    side = DrawSideRuler(dc, doc, bands, scale, highlight);
    ::RestoreDC(dc, again);
    // Drawn after the restore because the box reaches a pixel beyond the bands, and after both of
    // them because it covers the corner where they meet.
    DrawUnitBox(dc, doc, bands);
  }
  ::SelectObject(dc, oldPen);
  ::DeleteObject(highlight);
  ::RestoreDC(dc, outer);
  // Must follow the drawing of the bands: marks inverted earlier would be painted over while the
  // state still took them for shown.
  DrawMarks(doc, dc);
  DrawLayoutRulerItems(doc);
  const POINT corner = ScreenOf(doc, bands.top.left, bands.top.top);
  LogEvent("rulers unit %d zoom %d thickness %d spacing %d at %ld %ld top%s side%s", int(doc->rulerUnit), doc->zoom,
           bands.thickness, scale.spacing.pixels, corner.x, corner.y, top.c_str(), side.c_str());
}

void DrawLayoutRulerLines(shell::DocRecord* doc, int16_t layoutBottom) {
  Scale scale;
  if (doc == nullptr || !(doc->docFlags & shell::kViewRulerLines) || !ScaleOf(doc, &scale)) return;
  // Down to the layout's bottom; across to the content's right edge, or
  // with the page margins shown to the page's printable right.
  const int16_t bottom = int16_t(scale.origin.v + shell::ScaleToScreen(ScaleOfDoc(doc), layoutBottom) - 1);
  int16_t right = int16_t(doc->scrollOrigin.h + doc->contentRect.right - doc->contentRect.left);
  shell::XNRect printable{};
  if ((doc->docFlags & shell::kViewPageMargins) && LayoutDrawRectOf(doc, &printable)) right = printable.right;
  XQD::PenNormal();
  XQD::PenMode(toolbox::kPatOr);
  // One dot every 8 pixels: the last row of the pattern for the vertical
  // lines, its last column for the horizontal ones.
  XNPattern pattern{};
  pattern.pat[7] = 0xFF;
  XQD::PenPat(&pattern);
  std::string vertical, horizontal;
  for (const layout::RulerTick& tick : layout::PlanRulerTicks(scale.spacing, doc->rulerUnit, layout::FixedOf(scale.origin.h),
                                                              int16_t(scale.origin.h + 1), right, 0, false)) {
    // Ticks between the units get no line, and positions outside the span are turned away here as
    // well. The test against the origin leaves out the line at 0.
    if (!tick.unitTick || tick.position <= scale.origin.h || tick.position > right) continue;
    XQD::MoveTo(tick.position, scale.origin.v);
    XQD::LineTo(tick.position, bottom);
    vertical += " " + std::to_string(ScreenOf(doc, tick.position, 0).x);
  }
  // A horizontal line lies in a single row, so each row needs its dot; the pattern used above
  // would make such a line solid on one row in eight and empty on the others.
  for (uint8_t& row : pattern.pat) row = 0x01;
  XQD::PenPat(&pattern);
  for (const layout::RulerTick& tick : layout::PlanRulerTicks(scale.spacing, doc->rulerUnit, layout::FixedOf(scale.origin.v),
                                                              int16_t(scale.origin.v + 1), bottom, 0, false)) {
    if (!tick.unitTick || tick.position <= scale.origin.v || tick.position > bottom) continue;
    XQD::MoveTo(scale.origin.h, tick.position);
    XQD::LineTo(right, tick.position);
    horizontal += " " + std::to_string(ScreenOf(doc, 0, tick.position).y);
  }
  XQD::PenNormal();
  LogEvent("layout ruler lines vertical%s horizontal%s", vertical.c_str(), horizontal.c_str());
}

bool OnLayoutRulers(shell::DocRecord* doc, int h, int v) {
  const uint8_t mask = doc != nullptr ? MaskOf(doc) : 0;
  if (!(mask & layout::kTopRulerBit) || (doc->docFlags & shell::kViewNoLayout)) return false;
  const RulerBands bands = BandsOf(doc);
  // The top band runs over the corner, so a point in the corner box counts as on the rulers
  // without a test of its own.
  return Inside(bands.top, h, v) || ((mask & layout::kSideRulerBit) && Inside(bands.side, h, v));
}

bool ShowRulerUnitsMenu(shell::DocRecord* doc, int h, int v) {
  if (!OnLayoutRulers(doc, h, v)) return false;
  constexpr int kUnitsMenu = 31;
  // Inches, centimetres and points, in the order of the units' codes.
  constexpr UINT kUnitCommands[] = {49180, 49179, 49181};
  // The popup taken from this menu belongs to it: destroying the menu frees both, so that waits
  // until the tracking is over.
  HMENU menu = ::LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCEA(kUnitsMenu), RT_MENU), MAKEINTRESOURCEA(kUnitsMenu));
  HMENU units = menu != nullptr ? ::GetSubMenu(menu, 0) : nullptr;
  if (units == nullptr) {
    if (menu != nullptr) ::DestroyMenu(menu);
    // The point was on a ruler, so the click counts as taken even though no menu could be shown.
    return true;
  }
  ::CheckMenuRadioItem(units, kUnitCommands[0], kUnitCommands[2], kUnitCommands[doc->rulerUnit % 3], MF_BYCOMMAND);
  HWND window = static_cast<HWND>(doc->window);
  POINT at{h - doc->scrollOrigin.h + doc->contentRect.left, v - doc->scrollOrigin.v + doc->contentRect.top};
  ::ClientToScreen(window, &at);
  LogEvent("ruler units menu %d at %ld %ld", kUnitsMenu, at.x, at.y);
  // With TPM_RETURNCMD the chosen command comes back as the result and isn't sent to the window.
  // Dismissing the menu gives 0, which matches none of the commands, so the unit stays.
  const UINT chosen = UINT(::TrackPopupMenu(units, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD |
                                                       TPM_NONOTIFY, at.x, at.y, 0, window, nullptr));
  ::DestroyMenu(menu);
  for (uint8_t unit = 0; unit < 3; ++unit)
    if (chosen == kUnitCommands[unit]) {
      SetLayoutMeasureUnit(doc, unit);
      LogEvent("ruler unit %d", int(doc->rulerUnit));
    }
  return true;
}

bool LayoutRulerMouseDown(shell::DocRecord* doc, int h, int v) {
  if (!OnLayoutRulers(doc, h, v)) return false;
  const uint8_t mask = MaskOf(doc);
  const RulerBands bands = BandsOf(doc);
  // The corner box acts as a button: released inside it, the unit turns.
  const shell::XNRect press{bands.top.top, bands.top.left, int16_t(bands.top.top + bands.thickness - 1),
                            int16_t(bands.top.left + bands.thickness - 1)};
  if ((mask & layout::kSideRulerBit) && Inside(press, h, v)) {
    while (XEvt::StillDown()) {
    }
    // Read after the loop ends, so it is where the button was let go; sliding out of the box first
    // cancels the change.
    XNPoint mouse{};
    XEvt::GetMouse(&mouse);
    if (Inside(press, mouse.h, mouse.v)) CycleRulerUnit(doc);
  }
  return true;
}

void CycleRulerUnit(shell::DocRecord* doc) {
  if (doc == nullptr) return;
  SetLayoutMeasureUnit(doc, layout::NextMeasureUnit(doc->rulerUnit));
  LogEvent("ruler unit %d", int(doc->rulerUnit));
}

}  // namespace tabulo::app
