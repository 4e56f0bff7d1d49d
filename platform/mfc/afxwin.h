// The window part of the framework class library stand-in (Windows build):
// command targets with message maps, command routing and command-UI updates,
// windows with the handle map and subclassing, frame, MDI and dialog windows,
// menus, the thread and application objects with their message loop, and the
// extension-library chain through which resources and classes are found.
//
// The semantics are the framework's, as callers rely on them:
// - A message map is a table of entries searched from the most derived class
//   to its bases; the first entry that matches wins. Commands (WM_COMMAND with
//   CN_COMMAND) and command-UI updates (CN_UPDATE_COMMAND_UI) are routed by
//   OnCmdMsg: a frame asks its active view, then itself, then the application;
//   an MDI frame asks its active child frame first.
// - Before a menu or accelerator command is dispatched its update handler is
//   asked; a command that the handler disabled is dropped.
// - Every window made through the classes is attached to its object from its
//   very first message (a creation hook) and subclassed with one window
//   procedure that dispatches through the object's message map.
// - Objects made on the fly for foreign handles (FromHandle) are temporary and
//   are deleted when the message loop goes idle.
// Everything runs on one user-interface thread.
#pragma once
#include "afx.h"
#include "afxcoll.h"

#include <commctrl.h>

#include <cstring>
#include <utility>

#include "afxgeom_.h"

class CCmdUI;
class CWnd;
class CMenu;
class CFrameWnd;
class CMDIFrameWnd;
class CMDIChildWnd;
class CWinThread;
class CWinApp;
struct CCreateContext;

// ---------------------------------------------------------------------------
// Command and message codes.

#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define WM_REFLECT_BASE 0xBC00
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364

#define ID_APP_EXIT 0xE141
#define ID_CONTEXT_HELP 0xE145
#define ID_DEFAULT_HELP 0xE147
#define WM_COMMANDHELP 0x0365
#define WM_HELPHITTEST 0x0366
#define AFX_IDM_FIRST_MDICHILD 0xFF00
#define AFX_IDW_PANE_FIRST 0xE900
#define FWS_ADDTOTITLE 0x00008000L
#define IS_COMMAND_ID(nID) ((nID) & 0x8000)

// Handler data of WM_NOTIFY and reflected notifications.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// ---------------------------------------------------------------------------
// Message maps. Handlers are stored as members of CCmdTarget with no
// arguments and called back with the real signature that the entry's
// signature code names; the macros in afxmsg_.h check the signature when the
// map is compiled.

class CCmdTarget;
typedef void (CCmdTarget::*AFX_PMSG)();

enum AfxSig : UINT_PTR {
  AfxSig_end = 0,
  AfxSig_vv,        // void ()
  AfxSig_bv,        // BOOL ()
  AfxSig_vw,        // void (UINT)                 command ranges
  AfxSig_bw,        // BOOL (UINT)                 extended command handlers
  AfxSig_cmdui,     // void (CCmdUI*)              command-UI updates, also ranges
  AfxSig_vNMHDRpl,  // void (NMHDR*, LRESULT*)     notifications
  AfxSig_bNMHDRpl,  // BOOL (NMHDR*, LRESULT*)     notifications that may pass on
  AfxSig_vwNMHDRpl, // void (UINT, NMHDR*, LRESULT*) notification ranges
  AfxSig_lwl,       // LRESULT (WPARAM, LPARAM)    user and registered messages
  AfxSig_is,        // int (LPCREATESTRUCT)        WM_CREATE
  AfxSig_vwii,      // void (UINT, int, int)       WM_SIZE
  AfxSig_vMwb,      // void (CMenu*, UINT, BOOL)   WM_INITMENUPOPUP
  AfxSig_vUp,       // void (UINT_PTR)             WM_TIMER
};

// Handlers are kept as one member-pointer type and turned back into their
// real type before the call (all have the same size and representation).
template <class Member>
inline AFX_PMSG AfxPmsgFrom(Member pfn) {
  static_assert(sizeof(Member) == sizeof(AFX_PMSG), "handler must be a member function");
  AFX_PMSG result;
  std::memcpy(&result, &pfn, sizeof result);
  return result;
}
template <class Member>
inline Member AfxPmsgTo(AFX_PMSG pfn) {
  static_assert(sizeof(Member) == sizeof(AFX_PMSG), "handler must be a member function");
  Member result;
  std::memcpy(&result, &pfn, sizeof result);
  return result;
}

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;   // window message, or 0xC000 for a registered message
  UINT nCode;      // control or notification code
  UINT nID;        // first command or control id (0 for window messages)
  UINT nLastID;    // last id of a range (equal to nID otherwise)
  UINT_PTR nSig;   // signature code, or the address of a registered message number
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                        \
 protected:                                          \
  static const AFX_MSGMAP* GetThisMessageMap();      \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                    \
    typedef theClass ThisClass;                                                        \
    typedef baseClass TheBaseClass;                                                    \
    static_assert(sizeof(ThisClass) > 0, "complete class");                            \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                  \
  {0, 0, 0, 0, AfxSig_end, nullptr}};                                      \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                      \
  }

