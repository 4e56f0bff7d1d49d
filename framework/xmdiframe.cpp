// The main frame: its menu bar with the window menu, keys through the bar's
// accelerators, owner-drawn menu items, status prompts of indexed commands,
// the per-menu button-image setting and toolbar drop-downs.
#include "xmdiframe.h"

#include "xfontmenu.h"
#include "xpalette_menus.h"

#include "xwinsubmenu.h"

// Connects an MDI frame with the menu objects behind its Windows menus. LoadFrame and SetMenuBar
// put a bar on the frame and keep m_hMenuDefault and m_hAccelTable in step with it. WindowProc
// first offers each message to XHandleMenuItemMessage, which finds the menu object or item record
// concerned, and then handles button images and status prompts before the base class sees the
// message. Keys reach the bar through PreTranslateMessage. PostNcDestroy finally destroys the bar
// that m_hMenuDefault names.
IMPLEMENT_DYNCREATE(CWinMDIFrameWnd, CWXMDIFrameWnd)
IMPLEMENT_DYNCREATE(XMDIFrameWnd, CWinMDIFrameWnd)

namespace {

constexpr UINT kArrangeIconsCommand = 57649;
constexpr UINT kStandardToolBarID = 59392;

// The submenu that holds the arrange-icons command, or null.
HMENU WindowMenuOf(CWinMenuBar* bar) {
  const CWinSubMenu* menu = nullptr;
  int pos = -1;
  return bar->MenuItemIDToMenu(kArrangeIconsCommand, menu, pos) ? menu->m_hMenu : nullptr;
}

// Looks in the permanent handle map, so a menu handle without its own CWinSubMenu object gives
// null rather than a temporary wrapper.
CWinSubMenu* SubMenuOf(HMENU hMenu) {
  CMenu* menu = CMenu::FromHandlePermanent(hMenu);
  return menu != nullptr && menu->IsKindOf(RUNTIME_CLASS(CWinSubMenu)) ? static_cast<CWinSubMenu*>(menu) : nullptr;
}

}  // namespace

// On FALSE *pResult is left untouched and the caller must pass the message on; on TRUE the caller
// returns *pResult as the answer to Windows.
BOOL XHandleMenuItemMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Without item data there is no record whose tag could be read below.
      if (measure->CtlType != ODT_MENU || measure->itemData == 0) return FALSE;
      const CWXItemData* record = reinterpret_cast<const CWXItemData*>(measure->itemData);
      // Two kinds of record are told apart by their tag; palette and cool-menu records are
      // recognised by looking up the item data itself.
      if (record->tag == kXMnuItemTag) {
        static_cast<const XMnuItemData*>(record)->menu->MeasureItem(measure);
      } else if (record->tag == kXFntItemTag) {
        if (!XMeasureFontMenuItem(measure)) return FALSE;
      } else if (XPaletteMenu* palette = XPaletteMenu::MenuOfRecord(measure->itemData)) {
        palette->MeasureItem(measure);
      } else if (CWXCoolMenus::ItemRecord(measure->itemData) != nullptr) {
        CWXCoolMenus coolMenus;
        coolMenus.MeasureItem(measure);
      } else {
        return FALSE;
      }
      *pResult = TRUE;
      return TRUE;
    }
    case WM_DRAWITEM: {
      DRAWITEMSTRUCT* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlType != ODT_MENU) return FALSE;
      // For menu items Windows passes the menu handle in hwndItem, and the menu's own object does
      // the drawing.
      CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(draw->hwndItem));
      if (menu == nullptr) return FALSE;
      menu->DrawItem(draw);
      *pResult = TRUE;
      return TRUE;
    }
    case WM_MENUCHAR: {
      CWinSubMenu* menu = SubMenuOf(reinterpret_cast<HMENU>(lParam));
      if (menu == nullptr || !menu->IsOwnerDraw()) return FALSE;
      // The position goes in the low word and the action in the high word: a match at position 3
      // answers (3, MNC_EXECUTE), which makes Windows choose that item. A negative position means
      // no match and the key is dropped.
      int pos = menu->FindMnemonic(static_cast<char>(LOWORD(wParam)));
      *pResult = pos < 0 ? MAKELRESULT(0, MNC_IGNORE) : MAKELRESULT(pos, MNC_EXECUTE);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

BOOL CWinMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  if (!CWXMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  if (m_hMenuDefault == nullptr) return TRUE;
  // The bar wraps the menu and accelerators that the base class has just loaded, so the base call
  // must come first.
  CWinMenuBar* bar = CWinMenuBar::Create(m_hMenuDefault, m_hAccelTable);
  if (bar == nullptr) return FALSE;
  // A null wParam leaves the frame's menu as it is and changes just the window menu, where the
  // client lists its open documents.
  if (HMENU windowMenu = WindowMenuOf(bar))
    ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(windowMenu));
  ::DrawMenuBar(m_hWnd);
  return TRUE;
}

BOOL CWinMDIFrameWnd::SetMenuBar(CWinMenuBar* bar) {
  if (bar == nullptr) {
    // Taking the menu off doesn't destroy the bar. The defaults are cleared only after success,
    // and from then on PostNcDestroy no longer knows that bar, so someone else must own it.
    BOOL result = ::SetMenu(m_hWnd, nullptr);
    if (result) {
      m_hMenuDefault = nullptr;
      m_hAccelTable = nullptr;
    }
    return result;
  }
  HMENU windowMenu = WindowMenuOf(bar);
  ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar->m_hMenu),
                 reinterpret_cast<LPARAM>(windowMenu));
  // The client answers with the bar it showed before, which is none after
  // the bar was taken away; and when it still counts this bar as its own it
  // does not put it back on the frame. The frame's own menu decides.
  if (::GetMenu(m_hWnd) != bar->m_hMenu) ::SetMenu(m_hWnd, bar->m_hMenu);
  // Success is read back from the window, so the defaults change only when the frame really shows
  // this bar.
  const bool shown = ::GetMenu(m_hWnd) == bar->m_hMenu;
  if (shown) {
    m_hMenuDefault = bar->m_hMenu;
    m_hAccelTable = bar->GetAccelTable();
  }
  ::DrawMenuBar(m_hWnd);
  return shown;
}

