// The dialogs' popup control. See qv_popup_ctl.h.
#include "qv_popup_ctl.h"

#include <algorithm>
#include <string>

#include "dialog_state.h"
#include "intl/xintl.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "qv_pages.h"
#include "xfont.h"
#include "xmenu.h"
#include "xpalette_menus.h"
#include "xpalettes.h"
#include "xresource.h"

namespace {
constexpr int16_t kFontMenuID = 8900;
// A separator argument of this value turns off the special treatment of "-" items; any other value
// turns it on.
constexpr int32_t kNoSeparators = 0x7FFF;

// The first byte is the length, so no terminator is needed.
std::string PascalText(const unsigned char* counted) {
  return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]);
}

int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  ::GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}
}  // namespace

IMPLEMENT_DYNCREATE(CQVPopupCtl, XDropListCtl)

int CQVPopupCtl::ItemCount() const {
  if (m_source == nullptr) return 0;
  if (m_sourceIsMenu) return static_cast<int>(::GetMenuItemCount(Menu()->m_hMenu));
  return (**List()).rowCount;
}

PopupItemState CQVPopupCtl::ItemState(int item) const {
  PopupItemState state;
  // Items count from 1. Zero or a number past the end gives a default state instead of reaching
  // into the source.
  if (item <= 0 || item > ItemCount()) return state;
  // List rows count from 0, so item 1 is row 0. The cell text is converted to Windows characters
  // before use.
  if (LMList list = List()) {
    unsigned char name[256] = {};
    LMGetCell(list, item - 1, name);
    XMapText(name + 1, name[0], kXMapMacToWin, kXCharTabRoman);
    state.text = PascalText(name);
    state.disabled = LMGetCellFlag(list, item - 1, kLMCodeDimmed) != 0;
    return state;
  }
  XMenu* menu = Menu();
  const int position = item - 1;
  // With m_strings the combo box holds the texts itself, while the enabled state below still comes
  // from the menu.
  if (m_strings) {
    CString text;
    GetLBText(position, text);
    state.text = static_cast<const char*>(text);
  } else if (menu->IsItemSeparator(position)) {
    // A menu separator is turned into the text "-", which the test below and DrawItem recognise.
    state.text = "-";
  } else {
    XString text;
    menu->GetItemString(position, text, 0, 0);
    state.text = PascalText(text.Pascal());
  }
  // A "-" is disabled by its text only while separators are on; otherwise the menu item's own
  // state decides.
  state.disabled = (state.text == "-" && m_separators) || !menu->IsItemEnabled(position);
  return state;
}

// Builds one state per combo box entry, in index order, for the functions that pick a selection.
// String entries carry no item data, so their number is the index plus 1.
std::vector<PopupItemState> CQVPopupCtl::States() const {
  std::vector<PopupItemState> states;
  const int count = GetCount();
  for (int index = 0; index < count; ++index)
    states.push_back(ItemState(m_strings ? index + 1 : LOWORD(GetItemData(index))));
  return states;
}

