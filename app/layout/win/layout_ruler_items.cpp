// Layout mode's text ruler item strip (layout_ruler_items.h). Where the
// items lie and what each button stands for are the layout library's
// (text_ruler_items.h); this file draws them, follows the mouse over them
// and sends their choices to the typed text.
#include "layout_ruler_items.h"

#include <afxwin.h>

#include <string>

#include "bitmap_helpers.h"
#include "content_area.h"
#include "event_log.h"
#include "follow_mouse.h"
#include "graphic_rulers.h"
#include "key_events.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_text_format.h"
#include "layout_text_ruler.h"
#include "text_ruler_items.h"
#include "xfont.h"
#include "xfontmenu.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

using namespace layout;

constexpr int16_t kItemImages = 1400, kItemRectsId = 400, kUnitNames = 1019;
constexpr int kFontMenu = 18, kSizeMenu = 20, kUnitsMenu = 31;
constexpr UINT kFirstFontCommand = 0xA600;
constexpr UINT kUnitCommands[] = {49180, 49179, 49181};  // inches, centimetres, points

// The item rectangles and the image list, read once for the process.
struct StripResources {
  RulerItemRects rects;
  ImageListHandle* images = nullptr;
};
const StripResources& Resources() {
  static const StripResources resources = [] {
    StripResources r;
    DWORD bytes = 0;
    const void* data = GetResourcePtr(MAKEINTRESOURCEA(kItemRectsId), "FILLRECTDATA", nullptr, &bytes);
    r.rects = ReadRulerItemRects(static_cast<const uint8_t*>(data), data != nullptr ? bytes : 0);
    r.images = LoadImageListHandle(kItemImages, kRulerImageWidth, kRulerImageHeight);
    LogEvent("text-ruler items %s images %s", data != nullptr ? "read" : "missing", r.images != nullptr ? "read" : "missing");
    return r;
  }();
  return resources;
}

bool Shown(const shell::DocRecord* doc) {
  return doc != nullptr && doc->mode == shell::kLayoutMode && doc->window != nullptr &&
         (RulerMaskOf(doc->mode, doc->docFlags, 0) & kTextRulerBit) != 0;
}

// What the items show: the typed text's font, size, styles and alignment,
// the window's tab kind; nothing while no text is typed.
struct Showing {
  bool enabled = false;
  std::string font;
  int16_t size = -1;
  uint16_t style = 0;
  int16_t alignment = -2;
  int16_t tabKind = -1;
  uint8_t unit = 0;
};
Showing ShowingOf(shell::DocRecord* doc) {
  Showing s;
  s.unit = doc->rulerUnit;
  TextCharStyle style{};
  if (!TypedTextCharStyle(doc, &style)) return s;
  s.enabled = true;
  unsigned char name[256] = {};
  XFont::GetFontName(style.font, name);
  s.font.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  s.size = style.size;
  s.style = style.face & 0x0700;
  s.alignment = AlignmentOfParagraphFlags(style.paragraphFlags);
  s.tabKind = LayoutRulerTabKind(doc);
  return s;
}

