// The text format tool bar and its font and size lists (see
// format_toolbar.h). The lists are combo boxes placed over separators that
// replace the placeholder buttons; the bar handles their notifications and
// draws the font list's items through its font menu.
#include "format_toolbar.h"

#include <commctrl.h>

#include <utility>
#include <vector>

#include "format_list_rules.h"
#include "text_format.h"

namespace tabulo::fieldtext {
namespace {

constexpr short kToolBarFontMenu = 8901;
constexpr UINT kSizeMenu = 20;
// The height of a drop-down combo box's window includes its open list, so this limits how far the
// list drops and not how tall the closed box is.
constexpr int kListDropHeight = 200;
// Widths in average characters of the list font: at 6 pixels a character the font list is 192 wide
// and the size list 60.
constexpr int kFontListChars = 32, kSizeListChars = 10;
constexpr DWORD kListStyle = WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_AUTOHSCROLL;

// Stock fonts belong to the system, so no caller deletes the result.
HFONT ListFont() {
  HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
  if (font == nullptr) font = ::GetStockObject(ANSI_VAR_FONT);
  return static_cast<HFONT>(font);
}

// The face of the global menu font list at index, null when out of range.
const char* FaceAt(long index) {
  // The range test matters because the index often comes from item data stored when the list was
  // filled, and the global list may have changed since.
  XMenuFontList* list = GetGlobalMenuFontList();
  if (list == nullptr || index < 0 || index >= list->GetListSize()) return nullptr;
  return list->GetFontName(index);
}

// A list item passed to the font menu as if it were the menu's item of the
// face: its command number and an item record tagged "XFnt".
CFontItemData FontItemData(long index) {
  CFontItemData data{};
  data.tag = kXFntItemTag;
  data.index = static_cast<int32_t>(index);
  return data;
}
// Only the address of `data` goes into the copy, so the caller's record must live until the font
// menu has finished measuring or drawing.
template <typename ItemStruct> ItemStruct AsFontMenuItem(const ItemStruct& item, long index, const CFontItemData* data) {
  ItemStruct asMenuItem = item;
  asMenuItem.itemID = FontItemCommand(index);
  asMenuItem.itemData = reinterpret_cast<ULONG_PTR>(data);
  return asMenuItem;
}

}  // namespace

// ---------------------------------------------------------------------------
// Both lists.

void FormatDropList::SetListFont() {
  HFONT font = ListFont();
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  HDC dc = ::GetDC(m_hWnd);
  // A window's device context starts with the default font, so the list's own font is selected for
  // the measuring and the old one put back before the release.
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  // The ascent is rounded up to an even number and 2 is added: 11 and 12 both give 14.
  const int height = ((metrics.tmAscent + 1) & ~1) + 2;
  // Item -1 stands for the selection field, the part seen while the list is closed; the items' own
  // heights are not changed.
  SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
}

std::string FormatDropList::SelectedText() const {
  int selection = GetCurSel();
  if (selection < 0) return {};
  CString text;
  GetLBText(selection, text);
  return std::string(static_cast<const char*>(text));
}

// Shows `text` as the choice, or no choice when it is empty or not found. Without `exact` the
// start of an item is enough, so "1" would settle on "10" if that came first.
void FormatDropList::SelectText(const std::string& text, bool exact) {
  if (text.empty()) {
    SetCurSel(-1);
    return;
  }
  // A list that already shows the text is left alone, which matters because this runs again on
  // each idle update.
  if (SelectedText() == text) return;
  int found = exact ? FindStringExact(-1, text.c_str())
                    : static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(text.c_str())));
  SetCurSel(found >= 0 ? found : -1);
}

// Sees key presses before the combo box does. TRUE means the key was used up here; FALSE lets it
// go on to the list as usual.
BOOL FormatDropList::PreTranslateMessage(MSG* message) {
  if (message->message != WM_KEYDOWN || message->hwnd != m_hWnd || bar == nullptr) return FALSE;
  // Read before the actions below, since they may close the list and the state before the key
  // decides who reports.
  const bool dropped = SendMessage(CB_GETDROPPEDSTATE) != 0;
  const ListKeyAction action = ClassifyListKey(static_cast<int>(message->wParam), ::GetKeyState(VK_MENU) < 0,
                                               ::GetKeyState(VK_CONTROL) < 0, dropped);
  const unsigned control = static_cast<unsigned>(GetDlgCtrlID());
  switch (action) {
    case ListKeyAction::kNormal: return FALSE;
    case ListKeyAction::kNextControl: bar->FocusNextList(this); return TRUE;
    case ListKeyAction::kDropDown: ShowDropDown(TRUE); return TRUE;
    // Takes the lists back to the current format first, then falls through and applies what they
    // now show, so a choice the user was still browsing is dropped.
    case ListKeyAction::kRefreshApply: bar->RefreshFormatLists(); [[fallthrough]];
    case ListKeyAction::kApply:
      bar->ApplyFormatList(control);
      // Closing a dropped list reports its close; a closed one reports here.
      if (dropped)
        ShowDropDown(FALSE);
      else
        bar->ReportToOwner(NM_RETURN);
      // Closing may take the list back to its choice before it dropped:
      // it shows what was applied.
      bar->RefreshFormatLists();
      return TRUE;
  }
  return FALSE;
}

