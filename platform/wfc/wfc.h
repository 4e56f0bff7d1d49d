// The Windows foundation classes stand-in: the bases that the framework's
// application, frame and command-UI classes derive from, and resource and
// shell helpers that work across the framework's resource chain.
#pragma once
#include <afxwin.h>

// Base of the framework's application object.
class CWXApp : public CWinApp {
  DECLARE_DYNAMIC(CWXApp)
 public:
  explicit CWXApp(LPCTSTR lpszAppName = nullptr) : CWinApp(lpszAppName) {}
  BOOL InitApplication() override { return CWinApp::InitApplication(); }
  // False makes the program show its message 5001 and stop.
  virtual BOOL MinimumSystemEnvironment();
  // Bytes of stack left below the caller's frame on this thread.
  virtual DWORD GetStackSpace();
  // A command line handed over by a second start; the application decides.
  virtual void WriteCommandLine(LPCTSTR lpszCommandLine) {}
};

// Base of the main frame.
class CWXMDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CWXMDIFrameWnd)
};

// A command-UI object with no menu behind it: it only records whether an
// update handler enabled the command (enabled unless a handler says not).
class CWinTestCmdUI : public CCmdUI {
 public:
  CWinTestCmdUI() = default;
  void Enable(BOOL bOn = TRUE) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int nCheck = 1) override { m_nCheck = nCheck; }
  void SetRadio(BOOL bOn = TRUE) override { m_nCheck = bOn ? 1 : 0; }
  void SetText(LPCTSTR) override {}
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
};

// The resource's data, valid while its module is loaded, or null. With a
// null module the framework's resource chain is searched.
const void* GetResourcePtr(LPCSTR lpszName, LPCSTR lpszType, HMODULE hModule = nullptr, DWORD* pdwSize = nullptr);

// Calls back for each resource name of the type in all resource modules: the
// application's, then the extension libraries' (newest first). A callback
// returning FALSE ends the enumeration.
void EnumResNamesInAllModules(LPCSTR lpszType, ENUMRESNAMEPROCA lpEnumFunc, LONG_PTR lParam);

// The shell's folder query (CSIDL_APPDATA | CSIDL_FLAG_CREATE = 0x801A for the
// per-user data folder); 0 on success, the path in a 260-byte buffer.
HRESULT SHGetFolderPathGlue(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);
