// The status strip and bottom bar of document windows over the toolbox's
// ports: the geometry read from the resource library and scaled by the
// status font, drawing through the port canvas, clicks and the zoom.
#include "status_area.h"

#include <windows.h>
#include <wfc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap_helpers.h"
#include "browse_scroll_bar.h"
#include "browse_window.h"
#include "command_dispatch.h"
#include "content_area.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "feature_calls.h"
#include "find_commands.h"
#include "follow_mouse.h"
#include "key_events.h"
#include "layout_popup.h"
#include "mouse_cursor.h"
#include "port_canvas.h"
#include "preview_window.h"
#include "record_number_entry.h"
#include "region_helpers.h"
#include "status_drawing.h"
#include "subsystem_seams.h"
#include "xfont.h"
#include "xresource.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;

constexpr uint32_t kStatusShownFlag = 0x00000080;
constexpr int kCancelItem = 2, kContinueItem = 4, kPausedLabelItem = 5;
constexpr int16_t kCounterList = 1004, kFindButtonItem = 13, kPageCounterItem = 9, kLayoutCounterItem = 8, kStatusFontList = 1701, kFindTextList = 3000,
                  kModeNameList = 10200;

std::string ListItem(int16_t list, int item) {
  XString text;
  XGetIndString(text, list, item - 1, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

struct StatusFont {
  TextLook look;
  bool measured = false;
  StatusGeometry geometry;
  ImageStrip buttons;  // strip 1350; no pixels when it cannot be loaded
  ImageStrip arrows;   // strip 1380, the same
  ImageStrip rings;    // strip 1304, the same
};

constexpr int16_t kButtonStrip = 1350, kArrowStrip = 1380, kRingStrip = 1304;
constexpr int kButtonImageSize = 17, kRingWidth = 5, kRingHeight = 11;

// An image strip of items `itemWidth` wide and `height` high as pixels
// (rows from the top, 0x00BBGGRR), its key colour that of its top left
// pixel; empty when it cannot be read.
ImageStrip LoadImageStrip(int16_t id, int itemWidth = kButtonImageSize, int height = kButtonImageSize) {
  ImageStrip strip;
  HBITMAP bitmap = app::LoadBitmapResource(id);
  if (bitmap == nullptr) return strip;
  BITMAP size{};
  ::GetObjectA(bitmap, sizeof size, &size);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.bmWidth;
  info.bmiHeader.biHeight = -size.bmHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> bgra(size_t(size.bmWidth) * size_t(std::max<LONG>(size.bmHeight, 0)));
  HDC screen = ::GetDC(nullptr);
  const int rows = bgra.empty() ? 0 : ::GetDIBits(screen, bitmap, 0, UINT(size.bmHeight), bgra.data(), &info, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  ::DeleteObject(bitmap);
  if (rows != size.bmHeight || size.bmHeight != height) return strip;
  strip.pixels.width = size.bmWidth;
  strip.pixels.height = size.bmHeight;
  for (uint32_t p : bgra) strip.pixels.pixels.push_back((p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16);
  strip.itemWidth = itemWidth;
  strip.key = strip.pixels.pixels.front();
  return strip;
}

StatusFont& Font() {
  static StatusFont font;
  return font;
}

// Measures the status font in the current port and scales the geometry.
void Measure() {
  StatusFont& f = Font();
  if (f.measured) return;
  f.measured = true;
  f.buttons = LoadImageStrip(kButtonStrip);
  app::LogEvent("status button images %d of %d pixels", f.buttons.Count(), f.buttons.pixels.height);
  f.arrows = LoadImageStrip(kArrowStrip);
  app::LogEvent("status arrow images %d of %d pixels", f.arrows.Count(), f.arrows.pixels.height);
  f.rings = LoadImageStrip(kRingStrip, kRingWidth, kRingHeight);
  app::LogEvent("status ring images %d of %d pixels", f.rings.Count(), f.rings.pixels.height);
  std::string name = ListItem(kStatusFontList, 3);
  unsigned char fontName[256] = {uint8_t(name.size() > 255 ? 255 : name.size())};
  std::memcpy(fontName + 1, name.data(), fontName[0]);
  int16_t number = 0;
  XFont::GetFNum(fontName, &number);
  f.look.font = number > 0 ? number : 1;
  int size = std::atoi(ListItem(kStatusFontList, 4).c_str());
  f.look.size = size > 0 ? size : 11;
  PortCanvas canvas;
  int ascent = 0, descent = 0;
  canvas.FontMetrics(f.look, &ascent, &descent);
  DWORD bytes = 0;
  const void* data = GetResourcePtr(MAKEINTRESOURCEA(300), "FILLRECTDATA", nullptr, &bytes);
  f.geometry = MakeStatusGeometry(static_cast<const uint8_t*>(data), data != nullptr ? bytes : 0, ascent, descent, 0,
                                  ::GetSystemMetrics(SM_CYHSCROLL));
  LogEvent("status geometry line %d scale %.3f width %d bar %d", f.geometry.lineHeight, f.geometry.scale,
           f.geometry.width, f.geometry.barHeight);
}

// A button held down with the mouse, or the slider's thumb being dragged.
struct Held {
  const shell::DocRecord* doc = nullptr;
  int pressedRect = -1;
  bool dragging = false;
  int thumbTop = -1;
  int32_t number = 0;
};

Held& HeldNow() {
  static Held held;
  return held;
}

// The record number being typed into the book's number box: one at a time,
// like the active field it stands beside.
struct NumberEntry {
  const shell::DocRecord* doc = nullptr;
  uint8_t mode = 0;
  RecordNumberEntry entry;
};

NumberEntry& EntryNow() {
  static NumberEntry entry;
  return entry;
}

StatusColours SystemColours() {
  StatusColours k;
  k.face = ::GetSysColor(COLOR_BTNFACE);
  k.highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  k.shadow = ::GetSysColor(COLOR_BTNSHADOW);
  k.text = ::GetSysColor(COLOR_BTNTEXT);
  k.select = ::GetSysColor(COLOR_HIGHLIGHT);
  return k;
}

int ClientBottom(const shell::DocRecord* doc) {
  RECT client{};
  ::GetClientRect(static_cast<HWND>(doc->window), &client);
  return client.bottom;
}

int ZoomLimitOf(const shell::DocRecord*) {
  // The preference that scales drawing to the screen is not kept yet.
  return ZoomLimit(false, 72);
}

// Layout mode's book: the current layout's number in the window's list and
// the number of layouts listed.
bool LayoutBookNumbers(shell::DocRecord* doc, int32_t* current, int32_t* count) {
  const layout::LayoutNameList* list = BrowseLayoutList(doc, DefaultLayoutName());
  const int index = BrowseCurrentLayoutIndex(doc);
  if (list == nullptr || index < 0 || size_t(index) >= list->items.size()) return false;
  *current = index + 1;
  *count = int32_t(list->items.size());
  return true;
}

// What the strip and the bar show of the window now.
StatusView ViewOf(shell::DocRecord* doc) {
  StatusView v;
  if (!Font().buttons.pixels.pixels.empty()) v.buttons = &Font().buttons;
  if (!Font().arrows.pixels.pixels.empty()) v.arrows = &Font().arrows;
  if (!Font().rings.pixels.pixels.empty()) v.rings = &Font().rings;
  v.mode = doc->mode;
  v.listView = BrowseListView(doc);
  if (const layout::LayoutNameList* list = BrowseLayoutList(doc, DefaultLayoutName())) {
    int index = BrowseCurrentLayoutIndex(doc);
    if (index >= 0 && size_t(index) < list->items.size()) v.layoutName = LayoutNameForScreen(list->items[size_t(index)].name);
  }
  if (RecordState* records = BrowseRecords(doc)) {
    BrowseCounts counts;
    counts.total = int32_t(doc->core.totalCount);
    counts.subset = records->IsSubset();
    counts.found = records->Count();
    counts.sortState = uint8_t(doc->core.sortState > 2 ? 2 : doc->core.sortState);
    v.counters = BrowseCounterLines(counts, [](int item) { return ListItem(kCounterList, item); });
    if (doc->mode == shell::kFindMode)
      v.counters = {{0, ListItem(kCounterList, 2), false, true},
                    {1, std::to_string(doc->core.findRequestCount), false, false}};
    v.current = records->Current();
    v.count = records->Count();
  }
  int32_t layoutNumber = 0, layoutCount = 0;
  if (doc->mode == shell::kLayoutMode && LayoutBookNumbers(doc, &layoutNumber, &layoutCount)) {
    // The book over the layouts, counted from 1.
    v.current = layoutNumber;
    v.count = layoutCount;
    v.counters = {{0, ListItem(kCounterList, kLayoutCounterItem), false, true},
                  {1, std::to_string(layoutCount), false, false}};
  }
  if (doc->mode == shell::kPreviewMode) {
    // The book over the pages; the count reads "?" until the last page is composed.
    v.current = PreviewCurrentPage(doc);
    v.count = PreviewPageCount(doc, false);
    bool known = (PreviewFlags(doc) & kPreviewEndKnown) != 0;
    v.counters = {{0, ListItem(kCounterList, kPageCounterItem), false, true},
                  {1, known ? std::to_string(PreviewPageCount(doc, true)) : std::string("?"), false, false}};
  }
  const Held& held = HeldNow();
  if (held.doc == doc) {
    v.pressedRect = held.pressedRect;
    v.draggingThumb = held.dragging;
    v.thumbTop = held.thumbTop;
    if (held.number > 0) v.current = held.number;
  }
  if (RecordNumberEntryActive(doc)) v.numberEntry = &EntryNow().entry;
  if (doc->mode == shell::kFindMode) {
    v.omitChecked = FindRequestOmitted(doc);
    v.findLabel = ListItem(kCounterList, kFindButtonItem);
    v.omitLabel = ListItem(kFindTextList, 1);
    v.symbolsLabel = ListItem(kFindTextList, 3);
  }
  if (app::PausedScriptWindow() == doc) {
    v.scriptPaused = true;
    v.cancelAllowed = app::PausedScriptCancelAllowed();
    v.pausedLabel = ListItem(kFindTextList, kPausedLabelItem);
    v.continueLabel = ListItem(kFindTextList, kContinueItem);
    v.cancelLabel = ListItem(kFindTextList, kCancelItem);
  }
  if (doc->mode == shell::kLayoutMode) v.palette = LayoutPaletteOf(doc);
  v.zoom = doc->zoom > 0 ? doc->zoom : 100;
  v.zoomLimit = ZoomLimitOf(doc);
  v.statusLocked = (doc->docFlags & shell::kDocStatusAreaLocked) != 0;
  v.modeName = ListItem(kModeNameList, doc->mode + 1);
  return v;
}

// Runs drawing with the window's port focused on the whole window.
template <typename Draw>
void InWindowPort(shell::DocRecord* doc, Draw draw) {
  shell::PortSaver saver(app::PortStack());
  app::FocusDocWindow(doc, app::kFocusWindow);
  Measure();
  PortCanvas canvas;
  draw(canvas);
}

void InvalidateWindow(shell::DocRecord* doc) { ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE); }

// A button held down: drawn pressed while the mouse is inside it; true when
// the button is released inside.
bool TrackButton(shell::DocRecord* doc, int role, const StatusRect& r) {
  HeldNow() = Held{doc, role};
  DrawStatusArea(doc);
  LogEvent("status button %d pressed", role);
  bool inside = true;
  app::FollowMouse(doc, [&](int h, int v) {
    bool now = r.Contains(h, v);
    if (now == inside) return;
    inside = now;
    HeldNow().pressedRect = inside ? role : -1;
    DrawStatusArea(doc);
  });
  HeldNow() = Held{};
  DrawStatusArea(doc);
  LogEvent("status button %d released %s", role, inside ? "inside" : "outside");
  return inside;
}

// A page of the book pressed: it is tracked as a button, drawn pressed while
// the mouse stays on it; true when released on it.
bool TrackBookPage(shell::DocRecord* doc, const StatusRect& page, int h, int v) {
  shell::PortSaver saver(app::PortStack());
  app::FocusDocWindow(doc, app::kFocusWindow);
  const ::XNRect rect{int16_t(page.top), int16_t(page.left), int16_t(page.bottom), int16_t(page.right)};
  return app::TrackClickInRect(XNPoint{int16_t(v), int16_t(h)}, rect, 1);
}

// The slider's thumb dragged: it follows the mouse within the track while
// the mouse stays near it (100 pixels around the track), the book showing
// the record it stands for; the window goes to that record at release.
void DragThumb(shell::DocRecord* doc, const StatusGeometry& g, int grabV, int32_t current, int32_t count) {
  const StatusRect& track = g.rects[kTrackRect];
  int thumbHeight = g.rects[kThumbRect].Height();
  HeldNow() = Held{doc, -1, true, track.top + ThumbOffset(g, current, count), current};
  int grab = grabV - HeldNow().thumbTop;
  DrawStatusArea(doc);
  app::FollowMouse(doc, [&](int h, int v) {
    Held& held = HeldNow();
    bool close = h >= track.left - 100 && h < track.right + 100 && v >= track.top - 100 && v < track.bottom + 100;
    Held now = held;
    if (close) {
      now.thumbTop = std::clamp(v - grab, track.top, track.bottom - thumbHeight);
      now.number = RecordAtThumbTop(g, now.thumbTop, count);
      now.dragging = true;
    } else {
      now.thumbTop = -1;
      now.number = current;
      now.dragging = false;
    }
    if (now.thumbTop == held.thumbTop && now.number == held.number) return;
    held = now;
    DrawStatusArea(doc);
  });
  int32_t number = HeldNow().number;
  HeldNow() = Held{};
  LogEvent("status drag thumb to %d", int(number));
  if (number != current) BrowseGoToRecord(doc, number);
  else InvalStatusArea(doc);
}

// The mode pop-up: the four modes by name, the window's checked; the chosen
// mode's command goes through the program's command dispatch, as from the
// menu bar.
void PopUpModeMenu(shell::DocRecord* doc, const StatusRect& button) {
  static const uint16_t kModeCommands[4] = {0xC003, 0xC006, 0xC004, 0xC005};  // browse, find, layout, preview
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return;
  for (int mode = 0; mode < 4; ++mode)
    ::AppendMenuA(menu, MF_STRING | (mode == doc->mode ? MF_CHECKED : 0), kModeCommands[mode],
                  ListItem(kModeNameList, mode + 1).c_str());
  HWND window = static_cast<HWND>(doc->window);
  POINT corner{button.left, button.top};
  ::ClientToScreen(window, &corner);
  LogEvent("status mode menu current %d", int(doc->mode));
  UINT chosen = UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                      int(corner.x), int(corner.y), 0, window, nullptr));
  ::DestroyMenu(menu);
  LogEvent("status mode menu chose 0x%X", chosen);
  if (chosen != 0) ::PostMessageA(::GetAncestor(window, GA_ROOT), WM_COMMAND, WPARAM(chosen), 0);
}

// The buttons of a script paused in this window: Continue resumes it (as
// the Find button's press does), Cancel halts it and leaves the window in
// browse mode.
bool ClickPausedButtons(shell::DocRecord* doc, const StatusGeometry& g, int h, int v) {
  if (app::PausedScriptWindow() != doc || doc->mode == shell::kLayoutMode) return false;
  if (g.rects[kContinueRect].Contains(h, v)) {
    LogEvent("status click continue");
    if (TrackButton(doc, kContinueRect, g.rects[kContinueRect])) PressFindButton(doc);
    return true;
  }
  if (app::PausedScriptCancelAllowed() && g.rects[kCancelRect].Contains(h, v)) {
    LogEvent("status click cancel");
    if (TrackButton(doc, kCancelRect, g.rects[kCancelRect]) && ExitBrowseField(doc, false)) {
      app::HaltScript();
      app::SetDocWindowMode(doc, shell::kBrowseMode);
    }
    return true;
  }
  return false;
}

// Find mode's Find button, Omit box and Symbols pop-up.
bool ClickFindButtons(shell::DocRecord* doc, const StatusGeometry& g, int h, int v) {
  if (g.rects[kFindButtonRect].Contains(h, v)) {
    LogEvent("status click find");
    if (TrackButton(doc, kFindButtonRect, g.rects[kFindButtonRect])) PressFindButton(doc);
    return true;
  }
  if (g.rects[kOmitBoxRect].Contains(h, v)) {
    LogEvent("status click omit");
    SetFindRequestOmit(doc, true, false);
    return true;
  }
  if (g.rects[kSymbolsPopupRect].Contains(h, v)) {
    LogEvent("status click symbols");
    OpenStatusSymbolsMenu(doc);
    return true;
  }
  return false;
}

}  // namespace

