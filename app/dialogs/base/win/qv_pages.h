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

// Runs a sheet or wizard modally under the sheets' discipline: the floating
// palette disabled, the modal depth raised, the owner never the palette, the
// graphics port stack kept.
INT_PTR RunSheetUnderModalDiscipline(CPropertySheet* sheet);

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
  // Makes the item a popup control (binding one in its place when it is not)
  // and fills it; nothing when the item is missing.
  void SetPopupMenu(int16_t itemID, int16_t separatorArgument, int16_t currentItem, void* source, int32_t plainFont,
                    int32_t sourceIsMenu, int32_t strings) const;
  // The popup control's current item (1-based); 0 when the item is none.
  int16_t GetPopupItem(int16_t itemID) const;
  int16_t SetPopupItem(int16_t itemID, int16_t item) const;
  CQVDialog* dialog = nullptr;
  CQVPropertyPage* page = nullptr;
  CQVWizardPage* wizardPage = nullptr;
};
