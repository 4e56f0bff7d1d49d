// The font menu dialog: the user chooses which installed faces the font
// menus show and whether they show samples, or applies one face at once.
// What it decides is stored as font profile values (every face "1" or "0")
// and takes effect through the global menu font list.
#pragma once
#include "xdialog.h"
#include "xfontmenu.h"

class XFontMenuDialog : public XDialog {
 public:
  enum : UINT {
    kTemplate = 24020,
    kClearAll = 103,
    kMoveAll = 104,
    kMove = 105,
    kUseFont = 106,
    kAvailableList = 107,
    kMenuList = 108,
    kShowSamples = 109,
    kTwinList = 110,
    kResultSelect = 106,
  };
  XFontMenuDialog(XFontMenu* menu, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  void OnFdClearall();
  void OnFdMoveall();
  void OnFdMove();
  void OnFdSelect();
  void OnFdUseFont();
  void OnSetfocusFdAvaillist();
  void OnSetfocusMenuList();
  void OnSelChangeOrCancelList();
  void OnMeasureItem(MEASUREITEMSTRUCT* item);
  void OnDrawItem(const DRAWITEMSTRUCT* item);

 private:
  void InitializeLists();
  void MoveItem(int index);
  void ToggleOwnerDrawList();
  void FixApplyButton();
  void FixMoveButton();
  void FixNativeFace();
  void ResetMenu();
  void HandleFocusState(const DRAWITEMSTRUCT* item);
  HWND List(UINT id) const { return ::GetDlgItem(m_hWnd, static_cast<int>(id)); }
  std::vector<int> Selection(UINT id) const;

  int fShowSamples = 0;
  UINT fFocusList = kAvailableList;
  XFontMenu* fMenu;
};