// ---------------------------------------------------------------------------
// Command targets.

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  AFX_PMSG pmf;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;

  // Marks the object as reachable by automation clients.
  void EnableAutomation() { m_bAutomationEnabled = TRUE; }
  BOOL IsAutomationEnabled() const { return m_bAutomationEnabled; }

  // Routes a command, command-UI update or notification through this
  // target's message map. nCode carries the message in its high word for
  // notifications (0 = WM_COMMAND). With pHandlerInfo only reports the handler.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

 private:
  BOOL m_bAutomationEnabled = FALSE;
};

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);

// ---------------------------------------------------------------------------
// Command-UI updates: one object walks the items of a menu (or stands for one
// control) and each update handler enables, checks or renames its item.

class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  UINT m_nIndex = 0;          // menu item position
  CMenu* m_pMenu = nullptr;   // null unless a menu item
  CMenu* m_pSubMenu = nullptr;  // the item's pop-up, null for a plain item
  UINT m_nIndexMax = 0;
  CMenu* m_pParentMenu = nullptr;
  CWnd* m_pOther = nullptr;   // a control or bar standing for the command
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks pTarget's handlers; when none changed the enabling and
  // bDisableIfNoHndler is set, the item is enabled exactly when some target
  // handles the command.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// ---------------------------------------------------------------------------
// Menus.

class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)
 public:
  CMenu() = default;
  ~CMenu() override;

  HMENU m_hMenu = nullptr;

  static CMenu* FromHandle(HMENU hMenu);  // permanent object, or a temporary one
  static CMenu* FromHandlePermanent(HMENU hMenu);
  BOOL Attach(HMENU hMenu);
  HMENU Detach();
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(UINT nIDResource);
  BOOL LoadMenu(LPCTSTR lpszResourceName);
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  CMenu* GetSubMenu(int nPos) const;
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

  // Owner-drawn items.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
};

// ---------------------------------------------------------------------------
// Windows.

class CDataExchange;

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd() = default;
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The handle map.
  static CWnd* FromHandle(HWND hWnd);           // permanent, or a temporary object
  static CWnd* FromHandlePermanent(HWND hWnd);  // null when no object owns it
  // The owner a modal window takes: the given parent's top-level window, or
  // without one the main window's last active pop-up, so a dialog opened from
  // a dialog belongs to it and gives the activation back to it on closing.
  static HWND GetSafeOwner_(HWND hParent);
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // Creation and destruction.
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void PreSubclassWindow() {}
  virtual void PostNcDestroy() {}

  // Messages.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default();  // the default handling of the message being handled
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A control's chance to handle the notification it sent its parent.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);

  // Attributes and geometry.
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* GetTopLevelParent() const;
  CFrameWnd* GetParentFrame() const;
  void SetWindowText(LPCTSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
  }
  void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
  void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
  BOOL SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu != nullptr ? pMenu->m_hMenu : nullptr); }
  void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
  CMenu* GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse) { return ::SetTimer(m_hWnd, nIDEvent, nElapse, nullptr); }
  BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

  // Dialog data exchange.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX) {}

  // Standard handlers, reached through the message maps.
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy() { Default(); }
  void OnPaint() { Default(); }
  void OnClose() { Default(); }
  void OnSize(UINT nType, int cx, int cy) { Default(); }
  void OnTimer(UINT_PTR nIDEvent) { Default(); }
  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) { Default(); }
  virtual void OnNcDestroy();

  WNDPROC m_pfnSuper = nullptr;  // the procedure replaced by subclassing

 protected:
  DECLARE_MESSAGE_MAP()
  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
};

#include "afxgdi_.h"
#include "afxctl_.h"

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
void AfxHookWindowCreate(CWnd* pWnd);
BOOL AfxUnhookWindowCreate();
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
// Deletes the temporary window and menu objects made by FromHandle.
void AfxDeleteTemporaryObjects();

// ---------------------------------------------------------------------------
// Frames.

struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;  // class of the view to make in the frame
  CWnd* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CControlBar;