const StatusGeometry& StatusAreaGeometry(shell::DocRecord* doc) {
  if (!Font().measured) {
    shell::PortSaver saver(app::PortStack());
    app::FocusDocWindow(doc, app::kFocusWindow);
    Measure();
  }
  return Font().geometry;
}

void OpenStatusSymbolsMenu(shell::DocRecord* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  const StatusRect& symbols = StatusAreaGeometry(doc).rects[kSymbolsPopupRect];
  POINT corner{symbols.right + 2, symbols.top + 1};
  ::ClientToScreen(static_cast<HWND>(doc->window), &corner);
  OpenSymbolsMenu(doc, int(corner.x), int(corner.y));
}

bool StatusAreaShown(const shell::DocRecord* doc) { return (doc->docFlags & kStatusShownFlag) != 0; }

void StatusContentEdges(shell::DocRecord* doc, int* left, int* bottomInset, int* rightInset) {
  const StatusGeometry& g = StatusAreaGeometry(doc);
  *left = StatusAreaShown(doc) ? g.width + 1 : 0;
  *bottomInset = g.barHeight;
  // The vertical bar, as wide as the bottom bar is high, overlaps the
  // content's last pixel column.
  *rightInset = g.barHeight - 1;
}

StatusRect HorizontalBarPlace(shell::DocRecord* doc) {
  const StatusGeometry& g = StatusAreaGeometry(doc);
  StatusRect bar[8];
  bool layoutMode = doc->mode == shell::kLayoutMode;
  PlaceBottomBarRects(g, ClientBottom(doc), layoutMode, bar);
  RECT client{};
  ::GetClientRect(static_cast<HWND>(doc->window), &client);
  StatusRect place;
  // Right of the mode pop-up where it stands (after the last button shown
  // before it), not at the strip's width plus the pop-up's: the buttons end
  // past the strip, and a bar from there covered the pop-up's arrow.
  place.left = bar[kModePopupRect - kBarRect].right + 1;
  place.top = bar[0].top;
  place.bottom = bar[0].bottom;
  place.right = std::max(place.left, int(client.right) - g.barHeight + 2);
  return place;
}