// ---------------------------------------------------------------------------
// The font list.

FontDropList::~FontDropList() {
  // The menu is made by MakeFontMenu and belongs to this list; it is null if that was never called
  // or failed.
  if (fontMenu != nullptr) fontMenu->Destroy();
}

bool FontDropList::MakeFontMenu() {
  // The menu is created by class name, so its type is checked: one that is not an XFontMenu is
  // destroyed and the call fails, which makes the bar's Init fail too.
  XMenu* menu = XMenu::Create(kToolBarFontMenu, XString("TB Fonts"), "XFontMenu");
  fontMenu = dynamic_cast<XFontMenu*>(menu);
  if (fontMenu == nullptr && menu != nullptr) menu->Destroy();
  if (fontMenu != nullptr) fontMenu->SetListFont(ListFont());
  return fontMenu != nullptr;
}

// Each item's data keeps the face's index in the global list, because hidden faces make the two
// differ: with face 1 hidden, list item 1 stands for index 2.
void FontDropList::Fill() {
  ResetContent();
  XMenuFontList* list = GetGlobalMenuFontList();
  if (list == nullptr) return;
  for (long index = 0; index < list->GetListSize(); ++index) {
    if (list->FontInMenu(index) == 0) continue;
    // Holds only while AddString runs, for the measuring it sets off; back at -1, MeasureListItem
    // reads the item data again.
    fillingIndex = index;
    int item = AddString(list->GetFontName(index));
    fillingIndex = -1;
    if (item >= 0) SetItemData(item, static_cast<DWORD_PTR>(index));
  }
}

void FontDropList::MeasureListItem(MEASUREITEMSTRUCT* item) {
  // The list measures an item as it is added, before its data is set.
  const long index = fillingIndex >= 0 ? fillingIndex : static_cast<long>(static_cast<LONG_PTR>(item->itemData));
  // Item -1 is the selection field, whose height SetListFont sets, so it is not measured as a
  // face.
  if (fontMenu == nullptr || item->itemID == static_cast<UINT>(-1) || FaceAt(index) == nullptr) return;
  CFontItemData data = FontItemData(index);
  MEASUREITEMSTRUCT asMenuItem = AsFontMenuItem(*item, index, &data);
  fontMenu->MeasureItem(&asMenuItem);
  // The font menu filled in a copy, so the sizes must be carried back into the structure that
  // Windows reads.
  item->itemWidth = asMenuItem.itemWidth;
  item->itemHeight = asMenuItem.itemHeight;
}