std::string UnitName(uint8_t unit) {
  XString text;
  XGetIndString(text, kUnitNames, int16_t(unit + 2), true);  // items 3 to 5, from 1
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

// Strip coordinates from the window's: the strip starts at the content's left edge.
POINT StripPoint(const shell::DocRecord* doc, int x, int y) { return POINT{x - doc->contentRect.left, y}; }
RECT WindowRect(const shell::DocRecord* doc, const shell::XNRect& r) {
  return RECT{r.left + doc->contentRect.left, r.top, r.right + doc->contentRect.left, r.bottom};
}

enum class Look { kNormal, kPressed, kDisabled };

// A box: sunken, white with its text while enabled, the face's colour without.
void DrawBox(HDC dc, const RECT& box, const std::string& text, Look look) {
  RECT inside = box;
  ::FillRect(dc, &inside, ::GetSysColorBrush(look == Look::kDisabled ? COLOR_BTNFACE
                                             : look == Look::kPressed  ? COLOR_HIGHLIGHT
                                                                       : COLOR_WINDOW));
  ::DrawEdge(dc, &inside, EDGE_SUNKEN, BF_RECT);
  if (look == Look::kDisabled || text.empty()) return;
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF oldText =
      ::SetTextColor(dc, ::GetSysColor(look == Look::kPressed ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT textRect{box.left + 4, box.top + 2, box.right - 3, box.bottom - 2};
  ::DrawTextA(dc, text.data(), int(text.size()), &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  ::SetTextColor(dc, oldText);
  ::SetBkMode(dc, oldMode);
  ::SelectObject(dc, oldFont);
}

// A button: raised with its image inside the edge, or sunken with the
// image a pixel lower and to the right; disabled, the image greyed.
void DrawButton(HDC dc, const RECT& box, int image, Look look) {
  RECT r = box;
  ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
  ::DrawEdge(dc, &r, look == Look::kPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  const ImageListHandle* images = Resources().images;
  if (images == nullptr || image < 0) return;
  const int shift = look == Look::kPressed ? 1 : 0;
  const POINT at{box.left + 2 + shift, box.top + 2 + shift};
  if (look != Look::kDisabled) return DrawImageListItemOn(dc, images, image, at);
  HICON icon = ::ImageList_GetIcon(images->list, image, ILD_NORMAL);
  if (icon == nullptr) return;
  ::DrawStateA(dc, nullptr, nullptr, LPARAM(icon), 0, at.x, at.y, kRulerImageWidth, kRulerImageHeight,
               DST_ICON | DSS_DISABLED);
  ::DestroyIcon(icon);
}

void DrawItem(HDC dc, const shell::DocRecord* doc, const Showing& s, int item, bool pressed) {
  const RECT box = WindowRect(doc, Resources().rects.items[item]);
  if (item <= kUnitItem) {
    const std::string text = item == kFontItem ? s.font
                             : item == kSizeItem ? (s.size > 0 ? std::to_string(s.size) : std::string())
                                                 : UnitName(s.unit);
    const bool enabled = item == kUnitItem || s.enabled;
    return DrawBox(dc, box, text, !enabled ? Look::kDisabled : pressed ? Look::kPressed : Look::kNormal);
  }
  const bool latched = (item >= kBoldButton && item < kLeftAlignButton && (s.style & RulerStyleBit(item))) ||
                       (item >= kLeftAlignButton && item < kLeftTabButton && RulerAlignmentButton(s.alignment) == item) ||
                       (item >= kLeftTabButton && RulerTabKindButton(s.tabKind) == item);
  DrawButton(dc, box, RulerButtonImage(item),
             !s.enabled ? Look::kDisabled : pressed || latched ? Look::kPressed : Look::kNormal);
}

// Draws the strip, `pressed` shown pressed whatever its state.
void DrawStrip(shell::DocRecord* doc, int pressed) {
  HWND window = static_cast<HWND>(doc->window);
  HDC dc = ::GetDC(window);
  if (dc == nullptr) return;
  const Showing s = ShowingOf(doc);
  RECT all{doc->contentRect.left, 0, doc->contentRect.right, kTextRulerStripHeight};
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, all.left, all.top, all.right, all.bottom);
  ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_BTNFACE));
  RECT line{all.left, all.bottom - 1, all.right, all.bottom};
  ::FillRect(dc, &line, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  for (int item : {0, 1, 2, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}) DrawItem(dc, doc, s, item, item == pressed);
  ::RestoreDC(dc, saved);
  ::ReleaseDC(window, dc);
  POINT corner{doc->contentRect.left, 0};
  ::ClientToScreen(window, &corner);
  LogEvent("text-ruler strip at %ld %ld %s style 0x%03X alignment %d tab kind %d", corner.x, corner.y,
           s.enabled ? "enabled" : "disabled", unsigned(s.style), int(s.alignment), int(s.tabKind));
}

// Follows a press on a button: shown pressed while the mouse is over it;
// true when released over it.
bool TrackPress(shell::DocRecord* doc, int button) {
  const shell::XNRect& r = Resources().rects.items[button];
  bool inside = true;
  DrawStrip(doc, button);
  browse::FollowMouse(doc, [&](int x, int y) {
    const POINT p = StripPoint(doc, x, y);
    const bool now = p.y >= r.top && p.y < r.bottom && p.x >= r.left && p.x < r.right;
    if (now != inside) DrawStrip(doc, now ? button : -1);
    inside = now;
  });
  return inside;
}

void SendCommand(UINT command) {
  if (CWnd* main = AfxGetMainWnd(); main != nullptr && command != 0) main->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// The pop-up menu of a box at its bottom-left corner; the command chosen, 0 for none.
HMENU BoxMenu(int item) {
  if (item == kFontItem) {
    HMENU menu = ::CreatePopupMenu();
    XMenuFontList* list = GetGlobalMenuFontList();
    for (long n = 0; list != nullptr && menu != nullptr && n < list->GetListSize() && n < 256; ++n)
      if (const char* face = list->GetFontName(n)) ::AppendMenuA(menu, MF_STRING, kFirstFontCommand + UINT(n), face);
    return menu;
  }
  const int id = item == kSizeItem ? kSizeMenu : kUnitsMenu;
  HMENU loaded = ::LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_MENU), MAKEINTRESOURCEA(id));
  if (loaded == nullptr || item == kSizeItem) return loaded;
  HMENU units = ::GetSubMenu(loaded, 0);
  ::RemoveMenu(loaded, 0, MF_BYPOSITION);  // the units pop-up outlives its bar
  ::DestroyMenu(loaded);
  return units;
}

void TrackBoxMenu(shell::DocRecord* doc, int item) {
  HMENU menu = BoxMenu(item);
  if (menu == nullptr) return;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ::EnableMenuItem(menu, UINT(i), MF_BYPOSITION | MF_ENABLED);
  if (item == kUnitItem)
    ::CheckMenuRadioItem(menu, kUnitCommands[0], kUnitCommands[2], kUnitCommands[doc->rulerUnit % 3], MF_BYCOMMAND);
  DrawStrip(doc, item);
  HWND window = static_cast<HWND>(doc->window);
  const RECT box = WindowRect(doc, Resources().rects.items[item]);
  POINT at{box.left, box.bottom};
  ::ClientToScreen(window, &at);
  LogEvent("text-ruler menu %d at %ld %ld", item == kFontItem ? kFontMenu : item == kSizeItem ? kSizeMenu : kUnitsMenu,
           at.x, at.y);
  CWnd* main = AfxGetMainWnd();
  const UINT chosen = UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                            at.y, 0, main != nullptr ? main->m_hWnd : window, nullptr));
  ::DestroyMenu(menu);
  LogEvent("text-ruler menu chose %u", chosen);
  bool unitChosen = false;
  for (uint8_t unit = 0; unit < 3; ++unit)
    if (chosen == kUnitCommands[unit]) {
      SetLayoutMeasureUnit(doc, unit);
      unitChosen = true;
    }
  if (!unitChosen) SendCommand(chosen);
  DrawStrip(doc, -1);
}

}  // namespace