HFONT CQVPopupCtl::DialogFont() const {
  HFONT font = m_plainFont ? DialogState().plainDialogFont : DialogState().dialogFont;
  // When the program has no dialog font set, the parent dialog's font is tried, then the stock
  // font.
  if (font == nullptr) font = reinterpret_cast<HFONT>(::SendMessageA(::GetParent(m_hWnd), WM_GETFONT, 0, 0));
  return font != nullptr ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

bool CQVPopupCtl::IsColorMenu() const {
  // At a colour resolution of 8 or less a colour menu is treated like a plain one, and its items
  // are drawn as text.
  return Menu() != nullptr && dynamic_cast<XColorMenu*>(Menu()) != nullptr && XColorPalette::GetColorRes() > 8;
}

void CQVPopupCtl::SetMenu(int16_t, int16_t separatorArgument, int16_t currentItem, void* source, int32_t,
                          int32_t plainFont, int32_t sourceIsMenu, int32_t strings) {
  ResetContent();
  // These fields must be set before ItemCount, DialogFont and IsColorMenu are called below, since
  // those read them.
  m_separators = separatorArgument != kNoSeparators;
  m_plainFont = plainFont;
  m_sourceIsMenu = sourceIsMenu;
  m_strings = strings;
  m_currentItem = currentItem;
  m_source = source;
  // Style bit 0x80 makes DrawItem show "&" as a character instead of underlining the next one.
  m_noPrefix = (::GetWindowLongA(m_hWnd, GWL_STYLE) & 0x80) != 0;
  const int count = ItemCount();

  // A height of -1 means not measured yet. Later calls keep the first height, even if they choose
  // the other font.
  if (m_itemHeight == -1) {
    HWND parent = ::GetParent(m_hWnd);
    HDC dc = ::GetDC(parent);
    HGDIOBJ old = ::SelectObject(dc, DialogFont());
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(parent, dc);
    // Rounds the ascent up to an even number and adds 2: 13 gives 16, and 12 gives 14.
    m_itemHeight = static_cast<int16_t>(metrics.tmAscent + (metrics.tmAscent % 2) + 2);
    ::SendMessageA(m_hWnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), m_itemHeight);
    ::SendMessageA(m_hWnd, CB_SETITEMHEIGHT, 0, m_itemHeight);
  }
  // Only the width is taken from this rectangle. The height set below includes the dropped list:
  // with 16-pixel items, 3 items give 5 * 16 = 80, and 20 items are held at 10 * 16 = 160.
  RECT frame;
  ::GetWindowRect(m_hWnd, &frame);
  ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&frame), 2);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, std::min(count + 2, 10) * m_itemHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();

  XMenu* menu = Menu();
  const bool colorMenu = IsColorMenu();
  for (int item = 1; item <= count; ++item) {
    if (m_strings) {
      // A source that is not a menu adds nothing in string mode.
      if (menu != nullptr) {
        XString text;
        menu->GetItemString(item - 1, text, 0, 0);
        AddString(PascalText(text.Pascal()).c_str());
      }
      continue;
    }
    DWORD data = static_cast<DWORD>(item);
    if (colorMenu) {
      // Here the item number is in the high word, where DrawItem looks for it: item 3 gives low
      // word 0xB503 and high word 3.
      data = MAKELONG(0xB500 + (item & 0xFF), item);
    } else if (menu != nullptr && menu->GetID() == kFontMenuID) {
      // A font item keeps its number in the low word and the font's number, found by name, in the
      // high word, from which DrawFontItem gets the icon.
      XString name;
      menu->GetItemString(item - 1, name, 0, 0);
      int16_t number = 0;
      XFont::GetFNum(name.Pascal(), &number);
      data = MAKELONG(item, number);
    }
    // The entry's text stays empty because DrawItem fetches it from the source through ItemState.
    const int index = AddString("");
    SetItemData(index, data);
  }
  // With item 0 or less nothing is selected, as ResetContent has cleared the selection.
  if (m_currentItem > 0) SetCurSel(m_currentItem - 1);
}

// Setting the selection from code sends no CBN_SELCHANGE, so the dialog is not told. An item of 0
// or less clears the selection.
void CQVPopupCtl::SetCurrentItem(int16_t item) {
  m_currentItem = item;
  SetCurSel(item > 0 ? item - 1 : -1);
}

// Stands in for the message the combo box does not send when SetCurSel moves the selection. MFC
// reflects it to the control, so OnChildNotify sees it before the dialog does.
void CQVPopupCtl::NotifySelectionChange() {
  ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(m_hWnd));
}

