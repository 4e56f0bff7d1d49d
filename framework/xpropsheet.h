// Property pages, property sheets and wizards of the framework (Windows
// build).
//
// A page carries a dialog view like every dialog and edits the model of the
// sheet that holds it. A sheet shows only the standard buttons its flags ask
// for (1 OK, 2 Cancel, 4 Apply, 8 Help; OK and Cancel at construction); a
// wizard shows its own Back, Next and Finish, which each page sets from its
// flags when it becomes active (1 Next, 2 Back, 4 Finish), and its title
// control is drawn bold.
#pragma once
#include <afxdlgs.h>

#include "wfc_dialogs.h"
#include "xobserver.h"
#include "xwndview.h"

class XPropertySheet;

class XPropertyPage : public CWXPropertyPage, public XWndView {
  DECLARE_DYNAMIC(XPropertyPage)
 public:
  explicit XPropertyPage(UINT nIDTemplate = 0);
  // The model of the sheet that holds the page.
  XModel* GetModel() const;
  XPropertySheet* GetPropertySheet() const;

  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // Asks the sheet first; the page's own cancel handling runs only when the
  // sheet did not take it.
  void OnCancel() override;
};

class XPropertySheet : public CWXPropertySheet {
  DECLARE_DYNAMIC(XPropertySheet)
 public:
  enum StdButtons : UINT { kOK = 1, kCancel = 2, kApply = 4, kHelp = 8 };
  // The title is length-prefixed (null for none); the last argument is not
  // used.
  XPropertySheet(const unsigned char* title, XModel* pModel, CWnd* pParentWnd, UINT iSelectPage = 0,
                 void* unused = nullptr);

  XModel* GetModel() const { return m_pModel; }
  void SetStdButtons(UINT flags) { m_nStdButtons = flags; }
  UINT GetStdButtons() const { return m_nStdButtons; }
  virtual int OnCancel() { return FALSE; }

  BOOL OnInitDialog() override;
  void SetCtlText(int id, const unsigned char* text, bool map);
  void ClickButton(int id);
  void SetDefID(int id) { ::SendMessageA(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(id), 0); }

 private:
  XModel* m_pModel;
  UINT m_nStdButtons = kOK | kCancel;
};

class XWizard : public XPropertySheet {
  DECLARE_DYNAMIC(XWizard)
 public:
  XWizard(const unsigned char* title, XModel* pModel, CWnd* pParentWnd, UINT iSelectPage = 0);
  virtual BOOL OnWizardFinish() { return TRUE; }
};

class XWizardPage : public XPropertyPage {
  DECLARE_DYNAMIC(XWizardPage)
 public:
  enum WizardFlags : DWORD { kNext = 1, kBack = 2, kFinish = 4 };
  XWizardPage(DWORD wizardFlags, int titleID);
  XWizardPage(UINT nIDTemplate, DWORD wizardFlags, int titleID);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;
  // Posts the sheet its buttons for the flags (nothing for flags 0).
  void SetCtlWizard(DWORD wizardFlags);
  // The system's button bits for page flags: Next 2, Back 1, Finish 4.
  static DWORD SystemWizardButtons(DWORD wizardFlags);

 private:
  DWORD m_wizardFlags;
  int m_titleID;
};

// Supplies a wizard with a group of pages.
class XWizardPages {
 public:
  virtual ~XWizardPages() = default;
  virtual BOOL AddPages(XPropertySheet* sheet) = 0;
  virtual void RemovePages(XPropertySheet* sheet) = 0;
  virtual int GetPageCount() const { return m_nPageCount; }

 protected:
  int m_nPageCount = 0;
};

// The wizard page's title label; deletes itself after its window is gone.
class CWinWizTitleCtl : public CWXLabel {
  DECLARE_DYNCREATE(CWinWizTitleCtl)
 public:
  void PostNcDestroy() override { delete this; }
};
