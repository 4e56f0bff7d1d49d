// Windows menus of the framework: the menu tree walked through the Windows
// menu handles, submenu placeholders, item texts, loading with accelerators,
// accelerator tables edited entry by entry, and menu-bar objects of windows.
#include "xwinmenu.h"

#include <wfc.h>

#include "xapp.h"
#include "xresource.h"
#include "xsysenv.h"
#include "xwinsubmenu.h"

// Keeps menu objects and Windows menu handles in step. LoadResource and CWinMenuBar::Create attach
// a handle, take over an accelerator table and turn placeholder items into submenu objects through
// the virtual CreateSubMenu. Later lookups and edits go back to the Windows tree, largely through
// VisitSubMenus. Windows destroys attached pop-ups together with their menu, so teardown takes the
// submenu entries out before a handle is destroyed. Accelerator edits copy the table into a
// vector, change it and swap in a new table.
IMPLEMENT_DYNAMIC(CWinMenu, CMenu)
IMPLEMENT_DYNCREATE(CWinMenuBar, CWinMenu)

namespace {

// In the high byte 0x4000 is the one bit left free, so the low word of a placeholder runs from
// 0xBF00 to 0xBFFF or from 0xFF00 to 0xFFFF.
constexpr UINT kPlaceholderBits = 0xBF00;
constexpr UINT kPlaceholderToMenuID = 0x4100;
constexpr int16_t kJapaneseAcceleratorMap = 3000;
constexpr LCID kJapaneseLocale = 1041;
constexpr int kMaxItemText = 256;

// The library submenu object of a submenu handle; null for a pop-up written
// out in a menu resource, which has no object of its own.
CWinSubMenu* SubMenuObject(HMENU hSub) {
  CMenu* menu = hSub != nullptr ? CMenu::FromHandlePermanent(hSub) : nullptr;
  return menu != nullptr && menu->IsKindOf(RUNTIME_CLASS(CWinSubMenu)) ? static_cast<CWinSubMenu*>(menu) : nullptr;
}

bool IsSystemLocaleJapanese() { return ::GetSystemDefaultLCID() == kJapaneseLocale; }

bool IsJapaneseKeyboard() {
  uint32_t keyboard = XGetSysEnv().GetPCkeyboardType();
  return (keyboard >> 16) == 7 && (keyboard & 0xFFFF) != 0;
}

}  // namespace

bool (*CWinMenu::s_pfnIsJapaneseLocale)() = &IsSystemLocaleJapanese;
CRuntimeClass* CWinMenuBar::s_pDefaultMenuBarClass = nullptr;

UINT XMapJapaneseAcceleratorID(UINT id) {
  unsigned char map[256];
  XGetMapResource(map, kJapaneseAcceleratorMap);
  // Byte 0 holds the length in bytes and each pair takes four, so a length of 8 gives two pairs,
  // at offsets 1 and 5.
  int pairs = map[0] / 4;
  for (int i = 0; i < pairs; ++i) {
    uint16_t from, to;
    std::memcpy(&from, map + 1 + 4 * i, 2);
    std::memcpy(&to, map + 3 + 4 * i, 2);
    if (from == id) return to;
    if (from > id) break;  // ascending order: no later pair can match
  }
  return id;
}

// The submenu entries must be gone before the CMenu destructor runs, because it destroys the
// Windows menu and with it each pop-up still attached, whose handle belongs to another object.
CWinMenu::~CWinMenu() {
  SetAccelTable(nullptr);
  ReleaseSubMenuHandles();
}

void CWinMenu::ReleaseSubMenuHandles() {
  // CWinMenuBar detaches its handle first, so for a menu bar there is nothing to release here and
  // the window's menu keeps its entries.
  if (m_hMenu == nullptr) return;
  // RemoveMenu leaves the pop-up alive, where DeleteMenu would destroy it. Removing during the
  // walk works because the positions still to be visited lie below this one.
  VisitSubMenus(m_hMenu, [](HMENU holder, int pos, CWinSubMenu*) {
    ::RemoveMenu(holder, static_cast<UINT>(pos), MF_BYPOSITION);
    return false;
  });
}