void DrawStatusArea(shell::DocRecord* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  StatusView view = ViewOf(doc);
  int portBottom = ClientBottom(doc);
  InWindowPort(doc, [&](PortCanvas& canvas) {
    const StatusFont& f = Font();
    StatusColours colours = SystemColours();
    if (StatusAreaShown(doc)) {
      int right = doc->contentRect.left;
      if (view.listView && (view.mode == shell::kBrowseMode || view.mode == shell::kFindMode)) right -= 3;
      DrawStatusStrip(canvas, f.geometry, view, colours, f.look, right, doc->contentRect.bottom);
    }
    // The row of the bar right of its buttons belongs to the horizontal
    // scroll bar where the mode has one.
    RECT client{};
    ::GetClientRect(static_cast<HWND>(doc->window), &client);
    int right = PlaceWindowScrollControls(doc);
    canvas.FillRect(PixelRect{doc->contentRect.bottom, 0, portBottom, right}, colours.face);
    // The horizontal bar stands in the buttons' row, below the content's
    // bottom edge; the rows between are the band's too. Left unpainted they
    // kept whatever was there before, such as a closed window's pixels.
    const int acrossTop = PlaceWindowControls(f.geometry, client.right, client.bottom, right).horizontal.top;
    if (right < doc->contentRect.right && doc->contentRect.bottom < acrossTop)
      canvas.FillRect(PixelRect{doc->contentRect.bottom, right, acrossTop, doc->contentRect.right}, colours.face);
    DrawBottomBar(canvas, f.geometry, view, colours, f.look, portBottom);
  });
  POINT origin{0, 0};
  ::ClientToScreen(static_cast<HWND>(doc->window), &origin);
  if (view.scriptPaused && StatusAreaShown(doc)) {
    const StatusRect& button = Font().geometry.rects[kContinueRect];
    LogEvent("status continue at %ld %ld size %d %d", origin.x + button.left, origin.y + button.top, button.Width(),
             button.Height());
  }
  RECT client{};
  ::GetClientRect(static_cast<HWND>(doc->window), &client);
  LogEvent("status drawn mode %d record %d of %d total %u subset %d zoom %d shown %d at %ld %ld size %ld %ld",
           doc->mode, view.current, view.count, unsigned(doc->core.totalCount),
           BrowseRecords(doc) != nullptr && BrowseRecords(doc)->IsSubset() ? 1 : 0, view.zoom,
           StatusAreaShown(doc) ? 1 : 0, origin.x, origin.y, client.right, client.bottom);
  // Where layout mode's palettes lie: the geometry resource's rectangles at this scale.
  if (doc->mode == shell::kLayoutMode && StatusAreaShown(doc)) {
    LogEvent("status palettes tool %d sticky %d scale %.4f", view.palette.tool, view.palette.sticky ? 1 : 0,
             Font().geometry.scale);
    // On the screen, as left top right bottom: the tools, then the pen and
    // fill samples, and whether the selection leaves each blank.
    const StatusGeometry& g = Font().geometry;
    std::string rects;
    auto add = [&](const StatusRect& r) {
      rects += " " + std::to_string(origin.x + r.left) + " " + std::to_string(origin.y + r.top) + " " +
               std::to_string(origin.x + r.right) + " " + std::to_string(origin.y + r.bottom);
    };
    for (const StatusRect& r : g.tools) add(r);
    add(g.rects[kPenSampleRect]);
    add(g.rects[kFillSampleRect]);
    LogEvent("status palettes rects%s mixed pen %d fill %d", rects.c_str(), view.palette.penMixed ? 1 : 0,
             view.palette.fillMixed ? 1 : 0);
  }
}

