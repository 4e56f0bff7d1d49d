// Windows and dialog items that draw through a QuickDraw port (Windows build).
//
// Two window classes are registered as global classes, so that dialog
// templates of any module can name them: "QDControl", a copy of the system's
// "STATIC" class, and "QDWnd", a plain window with the window colour as
// background. Both start with the library's hook as window procedure: on the
// first message a window of either class receives, the hook creates the
// object of the class that the parent dialog view bound to the item's id
// (xwndview.h), or the default class (CWinQDControl, CWinQDWnd) when the
// item is not bound or the bound class cannot be created as one of these,
// attaches it to the window and hands the window to the framework's window
// procedure. The objects delete themselves after their window is destroyed.
//
// Each object gives its window a QuickDraw port (CWinQDPort, port_window.h):
// made on create, destroyed on destroy; painting makes it the current port
// between XMLWindow::BeginUpdate and EndUpdate around the virtual OnDraw.
#pragma once
#include <afxwin.h>

#include "port_window.h"
#include "qd_types.h"

class CWinQDControl : public CStatic {
  DECLARE_DYNCREATE(CWinQDControl)
 public:
  CWinQDControl() = default;

  // Registers "QDControl" in the current module; when it is already
  // registered, says whether its procedure is the library's hook.
  static BOOL RegisterControlClass();
  // The procedure "STATIC" had; the default procedure of every QDControl.
  static WNDPROC m_parentWndProc;

  // Draws into the current port; does nothing here.
  virtual void OnDraw() {}
  // Invalidates a rectangle of the control (its client coordinates) in the
  // parent window, erasing the background.
  void InvalRect(const XNRect& rect);
  WindowPtr GetWindowRecord() const { return m_qdPort.GetWindowRecord(); }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void PostNcDestroy() override { delete this; }

 protected:
  virtual void OnPaintPort();

  CWinQDPort m_qdPort;
};

class CWinQDWnd : public CWnd {
  DECLARE_DYNCREATE(CWinQDWnd)
 public:
  CWinQDWnd() = default;

  // Registers "QDWnd" in the current module (see RegisterControlClass).
  static BOOL RegisterWndClass();

  virtual void OnDraw() {}
  // Hands out the port's window record: destroying the window then neither
  // closes nor frees it, and the window draws nothing more.
  WindowPtr DetachWindowRecord();
  WindowPtr GetWindowRecord() const { return m_qdPort.GetWindowRecord(); }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void PostNcDestroy() override { delete this; }

 protected:
  CWinQDPort m_qdPort;
};

// The base of the application's QuickDraw-drawn custom controls.
class XQDCtl : public CWinQDWnd {
  DECLARE_DYNCREATE(XQDCtl)
};