bool CWinMenu::VisitSubMenus(HMENU menu, const std::function<bool(HMENU, int, CWinSubMenu*)>& visit) {
  for (int pos = ::GetMenuItemCount(menu) - 1; pos >= 0; --pos) {
    HMENU hSub = ::GetSubMenu(menu, pos);
    if (hSub == nullptr) continue;
    if (CWinSubMenu* sub = SubMenuObject(hSub)) {
      // The walk does not enter a submenu object; visitors that need its contents repeat their
      // search on it, as GetMenuByID does.
      if (visit(menu, pos, sub)) return true;
    } else if (VisitSubMenus(hSub, visit)) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Menu tree.

CWinSubMenu* CWinMenu::GetSubMenu(int pos) const { return SubMenuObject(::GetSubMenu(m_hMenu, pos)); }

short CWinMenu::GetSubMenuID(int pos) const {
  CWinSubMenu* sub = GetSubMenu(pos);
  return sub != nullptr ? sub->GetID() : 0;
}

int CWinMenu::GetSubMenuPosition(short id) const {
  for (int pos = static_cast<int>(GetMenuItemCount()) - 1; pos >= 0; --pos) {
    CWinSubMenu* sub = GetSubMenu(pos);
    if (sub != nullptr && sub->GetID() == id) return pos;
  }
  return -1;
}

CWinSubMenu* CWinMenu::GetMenuByID(short id) const {
  CWinSubMenu* found = nullptr;
  VisitSubMenus(m_hMenu, [&](HMENU, int, CWinSubMenu* sub) {
    // The submenu itself is tested before its contents. found is set anew on each visit, so it is
    // null again after a walk without a match.
    found = sub->GetID() == id ? sub : sub->GetMenuByID(id);
    return found != nullptr;
  });
  return found;
}

int CWinMenu::MenuItemIDToMenu(UINT cmd, const CWinSubMenu*& menu, int& pos) const {
  // The holder is reported as a CWinSubMenu, so plain items count only when this object is one; a
  // command placed directly on a menu bar is not found.
  bool plainItemsCount = IsKindOf(RUNTIME_CLASS(CWinSubMenu));
  for (int i = static_cast<int>(GetMenuItemCount()) - 1; i >= 0; --i) {
    if (HMENU hSub = ::GetSubMenu(m_hMenu, i)) {
      // A written-out pop-up's own items have no menu object to name; the
      // submenu objects inside it do.
      if (CWinSubMenu* sub = SubMenuObject(hSub)) {
        if (sub->MenuItemIDToMenu(cmd, menu, pos)) return 1;
      } else if (VisitSubMenus(hSub, [&](HMENU, int, CWinSubMenu* nested) {
                   return nested->MenuItemIDToMenu(cmd, menu, pos) != 0;
                 })) {
        return 1;
      }
    } else if (plainItemsCount && static_cast<WORD>(GetMenuItemID(i)) == static_cast<WORD>(cmd)) {
      menu = static_cast<const CWinSubMenu*>(this);
      pos = i;
      return 1;
    }
  }
  return 0;
}

int CWinMenu::GetMenuItemPosition(UINT cmd) const {
  for (int pos = static_cast<int>(GetMenuItemCount()) - 1; pos >= 0; --pos) {
    if (static_cast<WORD>(GetMenuItemID(pos)) == static_cast<WORD>(cmd)) return pos;
  }
  return -1;
}

BOOL CWinMenu::AttachSubMenu(CWinSubMenu* sub, int pos) { return AttachSubMenuIn(m_hMenu, sub, pos); }

// Changes just the submenu handle of an existing item, so its text and position stay. The flag is
// set on this object even when holder is a nested pop-up, because it speaks for the whole tree.
BOOL CWinMenu::AttachSubMenuIn(HMENU holder, CWinSubMenu* sub, int pos) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_SUBMENU;
  info.hSubMenu = sub->m_hMenu;
  if (!::SetMenuItemInfoA(holder, static_cast<UINT>(pos), TRUE, &info)) return FALSE;
  sub->OnMenuAdded();
  m_bHasSubMenus = 1;
  return TRUE;
}

BOOL CWinMenu::InstallMenu(CWinSubMenu* sub, short beforeID) {
  CString title;
  sub->GetTitle(title);
  // Both -1 and an id not found among this menu's own items append the submenu. With menu 5 at
  // position 2, a beforeID of 5 inserts at 2 and moves menu 5 to 3.
  int before = beforeID == -1 ? -1 : GetSubMenuPosition(beforeID);
  UINT position = before < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(before);
  if (!::InsertMenuA(m_hMenu, position, MF_BYPOSITION | MF_POPUP | MF_STRING,
                     reinterpret_cast<UINT_PTR>(sub->m_hMenu), title))
    return FALSE;
  sub->OnMenuAdded();
  m_bHasSubMenus = 1;
  return TRUE;
}

// Finds the entry inside written-out pop-ups too. The submenu object is not destroyed here;
// RemoveItem does that as a separate step.
BOOL CWinMenu::UninstallMenu(CWinSubMenu* sub) {
  HMENU holder = nullptr;
  int at = -1;
  VisitSubMenus(m_hMenu, [&](HMENU menu, int pos, CWinSubMenu* entry) {
    if (entry != sub) return false;
    holder = menu;
    at = pos;
    return true;
  });
  if (holder == nullptr || !::RemoveMenu(holder, static_cast<UINT>(at), MF_BYPOSITION)) return 0;
  ResetSubMenuFlag();
  sub->OnMenuRemoved();
  return 1;
}

BOOL CWinMenu::RemoveItem(int pos) {
  // A submenu object leaves the menu before it is destroyed; DeleteMenu would destroy its Windows
  // menu while the object still held the handle.
  if (CWinSubMenu* sub = GetSubMenu(pos)) {
    UninstallMenu(sub);
    sub->Destroy();
    return TRUE;
  }
  return ::DeleteMenu(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION);
}

void CWinMenu::DeleteItems() {
  // Each removal moves the next item to position 0. The count is taken once, so an item that
  // cannot be removed does not make the loop endless.
  for (int count = static_cast<int>(GetMenuItemCount()); count > 0; --count) RemoveItem(0);
}

void CWinMenu::DeleteSubMenus() {
  // Shared submenus leave every pop-up first, so that destroying this menu's
  // handle never destroys theirs; each is destroyed once no menu holds it.
  VisitSubMenus(m_hMenu, [](HMENU holder, int pos, CWinSubMenu* sub) {
    if (::RemoveMenu(holder, static_cast<UINT>(pos), MF_BYPOSITION)) sub->OnMenuRemoved();
    sub->Destroy();
    return false;
  });
  ResetSubMenuFlag();
  SetAccelTable(nullptr);
}

void CWinMenu::ResetSubMenuFlag() {
  // The visitor stops at the first submenu object. TranslateAccelerator skips its walk when the
  // flag is 0, so the flag must follow each change.
  m_bHasSubMenus = VisitSubMenus(m_hMenu, [](HMENU, int, CWinSubMenu*) { return true; }) ? 1 : 0;
}

BOOL CWinMenu::AddSubMenus() { return AddSubMenusIn(m_hMenu); }

// Returns FALSE at the first placeholder it cannot fill and leaves the submenus attached so far in
// place; LoadResource then clears them with DeleteSubMenus. Entries that already have an object
// are passed over.
BOOL CWinMenu::AddSubMenusIn(HMENU menu) {
  for (int pos = ::GetMenuItemCount(menu) - 1; pos >= 0; --pos) {
    if (HMENU hSub = ::GetSubMenu(menu, pos)) {
      // A pop-up written out in the resource holds placeholders of its own.
      if (SubMenuObject(hSub) == nullptr && !AddSubMenusIn(hSub)) return FALSE;
      continue;
    }
    UINT cmd = ::GetMenuItemID(menu, pos);
    // GetMenuItemID gives -1 when there is no id, and -1 has all placeholder bits set, so it has
    // to be excluded by itself.
    if (cmd == static_cast<UINT>(-1) || (cmd & kPlaceholderBits) != kPlaceholderBits) continue;
    // For example 0xBF03 + 0x4100 = 0x10003, cut to 3, and 0xFF03 + 0x4100 = 0x14003, cut to
    // 0x4003.
    short id = static_cast<short>(static_cast<WORD>(cmd + kPlaceholderToMenuID));
    CWinSubMenu* sub = CreateSubMenu(id);
    if (sub == nullptr || !AttachSubMenuIn(menu, sub, pos)) return FALSE;
  }
  return TRUE;
}

BOOL CWinMenu::LoadResource(UINT id) {
  LPCSTR name = MAKEINTRESOURCEA(id);
  HMENU hMenu = ::LoadMenuA(AfxFindResourceHandle(name, RT_MENU), name);
  if (hMenu == nullptr) return FALSE;
  Attach(hMenu);
  UINT acceleratorID = id;
  // Both tests must hold for the mapped id. A missing table does not fail the load; the menu just
  // has no accelerators of its own.
  if (s_pfnIsJapaneseLocale() && IsJapaneseKeyboard()) acceleratorID = XMapJapaneseAcceleratorID(id);
  LPCSTR accelName = MAKEINTRESOURCEA(acceleratorID);
  SetAccelTable(::LoadAcceleratorsA(AfxFindResourceHandle(accelName, RT_ACCELERATOR), accelName));
  if (!AddSubMenus()) {
    DeleteSubMenus();
    DestroyMenu();
    return FALSE;
  }
  m_bResMenu = 1;
  return TRUE;
}

// Ends with delete this, so the object must come from new and must not be used after the call. The
// Windows menu itself goes later, in the CMenu destructor.
void CWinMenu::Destroy() {
  CWXApp* app = XGetApp();
  CWnd* mainWnd = app != nullptr ? app->m_pMainWnd : nullptr;
  if (mainWnd != nullptr && mainWnd->IsKindOf(RUNTIME_CLASS(CWXMDIFrameWnd)))
    static_cast<CWXMDIFrameWnd*>(mainWnd)->GetCoolMenus()->EmptyMenuList();
  DeleteSubMenus();
  delete this;
}

void CWinMenu::DestroyFromHandle(HMENU hMenu) {
  CMenu* menu = CMenu::FromHandlePermanent(hMenu);
  if (menu != nullptr && menu->IsKindOf(RUNTIME_CLASS(CWinMenu))) static_cast<CWinMenu*>(menu)->Destroy();
}

BOOL CWinMenu::SetMenuDefaultItem(UINT item, BOOL byPosition) { return ::SetMenuDefaultItem(m_hMenu, item, byPosition); }
int CWinMenu::GetCheckWidth() { return ::GetSystemMetrics(SM_CXMENUCHECK); }
int CWinMenu::GetCheckHeight() { return ::GetSystemMetrics(SM_CYMENUCHECK); }

// ---------------------------------------------------------------------------
// Items.

ULONG_PTR CWinMenu::GetMenuItemData(int pos) const {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  if (!::GetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info)) return 0;
  return info.dwItemData;
}