void InvalStatusArea(shell::DocRecord* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  HWND window = static_cast<HWND>(doc->window);
  RECT client{};
  ::GetClientRect(window, &client);
  RECT strip{0, 0, doc->contentRect.left, doc->contentRect.bottom};
  RECT bar{0, doc->contentRect.bottom, client.right, client.bottom};
  ::InvalidateRect(window, &strip, FALSE);
  ::InvalidateRect(window, &bar, FALSE);
}

StatusHelpItem StatusAreaHelpItem(shell::DocRecord* doc, int h, int v) {
  const StatusGeometry& g = StatusAreaGeometry(doc);
  StatusRect bar[8];
  PlaceBottomBarRects(g, ClientBottom(doc), doc->mode == shell::kLayoutMode, bar);
  StatusHelpState state;
  state.mode = doc->mode;
  state.stripShown = StatusAreaShown(doc);
  state.scriptPaused = app::ScriptPaused();
  return FindStatusHelpItem(g, bar, state, h, v);
}

bool StatusAreaCursor(shell::DocRecord* doc, int h, int v, uint8_t* kind) {
  if (doc == nullptr || doc->window == nullptr) return false;
  const bool inStrip = StatusAreaShown(doc) && h < doc->contentRect.left && v < doc->contentRect.bottom;
  if (!inStrip && v < doc->contentRect.bottom) return false;
  const StatusGeometry& g = StatusAreaGeometry(doc);
  // The layout tools of the strip: the field tool and the part tool.
  constexpr int kFieldToolRect = 19, kPartToolRect = 20;
  shell::StatusCursorPlace place;
  place.mode = doc->mode;
  place.numberEntryActive = RecordNumberEntryActive(doc);
  place.inNumberBox = inStrip && g.rects[kNumberBoxRect].Contains(h, v);
  place.inLayoutTools = inStrip && (g.rects[kFieldToolRect].Contains(h, v) || g.rects[kPartToolRect].Contains(h, v));
  *kind = shell::StatusAreaCursorKind(place);
  return true;
}

