// CWnd: the window handle map, the creation hook that attaches a window to
// its object before its first message, the one window procedure that all
// windows of the framework share, message-map dispatch of window messages,
// command and notification routing with reflection to controls, and the
// pre-translation walk of the message loop.
#include "afxwin.h"
#include "afxpriv.h"
#include "handle_map.h"

#include <cstdio>
#include <cstring>
#include <new>

// Connects system windows to C++ objects and carries their messages to handlers. During creation a
// hook puts the new window into a handle map and swaps its window procedure, so later messages
// find their object by handle. Each message is recorded in a shared state and then tried against
// the message maps; unhandled ones go on to the previous procedure. Commands and notifications are
// offered first to the control that sent them, then routed as commands. WM_NCDESTROY undoes the
// connection, and the object may delete itself at that point.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

template <>
HWND CWnd::*CHandleMap<CWnd, HWND>::HandleMember() { return &CWnd::m_hWnd; }

// Built on first use, so other static initialisers may call it in any order.
CHandleMap<CWnd, HWND>& AfxWindowMap() {
  static CHandleMap<CWnd, HWND> map;
  return map;
}

// One state object serves the hook, the window procedure and Default().
_AFX_THREAD_STATE* AfxGetThreadState() {
  static _AFX_THREAD_STATE state;
  return &state;
}

// After this call, pointers to temporary objects obtained from FromHandle are invalid. The
// windows, menus and contexts behind them stay alive.
void AfxDeleteTemporaryObjects() {
  AfxWindowMap().DeleteTemp();
  AfxMenuMap().DeleteTemp();
  AfxDCMap().DeleteTemp();
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
  // The map check matters because a temporary object also holds a handle but does not own the
  // window. Messages sent by this destruction reach only CWnd's own overrides and map, as the
  // derived part of the object is already gone.
  if (m_hWnd != nullptr && AfxWindowMap().LookupPermanent(m_hWnd) == this) {
    // An object dying with its window still alive takes the window with it.
    DestroyWindow();
  }
}

CWnd* CWnd::FromHandle(HWND hWnd) { return AfxWindowMap().FromHandle(hWnd); }

// Finds an owner for a pop-up: the given window or the application's main window, moved up past
// child windows.
HWND CWnd::GetSafeOwner_(HWND hParent) {
  HWND hWnd = hParent;
  if (hWnd == nullptr) {
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd != nullptr) hWnd = pMainWnd->m_hWnd;
  }
  // A pop-up window cannot be owned by a child window.
  while (hWnd != nullptr && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
  // Only a default owner is replaced by its last active pop-up; an owner the caller named is
  // respected.
  if (hParent == nullptr && hWnd != nullptr) hWnd = ::GetLastActivePopup(hWnd);
  return hWnd;
}
CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return AfxWindowMap().LookupPermanent(hWnd); }

// Makes the object the permanent one for the handle, which is what AfxWndProc looks up. The window
// procedure is not changed here; SubclassWindow does that.
BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == nullptr) return FALSE;
  AfxWindowMap().SetPermanent(hWndNew, this);
  m_hWnd = hWndNew;
  return TRUE;
}

