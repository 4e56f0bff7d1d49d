// The text ruler's item strip on the screen (text_ruler_items_view.h).
// Where the items lie and what each button stands for are the layout
// library's (text_ruler_items.h); this file draws them and follows the
// mouse over them.
#include "text_ruler_items_view.h"

#include <afxwin.h>

#include "bitmap_helpers.h"
#include "event_log.h"
#include "follow_mouse.h"
#include "key_events.h"
#include "text_ruler_items.h"
#include "xfontmenu.h"
#include "xresource.h"

namespace tabulo::app {

// The row starts at client y 0 whatever the content's top, while its left edge and width follow
// the content rectangle. The result is a copy, so ask for a new place after the content rectangle
// changes.
RulerItemsPlace RulerItemsAtContentTop(const shell::DocRecord* doc) {
  return RulerItemsPlace{static_cast<HWND>(doc->window), POINT{doc->contentRect.left, 0},
                         doc->contentRect.right - doc->contentRect.left};
}

namespace {

using namespace layout;

constexpr int16_t kItemImages = 1400, kItemRectsId = 400, kUnitNames = 1019;
constexpr int kFontMenu = 18, kSizeMenu = 20, kUnitsMenu = 31;
// Face n of the font list gets command 0xA600 + n. The menu stops at 256 faces, so its commands
// run from 0xA600 to 0xA6FF and fit the low word of a WM_COMMAND.
constexpr UINT kFirstFontCommand = 0xA600;
// The position in this array is the unit code given to UnitChosen, and the commands do not ascend
// with it: 49179 is unit 1. Reordering the array would change which unit a menu item selects.
constexpr UINT kUnitCommands[] = {49180, 49179, 49181};  // inches, centimetres, points

// The item rectangles and the image list, read once for the process.
struct StripResources {
  RulerItemRects rects;
  ImageListHandle* images = nullptr;
};
// The first call loads the resources and later calls return the same object. A failed load is kept
// too: it is not tried again, and a null image list leaves the buttons without pictures.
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

std::string UnitName(uint8_t unit) {
  XString text;
  XGetIndString(text, kUnitNames, int16_t(unit + 2), true);  // items 3 to 5, from 1
  // The length is passed explicitly, so the copy does not depend on a terminating zero.
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

// Item rectangles are relative to the strip's corner. With the corner at (40, 0), a rectangle
// starting at (10, 3) lands at client (50, 3). RulerItemsPress does the reverse for the mouse
// point.
RECT ClientRect(const RulerItemsPlace& place, const shell::XNRect& r) {
  return RECT{r.left + place.corner.x, r.top + place.corner.y, r.right + place.corner.x, r.bottom + place.corner.y};
}

enum class Look { kNormal, kPressed, kDisabled };

// A box: sunken, white with its text while enabled, the face's colour without.
void DrawBox(HDC dc, const RECT& box, const std::string& text, Look look) {
  RECT inside = box;
  ::FillRect(dc, &inside, ::GetSysColorBrush(look == Look::kDisabled ? COLOR_BTNFACE
                                             : look == Look::kPressed  ? COLOR_HIGHLIGHT
                                                                       : COLOR_WINDOW));
  ::DrawEdge(dc, &inside, EDGE_SUNKEN, BF_RECT);
  // Leaving here is fine for the DC because its font, text colour and background mode have not
  // been changed yet.
  if (look == Look::kDisabled || text.empty()) return;
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF oldText =
      ::SetTextColor(dc, ::GetSysColor(look == Look::kPressed ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  // The text keeps 4 pixels clear on the left and 3 on the right, so a box 100 pixels wide leaves
  // 93 for it. Longer text ends in an ellipsis.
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
  // Without an image list, or with a negative image index, the button stays a bare face and edge.
  if (images == nullptr || image < 0) return;
  const int shift = look == Look::kPressed ? 1 : 0;
  const POINT at{box.left + 2 + shift, box.top + 2 + shift};
  if (look != Look::kDisabled) return DrawImageListItemOn(dc, images, image, at);
  // ImageList_GetIcon makes a new icon that belongs to the caller, so it has to be destroyed after
  // DrawState has greyed it, or each redraw would leak one.
  HICON icon = ::ImageList_GetIcon(images->list, image, ILD_NORMAL);
  if (icon == nullptr) return;
  ::DrawStateA(dc, nullptr, nullptr, LPARAM(icon), 0, at.x, at.y, kRulerImageWidth, kRulerImageHeight,
               DST_ICON | DSS_DISABLED);
  ::DestroyIcon(icon);
}

// The item number indexes the rectangles: numbers up to kUnitItem are boxes, those above are
// buttons.
void DrawItem(HDC dc, const RulerItemsPlace& place, const RulerItemsShown& s, int item, bool pressed) {
  const RECT box = ClientRect(place, Resources().rects.items[item]);
  if (item <= kUnitItem) {
    const std::string text = item == kFontItem ? s.font
                             : item == kSizeItem ? (s.size > 0 ? std::to_string(s.size) : std::string())
                                                 : UnitName(s.unit);
    // The unit box stays live with no text being edited, as RulerItemsPress also allows.
    const bool enabled = item == kUnitItem || s.enabled;
    return DrawBox(dc, box, text, !enabled ? Look::kDisabled : pressed ? Look::kPressed : Look::kNormal);
  }
  // Style buttons latch independently, one for each bit set, while an alignment or tab-kind button
  // latches only when the shown value maps to that very button. A disabled strip hides the latch,
  // since the disabled look is chosen first.
  const bool latched = (item >= kBoldButton && item < kLeftAlignButton && (s.style & RulerStyleBit(item))) ||
                       (item >= kLeftAlignButton && item < kLeftTabButton && RulerAlignmentButton(s.alignment) == item) ||
                       (item >= kLeftTabButton && RulerTabKindButton(s.tabKind) == item);
  DrawButton(dc, box, RulerButtonImage(item),
             !s.enabled ? Look::kDisabled : pressed || latched ? Look::kPressed : Look::kNormal);
}

// Draws the row, `pressed` shown pressed whatever its state.
void DrawRow(const RulerItemsPlace& place, const RulerItemsShown& s, int pressed) {
  // The row is painted straight onto the window, outside any paint message, so a press can change
  // its look at once. The DC must be released on the way out.
  HDC dc = ::GetDC(place.window);
  if (dc == nullptr) return;
  RECT all{place.corner.x, place.corner.y, place.corner.x + place.width, place.corner.y + kTextRulerStripHeight};
  // Saving the DC lets RestoreDC drop the clip below, which keeps the items inside the row when
  // the window is narrow.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, all.left, all.top, all.right, all.bottom);
  ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_BTNFACE));
  RECT line{all.left, all.bottom - 1, all.right, all.bottom};
  ::FillRect(dc, &line, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  // Only these item numbers are drawn; 3 to 7 are left out. Passing -1 as `pressed` matches none
  // of them, which is how callers ask for the plain row.
  for (int item : {0, 1, 2, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}) DrawItem(dc, place, s, item, item == pressed);
  ::RestoreDC(dc, saved);
  ::ReleaseDC(place.window, dc);
  POINT corner = place.corner;
  ::ClientToScreen(place.window, &corner);
  LogEvent("text-ruler strip at %ld %ld %s style 0x%03X alignment %d tab kind %d", corner.x, corner.y,
           s.enabled ? "enabled" : "disabled", unsigned(s.style), int(s.alignment), int(s.tabKind));
}

// Follows a press on a button: shown pressed while the mouse is over it;
// true when released over it.
bool TrackPress(shell::DocRecord* doc, const RulerItemsPlace& place, RulerItemsWindow& items, int button) {
  const RECT r = ClientRect(place, Resources().rects.items[button]);
  // The press has already hit the button, so a release with no mouse movement reported counts as a
  // release over it.
  bool inside = true;
  DrawRow(place, items.Shown(), button);
  FollowMouse(doc, [&](int x, int y) {
    const bool now = y >= r.top && y < r.bottom && x >= r.left && x < r.right;
    // The row is redrawn only when the mouse crosses the button's edge, not on each move.
    if (now != inside) DrawRow(place, items.Shown(), now ? button : -1);
    inside = now;
  });
  return inside;
}

// SendMessage returns after the command has been handled, so a redraw that follows shows its
// effect. Command 0, which a dismissed menu gives, is dropped.
void SendCommand(UINT command) {
  if (CWnd* main = AfxGetMainWnd(); main != nullptr && command != 0) main->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// The pop-up menu of a box: the faces, the size menu or the units.
HMENU BoxMenu(int item) {
  // The caller owns the menu returned and must destroy it; null means there is nothing to show.
  if (item == kFontItem) {
    HMENU menu = ::CreatePopupMenu();
    XMenuFontList* list = GetGlobalMenuFontList();
    // A face without a name is skipped but keeps its number, so a command minus 0xA600 is still
    // the face's index in the list.
    for (long n = 0; list != nullptr && menu != nullptr && n < list->GetListSize() && n < 256; ++n)
      if (const char* face = list->GetFontName(n)) ::AppendMenuA(menu, MF_STRING, kFirstFontCommand + UINT(n), face);
    return menu;
  }
  const int id = item == kSizeItem ? kSizeMenu : kUnitsMenu;
  HMENU loaded = ::LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_MENU), MAKEINTRESOURCEA(id));
  if (loaded == nullptr || item == kSizeItem) return loaded;
  // The pop-up's handle is taken before RemoveMenu, because afterwards position 0 no longer leads
  // to it. RemoveMenu detaches without destroying, so DestroyMenu then frees only the bar.
  HMENU units = ::GetSubMenu(loaded, 0);
  ::RemoveMenu(loaded, 0, MF_BYPOSITION);  // the units pop-up outlives its bar
  ::DestroyMenu(loaded);
  return units;
}

// The box's menu tracked at its bottom-left corner, the box kept clear;
// the item chosen runs as a menu command (a unit goes to the window).
void TrackBoxMenu(const RulerItemsPlace& place, RulerItemsWindow& items, int item) {
  HMENU menu = BoxMenu(item);
  if (menu == nullptr) return;
  // Enabling by position reaches each top-level entry whatever its command, so one that is greyed
  // in the menu resource can still be chosen.
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ::EnableMenuItem(menu, UINT(i), MF_BYPOSITION | MF_ENABLED);
  const RulerItemsShown shown = items.Shown();
  if (item == kUnitItem)
    ::CheckMenuRadioItem(menu, kUnitCommands[0], kUnitCommands[2], kUnitCommands[shown.unit % 3], MF_BYCOMMAND);
  // The box stays highlighted while its menu is open; RulerItemsPress redraws the row afterwards
  // to clear it.
  DrawRow(place, shown, item);
  RECT box = ClientRect(place, Resources().rects.items[item]);
  ::MapWindowPoints(place.window, nullptr, reinterpret_cast<POINT*>(&box), 2);
  LogEvent("text-ruler menu %d at %ld %ld", item == kFontItem ? kFontMenu : item == kSizeItem ? kSizeMenu : kUnitsMenu,
           box.left, box.bottom);
  // The excluded rectangle must be in screen coordinates, hence the mapping above. It makes the
  // menu open above the box when there is no room below, rather than over it.
  TPMPARAMS clear{sizeof clear, box};
  CWnd* main = AfxGetMainWnd();
  // TPM_RETURNCMD hands the chosen command back instead of sending it, so unit commands can be
  // taken out before the rest go to the main window. A dismissed menu returns 0.
  const UINT chosen = UINT(::TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY | TPM_VERTICAL,
                                              box.left, box.bottom, main != nullptr ? main->m_hWnd : place.window, &clear));
  ::DestroyMenu(menu);
  LogEvent("text-ruler menu chose %u", chosen);
  bool unit = false;
  for (uint8_t u = 0; u < 3; ++u)
    if (chosen == kUnitCommands[u]) {
      items.UnitChosen(u);
      unit = true;
    }
  if (!unit) SendCommand(chosen);
}

}  // namespace

int RulerItemsHeight() { return kTextRulerStripHeight; }

void DrawRulerItems(const RulerItemsPlace& place, const RulerItemsShown& shown) {
  if (place.window != nullptr) DrawRow(place, shown, -1);
}

// True means the press is used up, even where nothing happens, such as on a disabled item or
// between buttons. Only a press off the row, or a place without a window, gives false.
bool RulerItemsPress(shell::DocRecord* doc, const RulerItemsPlace& place, RulerItemsWindow& items, int x, int y,
                     uint16_t modifiers) {
  // The point is made relative to the strip, as the hit tests expect: with the corner at (30, 0),
  // a press at (50, 10) becomes (20, 10).
  const int h = x - place.corner.x, v = y - place.corner.y;
  if (place.window == nullptr || v < 0 || v >= kTextRulerStripHeight || h < 0 || h >= place.width) return false;
  const RulerItemRects& rects = Resources().rects;
  const int zone = HitRulerZone(rects, h, v);
  const bool enabled = items.Shown().enabled;
  LogEvent("text-ruler item press %d %d zone %d", h, v, zone);
  if (zone < 0) {
    // A double click beside the items opens the paragraph dialog over the edited text.
    if ((modifiers & shell::kClickDouble) && enabled) {
      const bool done = items.ParagraphDialog();
      LogEvent("text-ruler dialog paragraph %s", done ? "done" : "refused");
    }
    return true;
  }
  if (!enabled && zone != kUnitItem) return true;
  if (zone <= kUnitItem) {
    TrackBoxMenu(place, items, zone);
    // Shown() is asked again because the command or unit just chosen may have changed what the
    // boxes display.
    DrawRow(place, items.Shown(), -1);
    return true;
  }
  const int button = HitRulerButton(rects, zone, h, v);
  // A zone can be hit without hitting one of its buttons; such a press is used up with no effect.
  if (button < 0) return true;
  const bool released = TrackPress(doc, place, items, button);
  if (released && zone == kTabKindZone) {
    // The tab kind is kept in the document record and no command is sent; ShowSelectionFormat
    // reads it back from there.
    doc->textRulerTabKind = RulerButtonTabKind(button);
    LogEvent("text-ruler tab kind %d", int(doc->textRulerTabKind));
  } else if (released) {
    SendCommand(zone == kAlignmentZone ? RulerAlignmentCommand(button) : RulerStyleCommand(button));
  }
  // Drawn on either outcome, so that the pressed look gives way to the current state.
  DrawRow(place, items.Shown(), -1);
  return true;
}

}  // namespace tabulo::app
