// The Windows foundation classes stand-in.
#include "wfc.h"

#include <shlobj.h>

IMPLEMENT_DYNAMIC(CWXApp, CWinApp)
IMPLEMENT_DYNAMIC(CWXMDIFrameWnd, CMDIFrameWnd)

BOOL CWXApp::MinimumSystemEnvironment() {
  // Every 32-bit Windows from version 4 on is enough.
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!::GetVersionExA(&info)) return FALSE;
  return info.dwMajorVersion >= 4;
}

DWORD CWXApp::GetStackSpace() {
  ULONG_PTR low = 0, high = 0;
  ::GetCurrentThreadStackLimits(&low, &high);
  volatile char here = 0;
  ULONG_PTR current = reinterpret_cast<ULONG_PTR>(&here);
  return current > low ? static_cast<DWORD>(current - low) : 0;
}

const void* GetResourcePtr(LPCSTR lpszName, LPCSTR lpszType, HMODULE hModule, DWORD* pdwSize) {
  if (hModule == nullptr) hModule = AfxFindResourceHandle(lpszName, lpszType);
  HRSRC hResource = ::FindResourceA(hModule, lpszName, lpszType);
  if (hResource == nullptr) return nullptr;
  HGLOBAL hData = ::LoadResource(hModule, hResource);
  if (hData == nullptr) return nullptr;
  if (pdwSize != nullptr) *pdwSize = ::SizeofResource(hModule, hResource);
  return ::LockResource(hData);
}

namespace {

struct EnumState {
  ENUMRESNAMEPROCA lpEnumFunc;
  LONG_PTR lParam;
  bool stopped = false;
};

BOOL CALLBACK ForwardName(HMODULE hModule, LPCSTR lpszType, LPSTR lpszName, LONG_PTR lParam) {
  EnumState* state = reinterpret_cast<EnumState*>(lParam);
  if (!state->lpEnumFunc(hModule, lpszType, lpszName, state->lParam)) {
    state->stopped = true;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void EnumResNamesInAllModules(LPCSTR lpszType, ENUMRESNAMEPROCA lpEnumFunc, LONG_PTR lParam) {
  EnumState state{lpEnumFunc, lParam};
  HMODULE hApp = AfxGetResourceHandle();
  ::EnumResourceNamesA(hApp, lpszType, &ForwardName, reinterpret_cast<LONG_PTR>(&state));
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  AfxLockGlobals(CRIT_DYNLINKLIST);
  for (CDynLinkLibrary* pDLL = pModuleState->m_libraryList; pDLL != nullptr && !state.stopped;
       pDLL = pDLL->m_pNextDLL) {
    if (pDLL->m_hResource != nullptr && pDLL->m_hResource != hApp)
      ::EnumResourceNamesA(pDLL->m_hResource, lpszType, &ForwardName, reinterpret_cast<LONG_PTR>(&state));
  }
  AfxUnlockGlobals(CRIT_DYNLINKLIST);
}

HRESULT SHGetFolderPathGlue(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath) {
  return ::SHGetFolderPathA(hwnd, csidl, hToken, dwFlags, pszPath);
}