// Breaks the link without destroying the window; the caller gets the handle back, or null if there
// was none.
HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd != nullptr) AfxWindowMap().RemoveHandle(hWnd);
  m_hWnd = nullptr;
  return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // Attaching comes before the procedure swap, so the first message through AfxWndProc already
  // finds its object.
  if (!Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  WNDPROC oldWndProc =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // A window that already uses AfxWndProc must not store it as the previous procedure, or
  // DefWindowProc would call back into it without end.
  if (oldWndProc != &AfxWndProc) m_pfnSuper = oldWndProc;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return hWndControl != nullptr && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow() {
  // The saved procedure is put back before Detach clears the handle that this call needs.
  if (m_pfnSuper != nullptr) {
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
  }
  return Detach();
}

// ---------------------------------------------------------------------------
// Creation.

namespace {

bool IsSystemHelperWindow(HWND hWnd) {
  // Input-method windows are made on the fly inside the creation of the
  // first top-level window; they must not be taken for it.
  char className[32] = {};
  ::GetClassNameA(hWnd, className, sizeof className);
  return _stricmp(className, "IME") == 0 || _stricmp(className, "MSCTFIME UI") == 0;
}

// The system calls this before the new window gets its first message, so even the earliest
// creation messages reach the object.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
  if (code == HCBT_CREATEWND && pThreadState->m_pWndInit != nullptr) {
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    if (!IsSystemHelperWindow(hWnd)) {
      CWnd* pWndInit = pThreadState->m_pWndInit;
      // Cleared before subclassing, so a window created from within PreSubclassWindow is not
      // attached to the same object.
      pThreadState->m_pWndInit = nullptr;
      pWndInit->SubclassWindow(hWnd);
    }
  }
  return ::CallNextHookEx(pThreadState->m_hHookOldCbtFilter, code, wParam, lParam);
}

}  // namespace

// Must be paired with AfxUnhookWindowCreate around one creation call. The hook is limited to the
// current thread and is installed only if none is active.
void AfxHookWindowCreate(CWnd* pWnd) {
  _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
  if (pThreadState->m_hHookOldCbtFilter == nullptr)
    pThreadState->m_hHookOldCbtFilter = ::SetWindowsHookExA(WH_CBT, &CbtFilterHook, nullptr, ::GetCurrentThreadId());
  pThreadState->m_pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate() {
  _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
  if (pThreadState->m_hHookOldCbtFilter != nullptr) {
    ::UnhookWindowsHookEx(pThreadState->m_hHookOldCbtFilter);
    pThreadState->m_hHookOldCbtFilter = nullptr;
  }
  // Still set: the window was never made, so no hook call took the object.
  if (pThreadState->m_pWndInit != nullptr) {
    // Forgotten here, or the next window created under a hook could be attached to this object.
    pThreadState->m_pWndInit = nullptr;
    return FALSE;
  }
  return TRUE;
}

// Returns a name held in a static table, so the pointer stays valid for the life of the program.
// Equal arguments give the same entry, and null means the table is full or registration failed.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // One class per combination, named after it, as the framework does.
  static char names[64][64];
  static int used = 0;
  char name[64];
  std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()),
                nClassStyle, static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                static_cast<void*>(hIcon));
  for (int i = 0; i < used; ++i)
    if (std::strcmp(names[i], name) == 0) return names[i];
  if (used == 64) return nullptr;
  WNDCLASSA wndcls{};
  wndcls.style = nClassStyle;
  // The class itself has only the default procedure. SubclassWindow saves it as the previous one,
  // and messages without a handler end there.
  wndcls.lpfnWndProc = ::DefWindowProcA;
  wndcls.hInstance = AfxGetInstanceHandle();
  wndcls.hIcon = hIcon;
  wndcls.hCursor = hCursor;
  wndcls.hbrBackground = hbrBackground;
  wndcls.lpszClassName = name;
  // An existing class of this name is accepted, since the name is made from the same values.
  if (!::RegisterClassA(&wndcls) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  std::strcpy(names[used], name);
  return names[used++];
}

// A derived class may change the structure here or return FALSE to cancel creation. Without a
// class name, the window gets one with double clicks, an arrow cursor and no background brush.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) {
    // PostNcDestroy runs on this path too, so an object that deletes itself there is not leaked
    // when no window was made.
    PostNcDestroy();
    return FALSE;
  }
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // A window that was attached and then failed ends through OnNcDestroy, so calling PostNcDestroy
  // for it here would be a second time. The object may be gone after this line; only the local
  // handle is read.
  if (!AfxUnhookWindowCreate()) PostNcDestroy();  // the window never existed
  return hWnd != nullptr;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  // The rectangle's right and bottom edges become a width and height, and for a child window the
  // menu argument carries the control's number.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // The object may delete itself during this call, so the caller must not rely on it afterwards.
  return ::DestroyWindow(m_hWnd);
}