BOOL CWinMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // The base class has first claim on a key; the bar's accelerators get what it leaves.
  if (CWXMDIFrameWnd::PreTranslateMessage(pMsg)) return TRUE;
  if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return FALSE;
  // The bar is taken from the window itself, so the keys follow the menu on display.
  CMenu* menu = CMenu::FromHandlePermanent(::GetMenu(m_hWnd));
  if (menu == nullptr || !menu->IsKindOf(RUNTIME_CLASS(CWinMenuBar))) return FALSE;
  return static_cast<CWinMenuBar*>(menu)->TranslateAccelerator(m_hWnd, pMsg);
}

void CWinMDIFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  // Commands 0x8105 and 0x8100 both ask for the prompt of 0x8100, while 0x0123 keeps its own.
  CWXMDIFrameWnd::GetMessageString(XPromptID(nID), rMessage);
}

void CWinMDIFrameWnd::ShowCommandPrompt(UINT nID) {
  CWnd* statusBar = GetControlBar(AFX_IDW_STATUS_BAR);
  if (statusBar == nullptr) return;
  CString prompt;
  // Ids 0 and -1 leave the prompt empty, so the send below clears the text.
  if (nID != 0 && nID != static_cast<UINT>(-1)) GetMessageString(nID, prompt);
  statusBar->SendMessage(SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(prompt)));
}

LRESULT CWinMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (XHandleMenuItemMessage(message, wParam, lParam, &result)) return result;
  if (message == WM_INITMENUPOPUP) {
    CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(wParam));
    // A nonzero high word marks the system menu, which has no button-image setting of its own. For
    // a CWinMenu its setting is applied while the result of the call is kept to be put back.
    if (!HIWORD(lParam) && menu != nullptr && menu->IsKindOf(RUNTIME_CLASS(CWinMenu)))
      m_bSavedDrawCoolButtons = SetDrawCoolButtons(static_cast<CWinMenu*>(menu)->GetUseCoolMenus());
    else
      m_bSavedDrawCoolButtons = 1;
  } else if (message == WM_MENUSELECT) {
    // Gives back the value kept when the pop-up was opened, so one menu's choice doesn't carry
    // over to what is drawn later.
    SetDrawCoolButtons(m_bSavedDrawCoolButtons);
    UINT flags = HIWORD(wParam);
    // A pop-up, a separator or the menu closing has no prompt of its own: the
    // bar is cleared so it never keeps the last command item's text.
    bool noPrompt = (flags & (MF_POPUP | MF_SEPARATOR)) || (flags == 0xFFFF && lParam == 0);
    if (!m_bStatusLineLocked) ShowCommandPrompt(noPrompt ? 0 : LOWORD(wParam));
  }
  // Both menu messages still go on to the base class.
  return CWXMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void CWinMDIFrameWnd::PostNcDestroy() {
  // This must stay ahead of the base call, because an MFC frame deletes itself in PostNcDestroy
  // and its members are gone afterwards.
  CWinMenu::DestroyFromHandle(m_hMenuDefault);
  m_hAccelTable = nullptr;  // the menu bar's, gone with it
  CWXMDIFrameWnd::PostNcDestroy();
}

CWinMenuBar* CWinGetMainMenuBar() {
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr) return nullptr;
  CMenu* menu = CMenu::FromHandlePermanent(::GetMenu(main->m_hWnd));
  return menu != nullptr && menu->IsKindOf(RUNTIME_CLASS(CWinMenuBar)) ? static_cast<CWinMenuBar*>(menu) : nullptr;
}

// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(XMDIFrameWnd, CWinMDIFrameWnd)
  ON_NOTIFY(TBN_DROPDOWN, kStandardToolBarID, OnToolBarDropDownMsg)
END_MESSAGE_MAP()

void XMDIFrameWnd::OnToolBarDropDownMsg(NMHDR* pNMHDR, LRESULT* pResult) {
  NMTOOLBARA* toolbar = reinterpret_cast<NMTOOLBARA*>(pNMHDR);
  // TB_GETRECT finds the button by its command and answers in toolbar coordinates; mapping the two
  // corner points to a null window turns them into screen coordinates.
  RECT rect{};
  ::SendMessageA(pNMHDR->hwndFrom, TB_GETRECT, static_cast<WPARAM>(toolbar->iItem), reinterpret_cast<LPARAM>(&rect));
  ::MapWindowPoints(pNMHDR->hwndFrom, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  // The fields are copied by name because XRect differs from RECT in both order and width; the
  // coordinates have to fit in 16 bits.
  XRect buttonRect{};
  buttonRect.top = static_cast<int16_t>(rect.top);
  buttonRect.left = static_cast<int16_t>(rect.left);
  buttonRect.bottom = static_cast<int16_t>(rect.bottom);
  buttonRect.right = static_cast<int16_t>(rect.right);
  OnToolBarDropDown(buttonRect, static_cast<UINT>(toolbar->iItem));
  *pResult = TBDDRET_DEFAULT;
}
