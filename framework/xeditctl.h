// The library's edit control for dialog views (Windows build).
//
// Enter from the numeric keypad presses the default button of the nearest
// dialog that has one (the main Enter key stays with the edit); Ctrl+A
// selects the whole text; other characters pass when FilterChar lets them.
// When the edit loses the focus it posts itself "EMX_VALIDATETEXT"; if by then
// another control than Cancel has the focus and Validate fails, the focus
// comes back. The object deletes itself after its window is destroyed.
#pragma once
#include <afxwin.h>

#include "xwndview.h"

class XEditCtl : public CEdit, public XWndViewAttachment {
  DECLARE_DYNCREATE(XEditCtl)
 public:
  XEditCtl() = default;
  virtual BOOL Validate() { return TRUE; }
  virtual BOOL FilterChar(UINT character) { return TRUE; }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void PostNcDestroy() override { delete this; }

 protected:
  // Sends the default button's command to the first ancestor that has an
  // enabled default button; false when none was found.
  BOOL PressDefaultButton();
  LRESULT OnValidateText();
};