class CDockState;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  static const RECT rectDefault;
  CFrameWnd() = default;

  HMENU m_hMenuDefault = nullptr;
  HACCEL m_hAccelTable = nullptr;
  UINT m_nIDHelp = 0;
  BOOL m_bAutoMenuEnable = TRUE;  // menu items without handlers are disabled
  CString m_strTitle;

  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // Title (sub-string 0 of string nIDResource), menu and accelerators from the
  // resources named nIDResource.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

  // Context help (ID_CONTEXT_HELP, on a top-level frame): the help cursor
  // until the next press. The window under a left press, then each of its
  // parents, is asked for a help context (WM_HELPHITTEST with the point in
  // its client coordinates); the first non-zero answer goes to the frame as
  // WM_COMMANDHELP and, when the frame leaves it (answers 0), to the help
  // program (WinHelp, HELP_CONTEXT). No answer gives the default help
  // command. A press on the menu bar or a system menu, Alt, F10 and the menu
  // letters open the menu with the mode kept: the command chosen there is
  // not run, its help context (0x10000 + its number) goes the same way; a
  // system command chosen ends the mode. Escape, the right button, other
  // Alt keys, a press on the frame's caption, borders or buttons, or on a
  // window of another thread end the mode without help. OnHelpModeChanged
  // is told when the mode begins and ends.
  BOOL m_bHelpMode = FALSE;
  void OnContextHelp();
  virtual void OnHelpModeChanged(BOOL bOn) {}

  CWnd* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CWnd* pViewNew) { m_pViewActive = pViewNew; }
  virtual CFrameWnd* GetActiveFrame() { return this; }
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  // The prompt of a command: sub-string 1 of its string, else the whole string.
  virtual void GetMessageString(UINT nID, CString& rMessage) const;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override { delete this; }  // frames delete themselves

  // Control bars (afxext.h): the frame's bars in the order they joined it,
  // dock bars on its sides and floating bars in small frames of their own.
  void EnableDocking(DWORD dwDockStyle);
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  // Floats the bar so that its window's top-left corner is at the point.
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000L);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CControlBar* GetControlBar(UINT nID);
  void GetDockState(CDockState& state) const;
  void SetDockState(const CDockState& state);
  void AddControlBar(CControlBar* pBar) { m_listControlBars.Add(pBar); }
  void RemoveControlBar(CControlBar* pBar);
  // Places the bars along the client area's sides; the rest is returned.
  CRect RepositionControlBars();
  CPtrArray m_listControlBars;

  int OnCreate(LPCREATESTRUCT lpcs);
  int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  void OnClose();
  void OnSize(UINT nType, int cx, int cy);
  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  CWnd* m_pViewActive = nullptr;
  DECLARE_MESSAGE_MAP()
};

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  HWND m_hWndMDIClient = nullptr;

  virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  void MDIActivate(CWnd* pWndActivate) { ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pWndActivate->m_hWnd, 0); }
  CFrameWnd* GetActiveFrame() override;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
              CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void MDIDestroy();

  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT lpcs);  // the context comes inside the MDI creation data

 protected:
  DECLARE_MESSAGE_MAP()
};

// A small floating frame with a tool-window caption.
class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)
 public:
  BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd = nullptr, UINT nID = 0);
};

// ---------------------------------------------------------------------------
// Dialogs and data exchange.

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
      : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
  CWnd* m_pDlgWnd;
  HWND PrepareCtrl(int nIDC);      // the control; remembered for Fail
  HWND PrepareEditCtrl(int nIDC);
  [[noreturn]] void Fail();        // focuses the last control and throws CUserException
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

  BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
  virtual INT_PTR DoModal();
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);  // modeless
  BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
  void EndDialog(int nResult);
  void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
  DWORD GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  LPCTSTR m_lpszTemplateName = nullptr;
  LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;
  UINT m_nIDHelp = 0;

 protected:
  BOOL m_bModal = FALSE;
  DECLARE_MESSAGE_MAP()
};

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Threads and the application.

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread();
  ~CWinThread() override;

  CWnd* m_pMainWnd = nullptr;
  MSG m_msgCur{};  // the message being handled by the loop

  virtual BOOL InitInstance() { return FALSE; }
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL PumpMessage();  // FALSE on WM_QUIT
  virtual BOOL OnIdle(LONG lCount);  // TRUE while more idle work is wanted
  virtual BOOL IsIdleMessage(MSG* pMsg);
  virtual int ExitInstance();
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }

 private:
  MSG m_msgLastMouseMove{};
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  HINSTANCE m_hInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszHelpFilePath = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszProfileName = nullptr;

  virtual BOOL InitApplication() { return TRUE; }
  BOOL OnIdle(LONG lCount) override;
  int ExitInstance() override;
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  void OnAppExit();  // closes the main window

  // Registry switch: profile calls go to HKEY_CURRENT_USER\Software\<key>\<app>.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  // True when the command line holds "/Embedding" ("/Automation"), also
  // written with "-" and in any case; the option is taken out of the command
  // line and the user is no longer in control of the application.
  BOOL RunEmbedded();
  BOOL RunAutomated();

 protected:
  CString m_strRegistryKey;
  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

// ---------------------------------------------------------------------------
// Extension libraries: each joins the chain that resources and run-time
// classes are looked for in, after the application's own module.

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
  CRuntimeClass* pFirstSharedClass = nullptr;  // classes the library shares by name
};

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

class CDynLinkLibrary : public CCmdTarget {
  DECLARE_DYNAMIC(CDynLinkLibrary)
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule;
  HMODULE m_hResource;
  CRuntimeClass* m_classList;
  BOOL m_bSystem;
  CDynLinkLibrary* m_pNextDLL = nullptr;
};

// The module whose resources hold the named resource: the application's, else
// the first extension library that has it, else the application's.
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

#include "afxmsg_.h"
