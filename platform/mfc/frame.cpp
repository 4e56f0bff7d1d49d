// Frame windows: creation from resources (title, menu, accelerators), the
// view pane, command routing (active view, frame, application), menu
// enabling when a pop-up opens, and the MDI frame, MDI child and mini frame.
#include "afxwin.h"
#include "afxpriv.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

const RECT CFrameWnd::rectDefault = {static_cast<LONG>(CW_USEDEFAULT), static_cast<LONG>(CW_USEDEFAULT), 0, 0};

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) {
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                                       ::LoadIcon(nullptr, IDI_APPLICATION));
  }
  return cs.lpszClass != nullptr;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  HMENU hMenu = nullptr;
  if (lpszMenuName != nullptr) {
    hMenu = ::LoadMenuA(AfxFindResourceHandle(lpszMenuName, RT_MENU), lpszMenuName);
    if (hMenu == nullptr) {
      PostNcDestroy();
      return FALSE;
    }
  }
  m_strTitle = lpszWindowName;
  // The frame's own flags are not window styles.
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle & ~FWS_ADDTOTITLE, rect.left, rect.top,
                rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu,
                pContext)) {
    if (hMenu != nullptr) ::DestroyMenu(hMenu);
    return FALSE;
  }
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString strFullString;
  if (strFullString.LoadString(nIDResource)) AfxExtractSubString(m_strTitle, strFullString, 0);
  LPCTSTR lpszMenuName = MAKEINTRESOURCEA(nIDResource);
  if (::FindResourceA(AfxFindResourceHandle(lpszMenuName, RT_MENU), lpszMenuName, RT_MENU) == nullptr)
    lpszMenuName = nullptr;
  CString title = m_strTitle;
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, lpszMenuName, 0, pContext)) return FALSE;
  m_hMenuDefault = ::GetMenu(m_hWnd);
  LPCTSTR lpszAccel = MAKEINTRESOURCEA(nIDResource);
  m_hAccelTable = ::LoadAcceleratorsA(AfxFindResourceHandle(lpszAccel, RT_ACCELERATOR), lpszAccel);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  return OnCreateHelper(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams));
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  if (!OnCreateClient(lpcs, pContext)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext != nullptr && pContext->m_pNewViewClass != nullptr) {
    CWnd* pView = CreateView(pContext, AFX_IDW_PANE_FIRST);
    if (pView == nullptr) return FALSE;
    SetActiveView(pView);
  }
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CObject* pObject = pContext->m_pNewViewClass->CreateObject();
  if (pObject == nullptr) return nullptr;
  if (!pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
    delete pObject;
    return nullptr;
  }
  CWnd* pView = static_cast<CWnd*>(pObject);
  RECT rect = {0, 0, 0, 0};
  if (!pView->Create(nullptr, nullptr, WS_VISIBLE | WS_CHILD, rect, this, nID, pContext)) {
    delete pView;
    return nullptr;
  }
  return pView;
}

