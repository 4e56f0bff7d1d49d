// The thread and application objects: the message loop with its idle phases
// and pre-translation, the application's start-up entry and the global
// accessors.
#include "afxwin.h"
#include "afxdisp.h"
#include "afxpriv.h"

#include <cctype>
#include <cstring>

// Runs the program's user-interface thread from start-up to exit code. The application object
// registers itself as both current application and current thread when constructed, so it has to
// exist before AfxWinMain looks the two up, stores the start-up values and calls InitInstance. Run
// then alternates between draining the message queue and making idle passes; the loop, the idle
// test and the exit code all read m_msgCur. The global accessors read the same module and thread
// state, and the handle accessors fall back to another handle while none is set.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinThread::CWinThread() {
  if (AfxGetThreadState()->m_pCurrentWinThread == nullptr) AfxGetThreadState()->m_pCurrentWinThread = this;
}

CWinThread::~CWinThread() {
  if (AfxGetThreadState()->m_pCurrentWinThread == this) AfxGetThreadState()->m_pCurrentWinThread = nullptr;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // Mouse moves to the same place and the caret's blink do not restart idle work.
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    // Compares screen positions: a first move at (10,10) is stored and restarts idle work, a
    // second one at (10,10) does not. A client and a non-client move at the same point count as
    // different.
    if (m_msgLastMouseMove.message == pMsg->message && m_msgLastMouseMove.pt.x == pMsg->pt.x &&
        m_msgLastMouseMove.pt.y == pMsg->pt.y)
      return FALSE;
    m_msgLastMouseMove = *pMsg;
    return TRUE;
  }
  return pMsg->message != WM_PAINT && pMsg->message != 0x0118;  // 0x0118: the caret's timer
}

BOOL CWinThread::PumpMessage() {
  // WM_QUIT stays in m_msgCur, where ExitInstance finds the exit code in wParam.
  if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;  // WM_QUIT
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

int CWinThread::Run() {
  BOOL bIdle = TRUE;
  LONG lIdleCount = 0;
  for (;;) {
    // Idle work while the queue is empty, until OnIdle wants no more.
    while (bIdle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      // The count passed is 0 on the first pass after activity, then 1, and so on; OnIdle picks
      // its work by it.
      if (!OnIdle(lIdleCount++)) bIdle = FALSE;
    }
    // Pumps at least once, so with idle work finished the thread blocks in GetMessage instead of
    // spinning. Idle passes wait until the queue is empty again.
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        bIdle = TRUE;
        lIdleCount = 0;
      }
    } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  CWnd* pMainWnd = GetMainWnd();
  HWND hWndMain = pMainWnd != nullptr ? pMainWnd->m_hWnd : nullptr;
  if (CWnd::WalkPreTranslateTree(hWndMain, pMsg)) return TRUE;
  // Messages of other top-level windows still meet the main window's
  // accelerators.
  if (pMainWnd != nullptr && pMsg->hwnd != nullptr) {
    HWND hWndTop = pMsg->hwnd;
    // GetParent also gives the owner of a pop-up window, so a pop-up dialog owned by the main
    // window climbs to it and is not offered to it a second time.
    for (HWND hWndParent; (hWndParent = ::GetParent(hWndTop)) != nullptr;) hWndTop = hWndParent;
    if (hWndTop != hWndMain) return pMainWnd->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // Bars and other command-UI windows update themselves on this message.
    CWnd* pMainWnd = GetMainWnd();
    if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr && pMainWnd->IsWindowVisible()) {
      // SendMessageToDescendants reaches only the windows below, so the main window gets its own
      // call first.
      AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
      pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }
  } else {
    // Pointers obtained from FromHandle for foreign windows or menus die here, so they must not be
    // kept across idle time.
    AfxDeleteTemporaryObjects();
  }
  return lCount < 0;
}

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

// ---------------------------------------------------------------------------
// CWinApp.

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(lpszAppName) {
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  pModuleState->m_pCurrentWinApp = this;
  // Replaces any thread object registered earlier, unlike the base constructor, which only fills
  // an empty slot.
  AfxGetThreadState()->m_pCurrentWinThread = this;
  m_hInstance = pModuleState->m_hCurrentInstanceHandle;
}

