// Document child frames and the floating palette frame.
#include "xchildframe.h"

#include "xapp.h"
#include "xmdiframe.h"

// Gives MDI child frames and mini frames the same behaviour: LoadFrame wraps the default menu,
// prompts are looked up by the id from XPromptID, menu-item messages are offered to
// XHandleMenuItemMessage first, and PostNcDestroy releases the wrapper. The two families have
// different MFC bases, so the overrides exist twice and a change to one normally belongs in the
// other too.
IMPLEMENT_DYNCREATE(CWinMDIChildWnd, CWinQDMDIChildBase)
IMPLEMENT_DYNCREATE(XMDIWindow, CWinMDIChildWnd)
IMPLEMENT_DYNCREATE(CWinMiniFrameWnd, CMiniFrameWnd)
IMPLEMENT_DYNCREATE(XFloatWindow, CWinMiniFrameWnd)

namespace {

// Each info must be defined above its XRTClassInit: objects in one file are initialised in order,
// and the constructor writes fNext into the info.
XRTClassInfo gXMDIWindowClass{RUNTIME_CLASS(XMDIWindow), nullptr};
XRTClassInit gXMDIWindowClassInit(gXMDIWindowClass);
XRTClassInfo gXFloatWindowClass{RUNTIME_CLASS(XFloatWindow), nullptr};
XRTClassInit gXFloatWindowClassInit(gXFloatWindowClass);

constexpr UINT kNewWindowCommand = 57648;

// Needs m_hMenuDefault, which the base LoadFrame fills, so callers run it second. A frame without
// a menu succeeds; if wrapping fails, LoadFrame returns FALSE although the window already exists.
BOOL WrapDefaultMenu(CFrameWnd* frame) {
  if (frame->m_hMenuDefault == nullptr) return TRUE;
  return CWinMenuBar::Create(frame->m_hMenuDefault, frame->m_hAccelTable) != nullptr;
}

}  // namespace

BOOL CWinMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  return CWinQDMDIChildBase::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext) && WrapDefaultMenu(this);
}

void CWinMDIChildWnd::GetMessageString(UINT nID, CString& rMessage) const {
  CWinQDMDIChildBase::GetMessageString(XPromptID(nID), rMessage);
}

LRESULT CWinMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A message handled here never reaches the base class.
  if (XHandleMenuItemMessage(message, wParam, lParam, &result)) return result;
  return CWinQDMDIChildBase::WindowProc(message, wParam, lParam);
}

void CWinMDIChildWnd::PostNcDestroy() {
  // Must come before the base call, because an MFC frame deletes itself in PostNcDestroy and its
  // members are gone afterwards.
  CWinMenu::DestroyFromHandle(m_hMenuDefault);
  m_hAccelTable = nullptr;
  CWinQDMDIChildBase::PostNcDestroy();
}

BEGIN_MESSAGE_MAP(XMDIWindow, CWinMDIChildWnd)
  ON_UPDATE_COMMAND_UI(kNewWindowCommand, OnUpdateNewWindow)
END_MESSAGE_MAP()

void XMDIWindow::OnUpdateNewWindow(CCmdUI* pCmdUI) {
  // With the base ActiveViewHasDocument, which returns FALSE, the command stays disabled until a
  // derived class overrides it.
  pCmdUI->Enable(GetActiveView() != nullptr && ActiveViewHasDocument());
}

BEGIN_MESSAGE_MAP(CWinMiniFrameWnd, CMiniFrameWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CWinMiniFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  return CMiniFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext) && WrapDefaultMenu(this);
}

void CWinMiniFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  CMiniFrameWnd::GetMessageString(XPromptID(nID), rMessage);
}

LRESULT CWinMiniFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (XHandleMenuItemMessage(message, wParam, lParam, &result)) return result;
  return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}

void CWinMiniFrameWnd::PostNcDestroy() {
  CWinMenu::DestroyFromHandle(m_hMenuDefault);
  m_hAccelTable = nullptr;
  CMiniFrameWnd::PostNcDestroy();
}

void CWinMiniFrameWnd::OnPaint() {
  CPaintDC dc(this);
  RECT rect;
  GetClientRect(&rect);
  // The colour is read at each paint, so a changed system colour shows at the next one.
  dc.FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}
