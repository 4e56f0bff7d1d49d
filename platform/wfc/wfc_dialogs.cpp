// The dialog bases of the Windows foundation classes stand-in. See
// wfc_dialogs.h.
#include "wfc_dialogs.h"

IMPLEMENT_DYNAMIC(CWXDialog, CDialog)
IMPLEMENT_DYNCREATE(CWXLabel, CStatic)

BOOL CWXDialog::CreateSizeGrip() {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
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
  if (current == nullptr) current = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTA logFont;
  if (::GetObjectA(current, sizeof logFont, &logFont) == 0) return;
  logFont.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
  HFONT made = ::CreateFontIndirectA(&logFont);
  if (made == nullptr) return;
  ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
  if (m_hFont != nullptr) ::DeleteObject(m_hFont);
  m_hFont = made;
}

BOOL CWXLabel::IsFontBold() const {
  HFONT current = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  LOGFONTA logFont;
  return current != nullptr && ::GetObjectA(current, sizeof logFont, &logFont) != 0 && logFont.lfWeight >= FW_BOLD;
}