bool ClickStatusArea(shell::DocRecord* doc, int h, int v) {
  if (doc == nullptr || app::ScriptRunning()) return false;
  const StatusGeometry& g = StatusAreaGeometry(doc);
  if (RecordNumberEntryActive(doc)) {
    // Inside the box the click stays with the entry; anywhere else it ends it.
    if (g.rects[kNumberBoxRect].Contains(h, v)) {
      EntryNow().entry.Click();
      DrawStatusArea(doc);
      return true;
    }
    EndRecordNumberEntry(doc);
  }
  StatusRect bar[8];
  PlaceBottomBarRects(g, ClientBottom(doc), doc->mode == shell::kLayoutMode, bar);
  auto hit = [&](int role) { return bar[role - kBarRect].Contains(h, v); };
  if (hit(kZoomPercentRect)) {
    LogEvent("status click zoom-percent");
    if (TrackButton(doc, kZoomPercentRect, bar[kZoomPercentRect - kBarRect])) ToggleZoom(doc);
    return true;
  }
  if (hit(kZoomOutRect) || hit(kZoomInRect)) {
    int role = hit(kZoomInRect) ? kZoomInRect : kZoomOutRect;
    bool in = role == kZoomInRect;
    int zoom = doc->zoom > 0 ? doc->zoom : 100;
    LogEvent("status click %s", in ? "zoom-in" : "zoom-out");
    if ((in ? zoom < ZoomLimitOf(doc) : zoom > 25) && TrackButton(doc, role, bar[role - kBarRect]))
      StepZoom(doc, in ? kZoomInCommand : kZoomOutCommand);
    return true;
  }
  if (doc->mode == shell::kLayoutMode && hit(kPartLabelToggleRect)) {
    LogEvent("status click part-labels");
    if (TrackButton(doc, kPartLabelToggleRect, bar[kPartLabelToggleRect - kBarRect]))
      TogglePartLabelOrientation(doc);
    return true;
  }
  if (hit(kModePopupRect)) {
    LogEvent("status click mode-popup");
    PopUpModeMenu(doc, bar[kModePopupRect - kBarRect]);
    return true;
  }
  if (hit(kStatusToggleRect)) {
    LogEvent("status click toggle");
    if ((doc->docFlags & shell::kDocStatusAreaLocked) == 0) ShowStatusArea(doc, true, false);
    return true;
  }
  if (!StatusAreaShown(doc) || h >= doc->contentRect.left - 1 || v >= doc->contentRect.bottom) return false;
  const StatusRect& layoutPopup = g.rects[kLayoutPopupRect];
  if (doc->mode == shell::kBrowseMode && layoutPopup.Contains(h, v)) {
    LogEvent("status click layout-popup");
    POINT corner{layoutPopup.left, layoutPopup.bottom};
    ::ClientToScreen(static_cast<HWND>(doc->window), &corner);
    ShowLayoutPopup(doc, int(corner.x), int(corner.y));
    return true;
  }
  if (doc->mode == shell::kLayoutMode && app::ExitActiveField(true, true) &&
      (ClickLayoutTools(doc, h, v, g) || ClickFormatPalette(doc, h, v, g)))
    return true;
  if (ClickPausedButtons(doc, g, h, v)) return true;
  if (doc->mode == shell::kFindMode && ClickFindButtons(doc, g, h, v)) return true;
  int32_t count = 0, current = 0;
  if (doc->mode == shell::kPreviewMode) {
    count = PreviewPageCount(doc, false);
    current = PreviewCurrentPage(doc);
  } else if (RecordState* records = BrowseRecords(doc)) {
    count = records->Count();
    current = records->Current();
  } else {
    return false;
  }
  const StatusRect& upper = g.rects[kUpperPageRect];
  const StatusRect& lower = g.rects[kLowerPageRect];
  if (count >= 1 && g.rects[kNumberBoxRect].Contains(h, v)) {
    LogEvent("status click number-box");
    BeginRecordNumberEntry(doc);
    return true;
  }
  if (upper.Contains(h, v)) {
    LogEvent("status click book-back");
    if (current >= 2 && TrackBookPage(doc, upper, h, v)) FlipBookPage(doc, false);
    return true;
  }
  if (lower.Contains(h, v)) {
    LogEvent("status click book-forward");
    if (current < count && TrackBookPage(doc, lower, h, v)) FlipBookPage(doc, true);
    return true;
  }
  const StatusRect& track = g.rects[kTrackRect];
  StatusRect thumb = g.rects[kThumbRect];
  int offset = ThumbOffset(g, current, count);
  thumb.top += offset;
  thumb.bottom += offset;
  if (count >= 2 && thumb.Contains(h, v)) {
    LogEvent("status click thumb");
    DragThumb(doc, g, v, current, count);
    return true;
  }
  if (count >= 2 && !thumb.Contains(h, v) && track.Contains(h, v)) {
    int32_t target = RecordAtTrackClick(g, v, count);
    LogEvent("status click track %d", target);
    if (target != current) GoToBookPage(doc, target);
    return true;
  }
  return false;
}

