// Extension libraries and the resource chain: each library record joins the
// module's list, and resources are looked for in the application's module
// first and then in each library, newest first.
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  if (state.bInitialized) return TRUE;  // only once per library
  state.hModule = hModule;
  state.hResource = hModule;
  state.bInitialized = TRUE;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
  // Records still in the chain for this library go with it.
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  AfxLockGlobals(CRIT_DYNLINKLIST);
  for (CDynLinkLibrary* pDLL = pModuleState->m_libraryList; pDLL != nullptr;) {
    CDynLinkLibrary* pNext = pDLL->m_pNextDLL;
    if (pDLL->m_hModule == state.hModule) delete pDLL;
    pDLL = pNext;
  }
  AfxUnlockGlobals(CRIT_DYNLINKLIST);
  state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_classList(state.pFirstSharedClass),
      m_bSystem(bSystem) {
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  AfxLockGlobals(CRIT_DYNLINKLIST);
  m_pNextDLL = pModuleState->m_libraryList;
  pModuleState->m_libraryList = this;
  AfxUnlockGlobals(CRIT_DYNLINKLIST);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  AfxLockGlobals(CRIT_DYNLINKLIST);
  for (CDynLinkLibrary** ppDLL = &pModuleState->m_libraryList; *ppDLL != nullptr; ppDLL = &(*ppDLL)->m_pNextDLL) {
    if (*ppDLL == this) {
      *ppDLL = m_pNextDLL;
      break;
    }
  }
  AfxUnlockGlobals(CRIT_DYNLINKLIST);
}

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  HINSTANCE hInst = AfxGetResourceHandle();
  if (::FindResourceA(hInst, lpszName, lpszType) != nullptr) return hInst;
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  HINSTANCE hFound = nullptr;
  AfxLockGlobals(CRIT_DYNLINKLIST);
  // Ordinary libraries first, then system ones.
  for (int pass = 0; pass < 2 && hFound == nullptr; ++pass) {
    for (CDynLinkLibrary* pDLL = pModuleState->m_libraryList; pDLL != nullptr; pDLL = pDLL->m_pNextDLL) {
      if ((pDLL->m_bSystem != 0) == (pass == 1) && pDLL->m_hResource != nullptr &&
          ::FindResourceA(pDLL->m_hResource, lpszName, lpszType) != nullptr) {
        hFound = pDLL->m_hResource;
        break;
      }
    }
  }
  AfxUnlockGlobals(CRIT_DYNLINKLIST);
  return hFound != nullptr ? hFound : hInst;
}

BOOL CString::LoadString(UINT id) {
  // String tables are stored in blocks of 16: block id / 16 + 1.
  LPCTSTR lpszBlock = MAKEINTRESOURCEA((id >> 4) + 1);
  HINSTANCE hInst = AfxFindResourceHandle(lpszBlock, RT_STRING);
  char buffer[1024];
  int nLength = ::LoadStringA(hInst, id, buffer, sizeof buffer);
  if (nLength <= 0) {
    Empty();
    return FALSE;
  }
  *this = CString(buffer, nLength);
  return TRUE;
}
