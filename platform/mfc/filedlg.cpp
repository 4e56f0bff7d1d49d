// The system's open and save dialog in its explorer form. See afxdlgs.h.
#include "afxdlgs.h"

// Runs the system's open or save dialog from one record, m_ofn, which the constructor fills and
// DoModal hands over. The hook finds the object through lCustData and subclasses the dialog's
// window when it is initialised. OnNotify then turns the dialog's notifications into calls on the
// object.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

UINT_PTR CALLBACK FileDialogHook(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return 0;
  auto* dialog = reinterpret_cast<CFileDialog*>(reinterpret_cast<OPENFILENAMEA*>(lParam)->lCustData);
  if (dialog == nullptr || !dialog->SubclassWindow(hWnd)) return TRUE;
  return dialog->OnInitDialog();
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CDialog(0U, pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
  m_ofn.lStructSize = sizeof m_ofn;
  // The record points into this object's own buffers, so the system writes the chosen path
  // straight into them.
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  // Only the pointers are stored here and for the filter, so both strings must outlive DoModal.
  m_ofn.lpstrDefExt = lpszDefExt;
  m_ofn.lpstrFilter = lpszFilter;
  // An explorer dialog with a hook loses its resizing unless OFN_ENABLESIZING asks for it.
  m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER | OFN_ENABLESIZING;
  m_ofn.lpfnHook = &FileDialogHook;
  if (lpszFileName != nullptr) lstrcpynA(m_szFileName, lpszFileName, sizeof m_szFileName);
}

INT_PTR CFileDialog::DoModal() {
  HWND parent = GetSafeOwner_(m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr);
  m_ofn.hwndOwner = parent;
  m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
  m_bModal = TRUE;
  BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  m_bModal = FALSE;
  // A window handle still attached is dropped, so the object does not keep a finished dialog's
  // window.
  if (m_hWnd != nullptr) Detach();
  return chosen ? IDOK : IDCANCEL;
}

void CFileDialog::SetDefExt(LPCSTR lpszExt) {
  HWND explorer = GetExplorerWindow();
  if (explorer != nullptr) ::SendMessageA(explorer, CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(lpszExt));
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
  LRESULT result = 0;
  switch (header->code) {
    case CDN_INITDONE: OnInitDone(); break;
    case CDN_TYPECHANGE:
      // The dialog's own record holds the chosen filter.
      m_ofn.nFilterIndex = reinterpret_cast<OFNOTIFYA*>(lParam)->lpOFN->nFilterIndex;
      OnTypeChange();
      break;
    // A nonzero result tells the dialog to reject the name and stay open.
    case CDN_FILEOK: result = OnFileNameOK() ? 1 : 0; break;
    default: return CDialog::OnNotify(wParam, lParam, pResult);
  }
  ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
  *pResult = result;
  return TRUE;
}