void SetZoomLevel(shell::DocRecord* doc, int zoom) {
  if (!app::ExitActiveField(true, true)) return;
  zoom = ClampZoom(zoom, ZoomLimitOf(doc));
  if (zoom == doc->zoom) {
    InvalidateWindow(doc);
    return;
  }
  doc->zoom = int16_t(zoom);
  doc->contentInvalid = 1;
  LogEvent("zoom %d", zoom);
  BrowseRecordsChanged(doc);
  InvalidateWindow(doc);
}

void StepZoom(shell::DocRecord* doc, int command) {
  if (doc == nullptr) return;
  SetZoomLevel(doc, ZoomAfterStep(doc->zoom > 0 ? doc->zoom : 100, command));
}

void ToggleZoom(shell::DocRecord* doc) {
  if (doc == nullptr || !app::ExitActiveField(true, true)) return;
  // The window's second zoom value is the one the percentage returns to.
  int16_t& back = doc->zoomValues[1];
  if (doc->zoom == 100) {
    SetZoomLevel(doc, back > 0 ? back : 100);
  } else {
    back = doc->zoom;
    SetZoomLevel(doc, 100);
  }
}

void ShowStatusArea(shell::DocRecord* doc, bool toggle, bool show) {
  if (doc == nullptr) return;
  bool shown = StatusAreaShown(doc);
  if (toggle) show = !shown;
  if (show == shown) return;
  if (show) doc->docFlags |= kStatusShownFlag;
  else doc->docFlags &= ~kStatusShownFlag;
  PlaceDocContent(doc);
  doc->contentInvalid = 1;
  LogEvent("status %s", show ? "shown" : "hidden");
  BrowseRecordsChanged(doc);
  InvalidateWindow(doc);
}