bool CQVPopupCtl::OnArrowKey(int direction) {
  // PopupArrowStep picks the target from the states of all entries. The answer of this method says
  // whether the key is used up; false hands it to the combo box.
  const PopupStep step = PopupArrowStep(States(), GetCurSel(), direction);
  if (step.target < 0) return direction < 0;  // Up does nothing; Down is left to the combo box
  if (!step.selfSelect) return false;
  SetCurSel(step.target);
  const bool dropped = ::SendMessageA(m_hWnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
  // While the list is dropped and m_quietWhileDropped is set, the selection moves without the
  // dialog hearing of it.
  if (!(dropped && m_quietWhileDropped)) NotifySelectionChange();
  return true;
}

BOOL CQVPopupCtl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_KEYDOWN) {
    bool handled = false;
    switch (wParam) {
      // Only noted here, for CBN_CLOSEUP to act on. The key still goes to the base class.
      case VK_RETURN: m_returnPressed = 1; break;
      case VK_LEFT: case VK_UP: handled = OnArrowKey(-1); break;
      case VK_RIGHT: case VK_DOWN: handled = OnArrowKey(+1); break;
      default: break;
    }
    if (handled) {
      *pResult = 0;
      return TRUE;
    }
  }
  return XDropListCtl::OnWndMsg(message, wParam, lParam, pResult);
}

// Handles messages the parent reflects to the control. TRUE ends the handling here, while FALSE
// lets the dialog handle the message as well.
BOOL CQVPopupCtl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  // Until SetMenu has measured the font there is no usable height, and the base class answers.
  if (message == WM_MEASUREITEM && m_itemHeight > 0) {
    reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->itemHeight = static_cast<UINT>(m_itemHeight);
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  if (message != WM_COMMAND) return XDropListCtl::OnChildNotify(message, wParam, lParam, pResult);
  switch (HIWORD(wParam)) {
    case CBN_DROPDOWN:
      // Kept so that closing can tell whether the choice changed and can go back to it.
      m_dropSelection = GetCurSel();
      return TRUE;
    case CBN_SELCHANGE: {
      const int chosen = GetCurSel();
      // The correction is written back before the dialog is told, so a handler that asks for the
      // selection gets the corrected one.
      const int corrected = PopupCorrectedSelection(States(), chosen, m_currentItem);
      if (corrected != chosen) SetCurSel(corrected);
      return FALSE;  // the dialog hears of it too
    }
    case CBN_CLOSEUP: {
      const int closing = GetCurSel();
      if (m_returnPressed) {
        // Return on the entry that was already selected at the drop still tells the dialog.
        if (closing == m_dropSelection) NotifySelectionChange();
        m_returnPressed = 0;
      } else if (m_currentItem != closing + 1) {
        m_currentItem = static_cast<int16_t>(m_dropSelection + 1);
      }
      return TRUE;
    }
    default:
      return XDropListCtl::OnChildNotify(message, wParam, lParam, pResult);
  }
}

