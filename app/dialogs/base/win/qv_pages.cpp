// Page and sheet bases. See qv_pages.h.
#include "qv_pages.h"

#include "native_dialogs.h"

// Gives property and wizard pages the common start of title and parameter texts, and runs property
// sheets modally. Each page lets the framework initialise first and passes its answer through
// StartParamTextWindow. A sheet's DoModal goes through RunSheetUnderModalDiscipline, whose local
// objects undo their steps in reverse order, also on an exception.
IMPLEMENT_DYNAMIC(CQVPropertyPage, XPropertyPage)
IMPLEMENT_DYNAMIC(CQVWizardPage, XWizardPage)
IMPLEMENT_DYNAMIC(CQVPropertySheet, XPropertySheet)

CQVPropertyPage::CQVPropertyPage(UINT nIDTemplate) : ParamTextHolder<XPropertyPage>(nIDTemplate) {}

BOOL CQVPropertyPage::OnInitDialog() { return StartParamTextWindow(this, *this, XPropertyPage::OnInitDialog()); }

CQVWizardPage::CQVWizardPage(UINT nIDTemplate, DWORD wizardFlags, int titleID)
    : ParamTextHolder<XWizardPage>(nIDTemplate, wizardFlags, titleID) {}

BOOL CQVWizardPage::OnInitDialog() { return StartParamTextWindow(this, *this, XWizardPage::OnInitDialog()); }

CQVPropertySheet::CQVPropertySheet(const unsigned char* title, XModel* pModel, CWnd* pParentWnd, UINT iSelectPage,
                                   void* passed)
    : XPropertySheet(title, pModel, pParentWnd, iSelectPage, passed) {}

INT_PTR RunSheetUnderModalDiscipline(CPropertySheet* sheet) {
  ModalOwnerLock lock;
  EnterModalDepth();
  struct Depth {
    ~Depth() { LeaveModalDepth(); }
  } depth;
  sheet->m_pParentWnd = CWnd::FromHandle(GetModalDialogOwner());
  ModalPortScope ports;
  // Qualified because the sheet's own DoModal override leads here; a virtual call would recurse.
  return sheet->CPropertySheet::DoModal();
}

INT_PTR CQVPropertySheet::DoModal() { return RunSheetUnderModalDiscipline(this); }

DialogHostRef::DialogHostRef(CWnd* window) {
  if (window == nullptr) return;
  // IsKindOf makes the static_cast valid. Any other window leaves all three pointers null.
  if (window->IsKindOf(RUNTIME_CLASS(CQVDialog))) dialog = static_cast<CQVDialog*>(window);
  else if (window->IsKindOf(RUNTIME_CLASS(CQVPropertyPage))) page = static_cast<CQVPropertyPage*>(window);
  else if (window->IsKindOf(RUNTIME_CLASS(CQVWizardPage))) wizardPage = static_cast<CQVWizardPage*>(window);
}
