// CMenu: the menu handle map and thin wrappers of the system's menu calls.
#include "afxwin.h"
#include "handle_map.h"

// Ties a CMenu object to a system menu handle and forwards menu operations to it. Attach stores
// the handle and enters the object in the map as permanent, and the create and load calls go
// through it; Detach undoes both. The destructor destroys whatever handle is still held, so an
// object that merely borrows a menu must be detached before it goes.
IMPLEMENT_DYNCREATE(CMenu, CObject)

template <>
HMENU CMenu::*CHandleMap<CMenu, HMENU>::HandleMember() { return &CMenu::m_hMenu; }

CHandleMap<CMenu, HMENU>& AfxMenuMap() {
  static CHandleMap<CMenu, HMENU> map;
  return map;
}

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU hMenu) { return AfxMenuMap().FromHandle(hMenu); }
CMenu* CMenu::FromHandlePermanent(HMENU hMenu) { return AfxMenuMap().LookupPermanent(hMenu); }

// A null handle, as a failed create or load passes in, is refused and leaves the object and the
// map untouched.
BOOL CMenu::Attach(HMENU hMenu) {
  if (hMenu == nullptr) return FALSE;
  m_hMenu = hMenu;
  AfxMenuMap().SetPermanent(hMenu, this);
  return TRUE;
}

HMENU CMenu::Detach() {
  // Copied first, because RemoveHandle sets m_hMenu to null when this object is the map's
  // temporary one.
  HMENU hMenu = m_hMenu;
  if (hMenu != nullptr) AfxMenuMap().RemoveHandle(hMenu);
  m_hMenu = nullptr;
  return hMenu;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
  return Attach(::LoadMenuA(hInst, lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEA(nIDResource)); }

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  // Detach runs first, so the map has dropped the handle before the system destroys it and can
  // reuse its value.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
  return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // Asks for the length, then copies: for "Open" this gives 4, the buffer gets 5 to hold the
  // terminator, and ReleaseBuffer(4) cuts that off again.
  int nLength = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
  if (nLength <= 0) {
    rString.Empty();
    return 0;
  }
  nLength = ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBuffer(nLength + 1), nLength + 1, nFlags);
  rString.ReleaseBuffer(nLength);
  return nLength;
}

// Null when the item has no submenu. The result may be a temporary object, which the map's
// DeleteTemp deletes, so it must not be kept.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
