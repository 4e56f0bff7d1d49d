// The application's menu bar: its entries are XMenu objects; menus are found
// by id anywhere in the bar's tree and commands in whichever menu holds them.
#include "xapp.h"
#include "xmenu.h"

// Resolves menu ids and command ids to the XMenu that holds them, then lets that menu do the work.
// Command calls run through CmdToMenu, which wraps MenuItemIDToMenu and yields a menu and a
// position, so a command that isn't found gives 0 and changes nothing. Calls by menu id run
// through GetMenu or FindSubMenu. Entries that are not XMenu objects are treated as not found.
IMPLEMENT_DYNCREATE(XMenuBar, CWinMenuBar)

namespace {

// Stands ahead of the initializer that takes it, because namespace-scope objects of one file are
// constructed in the order of their definitions.
XRTClassInfo gXMenuBarClass{RUNTIME_CLASS(XMenuBar), nullptr};
XRTClassInit gXMenuBarClassInit(gXMenuBarClass);

}  // namespace

XMenuBar* XMenuBar::Create(short id) {
  XMenuBar* bar = new XMenuBar;
  // The cast through WORD stops sign extension: id -1 asks for resource 65535, not 4294967295.
  if (!bar->LoadResource(static_cast<UINT>(static_cast<WORD>(id)))) {
    delete bar;
    return nullptr;
  }
  return bar;
}

XMenuBar* XMenuBar::Create() {
  XMenuBar* bar = new XMenuBar;
  if (!bar->CreateMenu()) {
    delete bar;
    return nullptr;
  }
  return bar;
}

// Hands back the class it replaces, so that a caller can put it back later.
CRuntimeClass* XMenuBar::SetDefaultMenuBarClass(CRuntimeClass* barClass) {
  CRuntimeClass* previous = s_pDefaultMenuBarClass;
  s_pDefaultMenuBarClass = barClass;
  return previous;
}

BOOL XMenuBar::AddMenu(XMenu* menu) { return InstallMenu(menu, -1); }

XMenu* XMenuBar::InsertMenuByID(short id, short beforeID) {
  XMenu* menu = XMenu::Create(id);
  if (menu == nullptr || !InstallMenu(menu, beforeID)) return nullptr;
  return menu;
}

XMenu* XMenuBar::RemoveMenuByID(short id) {
  XMenu* menu = GetMenu(id);
  if (menu == nullptr) return nullptr;
  XMenu* parent = nullptr;
  int pos = -1;
  // A menu below another menu has a parent and must be detached there; without a parent it is
  // taken off the bar itself.
  if (FindSubMenu(id, parent, pos) != nullptr && parent != nullptr) {
    parent->DetachSubMenuAt(pos);
    return menu;
  }
  UninstallMenu(menu);
  return menu;
}

XMenu* XMenuBar::GetMenu(short id) const {
  CWinSubMenu* menu = GetMenuByID(id);
  return menu != nullptr && menu->IsKindOf(RUNTIME_CLASS(XMenu)) ? static_cast<XMenu*>(menu) : nullptr;
}

// On failure menu keeps its old value, but pos may already have been written, so callers must test
// the result first.
BOOL XMenuBar::MenuItemIDToMenu(UINT cmd, const XMenu*& menu, int& pos) const {
  const CWinSubMenu* holder = nullptr;
  if (!CWinMenu::MenuItemIDToMenu(cmd, holder, pos) || !holder->IsKindOf(RUNTIME_CLASS(XMenu))) return 0;
  menu = static_cast<const XMenu*>(holder);
  return 1;
}

BOOL XMenuBar::CmdToMenu(UINT cmd, XMenu*& menu, int& pos) const {
  const XMenu* holder = nullptr;
  if (!MenuItemIDToMenu(cmd, holder, pos)) return 0;
  menu = const_cast<XMenu*>(holder);
  return 1;
}

