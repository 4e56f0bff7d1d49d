// The application's menus. An XMenu is made from resources by class name
// (resource "xMHp" of the menu id: the class name, then the title, both
// NUL-terminated), kept in one global map by menu id, shared between menu
// bars and pop-ups under an owner count (a menu installed in two bars has a
// count of 2 and survives the destruction of either), and addressed by
// command ids, positions and indexed commands: a run of consecutive items
// whose ids are a base (low eight bits 0) plus an index capped at 255.
//
// Texts passed in XString are in the stored character set; a non-zero map
// argument converts them to the system set first. XMenuBar is the
// application's menu bar, whose submenus are XMenu objects.
#pragma once
#include "core/xstring.h"
#include "xwinsubmenu.h"

using XMarkType = int16_t;  // 0 no mark, 3 the radio mark; others the check mark
constexpr XMarkType kXNoMark = 0;
constexpr XMarkType kXRadioMark = 3;

struct XPoint {
  int16_t v, h;
};
struct XNRectArg {
  int16_t top, left, bottom, right;
};

class XMenu : public CWinSubMenu {
  DECLARE_DYNCREATE(XMenu)
 public:
  XMenu() = default;
  ~XMenu() override;

  // The menu with that id, made on first use with the submenus it names.
  static XMenu* Create(short id);
  // A new empty menu of the named class (XMenu when null), not in the map.
  static XMenu* Create(short id, const XString& title, const char* className);
  XMenu* Clone(short newID, int stripAccelerator, int stripShortcut);
  static class XMenuMap* GetGlobalMenuMap();

  void Destroy() override;
  CWinSubMenu* CreateSubMenu(short id) override { return Create(id); }
  void OnMenuAdded() override { IncrementOwnerCount(); }
  void OnMenuRemoved() override { DecrementOwnerCount(); }
  virtual BOOL Load(short id);
  virtual BOOL OnCreate();
  virtual int FindIndexedCmdPosition(UINT base, int index);

  void SetID(short id) { m_nID = id; }
  int32_t GetOwnerCount() const { return m_nOwnerCount; }
  int32_t IncrementOwnerCount() { return ++m_nOwnerCount; }
  int32_t DecrementOwnerCount() { return --m_nOwnerCount; }

  // Items by position or command (a command not in the menu gives 0).
  BOOL InsertItemByPosition(int pos, UINT cmd, const XString& text, int map);
  BOOL InsertItemByCmd(UINT beforeCmd, UINT cmd, const XString& text, int map);
  BOOL AddItem(UINT cmd, const XString& text, int map);
  BOOL InsertSeparator(int pos);
  BOOL AddSeparator();
  BOOL DeleteItemByPosition(int pos);
  BOOL SetItemString(int pos, const XString& text, int map);
  BOOL SetCmdString(UINT cmd, const XString& text, int map);
  BOOL GetItemString(int pos, XString& text, int stripAccelerator, int stripShortcut) const;
  BOOL GetCmdString(UINT cmd, XString& text, int stripAccelerator, int stripShortcut) const;
  BOOL SetCmdID(int pos, UINT newCmd);
  BOOL EnableItemByPosition(int pos, int enable);
  BOOL EnableItemByCmd(UINT cmd, int enable);
  BOOL MarkItemByPosition(int pos, XMarkType mark);
  BOOL MarkItemByCmd(UINT cmd, XMarkType mark);
  BOOL MarkAllItems(XMarkType mark);
  BOOL IsItemSeparator(int pos) const;
  BOOL IsItemMarked(int pos) const;
  BOOL IsItemEnabled(int pos) const;
  BOOL SetItemXStyle(UINT cmd, int16_t style);
  BOOL SetItemXStyleByPosition(int pos, int16_t style) { return 1; }
  BOOL SetTitle(const XString& title, int map);
  BOOL GetTitle(XString& title) const;
  using CWinSubMenu::GetTitle;
  using CWinSubMenu::SetItemString;

  // Submenus.
  XMenu* GetSubMenuAt(int pos) const;
  XMenu* DetachSubMenuAt(int pos);
  XMenu* FindSubMenu(short id, XMenu*& parent, int& pos);

  // Indexed commands.
  int FindFirstIndexedCmd(UINT base) const;
  int GetIndexedCmdCountInMenu(UINT base, int start) const;
  int GetIndexedCmdCount(UINT base) const;
  int FindLastIndexedCmd(UINT base) const;
  BOOL InsertIndexedCmdItem(UINT base, int index, const XString& text, int map);
  BOOL AddIndexedCmdItem(UINT base, const XString& text, int map);
  BOOL DeleteIndexedCmdItem(UINT base, int index);
  BOOL DeleteIndexedCmd(UINT base);
  BOOL MarkIndexedItem(UINT base, int index, XMarkType mark);
  BOOL EnableIndexedItem(UINT base, int index, int enable);
  BOOL SetIndexedItemString(UINT base, int index, const XString& text, int map);
  int GetIndexedItemString(UINT base, int index, CString& text);
  BOOL GetIndexedItemString(UINT base, int index, XString& text);
  BOOL BuildMenuFromStringList(short listID, UINT base);

  // Pop-ups; point is (vertical, horizontal); rect, when given, is what the
  // menu must not cover.
  void CalcPopupPoint(const XPoint& point, POINT& out, int item, int flags) const;
  UINT PopupMenuSelect(const XPoint& point, CWnd* wnd, int item, int flags, const XNRectArg* rect);
  BOOL TrackPopupMenu(const XPoint& point, CWnd* wnd, int item, int flags, const XNRectArg* rect, int rightButton);
  BOOL TrackContextMenu(const XPoint& point, CWnd* wnd, int item, int flags, const XNRectArg* rect);
  void CalcMenuBreaks();

  // The system facts that decide whether long menus need column breaks;
  // replaceable so that old systems can be exercised.
  static bool (*s_pfnSystemScrollsMenus)();

 protected:
  void RenumberIndexedRun(UINT base, int first, int fromIndex);
  static CString ToSystemText(const XString& text, int map);

  int32_t m_nOwnerCount = 0;
};

class XMenuBar : public CWinMenuBar {
  DECLARE_DYNCREATE(XMenuBar)
 public:
  static XMenuBar* Create(short id);
  static XMenuBar* Create();
  static CRuntimeClass* SetDefaultMenuBarClass(CRuntimeClass* barClass);
  CWinSubMenu* CreateSubMenu(short id) override { return XMenu::Create(id); }

  BOOL AddMenu(XMenu* menu);
  XMenu* InsertMenuByID(short id, short beforeID);
  XMenu* RemoveMenuByID(short id);
  XMenu* GetMenu(short id) const;
  BOOL CmdToMenu(UINT cmd, XMenu*& menu, int& pos) const;
  BOOL MenuItemIDToMenu(UINT cmd, const XMenu*& menu, int& pos) const;
  BOOL CmdToMenuID(UINT cmd, short& menuID, int& pos) const;
  BOOL InsertItem(UINT beforeCmd, UINT cmd, const XString& text);
  BOOL DeleteItem(UINT cmd);
  BOOL SetItemText(UINT cmd, const XString& text, int map);
  BOOL ChangeCmdID(UINT oldCmd, UINT newCmd);
  BOOL EnableItem(UINT cmd, int enable);
  BOOL MarkItem(UINT cmd, XMarkType mark);
  BOOL SetMenuTitle(short id, const XString& title, int map);
  BOOL EnableMenu(short id, int enable);
  BOOL GetMenuEnabled(short id) const;
  XMenu* FindSubMenu(short id, XMenu*& parent, int& pos) const;
};