BOOL CWinMenu::SetMenuItemData(int pos, ULONG_PTR data) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  info.dwItemData = data;
  return ::SetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info);
}

BOOL CWinMenu::SetMenuItemID(int pos, UINT, UINT id) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID;
  info.wID = id;
  return ::SetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info);
}

BOOL CWinMenu::SetMenuString(int pos, UINT, LPCTSTR text) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  // Writing the type replaces all of its bits, so it is read first; a radio mark or a menu break
  // would otherwise be lost.
  info.fMask = MIIM_FTYPE | MIIM_STATE;
  if (!::GetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info)) return 0;
  // A string item now: no separator, owner-draw or bitmap type; the state
  // (and a submenu) stays.
  info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_STATE;
  info.fType &= ~(MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP);
  info.dwTypeData = const_cast<LPSTR>(text);
  return ::SetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info);
}

int CWinMenu::GetItemCString(int pos, CString& text, int stripAccelerator, int stripShortcut) const {
  if (CWXCoolItemData* record = CWXCoolMenus::ItemRecord(GetMenuItemData(pos))) {
    text = record->text;
  } else {
    char buffer[kMaxItemText + 1] = {};
    ::GetMenuStringA(m_hMenu, static_cast<UINT>(pos), buffer, sizeof buffer, MF_BYPOSITION);
    text = buffer;
  }
  if (stripAccelerator) StripAccelerator(text);
  if (stripShortcut) StripShortCut(text);
  return text.GetLength();
}

