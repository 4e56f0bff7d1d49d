// Property sheets and pages of the framework class library stand-in (Windows
// build), over the common controls' property sheet.
//
// A page is a dialog the sheet creates when it is first shown; its object is
// joined to the window in WM_INITDIALOG and hears the sheet's notifications
// (activation, apply, reset, the wizard's Back, Next and Finish) through its
// virtual functions. The sheet's window is joined to its object as soon as
// the common controls report it made, before it is shown.
#pragma once
#include "afxwin.h"

#include <prsht.h>

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  explicit CPropertyPage(UINT nIDTemplate = 0, UINT nIDCaption = 0);

  PROPSHEETPAGEA m_psp{};
  CString m_strCaption;

  CPropertySheet* GetSheet() const;
  virtual BOOL OnSetActive() { return TRUE; }
  virtual BOOL OnKillActive() { return UpdateData(TRUE); }
  virtual BOOL OnApply() { return TRUE; }
  virtual void OnReset() {}
  void OnOK() override {}
  void OnCancel() override {}
  virtual LRESULT OnWizardBack() { return 0; }
  virtual LRESULT OnWizardNext() { return 0; }
  virtual BOOL OnWizardFinish() { return TRUE; }

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  explicit CPropertySheet(LPCTSTR pszCaption = nullptr, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  PROPSHEETHEADERA m_psh{};
  CString m_strCaption;
  CWnd* m_pParentWnd;

  void AddPage(CPropertyPage* pPage) { m_pages.Add(pPage); }
  void RemovePage(CPropertyPage* pPage);
  int GetPageCount() const { return static_cast<int>(m_pages.GetSize()); }
  CPropertyPage* GetPage(int nPage) const { return static_cast<CPropertyPage*>(m_pages[nPage]); }
  void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
  BOOL IsWizard() const { return (m_psh.dwFlags & (PSH_WIZARD | 0x2000)) != 0; }
  void SetWizardButtons(DWORD dwFlags) { ::SendMessageA(m_hWnd, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(dwFlags)); }

  // IDOK when the sheet was closed with OK or Finish, else IDCANCEL.
  virtual INT_PTR DoModal();
  // Called when the sheet's window exists, before it is shown. A sheet of
  // its own (not a child) is centred on its owner here, so that it stands
  // over the owner's work and not over its menu bar and tool bar; sheets that
  // override this call it first.
  virtual BOOL OnInitDialog();

 private:
  CPtrArray m_pages;
};

// The system's open and save dialog in its explorer form, with a hook: the
// object is joined to the hook's child dialog and hears the dialog's
// notifications (initialisation done, file type changed, file name chosen).
#include <commdlg.h>

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // The filter is in the system's form (pairs of NUL-ended texts, then an
  // empty text) and is used in place.
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);

  OPENFILENAMEA m_ofn{};
  BOOL m_bOpenFileDialog;
  char m_szFileName[MAX_PATH] = {};
  char m_szFileTitle[MAX_PATH] = {};

  // IDOK or IDCANCEL.
  INT_PTR DoModal() override;
  CString GetPathName() const { return m_szFileName; }
  CString GetFileTitle() const { return m_szFileTitle; }
  // The explorer dialog (the hook dialog's parent), or null before it exists.
  HWND GetExplorerWindow() const { return m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr; }
  void SetDefExt(LPCSTR lpszExt);

  virtual void OnInitDone() {}
  virtual void OnTypeChange() {}
  // True refuses the chosen name (the dialog stays open).
  virtual BOOL OnFileNameOK() { return FALSE; }

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