// ---------------------------------------------------------------------------
// Messages.

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr;
       hWndChild = ::GetNextWindow(hWndChild, GW_HWNDNEXT)) {
    ::SendMessageA(hWndChild, message, wParam, lParam);
    // Testing for children first avoids making a temporary object for a window that has nothing
    // below it.
    if (bDeep && ::GetTopWindow(hWndChild) != nullptr) {
      CWnd* pWnd = FromHandle(hWndChild);
      pWnd->SendMessageToDescendants(message, wParam, lParam, bDeep);
    }
  }
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // Looks only for permanent objects, so temporary ones never receive messages.
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == nullptr) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
  return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
  // A handler can send further messages before it finishes. Restoring the outer record lets its
  // later call to Default() or ReflectLastMsg see its own message again.
  MSG oldState = pThreadState->m_lastSentMsg;  // messages nest
  pThreadState->m_lastSentMsg.hwnd = hWnd;
  pThreadState->m_lastSentMsg.message = nMsg;
  pThreadState->m_lastSentMsg.wParam = wParam;
  pThreadState->m_lastSentMsg.lParam = lParam;
  LRESULT lResult = 0;
  // A failed WM_CREATE answers -1, which makes the system abandon the window; other messages
  // answer 0. After WindowProc returns, pWnd is not used, because WM_NCDESTROY may have deleted
  // it.
  try {
    lResult = pWnd->WindowProc(nMsg, wParam, lParam);
  } catch (CException* e) {
    // A handler's failure ends that message only; the window lives on.
    lResult = nMsg == WM_CREATE ? -1 : 0;
    e->Delete();
  } catch (const std::bad_alloc&) {
    // No exception may leave through the system's code: out of memory ends
    // the message like the framework's memory exception.
    lResult = nMsg == WM_CREATE ? -1 : 0;
  }
  pThreadState->m_lastSentMsg = oldState;
  return lResult;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A saved procedure may be a special handle rather than a plain address, so it has to be called
  // through CallWindowProcA.
  if (m_pfnSuper != nullptr) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Replays the recorded message, so arguments a handler has changed are ignored. It has meaning
// only while a message is being dispatched.
LRESULT CWnd::Default() {
  const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

namespace {

// Calls a window-message handler with the signature its entry names.
LRESULT DispatchWndMsg(CWnd* pWnd, const AFX_MSGMAP_ENTRY* lpEntry, UINT_PTR nSig, WPARAM wParam, LPARAM lParam) {
  AFX_PMSG pfn = lpEntry->pfn;
  // The stored pointer has lost its real type. The signature code must match the method, because
  // it alone selects the type used for the call.
  switch (nSig) {
    case AfxSig_vv:
      (pWnd->*AfxPmsgTo<void (CWnd::*)()>(pfn))();
      return 0;
    case AfxSig_lwl:
      return (pWnd->*AfxPmsgTo<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pfn))(wParam, lParam);
    case AfxSig_is:
      return (pWnd->*AfxPmsgTo<int (CWnd::*)(LPCREATESTRUCT)>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
    // The halves are cast to short to keep their sign: 0xFFF6 reaches the handler as -10, not
    // 65526.
    case AfxSig_vwii:
      (pWnd->*AfxPmsgTo<void (CWnd::*)(UINT, int, int)>(pfn))(static_cast<UINT>(wParam),
                                                                    static_cast<short>(LOWORD(lParam)),
                                                                    static_cast<short>(HIWORD(lParam)));
      return 0;
    case AfxSig_vUp:
      (pWnd->*AfxPmsgTo<void (CWnd::*)(UINT_PTR)>(pfn))(static_cast<UINT_PTR>(wParam));
      return 0;
    case AfxSig_vMwb:
      (pWnd->*AfxPmsgTo<void (CWnd::*)(CMenu*, UINT, BOOL)>(pfn))(
          CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam));
      return 0;
    default:
      return 0;
  }
}

}  // namespace

