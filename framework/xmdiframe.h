// The main frame of the application: a multiple-document frame whose menu is
// the library's owner-drawn menu bar.
//
// Interface for the application shell (which derives its main frame from
// XMDIFrameWnd):
// - LoadFrame (resource id, style, parent, context): loads title, menu and
//   accelerators of the id, wraps the menu in a menu-bar object
//   (CWinMenuBar::Create, an XMenuBar) and makes the submenu holding the
//   arrange-icons command (57649) the window menu. False when either fails;
//   a resource without a menu loads with no menu-bar object.
// - SetMenuBar (bar or null): installs a bar with its window menu; the bar's
//   menu and accelerator table become the frame's defaults (null removes the
//   menu).
// - Keys: the framework's translation first, then the accelerators of the
//   menu bar and of every submenu below it (PreTranslateMessage).
// - Owner-drawn menus are measured and drawn through their menu objects;
//   mnemonic keys of owner-drawn items are answered from the kept texts.
// - Status prompts: commands 0x8000-0xBFFF are indexed; their prompt is the
//   base id's (low eight bits cleared), shown in the status bar, if any.
//   SetStatusLineLock (true) keeps the bar's text while a pop-up is open
//   (its items' prompts do not reach it); ClearStatusLine empties it.
// - Toolbars (Part of the toolbar layout): OnToolBarDropDown (button
//   rectangle in screen coordinates as top, left, bottom, right; command)
//   for drop-down buttons of the standard toolbar id 59392;
//   OnToolBarContextMenu (screen point, vertical then horizontal) for right
//   clicks on XToolBar; SaveToolBarState and LoadToolBarState (profile name
//   as a length-prefixed text, for example "Toolbars\") keep the bars'
//   arrangement under the application's registry root.
// - After the window is gone, the menu-bar object and its menus go.
#pragma once
#include <wfc.h>

#include "xgraphics_types.h"
#include "xwinmenu.h"

class CWinMDIFrameWnd : public CWXMDIFrameWnd {
  DECLARE_DYNCREATE(CWinMDIFrameWnd)
 public:
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  BOOL SetMenuBar(CWinMenuBar* bar);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void GetMessageString(UINT nID, CString& rMessage) const override;
  void SetStatusLineLock(bool locked) { m_bStatusLineLocked = locked; }
  bool StatusLineLocked() const { return m_bStatusLineLocked; }
  void ClearStatusLine() { ShowCommandPrompt(0); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  // Shows the prompt of the selected command in the status bar; an
  // application may route it through its own status texts.
  virtual void ShowCommandPrompt(UINT nID);

  BOOL m_bSavedDrawCoolButtons = 1;
  bool m_bStatusLineLocked = false;
};

// The prompt id of a command: indexed commands (0x8000-0xBFFF) share their
// base id's prompt.
inline UINT XPromptID(UINT nID) { return (nID & 0xC000) == 0x8000 ? (nID & ~0xFFu) : nID; }

// The menu-bar object of the current thread's main window, or null.
CWinMenuBar* CWinGetMainMenuBar();

// Measuring, drawing and mnemonic keys of owner-drawn menu items for any
// window that owns menus; true when the message was a menu's.
BOOL XHandleMenuItemMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

class XMDIFrameWnd : public CWinMDIFrameWnd {
  DECLARE_DYNCREATE(XMDIFrameWnd)
 public:
  virtual void OnToolBarDropDown(const XRect& buttonRect, UINT cmd) {}
  virtual void OnToolBarContextMenu(const XNPoint& point) {}
  virtual void LoadToolBarState(const unsigned char* profileName);
  virtual void SaveToolBarState(const unsigned char* profileName);
  virtual void ChangeFont(const unsigned char* fontName) {}

 protected:
  void OnToolBarDropDownMsg(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};