BOOL XMenuBar::CmdToMenuID(UINT cmd, short& menuID, int& pos) const {
  XMenu* menu = nullptr;
  if (!CmdToMenu(cmd, menu, pos)) return 0;
  menuID = menu->GetID();
  return 1;
}

BOOL XMenuBar::InsertItem(UINT beforeCmd, UINT cmd, const XString& text) {
  XMenu* menu = nullptr;
  int pos = -1;
  // The new item takes the position of beforeCmd, so with beforeCmd at 2 it lands at 2 and pushes
  // beforeCmd to 3. Map 0 means the text is not converted.
  return CmdToMenu(beforeCmd, menu, pos) ? menu->InsertItemByPosition(pos, cmd, text, 0) : 0;
}

BOOL XMenuBar::DeleteItem(UINT cmd) {
  XMenu* menu = nullptr;
  int pos = -1;
  return CmdToMenu(cmd, menu, pos) ? menu->DeleteItemByPosition(pos) : 0;
}

BOOL XMenuBar::SetItemText(UINT cmd, const XString& text, int map) {
  XMenu* menu = nullptr;
  int pos = -1;
  return CmdToMenu(cmd, menu, pos) ? menu->SetItemString(pos, text, map) : 0;
}

BOOL XMenuBar::ChangeCmdID(UINT oldCmd, UINT newCmd) {
  XMenu* menu = nullptr;
  int pos = -1;
  return CmdToMenu(oldCmd, menu, pos) ? menu->SetCmdID(pos, newCmd) : 0;
}

BOOL XMenuBar::EnableItem(UINT cmd, int enable) {
  XMenu* menu = nullptr;
  int pos = -1;
  return CmdToMenu(cmd, menu, pos) ? menu->EnableItemByPosition(pos, enable) : 0;
}

BOOL XMenuBar::MarkItem(UINT cmd, XMarkType mark) {
  XMenu* menu = nullptr;
  int pos = -1;
  return CmdToMenu(cmd, menu, pos) ? menu->MarkItemByPosition(pos, mark) : 0;
}

BOOL XMenuBar::SetMenuTitle(short id, const XString& title, int map) {
  XMenu* menu = GetMenu(id);
  if (menu == nullptr) return 1;
  menu->SetTitle(title, map);
  int pos = GetSubMenuPosition(id);
  // The bar shows its own copy of the title, which must be set as well when the menu is a direct
  // entry.
  if (pos >= 0) {
    CString text;
    menu->GetTitle(text);
    SetMenuString(pos, MF_BYPOSITION, text);
  }
  return 1;
}

BOOL XMenuBar::EnableMenu(short id, int enable) {
  XMenu* menu = GetMenu(id);
  if (menu == nullptr) return 0;
  // Overwrites the state of each item, so enabling the menu again does not bring back items that
  // were disabled one by one before.
  for (int pos = static_cast<int>(menu->GetMenuItemCount()) - 1; pos >= 0; --pos)
    menu->EnableItemByPosition(pos, enable);
  int entry = GetSubMenuPosition(id);
  if (entry >= 0) ::EnableMenuItem(m_hMenu, static_cast<UINT>(entry), MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
  return 1;
}

BOOL XMenuBar::GetMenuEnabled(short id) const {
  int entry = GetSubMenuPosition(id);
  if (entry < 0) return 0;
  UINT state = ::GetMenuState(m_hMenu, static_cast<UINT>(entry), MF_BYPOSITION);
  return state != static_cast<UINT>(-1) && (state & MF_DISABLED) == 0;
}

XMenu* XMenuBar::FindSubMenu(short id, XMenu*& parent, int& pos) const {
  XMenu* found = nullptr;
  VisitSubMenus(m_hMenu, [&](HMENU, int, CWinSubMenu* entry) {
    if (entry->IsKindOf(RUNTIME_CLASS(XMenu))) found = static_cast<XMenu*>(entry)->FindSubMenu(id, parent, pos);
    // Has to report success at once, since a further visit would assign found again and lose the
    // match.
    return found != nullptr;
  });
  return found;
}
