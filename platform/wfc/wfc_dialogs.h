// The Windows foundation classes' dialog bases (stand-in): the dialog with
// its size grip, and the label whose font can be made bold.
#pragma once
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