bool GoToBookPage(shell::DocRecord* doc, int32_t number) {
  if (doc->mode == shell::kLayoutMode) {
    int32_t current = 0, count = 0;
    if (!LayoutBookNumbers(doc, &current, &count) || number < 1 || number > count) return false;
    if (number == current) return true;
    const bool gone = BrowseGoToLayout(doc, int(number - 1));
    LogEvent("status book layout %d %s", int(number), gone ? "shown" : "refused");
    InvalStatusArea(doc);
    return gone;
  }
  if (doc->mode != shell::kPreviewMode) return BrowseGoToRecord(doc, number);
  GoToPreviewPage(doc, number);
  InvalStatusArea(doc);
  return true;
}

bool FlipBookPage(shell::DocRecord* doc, bool forward) {
  if (doc->mode == shell::kPreviewMode) {
    int32_t target = PreviewCurrentPage(doc) + (forward ? 1 : -1);
    return target >= 1 && target <= PreviewPageCount(doc, false) && GoToBookPage(doc, target);
  }
  if (doc->mode == shell::kLayoutMode) {
    int32_t current = 0, count = 0;
    if (!LayoutBookNumbers(doc, &current, &count)) return false;
    const int32_t target = current + (forward ? 1 : -1);
    return target >= 1 && target <= count && GoToBookPage(doc, target);
  }
  RecordState* records = BrowseRecords(doc);
  if (records == nullptr) return false;
  int32_t target = records->Current() + (forward ? 1 : -1);
  if (target < 1 || target > records->Count()) return false;
  return BrowseGoToRecord(doc, target);
}

