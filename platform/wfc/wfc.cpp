// The Windows foundation classes stand-in.
#include "wfc.h"

#include <shlobj.h>

// Supplies application, resource, menu and toolbar helpers on top of MFC and the Win32 API. The
// resource functions search either one module or the application's resource module followed by the
// linked extension libraries. For menus, ConvertItem hangs a heap record on an item, and
// MeasureItem and DrawItem later recover it from the item data through ItemRecord. CWXCoolMenus
// owns those records until EmptyMenuList or its destructor frees them, so the menu items hold
// borrowed pointers.
IMPLEMENT_DYNAMIC(CWXApp, CWinApp)
IMPLEMENT_DYNAMIC(CWXMDIFrameWnd, CMDIFrameWnd)

BOOL CWXApp::MinimumSystemEnvironment() {
  // Every 32-bit Windows from version 4 on is enough.
  OSVERSIONINFOA info{};
  // GetVersionExA fails unless the size is filled in first.
  info.dwOSVersionInfoSize = sizeof info;
  if (!::GetVersionExA(&info)) return FALSE;
  return info.dwMajorVersion >= 4;
}

DWORD CWXApp::GetStackSpace() {
  ULONG_PTR low = 0, high = 0;
  ::GetCurrentThreadStackLimits(&low, &high);
  // The stack grows downwards, so the distance from the lower limit to this local is what remains.
  // With low at 0x10000 and the local at 0x14000 the answer is 0x4000, or 16384 bytes.
  volatile char here = 0;
  ULONG_PTR current = reinterpret_cast<ULONG_PTR>(&here);
  return current > low ? static_cast<DWORD>(current - low) : 0;
}

const void* GetResourcePtr(LPCSTR lpszName, LPCSTR lpszType, HMODULE hModule, DWORD* pdwSize) {
  if (hModule == nullptr) hModule = AfxFindResourceHandle(lpszName, lpszType);
  HRSRC hResource = ::FindResourceA(hModule, lpszName, lpszType);
  if (hResource == nullptr) return nullptr;
  HGLOBAL hData = ::LoadResource(hModule, hResource);
  if (hData == nullptr) return nullptr;
  // The size is written on this path alone; when the resource is not found or not loaded, the
  // caller's variable keeps its old value.
  if (pdwSize != nullptr) *pdwSize = ::SizeofResource(hModule, hResource);
  return ::LockResource(hData);
}

