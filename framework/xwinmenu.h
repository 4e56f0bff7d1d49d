// Windows menus of the framework: a menu object owns its Windows menu handle
// and its accelerator table; submenu objects are reached only through the
// Windows menu tree (an item's submenu handle is turned back into its object
// by the handle map), never through a list of their own.
//
// Menu resources mark where a submenu object goes by a plain item whose
// command id has all bits of 0xBF00 set: the submenu's menu id is the command
// id + 0x4100 taken as 16 bits (0xBF00 + n gives menu n, 0xFF00 + n gives
// 0x4000 + n), at the menu's top or inside the pop-ups written out in its
// resource; such a pop-up has no object, so walks over submenu objects go
// through it. Loading a menu also loads the accelerator table of the same id
// (on a Japanese system with a Japanese keyboard, the id mapped by map
// resource 3000).
//
// Every search over a menu's items runs from the last position to the first.
// Failures are 0, null or -1 results; nothing is shown to the user.
#pragma once
#include <afxwin.h>

#include <functional>
#include <vector>

class CWinSubMenu;

class CWinMenu : public CMenu {
  DECLARE_DYNAMIC(CWinMenu)
 public:
  CWinMenu() = default;
  ~CWinMenu() override;

  // Menu tree.
  CWinSubMenu* GetSubMenu(int pos) const;
  short GetSubMenuID(int pos) const;
  int GetSubMenuPosition(short id) const;
  CWinSubMenu* GetMenuByID(short id) const;
  int MenuItemIDToMenu(UINT cmd, const CWinSubMenu*& menu, int& pos) const;
  int GetMenuItemPosition(UINT cmd) const;
  BOOL AttachSubMenu(CWinSubMenu* sub, int pos);
  BOOL InstallMenu(CWinSubMenu* sub, short beforeID);
  BOOL UninstallMenu(CWinSubMenu* sub);
  BOOL RemoveItem(int pos);
  void DeleteItems();
  void DeleteSubMenus();
  void ResetSubMenuFlag();
  BOOL HasSubMenus() const { return m_bHasSubMenus != 0; }
  void SetSubMenuFlag(BOOL on) { m_bHasSubMenus = on ? 1 : 0; }
  BOOL IsResMenu() const { return m_bResMenu != 0; }
  BOOL GetUseCoolMenus() const { return m_bUseCoolMenus != 0; }
  void SetUseCoolMenus(BOOL on) { m_bUseCoolMenus = on ? 1 : 0; }

  BOOL LoadResource(UINT id);
  BOOL AddSubMenus();
  virtual void Destroy();
  static void DestroyFromHandle(HMENU hMenu);
  // Makes the submenu object for a placeholder item; null when it cannot.
  virtual CWinSubMenu* CreateSubMenu(short id) = 0;

  BOOL SetMenuDefaultItem(UINT item, BOOL byPosition);
  static int GetCheckWidth();
  static int GetCheckHeight();

  // Items by position.
  ULONG_PTR GetMenuItemData(int pos) const;
  BOOL SetMenuItemData(int pos, ULONG_PTR data);
  BOOL SetMenuItemID(int pos, UINT flags, UINT id);
  BOOL SetMenuString(int pos, UINT flags, LPCTSTR text);
  // The item's text (of a cool-menu item from its record), optionally cut at
  // the first tab and without its mnemonic ampersand; returns its length.
  virtual int GetItemCString(int pos, CString& text, int stripAccelerator, int stripShortcut) const;
  BOOL ChangeItemText(UINT menuResID);
  static int StripAccelerator(CString& text);
  static int StripShortCut(CString& text);

  // Accelerators: each edit makes a new table that replaces the old one
  // (the old one is destroyed); non-zero when a new table was made.
  HACCEL GetAccelTable() const { return m_hAccel; }
  void SetAccelTable(HACCEL hAccel);
  BOOL AddAccelerator(const ACCEL& accel);
  BOOL RemoveAccelerator(const ACCEL& accel);
  BOOL RemoveAllAccelerators(UINT cmd);
  BOOL GetAccelerator(UINT cmd, ACCEL& accel) const;
  BOOL SetAccelerator(UINT cmd, UINT flags, ACCEL& accel) { return 0; }
  // The menu's own table first, then each submenu's, depth first.
  BOOL TranslateAccelerator(HWND hWnd, MSG* msg) const;

  // Whether the system's default locale is Japanese (1041); replaceable so
  // that the Japanese paths can be exercised on any system.
  static bool (*s_pfnIsJapaneseLocale)();

 protected:
  std::vector<ACCEL> GetAccelEntries() const;
  BOOL ReplaceAccelTable(const std::vector<ACCEL>& entries);
  // Detaches the submenu entries of library objects so that destroying this
  // Windows menu does not destroy theirs.
  void ReleaseSubMenuHandles();
  // Calls visit with the holding pop-up and position of every submenu object
  // in the menu, also inside the pop-ups written out in its resource (not
  // inside the submenu objects), last position first; true when a visit
  // returned true, which ends the walk.
  static bool VisitSubMenus(HMENU menu, const std::function<bool(HMENU, int, CWinSubMenu*)>& visit);
  BOOL AttachSubMenuIn(HMENU holder, CWinSubMenu* sub, int pos);
  BOOL AddSubMenusIn(HMENU menu);

  BYTE m_bHasSubMenus = 0;
  BYTE m_bResMenu = 0;
  BYTE m_bUseCoolMenus = 1;
  HACCEL m_hAccel = nullptr;
};

// A window's menu bar. Destroying the object never destroys the window's menu.
class CWinMenuBar : public CWinMenu {
  DECLARE_DYNCREATE(CWinMenuBar)
 public:
  ~CWinMenuBar() override;
  // The menu-bar object of a window's menu: the existing one, or a new object
  // of the default menu-bar class with the table and its submenu objects.
  static CWinMenuBar* Create(HMENU hMenu, HACCEL hAccel);
  CWinSubMenu* CreateSubMenu(short) override { return nullptr; }

  static CRuntimeClass* s_pDefaultMenuBarClass;
};

// The accelerator id that menu id maps to on a Japanese keyboard (map
// resource 3000), or the id itself.
UINT XMapJapaneseAcceleratorID(UINT id);