// TRUE means handled, with the answer in *pResult; FALSE makes WindowProc pass the message to the
// default procedure.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR->hwndFrom != nullptr && OnNotify(wParam, lParam, &lResult)) {
      *pResult = lResult;
      return TRUE;
    }
    return FALSE;
  }
  // A wParam of 0 marks a menu as the sender, and a menu has no control window to ask.
  if (message == WM_DRAWITEM && wParam != 0) {
    // A control's owner-drawn item goes to the control first.
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item->CtlType != ODT_MENU && ReflectLastMsg(item->hwndItem, &lResult)) {
      *pResult = TRUE;
      return TRUE;
    }
  }
  if (message == WM_NCDESTROY) {
    // Handled ahead of the maps, so no map entry can bypass the clean-up. The object may be
    // deleted when this returns, but pResult points to a local of WindowProc.
    OnNcDestroy();
    *pResult = 0;
    return TRUE;
  }

  // Starts at the most derived class and moves towards the base; the first matching entry wins, so
  // a derived handler hides the base one.
  for (const AFX_MSGMAP* pMessageMap = GetMessageMap(); pMessageMap != nullptr;
       pMessageMap = pMessageMap->pfnGetBaseMap ? pMessageMap->pfnGetBaseMap() : nullptr) {
    const AFX_MSGMAP_ENTRY* lpEntry = nullptr;
    UINT_PTR nSig = 0;
    // Numbers from 0xC000 up are assigned at run time by RegisterWindowMessage and cannot be
    // written into a map as constants.
    if (message < 0xC000) {
      lpEntry = AfxFindMessageEntry(pMessageMap->lpEntries, message, 0, 0);
      if (lpEntry != nullptr) nSig = lpEntry->nSig;
    } else {
      // Registered messages: the entry holds the address of the number.
      for (const AFX_MSGMAP_ENTRY* p = pMessageMap->lpEntries; p->nSig != AfxSig_end; ++p) {
        if (p->nMessage == 0xC000 && *reinterpret_cast<const UINT*>(p->nSig) == message) {
          lpEntry = p;
          // The entry's signature field is taken up by the address, so the handler's form is
          // fixed.
          nSig = AfxSig_lwl;
          break;
        }
      }
    }
    if (lpEntry != nullptr) {
      *pResult = DispatchWndMsg(this, lpEntry, nSig, wParam, lParam);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  // Without a control handle the command comes from a menu or accelerator; otherwise the high word
  // of wParam is the control's notification code.
  if (hWndCtrl == nullptr) {
    if (nID == 0) return FALSE;
    // A menu or accelerator command whose update handler disables it now is
    // dropped: the menu may have been shown before the state changed.
    CTestCmdUI state;
    state.m_nID = nID;
    // Sends the update request along the same route as the command itself, so the handler that
    // would enable the menu item decides.
    OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
    // TRUE counts the command as handled, which keeps it from the default procedure.
    if (!state.m_bEnabled) return TRUE;
    nCode = CN_COMMAND;
  } else {
    // A control's notification goes to the control first.
    if (ReflectLastMsg(hWndCtrl)) return TRUE;
    if (nID == 0) return FALSE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
  HWND hWndCtrl = pNMHDR->hwndFrom;
  UINT nID = static_cast<UINT>(pNMHDR->idFrom);
  int nCode = static_cast<int>(pNMHDR->code);
  if (ReflectLastMsg(hWndCtrl, pResult)) return TRUE;
  AFX_NOTIFY notify;
  notify.pResult = pResult;
  notify.pNMHDR = pNMHDR;
  // The notification code goes in the low word and the message in the high word, so it cannot
  // match a WM_COMMAND code. A code of -2 becomes 0x004EFFFE.
  return OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, nullptr);
}

// Offers the current message to the control that caused it. It reads the recorded message, so it
// must be called during that message's dispatch, and a control without a permanent object is
// skipped.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* pWnd = FromHandlePermanent(hWndChild);
  if (pWnd == nullptr) return FALSE;
  const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
  return pWnd->OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks in the control's own map under number 0, with the message shifted by WM_REFLECT_BASE to
// tell it from notifications of the control's children. The qualified OnCmdMsg call bypasses
// overrides in derived classes.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_COMMAND: {
      int nCode = HIWORD(wParam);
      return CWnd::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr);
    }
    case WM_NOTIFY: {
      NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
      int nCode = static_cast<int>(pNMHDR->code);
      LRESULT lResult = 0;
      AFX_NOTIFY notify;
      // A caller may pass no result pointer; a handler still gets a place to write.
      notify.pResult = pResult != nullptr ? pResult : &lResult;
      notify.pNMHDR = pNMHDR;
      return CWnd::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    default:
      return FALSE;
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers a message to its target window first and then to each parent, up to and including
// hWndStop. The first object that returns TRUE consumes it.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }

void CWnd::OnNcDestroy() {
  // The main window going away ends the application's message loop.
  CWinThread* pThread = AfxGetThread();
  if (pThread != nullptr && pThread->m_pMainWnd == this) {
    ::PostQuitMessage(0);
    pThread->m_pMainWnd = nullptr;
  }
  // The order matters: Default() still needs the handle and the previous procedure, Detach then
  // clears the link, and PostNcDestroy comes last because it may delete the object.
  Default();
  m_pfnSuper = nullptr;
  Detach();
  PostNcDestroy();
}

// ---------------------------------------------------------------------------
// Attributes.

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD dwStyle = GetStyle();
  // Removal comes before addition, so a bit named in both ends up set.
  DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
  if (dwStyle == dwNewStyle) return FALSE;
  ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(dwNewStyle));
  // Nonzero flags ask for a SetWindowPos call, for example to redraw the frame; size, position and
  // stacking order stay as they are.
  if (nFlags != 0)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

