// Property sheets and pages over the common controls. See afxdlgs.h.
#include "afxdlgs.h"

#include <vector>

// Runs a modal property sheet by handing the common controls an array of page descriptions and
// attaching the framework's objects to the windows they make. DoModal puts each page's address in
// its description, and PageDialogProc reads it back to attach the page. The sheet itself is found
// through gSheetBeingMade, which must be set before PropertySheetA is called. Afterwards OnNotify
// turns the sheet's notifications into calls of the page's handlers.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// The sheet whose window the common controls are making (one at a time: the
// sheet is modal and made on the user-interface thread).
CPropertySheet* gSheetBeingMade = nullptr;

INT_PTR CALLBACK PageDialogProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  // For a property page, the lParam of WM_INITDIALOG points to the page's description, whose own
  // lParam is the CPropertyPage set in DoModal.
  auto* page = reinterpret_cast<CPropertyPage*>(reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
  if (page == nullptr || !page->SubclassWindow(hWnd)) return TRUE;
  return page->OnInitDialog();
}

int CALLBACK SheetCallback(HWND hWnd, UINT message, LPARAM) {
  if (message == PSCB_INITIALIZED && gSheetBeingMade != nullptr) {
    CPropertySheet* sheet = gSheetBeingMade;
    // Cleared before OnInitDialog runs, so the sheet is claimed once and a further callback finds
    // nothing to attach.
    gSheetBeingMade = nullptr;
    if (sheet->SubclassWindow(hWnd)) sheet->OnInitDialog();
  }
  return 0;
}

}  // namespace

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate, nullptr) {
  m_psp.dwSize = sizeof m_psp;
  if (nIDCaption != 0) m_strCaption.LoadString(nIDCaption);
}

CPropertySheet* CPropertyPage::GetSheet() const {
  CWnd* parent = GetParent();
  // The type is checked before the cast, so a parent whose object is not a CPropertySheet gives
  // null.
  return parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CPropertySheet)) ? static_cast<CPropertySheet*>(parent)
                                                                               : nullptr;
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
  LRESULT result = 0;
  // The handlers' answers are turned into the sheet's codes, whose sense varies: -1 refuses
  // activation, while TRUE refuses to leave the page or to finish. A dialog procedure passes such
  // an answer through DWLP_MSGRESULT, as its return value just says whether the message was
  // handled.
  switch (header->code) {
    case PSN_SETACTIVE: result = OnSetActive() ? 0 : -1; break;
    case PSN_KILLACTIVE: result = OnKillActive() ? FALSE : TRUE; break;
    case PSN_APPLY: result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE; break;
    case PSN_RESET: OnReset(); OnCancel(); break;
    case PSN_WIZBACK: result = OnWizardBack(); break;
    case PSN_WIZNEXT: result = OnWizardNext(); break;
    case PSN_WIZFINISH: result = OnWizardFinish() ? FALSE : TRUE; break;
    default: return CDialog::OnNotify(wParam, lParam, pResult);
  }
  ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
  *pResult = result;
  return TRUE;
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption != nullptr ? pszCaption : ""), m_pParentWnd(pParentWnd) {
  m_psh.dwSize = sizeof m_psh;
  m_psh.nStartPage = iSelectPage;
}

BOOL CPropertySheet::OnInitDialog() {
  // The common controls leave the sheet at its template's place, the
  // owner's top left corner, where it hides the owner's menu bar and tool
  // bar for as long as it is open.
  if ((GetStyle() & WS_CHILD) == 0) CenterWindow();
  return TRUE;
}

// Drops the first entry for the page and does not delete the page object; a page that is not in
// the list changes nothing.
void CPropertySheet::RemovePage(CPropertyPage* pPage) {
  for (INT_PTR i = 0; i < m_pages.GetSize(); ++i)
    if (m_pages[i] == pPage) {
      m_pages.RemoveAt(i);
      return;
    }
}

INT_PTR CPropertySheet::DoModal() {
  std::vector<PROPSHEETPAGEA> pages;
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = GetPage(i);
    // A copy, so the flags and pointers added below do not stay in the page's own m_psp.
    PROPSHEETPAGEA psp = page->m_psp;
    psp.dwSize = sizeof psp;
    psp.dwFlags |= PSP_DEFAULT;
    if (!page->m_strCaption.IsEmpty()) {
      psp.dwFlags |= PSP_USETITLE;
      // Points into the page's own caption, which must stay unchanged while the sheet reads it.
      psp.pszTitle = page->m_strCaption;
    }
    psp.hInstance = AfxFindResourceHandle(page->m_lpszTemplateName, RT_DIALOG);
    psp.pszTemplate = page->m_lpszTemplateName;
    psp.pfnDlgProc = &PageDialogProc;
    psp.lParam = reinterpret_cast<LPARAM>(page);
    pages.push_back(psp);
  }
  HWND parent = GetSafeOwner_(m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr);
  PROPSHEETHEADERA header = m_psh;
  header.dwSize = sizeof header;
  header.dwFlags |= PSH_PROPSHEETPAGE | PSH_USECALLBACK;
  header.hwndParent = parent;
  header.hInstance = AfxGetResourceHandle();
  header.pszCaption = m_strCaption;
  header.nPages = static_cast<UINT>(pages.size());
  // Taken after the loop, since push_back may move the array while it grows.
  header.ppsp = pages.data();
  header.pfnCallback = &SheetCallback;
  gSheetBeingMade = this;
  INT_PTR result = ::PropertySheetA(&header);
  // Still set if the sheet failed before its callback claimed it; a stale pointer would be
  // attached to the next sheet's window.
  gSheetBeingMade = nullptr;
  if (m_hWnd != nullptr) Detach();
  // PropertySheetA gives a positive value when changes were saved, 0 when not and -1 on failure;
  // the last two both become IDCANCEL.
  return result > 0 ? IDOK : IDCANCEL;
}

