// Document child frames and the floating palette frame. Both wrap the
// frame's default menu in a menu-bar object when loaded from a resource with
// a menu, draw owner-drawn menu items through their menu objects, and destroy
// the menu-bar object after the window is gone.
#pragma once
#include "xchildframe_base.h"
#include "xwinmenu.h"

class CWinMDIChildWnd : public CWinQDMDIChildBase {
  DECLARE_DYNCREATE(CWinMDIChildWnd)
 public:
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  void GetMessageString(UINT nID, CString& rMessage) const override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
};

class XMDIWindow : public CWinMDIChildWnd {
  DECLARE_DYNCREATE(XMDIWindow)
 protected:
  // Whether the active view shows a document; the shell's views answer.
  virtual BOOL ActiveViewHasDocument() const { return FALSE; }
  void OnUpdateNewWindow(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

class CWinMiniFrameWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CWinMiniFrameWnd)
 public:
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  void GetMessageString(UINT nID, CString& rMessage) const override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class XFloatWindow : public CWinMiniFrameWnd {
  DECLARE_DYNCREATE(XFloatWindow)
};