namespace {

struct EnumState {
  ENUMRESNAMEPROCA lpEnumFunc;
  LONG_PTR lParam;
  // Returning FALSE to Windows ends the enumeration of one module. This flag carries the stop
  // across modules, so the caller's loop does not go on to the next library.
  bool stopped = false;
};

BOOL CALLBACK ForwardName(HMODULE hModule, LPCSTR lpszType, LPSTR lpszName, LONG_PTR lParam) {
  EnumState* state = reinterpret_cast<EnumState*>(lParam);
  if (!state->lpEnumFunc(hModule, lpszType, lpszName, state->lParam)) {
    state->stopped = true;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void EnumResNamesInAllModules(LPCSTR lpszType, ENUMRESNAMEPROCA lpEnumFunc, LONG_PTR lParam) {
  EnumState state{lpEnumFunc, lParam};
  HMODULE hApp = AfxGetResourceHandle();
  ::EnumResourceNamesA(hApp, lpszType, &ForwardName, reinterpret_cast<LONG_PTR>(&state));
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  // The library list is walked under MFC's lock, which stays held while the callback runs for the
  // extension libraries. The application's own names are enumerated before the lock is taken.
  AfxLockGlobals(CRIT_DYNLINKLIST);
  for (CDynLinkLibrary* pDLL = pModuleState->m_libraryList; pDLL != nullptr && !state.stopped;
       pDLL = pDLL->m_pNextDLL) {
    // The current resource module was enumerated above; skipping it here keeps its names from
    // being reported twice.
    if (pDLL->m_hResource != nullptr && pDLL->m_hResource != hApp)
      ::EnumResourceNamesA(pDLL->m_hResource, lpszType, &ForwardName, reinterpret_cast<LONG_PTR>(&state));
  }
  AfxUnlockGlobals(CRIT_DYNLINKLIST);
}

HRESULT SHGetFolderPathGlue(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath) {
  return ::SHGetFolderPathA(hwnd, csidl, hToken, dwFlags, pszPath);
}

// ---------------------------------------------------------------------------
// Cool menus.

CWXCoolMenus::~CWXCoolMenus() { EmptyMenuList(); }

HFONT CWXCoolMenus::GetMenuFont() {
  // The font is made on first use and kept in m_menuFont, which owns it; callers must not delete
  // the handle. A later change of the system's menu font is not picked up.
  if (m_menuFont.m_hObject == nullptr) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
    m_menuFont.CreateFontIndirect(&metrics.lfMenuFont);
  }
  return static_cast<HFONT>(m_menuFont.m_hObject);
}

CWXCoolItemData* CWXCoolMenus::ItemRecord(ULONG_PTR itemData) {
  CWXCoolItemData* record = reinterpret_cast<CWXCoolItemData*>(itemData);
  // The tag tells a cool-menu record from other item data. It is read through the pointer, so a
  // non-null value must point to readable memory.
  return record != nullptr && record->tag == kCWXCoolItemTag ? record : nullptr;
}

BOOL CWXCoolMenus::ConvertItem(CMenu* pMenu, int nPos, LPCTSTR lpszText) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_DATA;
  if (!::GetMenuItemInfoA(pMenu->m_hMenu, static_cast<UINT>(nPos), TRUE, &info)) return FALSE;
  // An item that is already owner-drawn counts as converted if it carries one of our records, so
  // repeating the call adds no second record and leaves the stored text alone.
  if (info.fType & MFT_OWNERDRAW) return ItemRecord(info.dwItemData) != nullptr;
  CWXCoolItemData* record = new CWXCoolItemData;
  record->text = lpszText != nullptr ? lpszText : "";
  // The flags are saved before MFT_OWNERDRAW is added, so the record still shows whether the item
  // was a separator.
  record->fType = info.fType;
  info.fType |= MFT_OWNERDRAW;
  info.dwItemData = reinterpret_cast<ULONG_PTR>(record);
  if (!::SetMenuItemInfoA(pMenu->m_hMenu, static_cast<UINT>(nPos), TRUE, &info)) {
    delete record;
    return FALSE;
  }
  // The record joins the list only once the menu item points to it; on the failure path above it
  // is deleted directly.
  m_records.push_back(record);
  return TRUE;
}

void CWXCoolMenus::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  CWXCoolItemData* record = ItemRecord(lpMIS->itemData);
  if (record == nullptr) return;
  if (record->fType & MFT_SEPARATOR) {
    lpMIS->itemWidth = 0;
    lpMIS->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU) / 2);
    return;
  }
  HDC hDC = ::GetDC(nullptr);
  HGDIOBJ hOldFont = ::SelectObject(hDC, GetMenuFont());
  SIZE size{};
  ::GetTextExtentPoint32A(hDC, record->text, record->text.GetLength(), &size);
  ::SelectObject(hDC, hOldFont);
  ::ReleaseDC(nullptr, hDC);
  // Two check mark widths are added because DrawItem starts the text that far in. Text 60 pixels
  // wide with a 15-pixel check mark gives 90.
  lpMIS->itemWidth = static_cast<UINT>(size.cx + 2 * ::GetSystemMetrics(SM_CXMENUCHECK));
  lpMIS->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU));
}

