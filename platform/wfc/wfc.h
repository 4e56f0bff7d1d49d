// The Windows foundation classes stand-in: the bases that the framework's
// application, frame and command-UI classes derive from, and resource and
// shell helpers that work across the framework's resource chain.
#pragma once
#include <afxext.h>
#include <afxwin.h>

#include <vector>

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

// The cool menus' record of an owner-drawn item: the four bytes "coo0" in
// memory order, the item's text and its type flags (0x800 separator). The
// cool menus own the records; the framework reads and rewrites them.
constexpr DWORD kCWXCoolItemTag = 0x306F6F63;  // "coo0"
struct CWXCoolItemData {
  DWORD tag = kCWXCoolItemTag;
  CString text;
  UINT fType = 0;
};

// Menu images and owner-drawn items of the main frame's menus.
class CWXCoolMenus {
 public:
  CWXCoolMenus() = default;
  ~CWXCoolMenus();
  CWXCoolMenus(const CWXCoolMenus&) = delete;
  CWXCoolMenus& operator=(const CWXCoolMenus&) = delete;

  // The menu font (the system's menu font); null when it cannot be made.
  HFONT GetMenuFont();
  // Makes the item owner-drawn with a record of its own holding the text and
  // the item's type flags.
  BOOL ConvertItem(CMenu* pMenu, int nPos, LPCTSTR lpszText);
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS);
  void DrawItem(LPDRAWITEMSTRUCT lpDIS);
  // A check mark in a sunken box.
  void Draw3DCheckmark(CDC& dc, const RECT& rect, BOOL bSelected, BOOL bDisabled, HBITMAP hbmCheck);
  // Forgets the records before a menu tree is destroyed.
  void EmptyMenuList();
  static CWXCoolItemData* ItemRecord(ULONG_PTR itemData);

 private:
  CFont m_menuFont;
  std::vector<CWXCoolItemData*> m_records;
};

// Base of the main frame.
class CWXMDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CWXMDIFrameWnd)
 public:
  // Loads the images of a toolbar's commands for the menus (kept for menus
  // drawn with button images).
  BOOL LoadMenuBitmap(UINT nIDToolBar) { return TRUE; }
  // Whether menus are drawn with button images; returns the old setting.
  BOOL SetDrawCoolButtons(BOOL bOn) {
    BOOL bOld = m_bDrawCoolButtons;
    m_bDrawCoolButtons = bOn;
    return bOld;
  }
  BOOL GetDrawCoolButtons() const { return m_bDrawCoolButtons; }
  CWXCoolMenus* GetCoolMenus() { return &m_coolMenus; }

 private:
  BOOL m_bDrawCoolButtons = TRUE;
  CWXCoolMenus m_coolMenus;
};

// The device context of an owner-drawn item, with the menu's colours
// selected; the destructor puts the context back as it was.
class CWXOwnerDrawDC : public CDC {
 public:
  explicit CWXOwnerDrawDC(LPDRAWITEMSTRUCT lpDIS);
  ~CWXOwnerDrawDC() override;
  LPDRAWITEMSTRUCT m_lpDIS;

 private:
  int m_nSavedDC;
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

// Base of the toolbars.
class CWXToolBar : public CToolBar {
  DECLARE_DYNAMIC(CWXToolBar)
 public:
  // Gives the button of the command a drop-down arrow, or takes it away;
  // true when the button changed.
  BOOL SetDropDownButton(UINT nID, BOOL bOn);
};
