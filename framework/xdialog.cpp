// The dialog and alert dialog bases. See xdialog.h.
#include "xdialog.h"

#include <imm.h>

#include "nsvflex.h"

// Runs dialogs by offering window messages and commands to the attached view before the framework
// handles them. Initialisation reads the control bindings, adds a size grip when there are resize
// rules, and then initialises the view and the base class in that order. The alert variant beeps
// before that sequence and draws its icon after the default painting. XHandleViewMessage takes the
// window and its view as parameters, so the routing does not depend on XDialog.
IMPLEMENT_DYNAMIC(XDialog, CWXDialog)
IMPLEMENT_DYNAMIC(XAlertDialog, XDialog)

void XCancelComposition(HWND window) {
  // A window without an input context gives null, and then there is nothing to cancel or release.
  // A context that was obtained must be released to the same window.
  HIMC context = ::ImmGetContext(window);
  if (context == nullptr) return;
  ::ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
  ::ImmReleaseContext(window, context);
}

XDialog::XDialog(UINT nIDTemplate, XModel* pModel, CWnd* pParentWnd)
    : CWXDialog(nIDTemplate, pParentWnd), XWndView(this), m_pModel(pModel) {}

BOOL XDialog::OnInitDialog() {
  // Has to come before the HasResizeRules test, since bindings read from the resource can be what
  // makes the dialog resizable.
  AddCtlBindingResource(m_lpszTemplateName);
  if (HasResizeRules()) {
    HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE);
    if (systemMenu != nullptr) {
      // GetSystemMenu with FALSE returns this window's own copy, so the deletions do not reach
      // other windows.
      for (UINT command : {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) ::DeleteMenu(systemMenu, command, MF_BYCOMMAND);
    }
    if (CreateSizeGrip()) {
      AddCtlBinding(kCWXSizeGripID, 12);  // moves with the bottom-right corner
      ::EnableWindow(::GetDlgItem(m_hWnd, kCWXSizeGripID), FALSE);
    }
    CenterWindow();
  }
  OnInitWnd();
  CWXDialog::OnInitDialog();
  return TRUE;
}

BOOL XDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  OnWndCmdMsg(nID, nCode, pExtra, pHandlerInfo);  // observers learn of the event
  BOOL routed = CWXDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  // The command has been routed by now, so a handler for it runs before the dialog ends. The two
  // null tests leave out calls that carry extra data or merely ask which handler exists.
  if (m_nCancelID != IDCANCEL && nCode == CN_COMMAND && nID == m_nCancelID && pExtra == nullptr &&
      pHandlerInfo == nullptr)
    OnCancel();
  return routed;
}

void XDialog::OnCancel() {
  // Another cancel id ends the dialog with that id, so DoModal returns it in place of IDCANCEL.
  if (m_nCancelID == IDCANCEL) CWXDialog::OnCancel();
  else EndDialog(static_cast<int>(m_nCancelID));
}

BOOL XHandleViewMessage(CWnd* window, XWndView* view, const AFX_MSGMAP* messageMap, UINT message, WPARAM wParam,
                        LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case kXUserNotifyMessage:
      *pResult = 0;
      return view->OnUserNotify(messageMap, window, static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam),
                                pResult);
    case WM_SIZE:
      *pResult = window->DefWindowProc(message, wParam, lParam);
      view->OnWndSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_GETMINMAXINFO:
      *pResult = window->DefWindowProc(message, wParam, lParam);
      // The view edits the structure after the default handling, so its limits are the ones that
      // stand.
      view->OnWndGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return TRUE;
    case WM_KILLFOCUS:
    case WM_DESTROY:
      XCancelComposition(window->m_hWnd);
      return FALSE;  // the framework's handling follows
    default:
      return FALSE;
  }
}

BOOL XDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // TRUE ends the routing here: a derived class's message map entries for size and minimum size
  // are not reached.
  if (XHandleViewMessage(this, this, GetMessageMap(), message, wParam, lParam, pResult)) return TRUE;
  return CWXDialog::OnWndMsg(message, wParam, lParam, pResult);
}

XAlertDialog::XAlertDialog(UINT nIDTemplate, XModel* pModel, CWnd* pParentWnd, UINT nAlertKind)
    : XDialog(nIDTemplate, pModel, pParentWnd), m_nAlertKind(nAlertKind) {}

UINT XAlertDialog::BeepType(UINT nAlertKind) {
  switch (nAlertKind) {
    case kStop: return MB_ICONHAND;          // 16
    case kNote: return MB_ICONASTERISK;      // 64
    case kCaution: return MB_ICONEXCLAMATION;  // 48
    default: return 0;
  }
}

// These are shared system icons, so the caller must not destroy them.
HICON XAlertDialog::AlertIcon(UINT nAlertKind) {
  switch (nAlertKind) {
    case kStop: return ::LoadIconA(nullptr, MAKEINTRESOURCEA(32513));  // the hand
    case kNote: return ::LoadIconA(nullptr, IDI_ASTERISK);
    case kCaution: return ::LoadIconA(nullptr, IDI_EXCLAMATION);
    default: return nullptr;
  }
}

BOOL XAlertDialog::OnInitDialog() {
  ::MessageBeep(BeepType(m_nAlertKind));
  return XDialog::OnInitDialog();
}

BOOL XAlertDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_PAINT) return XDialog::OnWndMsg(message, wParam, lParam, pResult);
  *pResult = DefWindowProc(message, wParam, lParam);
  // The default handling has already erased and validated the client area. The icon therefore goes
  // on top, through a context that is not clipped to the update region.
  HICON icon = AlertIcon(m_nAlertKind);
  if (icon != nullptr) {
    HDC dc = ::GetDC(m_hWnd);
    ::DrawIcon(dc, 10, 8, icon);
    ::ReleaseDC(m_hWnd, dc);
  }
  return TRUE;
}
