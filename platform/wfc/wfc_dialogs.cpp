// The dialog bases of the Windows foundation classes stand-in. See
// wfc_dialogs.h.
#include "wfc_dialogs.h"

#include <vector>

// Adds small window-handling services to MFC's dialog, label and property sheet classes. They work
// directly on existing windows, so each dialog, label or sheet must have been created before these
// methods are called. On a sheet, HideStdButton comes first and MoveStdButtons then closes the
// gaps, as it looks at which buttons are still visible.
IMPLEMENT_DYNAMIC(CWXDialog, CDialog)
IMPLEMENT_DYNCREATE(CWXLabel, CStatic)
IMPLEMENT_DYNAMIC(CWXPropertyPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CWXPropertySheet, CPropertySheet)

BOOL CWXDialog::CreateSizeGrip() {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // With a 300 by 200 client area and 17-pixel scroll bars, the grip lands at (283, 183). It is
  // placed once and does not follow later resizing.
  int width = ::GetSystemMetrics(SM_CXVSCROLL), height = ::GetSystemMetrics(SM_CYHSCROLL);
  HWND grip = ::CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN,
                                client.right - width, client.bottom - height, width, height, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kCWXSizeGripID)),
                                reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(m_hWnd, GWLP_HINSTANCE)), nullptr);
  return grip != nullptr;
}

CWXLabel::~CWXLabel() {
  if (m_hFont != nullptr) ::DeleteObject(m_hFont);
}

void CWXLabel::SetFontBold(BOOL bBold) {
  HFONT current = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  // A null answer means the control uses the system font, so the default GUI font serves as the
  // pattern.
  if (current == nullptr) current = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTA logFont;
  if (::GetObjectA(current, sizeof logFont, &logFont) == 0) return;
  logFont.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
  HFONT made = ::CreateFontIndirectA(&logFont);
  if (made == nullptr) return;
  ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
  // The previous copy is deleted only after the label has switched to the new one, since
  // WM_SETFONT does not hand over ownership and the label would otherwise draw with a dead handle.
  // Fonts set by others are never deleted here.
  if (m_hFont != nullptr) ::DeleteObject(m_hFont);
  m_hFont = made;
}

BOOL CWXLabel::IsFontBold() const {
  HFONT current = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  LOGFONTA logFont;
  // A label still on the system font answers FALSE, as there is no handle to inspect.
  return current != nullptr && ::GetObjectA(current, sizeof logFont, &logFont) != 0 && logFont.lfWeight >= FW_BOLD;
}

void CWXPropertySheet::HideStdButton(UINT nID) {
  HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(nID));
  if (button != nullptr) ::ShowWindow(button, SW_HIDE);
}

void CWXPropertySheet::MoveStdButtons() {
  // The places the buttons have, left to right, filled from the right by the
  // visible ones.
  const UINT order[] = {IDOK, IDCANCEL, kCWXApplyButtonID, kCWXHelpButtonID};
  // All places are collected before any button moves. Hidden buttons contribute their place too,
  // which is what leaves room to shift into.
  std::vector<RECT> places;
  std::vector<HWND> visible;
  for (UINT id : order) {
    HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    if (button == nullptr) continue;
    RECT rect;
    ::GetWindowRect(button, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    places.push_back(rect);
    // The style, not IsWindowVisible: the sheet itself is not shown yet.
    if ((::GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) != 0) visible.push_back(button);
  }
  // Each visible button also added a place, so this cannot go below zero. With places at 10, 90,
  // 170 and 250 and Apply hidden, first is 1: OK goes to 90, Cancel to 170 and Help stays at 250.
  size_t first = places.size() - visible.size();
  for (size_t i = 0; i < visible.size(); ++i) {
    const RECT& place = places[first + i];
    ::SetWindowPos(visible[i], nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}
