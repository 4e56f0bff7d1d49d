// The framework's dialog bases (Windows build): XDialog, a dialog that edits
// a model and carries a dialog view (bindings, resize rules, observers), with
// a settable cancel command; XAlertDialog, which sounds and shows the alert
// of its kind.
//
// A dialog whose template has a DLGBINDING resource (or whose derived class
// bound resize rules before it initialised) becomes resizable: a disabled
// size grip (id 99) sits in its bottom-right corner and moves with it, the
// system menu loses Minimize, Maximize and Restore, it opens centred on its
// parent and cannot be made smaller than its template. An input-method
// composition still open when the dialog loses the focus or closes is
// discarded.
#pragma once
#include <afxwin.h>

#include "wfc_dialogs.h"
#include "xobserver.h"
#include "xwndview.h"

// Discards an open input-method composition of the window.
void XCancelComposition(HWND window);

// The messages a window with a dialog view hands to its view: the user
// notification 1529 (with the window's message map), size and minimum size
// after the default handling, and cancelling the composition on losing the
// focus and on destroy. True when the message was handled here.
BOOL XHandleViewMessage(CWnd* window, XWndView* view, const AFX_MSGMAP* messageMap, UINT message, WPARAM wParam,
                        LPARAM lParam, LRESULT* pResult);

class XDialog : public CWXDialog, public XWndView {
  DECLARE_DYNAMIC(XDialog)
 public:
  XModel* GetModel() const { return m_pModel; }
  // The command that cancels the dialog; the dialog then ends with it.
  void SetCancelID(UINT nID) { m_nCancelID = nID; }
  UINT GetCancelID() const { return m_nCancelID; }

  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void OnCancel() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  XDialog(UINT nIDTemplate, XModel* pModel, CWnd* pParentWnd);

 private:
  XModel* m_pModel;
  UINT m_nCancelID = IDCANCEL;
};

class XAlertDialog : public XDialog {
  DECLARE_DYNAMIC(XAlertDialog)
 public:
  enum AlertKind : UINT { kStop = 0, kNote = 1, kCaution = 2 };
  XAlertDialog(UINT nIDTemplate, XModel* pModel, CWnd* pParentWnd, UINT nAlertKind);

  BOOL OnInitDialog() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // The system beep type of an alert kind: 16 stop, 64 note, 48 caution, 0
  // otherwise; and its icon (null for none).
  static UINT BeepType(UINT nAlertKind);
  static HICON AlertIcon(UINT nAlertKind);

 private:
  UINT m_nAlertKind;
};