// Matches items by command id, so the resource may be arranged differently from this menu. Where
// an id occurs in several submenus, only the item MenuItemIDToMenu finds first is changed. The new
// text replaces the accelerator part as well.
BOOL CWinMenu::ChangeItemText(UINT menuResID) {
  CMenu resource;
  if (!resource.LoadMenu(menuResID)) return FALSE;
  // Every item of the resource's tree, depth first.
  std::vector<HMENU> pending{resource.m_hMenu};
  while (!pending.empty()) {
    HMENU hMenu = pending.back();
    pending.pop_back();
    for (int i = ::GetMenuItemCount(hMenu) - 1; i >= 0; --i) {
      if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
        pending.push_back(hSub);
        continue;
      }
      UINT cmd = ::GetMenuItemID(hMenu, i);
      const CWinSubMenu* holder = nullptr;
      int pos = -1;
      // Separators have id 0, which would match a separator of this menu.
      if (cmd == 0 || !MenuItemIDToMenu(cmd, holder, pos)) continue;
      char text[kMaxItemText + 1] = {};
      ::GetMenuStringA(hMenu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      const_cast<CWinSubMenu*>(holder)->SetItemString(pos, text, 0);
    }
  }
  return TRUE;
}

int CWinMenu::StripAccelerator(CString& text) {
  int tab = text.Find('\t');
  if (tab >= 0) text = text.Left(tab);
  return text.GetLength();
}

