// The property page, wizard page and property sheet bases of the program's
// dialogs (Windows build). Pages carry the parameter-text layer of
// qv_dialog.h; a sheet's modal run disables the floating palette, counts in
// the modal depth and is never owned by the palette, but releases no capture
// and counts in no dialog count.
#pragma once
#include "qv_dialog.h"
#include "xpropsheet.h"

class CQVPropertyPage : public ParamTextHolder<XPropertyPage> {
  DECLARE_DYNAMIC(CQVPropertyPage)
 public:
  explicit CQVPropertyPage(UINT nIDTemplate);
  BOOL OnInitDialog() override;
};

class CQVWizardPage : public ParamTextHolder<XWizardPage> {
  DECLARE_DYNAMIC(CQVWizardPage)
 public:
  CQVWizardPage(UINT nIDTemplate, DWORD wizardFlags, int titleID);
  BOOL OnInitDialog() override;
};

class CQVPropertySheet : public XPropertySheet {
  DECLARE_DYNAMIC(CQVPropertySheet)
 public:
  CQVPropertySheet(const unsigned char* title, XModel* pModel, CWnd* pParentWnd, UINT iSelectPage = 0,
                   void* passed = nullptr);
  INT_PTR DoModal() override;

 protected:
  void DoDataExchange(CDataExchange*) override {}
};

// The window as one of the dialog kinds that fill popup controls: the first
// kind it is, the others null.
struct DialogHostRef {
  explicit DialogHostRef(CWnd* window);
  CQVDialog* dialog = nullptr;
  CQVPropertyPage* page = nullptr;
  CQVWizardPage* wizardPage = nullptr;
};