CWinApp::~CWinApp() {
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  if (pModuleState->m_pCurrentWinApp == this) pModuleState->m_pCurrentWinApp = nullptr;
  if (AfxGetThreadState()->m_pCurrentWinThread == this) AfxGetThreadState()->m_pCurrentWinThread = nullptr;
}

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWinThread::OnIdle(lCount);
  } else if (lCount == 1) {
    CWinThread::OnIdle(lCount);
  }
  // The base result is ignored because it is FALSE for pass 0, which would end idling before pass
  // 1 deletes the temporary objects.
  return lCount < 1;  // one more round for the temporary objects
}

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  CWnd* pMainWnd = AfxGetMainWnd();
  if (pMainWnd != nullptr && m_pszHelpFilePath != nullptr)
    ::WinHelpA(pMainWnd->m_hWnd, m_pszHelpFilePath, nCmd, dwData);
}

void CWinApp::OnAppExit() {
  // Sends WM_CLOSE rather than destroying the window, so its close handling runs before this
  // returns.
  if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_strRegistryKey = lpszRegistryKey;
  // Points into the member string, so it is valid only while m_strRegistryKey stays unchanged.
  m_pszRegistryKey = m_strRegistryKey;
  // Copies the pointer as it is now; before AfxWinInit has run, an application constructed without
  // a name still has null here.
  m_pszProfileName = m_pszAppName;
}

namespace {

// Finds "/option" or "-option" as a word of the command line (any case) and
// takes it out.
BOOL ParseOption(LPTSTR lpszCmdLine, LPCTSTR lpszOption) {
  if (lpszCmdLine == nullptr) return FALSE;
  size_t optionLength = std::strlen(lpszOption);
  for (char* p = lpszCmdLine; *p != '\0'; ++p) {
    bool wordStart = p == lpszCmdLine || std::isspace(static_cast<unsigned char>(p[-1]));
    if (!wordStart || (*p != '/' && *p != '-')) continue;
    if (_strnicmp(p + 1, lpszOption, optionLength) != 0) continue;
    // With "a.doc /EMBEDDING b.doc" and "Embedding", end is p + 10, the space after the option;
    // "/EmbeddingX" is rejected because an X stands there.
    char* end = p + 1 + optionLength;
    if (*end != '\0' && !std::isspace(static_cast<unsigned char>(*end))) continue;
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    // Shifts the rest, terminator included, over the option in the caller's buffer, giving "a.doc
    // b.doc". The ranges can overlap, hence memmove.
    std::memmove(p, end, std::strlen(end) + 1);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

// A successful call removes the option, so asking again gives FALSE unless it was written twice;
// callers should keep the answer.
BOOL CWinApp::RunEmbedded() {
  if (!ParseOption(m_lpCmdLine, "Embedding")) return FALSE;
  AfxOleSetUserCtrl(FALSE);
  return TRUE;
}

BOOL CWinApp::RunAutomated() {
  if (!ParseOption(m_lpCmdLine, "Automation")) return FALSE;
  AfxOleSetUserCtrl(FALSE);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Global accessors and start-up.

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
CWinThread* AfxGetThread() { return AfxGetThreadState()->m_pCurrentWinThread; }

CWnd* AfxGetMainWnd() {
  CWinThread* pThread = AfxGetThread();
  return pThread != nullptr ? pThread->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
  HINSTANCE hInstance = AfxGetModuleState()->m_hCurrentInstanceHandle;
  return hInstance != nullptr ? hInstance : ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
  HINSTANCE hInstance = AfxGetModuleState()->m_hCurrentResourceHandle;
  // Setting a null resource handle therefore returns resource lookups to the instance handle.
  return hInstance != nullptr ? hInstance : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) { AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource; }

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  pModuleState->m_hCurrentInstanceHandle = hInstance;
  pModuleState->m_hCurrentResourceHandle = hInstance;
  CWinApp* pApp = AfxGetApp();
  if (pApp != nullptr) {
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    // Replaces a null name with an empty string before the module state shares the pointer.
    if (pApp->m_pszAppName == nullptr) pApp->m_pszAppName = "";
    pModuleState->m_lpszCurrentAppName = pApp->m_pszAppName;
  }
  return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
  CWinThread* pThread = AfxGetThread();
  CWinApp* pApp = AfxGetApp();
  if (pThread == nullptr || pApp == nullptr) return -1;
  if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) return -1;
  if (!pApp->InitApplication()) return -1;
  if (!pThread->InitInstance()) {
    // A failed start still releases what InitInstance set up.
    if (pThread->m_pMainWnd != nullptr) pThread->m_pMainWnd->DestroyWindow();
    // Run also ends in ExitInstance, so clean-up placed there must cope with a start that only got
    // partway.
    return pThread->ExitInstance();
  }
  return pThread->Run();
}