int CWinMenu::StripShortCut(CString& text) {
  int amp = text.Find('&');
  if (amp < 0) return text.GetLength();
  int length = text.GetLength();
  // In "Open(&O)..." amp is 5, and with a Japanese locale characters 4 to 7 are cut, giving
  // "Open...". Otherwise only the ampersand goes, so "&Open" becomes "Open".
  if (s_pfnIsJapaneseLocale() && amp >= 1 && amp + 2 < length && text[amp - 1] == '(' && text[amp + 2] == ')') {
    text = text.Left(amp - 1) + text.Mid(amp + 3);
  } else {
    text = text.Left(amp) + text.Mid(amp + 1);
  }
  return text.GetLength();
}

// ---------------------------------------------------------------------------
// Accelerators.

void CWinMenu::SetAccelTable(HACCEL hAccel) {
  // The menu owns its table, so a replaced one is destroyed here; passing the current handle again
  // must not destroy it.
  if (m_hAccel != nullptr && m_hAccel != hAccel) ::DestroyAcceleratorTable(m_hAccel);
  m_hAccel = hAccel;
}

std::vector<ACCEL> CWinMenu::GetAccelEntries() const {
  std::vector<ACCEL> entries;
  if (m_hAccel == nullptr) return entries;
  int count = ::CopyAcceleratorTableA(m_hAccel, nullptr, 0);
  entries.resize(static_cast<size_t>(count));
  if (count > 0) ::CopyAcceleratorTableA(m_hAccel, entries.data(), count);
  return entries;
}

