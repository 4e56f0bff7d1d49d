// Dialogs and dialog data exchange. A dialog window is attached to its object
// by the creation hook and subclassed like any other window; the system's
// dialog procedure calls back AfxDlgProc only to start OnInitDialog.
#include "afxwin.h"
#include "afxpriv.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

// Runs dialogs from Windows templates and moves values between their controls and variables.
// DoModal and the create methods hook window creation, so that AfxDlgProc can find the object by
// its handle at WM_INITDIALOG and call OnInitDialog. That fills the controls through
// UpdateData(FALSE), and OnOK reads them back with UpdateData(TRUE) before closing. The DDX
// functions choose their direction by m_bSaveAndValidate, after a Prepare method has recorded the
// control that Fail returns to.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_pParentWnd(pParentWnd), m_nIDHelp(nIDTemplate) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

// Only the pointer is kept, so the template must stay valid until DoModal has used it.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = lpDialogTemplate;
  m_pParentWnd = pParentWnd;
  return TRUE;
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CDialog))) return TRUE;
  // An exception must not pass through the system's dialog code, so it ends here and the dialog
  // closes; a modal one gives -1 as its result.
  try {
    return static_cast<CDialog*>(pWnd)->OnInitDialog();
  } catch (CException* e) {
    e->Delete();
    static_cast<CDialog*>(pWnd)->EndDialog(-1);
    return FALSE;
  }
}

INT_PTR CDialog::DoModal() {
  HWND hWndParent = GetSafeOwner_(m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr);
  // Must be set before the dialog runs, since EndDialog and PreTranslateMessage choose their path
  // by it.
  m_bModal = TRUE;
  AfxHookWindowCreate(this);
  INT_PTR nResult;
  if (m_lpDialogTemplate != nullptr) {
    nResult = ::DialogBoxIndirectParamA(AfxGetResourceHandle(), m_lpDialogTemplate, hWndParent, &AfxDlgProc, 0);
  } else {
    // The template may live in an extension library. If none has it, the default resource handle
    // comes back and the dialog call itself fails.
    HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    nResult = ::DialogBoxParamA(hInst, m_lpszTemplateName, hWndParent, &AfxDlgProc, 0);
  }
  AfxUnhookWindowCreate();
  m_bModal = FALSE;
  return nResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_lpszTemplateName = MAKEINTRESOURCEA(nIDTemplate);
  m_pParentWnd = pParentWnd;
  HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogParamA(hInst, m_lpszTemplateName, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                                   &AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  return hWnd != nullptr;
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpDialogTemplate,
                                           pParentWnd ? pParentWnd->m_hWnd : nullptr, &AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  return hWnd != nullptr;
}

void CDialog::EndDialog(int nResult) {
  // A modal dialog must leave the system's own message loop with its result; a modeless one is
  // simply destroyed and nResult is dropped.
  if (m_bModal) {
    ::EndDialog(m_hWnd, nResult);
  } else {
    DestroyWindow();
  }
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;  // the system puts the focus on the first control
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // stays open on the control at fault
  EndDialog(IDOK);
}

// Does not call UpdateData, so edits in the controls are not copied back.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The dialog's own maps come first. Control notifications and IDs outside the command range stop
  // here and do not reach the thread.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Commands and their updates go on to the application.
  if ((nCode != CN_COMMAND && static_cast<UINT>(nCode) != CN_UPDATE_COMMAND_UI) || !IS_COMMAND_ID(nID) ||
      nID >= 0xF000)
    return FALSE;
  CWinThread* pThread = AfxGetThread();
  return pThread != nullptr && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // Modeless dialogs need the dialog keys (Tab, Enter, Esc) done here.
  if (!m_bModal && m_hWnd != nullptr && ::IsDialogMessageA(m_hWnd, pMsg)) return TRUE;
  return CWnd::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// Data exchange.

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (hWndCtrl == nullptr) AfxThrowNotSupportedException();  // a template without that control
  m_hWndLastControl = hWndCtrl;
  // Cleared for each control, so PrepareEditCtrl has to set it after this call, not before.
  m_bEditLastControl = FALSE;
  return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND hWndCtrl = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return hWndCtrl;
}

void CDataExchange::Fail() {
  // While loading there is no user input to correct, so the focus stays put. Either way Fail
  // throws and does not return, and callers count on that.
  if (!m_bSaveAndValidate) AfxThrowUserException();
  if (m_hWndLastControl != nullptr) {
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int nLength = ::GetWindowTextLengthA(hWndCtrl);
    // The length asked for beforehand can be larger than the real text, so the count actually
    // copied sets the string's length.
    nLength = ::GetWindowTextA(hWndCtrl, value.GetBuffer(nLength + 1), nLength + 1);
    value.ReleaseBuffer(nLength);
  } else {
    ::SetWindowTextA(hWndCtrl, value);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    char text[64];
    ::GetWindowTextA(hWndCtrl, text, sizeof text);
    char* end = nullptr;
    long parsed = std::strtol(text, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
    // The whole text must be a number apart from trailing blanks: "12 " gives 12, while "12x"
    // fails and leaves value unchanged.
    if (end == text || end == nullptr || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX) pDX->Fail();
    value = static_cast<int>(parsed);
  } else {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    ::SetWindowTextA(hWndCtrl, text);
  }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // A three-state box can give 2, so value is not just 0 or 1.
    value = static_cast<int>(::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessageA(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}