void CQVPopupCtl::DrawFontItem(HDC dc, const RECT& rect, const std::string& text, int item, bool highlighted) {
  RECT textRect = rect;
  // Leaves 23 pixels at the left for the font type icon.
  textRect.left += 23;
  const int room = textRect.right - textRect.left;
  // The second test below keeps room for the dots: with 100 pixels of room and dots 9 wide, a
  // shortened text may take 91.
  const int dots = TextWidth(dc, "...");
  const std::string shown = ShortenInMiddle(
      text, [&](const std::string& t) { return TextWidth(dc, t) <= room; },
      [&](const std::string& t) { return TextWidth(dc, t) <= room - dots; });
  ::DrawTextA(dc, shown.data(), static_cast<int>(shown.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  int16_t type = 0;
  XFont::GetFontType(static_cast<int16_t>(HIWORD(GetItemData(item - 1))), &type);
  // Type 0 has no icon; otherwise the bitmap is 1900 plus the type, so type 2 loads 1902.
  if (type == 0) return;
  const LPCSTR name = MAKEINTRESOURCEA(1900 + type);
  HBITMAP icon = ::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name);
  if (icon == nullptr) return;
  BITMAP info{};
  ::GetObjectA(icon, sizeof info, &info);
  HDC memory = ::CreateCompatibleDC(dc);
  // The former bitmap is selected back below before the deletions, since a bitmap still selected
  // into a device context cannot be deleted.
  HGDIOBJ old = ::SelectObject(memory, icon);
  ::BitBlt(dc, rect.left + 4, rect.top + 1, info.bmWidth, info.bmHeight, memory, 0, 0,
           highlighted ? NOTSRCCOPY : SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(icon);
}

void CQVPopupCtl::DrawItem(LPDRAWITEMSTRUCT item) {
  if (IsColorMenu()) {
    // The menu draws its own item: the swatch of the menu item at that
    // place, with the menu item's own command and record (the combo box's
    // item data only numbers it).
    const int position = static_cast<int>(HIWORD(item->itemData)) - 1;
    // An itemID of -1 means the combo box has no entry to draw. The range test keeps stale item
    // data from reaching the menu.
    if (item->itemID == static_cast<UINT>(-1) || position < 0 ||
        position >= static_cast<int>(Menu()->GetMenuItemCount()))
      return;
    // Works on a copy, so the combo box's own structure stays unchanged.
    DRAWITEMSTRUCT forMenu = *item;
    forMenu.CtlType = ODT_MENU;
    forMenu.itemID = Menu()->GetMenuItemID(position);
    forMenu.itemData = Menu()->GetMenuItemData(position);
    Menu()->DrawItem(&forMenu);
    // As for text items below, drawing an entry as selected is what makes it the current item.
    if (item->itemState & ODS_SELECTED) m_currentItem = static_cast<int16_t>(HIWORD(item->itemData));
    return;
  }
  if (!::IsWindowVisible(m_hWnd)) return;
  HDC dc = item->hDC;
  HGDIOBJ oldFont = ::SelectObject(dc, DialogFont());
  int number = 0;
  // Stays 0 when there is no entry to draw. The low word is the item number, except in string
  // mode, where the index gives it.
  if (item->itemID != static_cast<UINT>(-1)) number = m_strings ? static_cast<int>(item->itemID) + 1 : LOWORD(item->itemData);
  const bool controlDisabled = !::IsWindowEnabled(m_hWnd);
  PopupItemState state;
  // Without an item a text from the resource strings is shown in the closed box.
  if (number <= 0) {
    unsigned char text[256] = {};
    XGetIndString(text, 1016, 17);
    state.text = PascalText(text);
  } else {
    state = ItemState(number);
  }
  const bool disabled = state.disabled || controlDisabled;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const bool separator = number > 0 && m_separators && state.text == "-";
  // A disabled entry or a separator never gets the highlight, and so never becomes the current
  // item below.
  const bool highlighted = selected && !disabled && !separator;

  RECT back = item->rcItem;
  ::InflateRect(&back, 1, 1);
  ::FillRect(dc, &back, ::GetSysColorBrush(highlighted ? COLOR_HIGHLIGHT : disabled ? COLOR_BTNFACE : COLOR_WINDOW));
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  COLORREF textColor = ::GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  if (disabled) {
    textColor = ::GetDeviceCaps(dc, BITSPIXEL) > 4 ? ::GetSysColor(COLOR_BTNSHADOW) : ::GetSysColor(COLOR_GRAYTEXT);
    // Disabled text must differ from the button face behind it: if both are 0x808080 the text
    // becomes 0xC0C0C0, and in any other clash 0x808080.
    if (textColor == ::GetSysColor(COLOR_BTNFACE)) textColor = textColor == 0x808080 ? 0xC0C0C0 : 0x808080;
  }
  const COLORREF oldColor = ::SetTextColor(dc, textColor);

  const RECT& r = item->rcItem;
  if (separator) {
    // With top 32 and bottom 48 the line runs at 40.
    const int middle = (r.top + r.bottom) / 2;
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    ::MoveToEx(dc, r.left, middle, nullptr);
    ::LineTo(dc, r.right, middle);
    ::SelectObject(dc, oldPen);
  } else if (number > 0 && Menu() != nullptr && Menu()->GetID() == kFontMenuID) {
    DrawFontItem(dc, r, state.text, number, highlighted);
  } else {
    RECT textRect = r;
    textRect.left += 5;
    ::DrawTextA(dc, state.text.data(), static_cast<int>(state.text.size()), &textRect,
                DT_SINGLELINE | DT_VCENTER | (m_noPrefix ? DT_NOPREFIX : 0));
  }
  // Marks a selected entry that has no highlight, so the keyboard position stays visible. The
  // restores that follow are needed because the device context belongs to the caller.
  if (selected && (disabled || number <= 0)) ::DrawFocusRect(dc, &r);
  ::SetTextColor(dc, oldColor);
  ::SetBkMode(dc, oldMode);
  ::SelectObject(dc, oldFont);

  if (highlighted) {
    // Follows the highlight while the user moves through the dropped list; CBN_CLOSEUP puts the
    // number back when nothing was chosen.
    m_currentItem = static_cast<int16_t>(number);
    // A list source gets the same row selected, counted from 0.
    if (LMList list = List()) LMSelectRow(list, number - 1, true);
  }
}

// ---------------------------------------------------------------------------
// The dialogs' way to popup controls.

namespace {
CWnd* HostWindow(const DialogHostRef& host) {
  if (host.page != nullptr) return host.page;
  if (host.dialog != nullptr) return host.dialog;
  return host.wizardPage;
}
// Same choice as HostWindow, but typed as the base class that offers CreateCtlDynamic.
XWndView* HostView(const DialogHostRef& host) {
  if (host.page != nullptr) return host.page;
  if (host.dialog != nullptr) return host.dialog;
  return host.wizardPage;
}
CQVPopupCtl* ExistingPopup(const DialogHostRef& host, int16_t itemID) {
  CWnd* window = HostWindow(host);
  // Before the dialog's window is created there is no control to find.
  if (window == nullptr || window->m_hWnd == nullptr) return nullptr;
  HWND item = ::GetDlgItem(window->m_hWnd, itemID);
  // A control with no lasting MFC object gives null, and one of another class fails the cast. Both
  // count as no popup.
  return item != nullptr ? dynamic_cast<CQVPopupCtl*>(CWnd::FromHandlePermanent(item)) : nullptr;
}
}  // namespace

void DialogHostRef::SetPopupMenu(int16_t itemID, int16_t separatorArgument, int16_t currentItem, void* source,
                                 int32_t plainFont, int32_t sourceIsMenu, int32_t strings) const {
  CWnd* window = HostWindow(*this);
  if (window == nullptr || window->m_hWnd == nullptr || ::GetDlgItem(window->m_hWnd, itemID) == nullptr) return;
  CQVPopupCtl* popup = ExistingPopup(*this, itemID);
  // The control is bound on the first call; later calls find it through ExistingPopup and only
  // refill it.
  if (popup == nullptr)
    popup = dynamic_cast<CQVPopupCtl*>(HostView(*this)->CreateCtlDynamic(static_cast<UINT>(itemID), RUNTIME_CLASS(CQVPopupCtl)));
  if (popup == nullptr) return;
  popup->SetMenu(itemID, separatorArgument, currentItem, source, 0, plainFont, sourceIsMenu, strings);
}

int16_t DialogHostRef::GetPopupItem(int16_t itemID) const {
  CQVPopupCtl* popup = ExistingPopup(*this, itemID);
  return popup != nullptr ? popup->GetCurrentItem() : 0;
}

int16_t DialogHostRef::SetPopupItem(int16_t itemID, int16_t item) const {
  CQVPopupCtl* popup = ExistingPopup(*this, itemID);
  // Here 0 means that no popup was found; otherwise the given item comes back as it is.
  if (popup == nullptr) return 0;
  popup->SetCurrentItem(item);
  return item;
}
