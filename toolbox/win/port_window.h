// Port windows: framework windows that draw through a QuickDraw-style port.
//
// The interface, for the classes built on it:
//
// CWinQDPort — a small value object that gives a framework window a window
//   record (XMLWindow, xml_window.h) with an open graf port.
//   - CreateQDPort(window, createStruct): call from WM_CREATE. Allocates a
//     record unless one is attached, fills it (kind 2 for dialogs and windows
//     whose parent is a dialog, else 8; visible from WS_VISIBLE; window
//     handle), opens the port, selects the library's window palette and moves
//     a pending update region into place. Returns 0, or -1 when no record
//     could be had (the window creation should then fail).
//   - DestroyQDPort(): call from WM_DESTROY. Closes the port if it was opened
//     here and frees the record if it was allocated here.
//   - AttachMLWindowPort(record, opened): uses a record owned by someone else
//     (the window manager's NewWindow does this); opened says whether
//     DestroyQDPort must close it.
//   - GetWindowRecord(): the record, or null; make it the current port
//     (XQD::SetPort) before drawing outside a paint.
//   The destructor frees nothing: the owner calls DestroyQDPort.
//
// CWinQDMDIChildBase — an MDI child frame that owns a CWinQDPort: its port
//   is created with the window, destroyed with it, and on WM_PAINT the port
//   is made current between XMLWindow::BeginUpdate and EndUpdate around the
//   virtual DrawPort(), which derived windows override to draw their content
//   with XQD calls (the port's visible region is then what needs painting).
//
// XSetQDWndPalette(palette): the palette given to ports created afterwards.
#pragma once
#include <functional>

#include "afxwin.h"
#include "xml_window.h"

class CWinQDPort {
 public:
  CWinQDPort() = default;
  ~CWinQDPort() = default;  // frees nothing: see DestroyQDPort
  CWinQDPort(const CWinQDPort&) = default;
  CWinQDPort& operator=(const CWinQDPort&) = default;

  int CreateQDPort(CWnd* window, const CREATESTRUCT* createStruct);
  void DestroyQDPort();
  void AttachMLWindowPort(WindowPtr record, BOOL opened);
  WindowPtr GetWindowRecord() const { return m_record; }

 private:
  WindowPtr m_record = nullptr;
  BOOL m_recordOwned = FALSE;  // allocated here, freed here
  BOOL m_portOpened = FALSE;   // opened here, closed here
};

void XSetQDWndPalette(HPALETTE palette);
HPALETTE XGetQDWndPalette();

// Paints a window through its QuickDraw port: the record becomes the current
// port between BeginUpdate and EndUpdate around `draw`, and the caller's port
// comes back afterwards. A window without a record validates itself, so that
// paint messages stop.
void XPaintThroughPort(HWND window, WindowPtr record, const std::function<void()>& draw);

class CWinQDMDIChildBase : public CMDIChildWnd {
  DECLARE_DYNCREATE(CWinQDMDIChildBase)
 public:
  CWinQDMDIChildBase() = default;

  CWinQDPort& GetQDPort() { return m_qdPort; }
  WindowPtr GetWindowRecord() const { return m_qdPort.GetWindowRecord(); }

  // Draws the window's content into the current port; does nothing here.
  virtual void DrawPort() {}

  int OnCreate(LPCREATESTRUCT createStruct);
  void OnPaint();
  void OnDestroy();

 protected:
  CWinQDPort m_qdPort;
  DECLARE_MESSAGE_MAP()
};