int16_t LayoutRulerTabKind(const shell::DocRecord* doc) {
  const layout_mode::LayoutModeWindow* window = layout_mode::FindWindowState(doc);
  return window != nullptr ? window->rulerTabKind : int16_t(kTabLeft);
}

void DrawLayoutRulerItems(shell::DocRecord* doc) {
  if (Shown(doc) && browse::TextRulerStripHeight(doc) == doc->contentRect.top) DrawStrip(doc, -1);
}

bool LayoutRulerItemsClick(shell::DocRecord* doc, int x, int y, uint16_t modifiers) {
  if (!Shown(doc) || y < 0 || y >= kTextRulerStripHeight || x < doc->contentRect.left || x >= doc->contentRect.right)
    return false;
  const RulerItemRects& rects = Resources().rects;
  const POINT p = StripPoint(doc, x, y);
  const int zone = HitRulerZone(rects, p.x, p.y);
  const bool enabled = ShowingOf(doc).enabled;
  LogEvent("text-ruler item press %ld %ld zone %d", p.x, p.y, zone);
  if (zone < 0) {
    // A double click beside the items opens the paragraph dialog over the typed text.
    if ((modifiers & shell::kClickDouble) && enabled) {
      const bool done = LayoutTypedParagraphDialog(doc);
      LogEvent("text-ruler dialog paragraph %s", done ? "done" : "refused");
    }
    return true;
  }
  if (!enabled && zone != kUnitItem) return true;
  if (zone <= kUnitItem) {
    TrackBoxMenu(doc, zone);
    return true;
  }
  const int button = HitRulerButton(rects, zone, p.x, p.y);
  if (button < 0) return true;
  const bool released = TrackPress(doc, button);
  if (released && zone == kTabKindZone) {
    layout_mode::WindowState(doc).rulerTabKind = RulerButtonTabKind(button);
    LogEvent("text-ruler tab kind %d", int(RulerButtonTabKind(button)));
  } else if (released) {
    SendCommand(zone == kAlignmentZone ? RulerAlignmentCommand(button) : RulerStyleCommand(button));
  }
  DrawStrip(doc, -1);
  return true;
}

}  // namespace tabulo::app
