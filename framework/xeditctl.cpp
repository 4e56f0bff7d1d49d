// The library's edit control. See xeditctl.h.
#include "xeditctl.h"

#include "xapp.h"
#include "xdialog.h"

// Filters typed characters and validates the text after the focus has left. Validation takes two
// steps: the kill-focus notification posts a registered message, and OnValidateText answers it
// once the new focus is known.
IMPLEMENT_DYNCREATE(XEditCtl, CEdit)

BOOL XEditCtl::PressDefaultButton() {
  for (HWND window = ::GetParent(m_hWnd); window != nullptr; window = ::GetParent(window)) {
    LRESULT answer = ::SendMessageA(window, DM_GETDEFID, 0, 0);
    // A parent without a default button is passed over, so an edit in a nested child window still
    // finds the outer dialog's button.
    if (HIWORD(answer) != DC_HASDEFID) continue;
    UINT id = LOWORD(answer);
    HWND button = ::GetDlgItem(window, static_cast<int>(id));
    if (button == nullptr) continue;
    if (::IsWindowEnabled(button))
      ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    // A disabled button also ends the search with TRUE; no dialog further out is tried.
    return TRUE;
  }
  return FALSE;
}

BOOL XEditCtl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_CHAR) {
    *pResult = 0;
    if (wParam == '\r' && (HIWORD(lParam) & KF_EXTENDED) != 0) {  // Enter of the numeric keypad
      PressDefaultButton();
      return TRUE;
    }
    if (wParam == 1) {  // Ctrl+A
      SetSel(0, -1);
      return TRUE;
    }
    if (!FilterChar(static_cast<UINT>(wParam))) return TRUE;
    // FALSE hands the character to the default window procedure, which inserts it.
    return FALSE;
  }
  if (gEMXValidateText != 0 && message == gEMXValidateText) {
    *pResult = OnValidateText();
    return TRUE;
  }
  return CEdit::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL XEditCtl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) {
    XCancelComposition(m_hWnd);
    // Posted, not sent, because the focus change is still in progress during this notification.
    if (gEMXValidateText != 0) PostMessage(gEMXValidateText);
  }
  return CEdit::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT XEditCtl::OnValidateText() {
  if (fWndView == nullptr || !IsWindowVisible()) return 1;
  HWND focus = ::GetFocus();
  // No validation when no window of this thread has the focus, when it has come back here, or when
  // Cancel has it, so the user can leave with invalid text.
  if (focus == nullptr || focus == m_hWnd || ::GetDlgCtrlID(focus) == IDCANCEL) return 1;
  if (!Validate()) {
    SetFocus();
    SetSel(0, -1);
  }
  return 1;
}