void FontDropList::DrawListItem(DRAWITEMSTRUCT* item) {
  const long index = static_cast<long>(static_cast<LONG_PTR>(item->itemData));
  const char* face = FaceAt(index);
  if (fontMenu == nullptr || item->itemID == static_cast<UINT>(-1) || face == nullptr) {
    // No font chosen: the selection field is left blank.
    HBRUSH brush = ::GetSysColorBrush((item->itemState & ODS_SELECTED) != 0 ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    ::FillRect(item->hDC, &item->rcItem, brush);
    return;
  }
  CFontItemData data = FontItemData(index);
  DRAWITEMSTRUCT asMenuItem = AsFontMenuItem(*item, index, &data);
  fontMenu->DrawItem(&asMenuItem);
  // An optional listener is told the face, its rectangle on the screen, and whether it was drawn
  // in the selection field. The device context may belong to the combo box or to its open list, so
  // the window is found from it.
  if (bar != nullptr && bar->itemDrawn) {
    RECT screen = item->rcItem;
    ::MapWindowPoints(::WindowFromDC(item->hDC), nullptr,
                      reinterpret_cast<POINT*>(&screen), 2);
    bar->itemDrawn(face, screen, (item->itemState & ODS_COMBOBOXEDIT) != 0);
  }
}

// ---------------------------------------------------------------------------
// The size list.

std::vector<std::pair<unsigned, std::string>> SizeMenuItems() {
  // Reads the size menu from a copy loaded from the resources and destroyed at the end, so the
  // live menu bar plays no part. If it cannot be loaded the result is empty.
  std::vector<std::pair<unsigned, std::string>> items;
  LPCSTR name = MAKEINTRESOURCEA(kSizeMenu);
  HMENU menu = ::LoadMenuA(AfxFindResourceHandle(name, RT_MENU), name);
  if (menu == nullptr) return items;
  for (int pos = 0; pos < ::GetMenuItemCount(menu); ++pos) {
    char text[256] = {};
    // Set up afresh for each item, because GetMenuItemInfo overwrites cch with the length it
    // found; reused, it would cut off the next text.
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    if (!::GetMenuItemInfoA(menu, static_cast<UINT>(pos), TRUE, &info)) continue;
    // A separator is kept as command 0, so the entries stay in menu order with the gaps between
    // groups still visible.
    items.emplace_back((info.fType & MFT_SEPARATOR) != 0 ? 0u : info.wID, text);
  }
  ::DestroyMenu(menu);
  return items;
}

void SizeDropList::Fill() {
  ResetContent();
  for (const std::string& text : SizeListTexts(SizeMenuItems())) AddString(text.c_str());
}

// ---------------------------------------------------------------------------
// The bar.

BOOL FormatToolBar::Init(CFrameWnd* parent, uint16_t resourceID, int savedVisibleState, const unsigned char* title,
                         UINT controlID, DWORD dockingSides, BOOL tooltips) {
  // Builds the bar first, then measures the font, makes both lists and puts them over their
  // placeholders. The first step that fails ends it with FALSE, so a toolbar resource lacking
  // either placeholder button is refused.
  if (!XToolBar::Init(parent, resourceID, savedVisibleState, title, controlID, dockingSides, tooltips)) return FALSE;
  // Both positions are taken before any button is replaced. They stay right because PlaceList
  // removes one button and inserts one at the same place.
  fFontPlaceholder = CommandToIndex(kFontListPlaceholder);
  fSizePlaceholder = CommandToIndex(kSizeListPlaceholder);
  if (fFontPlaceholder < 0 || fSizePlaceholder < 0) return FALSE;
  // The list widths depend on the font's average character width, so it is measured on the screen
  // before either list window exists.
  HDC display = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (display == nullptr) return FALSE;
  HGDIOBJ old = ::SelectObject(display, ListFont());
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(display, &metrics);
  ::SelectObject(display, old);
  ::DeleteDC(display);
  fCharWidth = metrics.tmAveCharWidth;
  fCharHeight = metrics.tmHeight;

  // Set before the windows are created, as the lists' key handling and drawing go through this
  // pointer.
  fFontList.bar = this;
  fSizeList.bar = this;
  // Must come before Create and Fill: the font list is measured through this menu while its items
  // are being added.
  if (!fFontList.MakeFontMenu()) return FALSE;
  if (!fFontList.Create(kListStyle | CBS_OWNERDRAWVARIABLE, CRect(0, 0, kFontListChars * fCharWidth, kListDropHeight),
                        this, kFontListControl))
    return FALSE;
  fFontList.SetListFont();
  fFontList.Fill();
  if (!fSizeList.Create(kListStyle, CRect(0, 0, kSizeListChars * fCharWidth, kListDropHeight), this, kSizeListControl))
    return FALSE;
  fSizeList.SetListFont();
  fSizeList.Fill();
  return PlaceLists() ? TRUE : FALSE;
}

bool FormatToolBar::PlaceList(FormatDropList& list, int placeholderIndex, unsigned controlNumber, int width) {
  // The placeholder becomes a separator as wide as the list, carrying its number.
  if (!SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(placeholderIndex))) return false;
  TBBUTTON separator{};
  // For a separator this field holds the width in pixels and not an image number.
  separator.iBitmap = width;
  separator.idCommand = static_cast<int>(controlNumber);
  separator.fsStyle = TBSTYLE_SEP;
  if (!SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(placeholderIndex), reinterpret_cast<LPARAM>(&separator)))
    return false;
  RECT rect{};
  // The list is laid over the separator's rectangle, so the buttons after it keep clear of it.
  GetItemRect(placeholderIndex, &rect);
  list.MoveWindow(rect.left, rect.top, width, kListDropHeight);
  list.ShowWindow(SW_SHOW);
  return true;
}

bool FormatToolBar::PlaceLists() {
  SetBarStyle(GetBarStyle() | CBRS_ALIGN_TOP);
  fLayoutPending = false;
  return PlaceList(fFontList, fFontPlaceholder, kFontListControl, kFontListChars * fCharWidth) &&
         PlaceList(fSizeList, fSizePlaceholder, kSizeListControl, kSizeListChars * fCharWidth);
}