BOOL CWinMenu::ReplaceAccelTable(const std::vector<ACCEL>& entries) {
  HACCEL hNew = nullptr;
  // Windows cannot make a table without entries, so an empty list becomes a null table. The old
  // table is replaced only after the new one exists, so a failure leaves the accelerators
  // unchanged.
  if (!entries.empty()) {
    hNew = ::CreateAcceleratorTableA(const_cast<ACCEL*>(entries.data()), static_cast<int>(entries.size()));
    if (hNew == nullptr) return FALSE;
  }
  SetAccelTable(hNew);
  return TRUE;
}

BOOL CWinMenu::AddAccelerator(const ACCEL& accel) {
  std::vector<ACCEL> entries = GetAccelEntries();
  entries.push_back(accel);
  return ReplaceAccelTable(entries);
}

BOOL CWinMenu::RemoveAccelerator(const ACCEL& accel) {
  std::vector<ACCEL> entries = GetAccelEntries();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->fVirt == accel.fVirt && it->key == accel.key && it->cmd == accel.cmd) {
      entries.erase(it);
      return ReplaceAccelTable(entries);
    }
  }
  return FALSE;
}

BOOL CWinMenu::RemoveAllAccelerators(UINT cmd) {
  std::vector<ACCEL> entries = GetAccelEntries();
  std::vector<ACCEL> kept;
  for (const ACCEL& entry : entries)
    if (entry.cmd != static_cast<WORD>(cmd)) kept.push_back(entry);
  return ReplaceAccelTable(kept);
}

BOOL CWinMenu::GetAccelerator(UINT cmd, ACCEL& accel) const {
  for (const ACCEL& entry : GetAccelEntries()) {
    if (entry.cmd == static_cast<WORD>(cmd)) {
      accel = entry;
      return 1;
    }
  }
  return 0;
}

BOOL CWinMenu::TranslateAccelerator(HWND hWnd, MSG* msg) const {
  if (m_hAccel != nullptr && ::TranslateAcceleratorA(hWnd, m_hAccel, msg)) return 1;
  if (!m_bHasSubMenus) return 0;
  return VisitSubMenus(m_hMenu, [&](HMENU, int, CWinSubMenu* sub) { return sub->TranslateAccelerator(hWnd, msg) != 0; })
             ? 1
             : 0;
}

// ---------------------------------------------------------------------------
// Menu bars.

CWinMenuBar::~CWinMenuBar() {
  // The window's menu stays; only the library's submenu entries go with it
  // when the object is destroyed through Destroy.
  Detach();
}

// For a menu that already has a bar object, hAccel is not taken over; a new bar owns it.
CWinMenuBar* CWinMenuBar::Create(HMENU hMenu, HACCEL hAccel) {
  CMenu* existing = CMenu::FromHandlePermanent(hMenu);
  if (existing != nullptr && existing->IsKindOf(RUNTIME_CLASS(CWinMenuBar))) return static_cast<CWinMenuBar*>(existing);
  CRuntimeClass* barClass = s_pDefaultMenuBarClass != nullptr ? s_pDefaultMenuBarClass : RUNTIME_CLASS(CWinMenuBar);
  CObject* object = barClass->CreateObject();
  if (object == nullptr) return nullptr;
  // The cast is unchecked, so s_pDefaultMenuBarClass must name a class derived from CWinMenuBar.
  CWinMenuBar* bar = static_cast<CWinMenuBar*>(object);
  bar->Attach(hMenu);
  bar->SetAccelTable(hAccel);
  // The plain CWinMenuBar makes no submenu objects, so with it a single placeholder in the menu is
  // enough to fail.
  if (!bar->AddSubMenus()) {
    bar->m_hAccel = nullptr;  // the caller's table
    delete bar;
    return nullptr;
  }
  return bar;
}