CWnd* CWnd::GetTopLevelParent() const {
  HWND hWnd = m_hWnd;
  // For a pop-up GetParent returns the owner, so the climb can pass from a dialog to the window
  // that owns it.
  for (HWND hWndParent; (hWndParent = ::GetParent(hWnd)) != nullptr;) hWnd = hWndParent;
  return FromHandle(hWnd);
}

CFrameWnd* CWnd::GetParentFrame() const {
  // The search begins at the parent, so a frame does not find itself, and null means no enclosing
  // frame object.
  for (HWND hWnd = ::GetParent(m_hWnd); hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(pWnd);
  }
  return nullptr;
}

void CWnd::GetWindowText(CString& rString) const {
  int nLength = ::GetWindowTextLengthA(m_hWnd);
  // One extra character is for the terminator. The reported length may be larger than the text, so
  // the count actually copied sets the final length.
  nLength = ::GetWindowTextA(m_hWnd, rString.GetBuffer(nLength + 1), nLength + 1);
  rString.ReleaseBuffer(nLength);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  RECT rcWindow, rcCenter;
  GetWindowRect(&rcWindow);
  // Without an alternate the owner is used, and without an owner the work area of the screen.
  HWND hWndCenter = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  if (hWndCenter != nullptr) {
    ::GetWindowRect(hWndCenter, &rcCenter);
  } else {
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcCenter, 0);
  }
  int width = rcWindow.right - rcWindow.left, height = rcWindow.bottom - rcWindow.top;
  // Half the width is taken from the middle: an area from 0 to 1000 and a window 200 wide give 500
  // - 100 = 400.
  int x = (rcCenter.left + rcCenter.right) / 2 - width / 2;
  int y = (rcCenter.top + rcCenter.bottom) / 2 - height / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// TRUE copies from the controls into the members, FALSE the other way. A failed check arrives as
// an exception and becomes a FALSE result; members exchanged before it keep their new values.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
    return TRUE;
  } catch (CException* e) {
    // Fail() already put the focus on the control at fault.
    e->Delete();
    return FALSE;
  }
}
