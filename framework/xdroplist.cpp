// The drop-down list control and the pop-up menu button. See xdroplist.h.
#include "xdroplist.h"

#include <string>

#include "xmenu.h"

// Fills a combo box from length-prefixed strings and turns a button's click, reflected back from
// its parent, into a pop-up menu.
IMPLEMENT_DYNCREATE(XDropListCtl, CComboBox)
IMPLEMENT_DYNCREATE(CWinPopupControl, CButton)

void XDropListCtl::AddItem(const unsigned char* item) {
  // The first byte is the length: 3, 'A', 'B', 'C' adds "ABC". A null item adds an empty entry,
  // and a zero byte inside the text ends it early.
  std::string text = item != nullptr ? std::string(reinterpret_cast<const char*>(item + 1), item[0]) : std::string();
  AddString(text.c_str());
}

BOOL CWinPopupControl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    OnClicked();
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

void CWinPopupControl::OnClicked() {
  XMenu* menu = XMenu::Create(fMenuID);
  // Without a menu the click has no effect.
  if (menu == nullptr) return;
  RECT bounds;
  GetWindowRect(&bounds);
  CWnd* target = fCommandWindow != nullptr ? fCommandWindow : AfxGetMainWnd();
  menu->TrackAsPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, bounds.left, bounds.bottom, target, nullptr);
  delete menu;
}
