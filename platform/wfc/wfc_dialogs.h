// The Windows foundation classes' dialog bases (stand-in): the dialog with
// its size grip, the label whose font can be made bold, and the property
// page and sheet, whose standard buttons can be hidden and the rest moved
// to the right.
#pragma once
#include <afxdlgs.h>
#include <afxwin.h>

constexpr UINT kCWXSizeGripID = 99;

class CWXDialog : public CDialog {
  DECLARE_DYNAMIC(CWXDialog)
 public:
  CWXDialog() = default;
  explicit CWXDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CDialog(nIDTemplate, pParentWnd) {}
  // Makes the size grip (a size-box scroll bar with id 99) in the bottom-right
  // corner of the client area; true when made.
  BOOL CreateSizeGrip();
};

// A static text whose font can be made bold.
class CWXLabel : public CStatic {
  DECLARE_DYNCREATE(CWXLabel)
 public:
  ~CWXLabel() override;
  // Sets a bold (or normal) copy of the label's current font.
  void SetFontBold(BOOL bBold = TRUE);
  BOOL IsFontBold() const;

 private:
  HFONT m_hFont = nullptr;  // owned copy
};

class CWXPropertyPage : public CPropertyPage {
  DECLARE_DYNAMIC(CWXPropertyPage)
 public:
  explicit CWXPropertyPage(UINT nIDTemplate = 0, UINT nIDCaption = 0) : CPropertyPage(nIDTemplate, nIDCaption) {}
};

// The standard buttons of a sheet: OK, Cancel, Apply and Help.
constexpr UINT kCWXApplyButtonID = 0x3021;
constexpr UINT kCWXHelpButtonID = 9;

class CWXPropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(CWXPropertySheet)
 public:
  explicit CWXPropertySheet(LPCTSTR pszCaption = nullptr, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0)
      : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}
  void HideStdButton(UINT nID);
  // Moves the visible standard buttons together against the right, keeping
  // their order and spacing.
  void MoveStdButtons();
};