void CWXCoolMenus::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CWXCoolItemData* record = ItemRecord(lpDIS->itemData);
  if (record == nullptr) return;
  CWXOwnerDrawDC dc(lpDIS);
  RECT rect = lpDIS->rcItem;
  if (record->fType & MFT_SEPARATOR) {
    // The line goes at half height: a separator from 100 to 109 gets its top moved to 104, and
    // BF_TOP draws that edge alone.
    rect.top += (rect.bottom - rect.top) / 2;
    dc.DrawEdge(&rect, EDGE_ETCHED, BF_TOP);
    return;
  }
  BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
  BOOL bDisabled = (lpDIS->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  dc.FillSolidRect(&rect, ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
  // Disabled is tested before selected, so a greyed item keeps grey text even on the highlight.
  dc.SetTextColor(::GetSysColor(bDisabled ? COLOR_GRAYTEXT : bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  if (lpDIS->itemState & ODS_CHECKED) {
    RECT box = {rect.left, rect.top, rect.left + ::GetSystemMetrics(SM_CXMENUCHECK), rect.bottom};
    Draw3DCheckmark(dc, box, bSelected, bDisabled, nullptr);
  }
  rect.left += ::GetSystemMetrics(SM_CXMENUCHECK) * 2;
  HGDIOBJ hOldFont = dc.SelectObject(GetMenuFont());
  dc.DrawText(record->text, record->text.GetLength(), &rect, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS);
  dc.SelectObject(hOldFont);
}

void CWXCoolMenus::Draw3DCheckmark(CDC& dc, const RECT& rect, BOOL bSelected, BOOL bDisabled, HBITMAP) {
  RECT box = rect;
  // BF_ADJUST shrinks the box to the inside of the edge, so the fill and the mark below do not
  // paint over it.
  dc.DrawEdge(&box, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  if (!bSelected) dc.FillSolidRect(&box, ::GetSysColor(COLOR_3DLIGHT));
  ::DrawFrameControl(dc.m_hDC, &box, DFC_MENU, DFCS_MENUCHECK | (bDisabled ? DFCS_INACTIVE : 0));
}

// Items still attached to a menu keep pointers to the deleted records, so they must not be
// measured, drawn or converted afterwards.
void CWXCoolMenus::EmptyMenuList() {
  for (CWXCoolItemData* record : m_records) delete record;
  m_records.clear();
}

CWXOwnerDrawDC::CWXOwnerDrawDC(LPDRAWITEMSTRUCT lpDIS) : m_lpDIS(lpDIS) {
  Attach(lpDIS->hDC);
  // The state is saved before any colour or mode changes, so the destructor can bring all of it
  // back with one RestoreDC.
  m_nSavedDC = SaveDC();
  SetBkMode(TRANSPARENT);
  SetTextColor(::GetSysColor(COLOR_MENUTEXT));
  SetBkColor(::GetSysColor(COLOR_MENU));
}

CWXOwnerDrawDC::~CWXOwnerDrawDC() {
  RestoreDC(m_nSavedDC);
  // The context belongs to whoever sent the draw request. Detaching it stops the CDC destructor
  // from deleting it, and must follow RestoreDC, which still needs the handle.
  Detach();
}

// ---------------------------------------------------------------------------
// Toolbars.

IMPLEMENT_DYNAMIC(CWXToolBar, CToolBar)

BOOL CWXToolBar::SetDropDownButton(UINT nID, BOOL bOn) {
  TBBUTTONINFOA info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_STYLE;
  if (SendMessage(TB_GETBUTTONINFOA, nID, reinterpret_cast<LPARAM>(&info)) < 0) return FALSE;
  BYTE style = bOn ? static_cast<BYTE>(info.fsStyle | BTNS_DROPDOWN) : static_cast<BYTE>(info.fsStyle & ~BTNS_DROPDOWN);
  // No change is reported as FALSE, just like a failed message, so a caller cannot tell the two
  // apart by the result.
  if (style == info.fsStyle) return FALSE;
  info.fsStyle = style;
  if (!SendMessage(TB_SETBUTTONINFOA, nID, reinterpret_cast<LPARAM>(&info))) return FALSE;
  // A zero mask replaces the whole extended style, so the current bits are read and merged in. The
  // toolbar-wide arrow style stays on when one button loses its drop-down.
  SendMessage(TB_SETEXTENDEDSTYLE, 0, SendMessage(TB_GETEXTENDEDSTYLE) | TBSTYLE_EX_DRAWDDARROWS);
  return TRUE;
}
