// The library's drop-down list control for dialog views and the pop-up menu
// button (Windows build).
//
// XDropListCtl is a combo box that belongs to a dialog view; its items are
// length-prefixed strings appended as they are. Made by its default
// constructor (as a binding makes it) it deletes itself after its window is
// destroyed.
//
// CWinPopupControl is a button that, when clicked, shows the menu with its
// menu id as a pop-up menu at its bottom-left corner; the chosen command goes
// to its command window, or to the main window when it has none.
#pragma once
#include <afxwin.h>

#include <cstdint>

#include "xwndview.h"

class XDropListCtl : public CComboBox, public XWndViewAttachment {
  DECLARE_DYNCREATE(XDropListCtl)
 public:
  XDropListCtl() : fAutoDelete(true) {}
  explicit XDropListCtl(bool autoDelete) : fAutoDelete(autoDelete) {}

  void SetSelection(int index) { SetCurSel(index); }
  int GetSelection() const { return GetCurSel(); }
  int GetNumItems() const { return GetCount(); }
  void AddItem(const unsigned char* item);

  void PostNcDestroy() override {
    if (fAutoDelete) delete this;
  }

 private:
  bool fAutoDelete;
};

class CWinPopupControl : public CButton {
  DECLARE_DYNCREATE(CWinPopupControl)
 public:
  CWinPopupControl() = default;

  void SetMenuID(int16_t id) { fMenuID = id; }
  void SetCmdWnd(CWnd* window) { fCommandWindow = window; }
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  void OnClicked();

 private:
  int16_t fMenuID = 0;
  CWnd* fCommandWindow = nullptr;
};