void CFrameWnd::RecalcLayout(BOOL) {
  CRect rect = RepositionControlBars();
  HWND hWndPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
  if (hWndPane == nullptr) return;
  ::MoveWindow(hWndPane, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void CFrameWnd::OnSize(UINT nType, int, int) {
  // The default handling first: an MDI child's is where the client keeps
  // track of a maximised child, its buttons in the frame's menu bar and the
  // frame's title.
  Default();
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

// Destroying the main frame ends the message loop (CWnd::OnNcDestroy).
void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  CString strFullString;
  if (strFullString.LoadString(nID)) {
    if (!AfxExtractSubString(rMessage, strFullString, 1) || rMessage.IsEmpty()) rMessage = strFullString;
  } else {
    rMessage.Empty();
  }
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CWnd* pView = GetActiveView();
  if (pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* pApp = AfxGetApp();
  if (pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Context help left by everyone else is the top-level frame's own.
  if (nID == ID_CONTEXT_HELP && nCode == CN_COMMAND && (GetStyle() & WS_CHILD) == 0) {
    OnContextHelp();
    return TRUE;
  }
  return FALSE;
}

namespace {

// What a press in context-help mode asks for: nothing, a place's help, the
// default help, or a menu to open (the mode goes on while it is tracked).
enum class HelpPress { kNone, kContext, kDefault, kMenu };

// The framework's offset of a menu command's help context.
constexpr DWORD_PTR kCommandHelpBase = 0x10000;

bool EndsHelpWithoutHelp(LRESULT hit) {
  // Caption, size box, minimise and maximise buttons, borders.
  return hit == HTCAPTION || hit == HTSIZE || (hit >= HTMINBUTTON && hit <= HTBOTTOMRIGHT) || hit == HTCLOSE;
}

HelpPress HelpContextAt(HWND frame, POINT screen, DWORD_PTR* context, HWND* menuOwner, LRESULT* menuArea) {
  HWND hit = ::WindowFromPoint(screen);
  if (hit == nullptr || ::GetWindowThreadProcessId(hit, nullptr) != ::GetCurrentThreadId()) return HelpPress::kNone;
  for (HWND window = hit; window != nullptr; window = ::GetParent(window)) {
    LRESULT area = ::SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (area != HTCLIENT) {
      if (area == HTMENU || area == HTSYSMENU) {
        // The menu bar and the system menu open as usual: a command chosen
        // there gets its help instead of running.
        *menuOwner = window;
        *menuArea = area;
        return HelpPress::kMenu;
      }
      if ((::GetWindowLongA(window, GWL_STYLE) & WS_CHILD) == 0 && EndsHelpWithoutHelp(area))
        return HelpPress::kNone;
    } else {
      POINT client = screen;
      ::ScreenToClient(window, &client);
      LRESULT answer = ::SendMessageA(window, WM_HELPHITTEST, 0, MAKELPARAM(client.x, client.y));
      if (answer != 0) {
        *context = static_cast<DWORD_PTR>(answer);
        return HelpPress::kContext;
      }
    }
    if (window == frame) break;
  }
  return HelpPress::kDefault;
}

}  // namespace

void CFrameWnd::OnContextHelp() {
  if (m_bHelpMode) return;
  m_bHelpMode = TRUE;
  OnHelpModeChanged(TRUE);
  HCURSOR helpCursor = ::LoadCursor(nullptr, IDC_HELP);
  ::SetCapture(m_hWnd);
  ::SetCursor(helpCursor);
  HelpPress press = HelpPress::kNone;
  DWORD_PTR context = 0;
  // Menus run their own modal loops inside the messages that open them; the
  // mode takes the mouse back when they return.
  auto afterMenu = [&]() {
    if (::IsWindow(m_hWnd) && ::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
    ::SetCursor(helpCursor);
  };
  for (bool done = false; !done;) {
    if (::GetCapture() != m_hWnd) break;  // someone else took the mouse
    MSG msg;
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_LBUTTONDOWN:
      case WM_NCLBUTTONDOWN: {
        HWND owner = nullptr;
        LRESULT area = HTNOWHERE;
        press = HelpContextAt(m_hWnd, msg.pt, &context, &owner, &area);
        if (press != HelpPress::kMenu) {
          done = true;
          break;
        }
        press = HelpPress::kNone;
        ::ReleaseCapture();
        ::SendMessageA(owner, WM_NCLBUTTONDOWN, static_cast<WPARAM>(area), MAKELPARAM(msg.pt.x, msg.pt.y));
        afterMenu();
        break;
      }
      case WM_COMMAND:
        // A command chosen from a menu (not a control's notification nor an
        // accelerator): its help, and it does not run.
        if (msg.hwnd == m_hWnd && HIWORD(msg.wParam) == 0 && msg.lParam == 0) {
          press = HelpPress::kContext;
          context = kCommandHelpBase + LOWORD(msg.wParam);
          done = true;
        } else {
          ::DispatchMessageA(&msg);
        }
        break;
      case WM_SYSCOMMAND:
        done = true;  // a choice from a system menu: neither run nor explained
        break;
      case WM_SYSKEYDOWN:
        // Alt, F10 and the menu letters open the menu bar, whose loop keeps
        // the mode; other Alt keys (Alt+F4 and the like) end it unused.
        if (msg.wParam == VK_MENU || msg.wParam == VK_F10 || (msg.wParam >= '0' && msg.wParam <= 'Z') ||
            msg.wParam == VK_SPACE || msg.wParam == VK_SUBTRACT || msg.wParam == VK_OEM_MINUS) {
          ::TranslateMessage(&msg);
          ::DispatchMessageA(&msg);
          afterMenu();
        } else {
          done = true;
        }
        break;
      case WM_SYSKEYUP:
      case WM_SYSCHAR:
        ::DispatchMessageA(&msg);
        afterMenu();
        break;
      case WM_RBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
        done = true;
        break;
      case WM_KEYDOWN:
        done = msg.wParam == VK_ESCAPE;
        break;
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
      case WM_SETCURSOR:
        ::SetCursor(helpCursor);
        break;
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONUP:
      case WM_KEYUP:
      case WM_CHAR:
        break;  // the mode's own presses and keys go nowhere
      default:
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
        break;
    }
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_bHelpMode = FALSE;
  OnHelpModeChanged(FALSE);
  if (press == HelpPress::kDefault) {
    SendMessage(WM_COMMAND, ID_DEFAULT_HELP);
  } else if (press == HelpPress::kContext && !SendMessage(WM_COMMANDHELP, 0, static_cast<LPARAM>(context))) {
    if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(context, HELP_CONTEXT);
  }
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != nullptr &&
      ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
    return TRUE;
  return CWnd::PreTranslateMessage(pMsg);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu) return;  // the system menu is the system's
  CCmdUI state;
  state.m_pMenu = pMenu;
  state.m_nIndexMax = pMenu->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // separator
    if (state.m_nID == static_cast<UINT>(-1)) {
      // A pop-up: enabled by the first command inside it.
      state.m_pSubMenu = pMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
      if (state.m_pSubMenu == nullptr) continue;
      state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
      if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
      state.DoUpdate(this, FALSE);
    } else {
      // Commands without a handler are disabled, system commands are not.
      state.m_pSubMenu = nullptr;
      state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
    // The handler may have added or removed items.
    UINT nCount = pMenu->GetMenuItemCount();
    if (nCount < state.m_nIndexMax) {
      state.m_nIndex -= state.m_nIndexMax - nCount;
      while (state.m_nIndex < nCount && pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
        state.m_nIndex++;
    }
    state.m_nIndexMax = nCount;
  }
}

// ---------------------------------------------------------------------------
// MDI frame.

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
  CMenu* pMenu = nullptr;
  if (HMENU hMenu = ::GetMenu(m_hWnd); hMenu != nullptr) {
    // The window list goes into the pop-up before the last one (before Help).
    CMenu* pBar = CMenu::FromHandle(hMenu);
    int nMenus = static_cast<int>(pBar->GetMenuItemCount());
    if (nMenus >= 2) pMenu = pBar->GetSubMenu(nMenus - 2);
  }
  return CreateClient(lpcs, pMenu);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu) {
  CLIENTCREATESTRUCT ccs;
  ccs.hWindowMenu = pWindowMenu != nullptr ? pWindowMenu->m_hMenu : nullptr;
  ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
  RECT rect;
  GetClientRect(&rect);
  m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0,
                                      rect.right, rect.bottom, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                      AfxGetInstanceHandle(), &ccs);
  return m_hWndMDIClient != nullptr;
}

void CMDIFrameWnd::RecalcLayout(BOOL) {
  CRect rect = RepositionControlBars();
  if (m_hWndMDIClient == nullptr) return;
  RECT before{};
  ::GetWindowRect(m_hWndMDIClient, &before);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&before), 2);
  ::MoveWindow(m_hWndMDIClient, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
  // A bar hidden and shown again moves the client up and back within one
  // command; the bits copied with the moves would stay as a band under the
  // bars, so a moved client is drawn anew with its windows.
  if (before.top != rect.top || before.left != rect.left)
    ::RedrawWindow(m_hWndMDIClient, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  if (m_hWndMDIClient == nullptr) return nullptr;
  BOOL bMaximized = FALSE;
  HWND hWnd = reinterpret_cast<HWND>(
      ::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMaximized)));
  if (pbMaximized != nullptr) *pbMaximized = bMaximized;
  CWnd* pWnd = FromHandlePermanent(hWnd);
  return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? static_cast<CMDIChildWnd*>(pWnd)
                                                                         : nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* pActiveChild = MDIGetActive();
  if (pActiveChild != nullptr) return pActiveChild;
  return this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CMDIChildWnd* pActiveChild = MDIGetActive();
  if (pActiveChild != nullptr && pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The active child sees the command first.
  CMDIChildWnd* pActiveChild = MDIGetActive();
  if (pActiveChild != nullptr &&
      AfxCallWndProc(pActiveChild, pActiveChild->m_hWnd, WM_COMMAND, wParam, lParam) != 0)
    return TRUE;
  if (CFrameWnd::OnCommand(wParam, lParam)) return TRUE;
  // Window-list items and system commands belong to the MDI client.
  UINT nID = LOWORD(wParam);
  // The window menu's arrangements (cascade, tile across, tile side by
  // side, arrange icons), left to the MDI client when nothing took them.
  if (reinterpret_cast<HWND>(lParam) == nullptr && m_hWndMDIClient != nullptr) {
    switch (nID) {
      case 57650: ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); return TRUE;
      case 57651: ::SendMessageA(m_hWndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0); return TRUE;
      case 57652: ::SendMessageA(m_hWndMDIClient, WM_MDITILE, MDITILE_VERTICAL, 0); return TRUE;
      case 57649: ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); return TRUE;
      default: break;
    }
  }
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  if (hWndCtrl == nullptr && ((nID & 0xF000) == 0xF000 || nID >= AFX_IDM_FIRST_MDICHILD)) {
    DefWindowProc(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return FALSE;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != nullptr && pActiveChild->m_hAccelTable != nullptr &&
        ::TranslateAcceleratorA(m_hWnd, pActiveChild->m_hAccelTable, pMsg))
      return TRUE;
    if (pActiveChild != nullptr && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg)) return TRUE;
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// MDI child.

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs) {
  const MDICREATESTRUCTA* lpmcs = static_cast<const MDICREATESTRUCTA*>(lpcs->lpCreateParams);
  return OnCreateHelper(lpcs, reinterpret_cast<CCreateContext*>(lpmcs->lParam));
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (pParentWnd == nullptr) {
    CWinApp* pApp = AfxGetApp();
    CWnd* pMainWnd = pApp != nullptr ? pApp->m_pMainWnd : nullptr;
    if (pMainWnd == nullptr || !pMainWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) return FALSE;
    pParentWnd = static_cast<CMDIFrameWnd*>(pMainWnd);
  }
  CREATESTRUCT cs{};
  cs.style = static_cast<LONG>(dwStyle & ~WS_MAXIMIZE);
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.hwndParent = pParentWnd->m_hWnd;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = pContext;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  m_strTitle = lpszWindowName;
  MDICREATESTRUCTA mcs{};
  mcs.szClass = cs.lpszClass;
  mcs.szTitle = cs.lpszName;
  mcs.hOwner = cs.hInstance;
  mcs.x = cs.x;
  mcs.y = cs.y;
  mcs.cx = cs.cx;
  mcs.cy = cs.cy;
  mcs.style = static_cast<DWORD>(cs.style) & ~(WS_MAXIMIZE | WS_VISIBLE);
  mcs.lParam = reinterpret_cast<LPARAM>(cs.lpCreateParams);
  AfxHookWindowCreate(this);
  HWND hWnd = reinterpret_cast<HWND>(
      ::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  if (hWnd == nullptr) return FALSE;
  if (dwStyle & WS_VISIBLE) {
    ::ShowWindow(hWnd, (dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    ::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hWnd), 0);
  }
  return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  HWND hWndMDIClient = ::GetParent(m_hWnd);
  CWnd* pFrame = FromHandlePermanent(::GetParent(hWndMDIClient));
  return pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(pFrame)
                                                                           : nullptr;
}

void CMDIChildWnd::MDIActivate() {
  ::SendMessageA(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIDestroy() {
  ::SendMessageA(::GetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CMDIChildWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // MDI children are destroyed by their client.
  MDIDestroy();
  return TRUE;
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Mini frame.

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID) {
  m_strTitle = lpWindowName;
  return CreateEx(WS_EX_TOOLWINDOW, lpClassName, lpWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr);
}