namespace {

// The book's current number and count for the window's mode; the count is
// 0 in preview while the last page is not known.
bool BookNumbers(shell::DocRecord* doc, int32_t* current, int32_t* count) {
  if (doc->mode == shell::kLayoutMode) return LayoutBookNumbers(doc, current, count);
  if (doc->mode == shell::kPreviewMode) {
    *current = PreviewCurrentPage(doc);
    *count = (PreviewFlags(doc) & kPreviewEndKnown) != 0 ? PreviewPageCount(doc, true) : 0;
    return true;
  }
  RecordState* records = BrowseRecords(doc);
  if (records == nullptr || records->Count() < 1) return false;
  *current = records->Current();
  *count = records->Count();
  return true;
}

// Return or Enter in the entry: the number held to the book, then gone to.
void GoToTypedNumber(shell::DocRecord* doc) {
  int32_t current = 0, count = 0;
  bool clamped = false;
  bool book = BookNumbers(doc, &current, &count);
  int32_t target = EntryNow().entry.Target(count, &clamped);
  EndRecordNumberEntry(doc);
  LogEvent("status number entry go %d%s", int(target), clamped ? " clamped" : "");
  if (book && target != current) GoToBookPage(doc, target);
  DrawStatusArea(doc);
}

}  // namespace

bool BeginRecordNumberEntry(shell::DocRecord* doc) {
  int32_t current = 0, count = 0;
  if (doc == nullptr || !StatusAreaShown(doc) || !BookNumbers(doc, &current, &count)) return false;
  if (!app::ExitActiveField(true, true)) return false;
  NumberEntry& now = EntryNow();
  now.doc = doc;
  now.mode = doc->mode;
  now.entry.Begin(current);
  LogEvent("status number entry begun %d", int(current));
  DrawStatusArea(doc);
  return true;
}

bool RecordNumberEntryActive(const shell::DocRecord* doc) {
  const NumberEntry& now = EntryNow();
  return doc != nullptr && now.doc == doc && now.entry.Active() && doc->mode == now.mode;
}

void EndRecordNumberEntry(shell::DocRecord* doc) {
  NumberEntry& now = EntryNow();
  if (doc == nullptr || now.doc != doc || !now.entry.Active()) return;
  now.entry.End();
  now.doc = nullptr;
  LogEvent("status number entry ended");
  InvalStatusArea(doc);
}

void ForgetRecordNumberEntry(const shell::DocRecord* doc) {
  NumberEntry& now = EntryNow();
  if (now.doc != doc) return;
  now.entry.End();
  now.doc = nullptr;
}

bool StatusAreaKey(shell::DocRecord* doc, uint32_t character, bool functionKey) {
  if (doc == nullptr) return false;
  if (functionKey) {
    // F3 is the zoom-in button's key.
    if (character != shell::kKeyF3) return false;
    int zoom = doc->zoom > 0 ? doc->zoom : 100;
    if (zoom < ZoomLimitOf(doc)) StepZoom(doc, kZoomInCommand);
    return true;
  }
  bool active = RecordNumberEntryActive(doc);
  if (character == 27) {
    if (!active) return BeginRecordNumberEntry(doc);
    EndRecordNumberEntry(doc);
    DrawStatusArea(doc);
    return true;
  }
  if (!active) return false;
  if (character == '\t') {
    // Tab leaves the box for the layout's fields.
    EndRecordNumberEntry(doc);
    return false;
  }
  switch (EntryNow().entry.Key(uint8_t(character))) {
    case RecordNumberEntry::Answer::kGo: GoToTypedNumber(doc); break;
    case RecordNumberEntry::Answer::kBeep:
      ::MessageBeep(MB_OK);
      LogEvent("status number entry beep");
      break;
    case RecordNumberEntry::Answer::kTaken:
      LogEvent("status number entry text %s", EntryNow().entry.text().c_str());
      DrawStatusArea(doc);
      break;
    case RecordNumberEntry::Answer::kNotTaken: break;  // other keys do nothing while the number is typed
  }
  return true;
}

}  // namespace tabulo::browse
