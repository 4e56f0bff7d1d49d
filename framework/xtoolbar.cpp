// The application's toolbars: creation with the toolbar's styles, the saved
// visible state, the in-this-mode flag and right clicks handed to the main
// frame.
#include "xtoolbar.h"

#include <windowsx.h>

#include "xapp.h"
#include "xmdiframe.h"

IMPLEMENT_DYNCREATE(XToolBar, CWXToolBar)

namespace {

XRTClassInfo gXToolBarClass{RUNTIME_CLASS(XToolBar), nullptr};
XRTClassInit gXToolBarClassInit(gXToolBarClass);

// Flat, transparent, wrapping toolbar control.
constexpr DWORD kToolBarControlStyle = 0x8A18;
// Child, gripper, aligned top, borders on all sides, 3-D borders, fly-by
// prompts, hidden while in place, dynamic size.
constexpr DWORD kToolBarBarStyle = 0x40402FAC;
constexpr DWORD kToolTipsStyle = 0x10;

}  // namespace

BEGIN_MESSAGE_MAP(XToolBar, CWXToolBar)
  ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
END_MESSAGE_MAP()

BOOL XToolBar::Init(CFrameWnd* parent, uint16_t resourceID, int savedVisibleState, const unsigned char* title,
                    UINT controlID, DWORD dockingSides, BOOL tooltips) {
  DWORD barStyle = kToolBarBarStyle | (tooltips ? kToolTipsStyle : 0);
  if (!CreateEx(parent, kToolBarControlStyle, barStyle, CRect(0, 1, 1, 1), controlID)) return FALSE;
  if (!LoadToolBar(resourceID)) return FALSE;
  if (title != nullptr && title[0] != 0)
    SetWindowText(CString(reinterpret_cast<const char*>(title + 1), title[0]));
  EnableDocking(dockingSides);
  SendMessage(TB_AUTOSIZE);
  m_nSavedVisibleState = savedVisibleState;
  return TRUE;
}

void XToolBar::Show(BOOL show, BOOL delay) {
  CFrameWnd* frame = GetDockingFrame();
  if (frame != nullptr) frame->ShowControlBar(this, show, delay);
}

void XToolBar::Refresh() {
  if (!IsWindowVisible()) return;
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr || !main->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return;
  CFrameWnd* frame = static_cast<CFrameWnd*>(main);
  frame->ShowControlBar(this, FALSE, FALSE);
  frame->ShowControlBar(this, TRUE, !IsFloating());
}

LRESULT XToolBar::OnContextMenu(WPARAM, LPARAM lParam) {
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && main->IsKindOf(RUNTIME_CLASS(XMDIFrameWnd))) {
    XNPoint point{static_cast<int16_t>(GET_Y_LPARAM(lParam)), static_cast<int16_t>(GET_X_LPARAM(lParam))};
    static_cast<XMDIFrameWnd*>(main)->OnToolBarContextMenu(point);
  }
  return 0;
}