// Brings both lists into line with the host's current font and size. With both commands disabled
// the lists are greyed and keep the texts they last showed.
void FormatToolBar::RefreshFormatLists() {
  if (fHost == nullptr || fFontList.m_hWnd == nullptr || fSizeList.m_hWnd == nullptr) return;
  const bool fonts = fHost->FontCommandsEnabled();
  const bool sizes = fHost->SizeCommandsEnabled();
  fFontList.EnableWindow(fonts);
  fSizeList.EnableWindow(sizes);
  if (!fonts && !sizes) return;
  fFontList.SelectText(fHost->CurrentFontName());
  fSizeList.SelectText(SizeListText(shell::CurrentTextFormat()));
}

// Applies what the list shows now. No choice, or a size text that does not yield a number above 0,
// changes nothing.
void FormatToolBar::ApplyFormatList(unsigned controlNumber) {
  if (fHost == nullptr) return;
  if (controlNumber == kFontListControl) {
    const std::string face = fFontList.SelectedText();
    if (!face.empty()) fHost->ApplyFont(face);
  } else if (controlNumber == kSizeListControl) {
    const int16_t size = SizeOfListText(fSizeList.SelectedText());
    if (size > 0) fHost->ApplySize(size);
  }
}

// Sends the notice as coming from the bar and not from the list, to the bar's owner window or,
// without one, its parent. SendMessage returns only once it is handled, so the header can live on
// the stack.
void FormatToolBar::ReportToOwner(int code) {
  NMHDR header{};
  header.hwndFrom = m_hWnd;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  header.code = static_cast<UINT>(code);
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (owner == nullptr) owner = ::GetParent(m_hWnd);
  if (owner != nullptr) ::SendMessageA(owner, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

bool FormatToolBar::ListHasFocus() const {
  // The null test comes first: with no focus anywhere, a list whose window was never made would
  // otherwise match null with null.
  HWND focus = ::GetFocus();
  return focus != nullptr && (focus == fFontList.m_hWnd || focus == fSizeList.m_hWnd ||
                              ::IsChild(fFontList.m_hWnd, focus) || ::IsChild(fSizeList.m_hWnd, focus));
}

// Goes back and forth between the two lists; when the other one is disabled the focus stays where
// it is.
void FormatToolBar::FocusNextList(const FormatDropList* from) {
  FormatDropList* next = from == &fFontList ? static_cast<FormatDropList*>(&fSizeList) : &fFontList;
  if (next->IsWindowEnabled()) next->SetFocus();
}

LRESULT FormatToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const HWND from = reinterpret_cast<HWND>(lParam);
      FormatDropList* list = from == fFontList.m_hWnd ? static_cast<FormatDropList*>(&fFontList)
                             : from == fSizeList.m_hWnd ? &fSizeList
                                                         : nullptr;
      // Menu and accelerator commands have a null handle here, which would equal that of a list
      // not yet created, so null is ruled out separately.
      if (list == nullptr || from == nullptr) break;
      switch (HIWORD(wParam)) {
        // Filled anew at each opening, so changes in the font list show up. Filling clears the
        // choice, so the refresh afterwards has to select it again.
        case CBN_DROPDOWN:
          if (list == &fFontList)
            fFontList.Fill();
          else
            fSizeList.Fill();
          RefreshFormatLists();
          break;
        // Leaving a list applies its choice, so picking a font and clicking elsewhere takes effect
        // without Return.
        case CBN_KILLFOCUS:
          ApplyFormatList(LOWORD(wParam));
          ReportToOwner(NM_KILLFOCUS);
          break;
        case CBN_SETFOCUS: ReportToOwner(NM_SETFOCUS); break;
        // Closing the list only reports; applying is left to the key handling and to the loss of
        // focus.
        case CBN_CLOSEUP: ReportToOwner(NM_RETURN); break;
        default: break;
      }
      return 0;
    }
    case WM_MEASUREITEM:
      // Only the font list is created as owner-drawn, so measuring and drawing for other controls
      // goes to the base class. TRUE tells Windows that the message was handled.
      if (wParam == kFontListControl) {
        fFontList.MeasureListItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
      }
      break;
    case WM_DRAWITEM:
      if (wParam == kFontListControl) {
        fFontList.DrawListItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      break;
    case WM_IDLEUPDATECMDUI: {
      // The base class updates its buttons first, and its result is the one returned; the lists
      // follow on each such idle update.
      LRESULT result = XToolBar::WindowProc(message, wParam, lParam);
      // A list being used keeps what the user is choosing.
      if (!ListHasFocus()) RefreshFormatLists();
      return result;
    }
    default: break;
  }
  return XToolBar::WindowProc(message, wParam, lParam);
}

}  // namespace tabulo::fieldtext
