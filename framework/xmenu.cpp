// The application's menus: creation by class name with the global menu map,
// owner counts, items by position and command, indexed commands, pop-ups
// and column breaks of long menus.
#include "xmenu.h"

#include <afxcoll.h>

#include <cstring>

#include "xapp.h"
#include "intl/xintl.h"
#include "xresource.h"

// Builds and edits menus that may come from resources or be put together in code. Create(id) picks
// the class, then Load and OnCreate fill the menu and enter it in a shared map, so a second
// request for the id gets the same object; the destructor takes it out again. Most item calls turn
// a command into a position and work on that. Indexed commands form an unbroken run whose numbers
// are rewritten after each insertion or deletion. An owner count keeps Destroy from ending a menu
// that is in use, for example while it is tracked as a pop-up.
IMPLEMENT_DYNCREATE(XMenu, CWinSubMenu)

namespace {

// Statics of one file are constructed in the order they are defined, so this record must stay
// above the object that receives it.
XRTClassInfo gXMenuClass{RUNTIME_CLASS(XMenu), nullptr};
XRTClassInit gXMenuClassInit(gXMenuClass);

constexpr uint32_t kMenuClassResourceType = 0x784D4870;  // 'xMHp'
// The low eight bits of an indexed command are its index and the rest its base: 0x8105 is index 5
// of base 0x8100.
constexpr UINT kIndexMask = 0xFF;
// Items past this index share it, so numbering can't run into the next base.
constexpr int kMaxIndex = 255;

// The class name and title of a menu id from its "xMHp" resource.
bool ReadMenuClassResource(short id, CString& className, CString& title) {
  XResource resource(kMenuClassResourceType, id);
  const char* data = static_cast<const char*>(resource.Lock());
  // Without the resource both strings stay as the caller passed them.
  if (data == nullptr) return false;
  uint32_t size = resource.GetSize();
  // The data is a class name, a zero byte and a title. The search is bounded by the size in case
  // the zero is absent. With "XMenu", a zero and "File" the size is 10, the name length 5, and the
  // title starts at offset 6 with at most 4 characters.
  size_t nameLength = strnlen(data, size);
  className = CString(data, static_cast<int>(nameLength));
  if (nameLength + 1 < size) title = CString(data + nameLength + 1, static_cast<int>(strnlen(data + nameLength + 1, size - nameLength - 1)));
  return true;
}

bool SystemScrollsLongMenus() {
  const XSysEnv& env = XGetSysEnv();
  return env.HasWin98() || env.HasWin5();
}

}  // namespace

// CalcMenuBreaks asks through this pointer, so a different answer can be put in without touching
// it.
bool (*XMenu::s_pfnSystemScrollsMenus)() = &SystemScrollsLongMenus;

// ---------------------------------------------------------------------------
// The global menu map: menu id to menu, only menus loaded from resources.

class XMenuMap : public XFrameworkOwned {
 public:
  // The table size has to be set while the map is still empty.
  XMenuMap() : fMap(8) { fMap.InitHashTable(17); }
  XMenu* Lookup(short id) const {
    // Ids are signed but keys are unsigned words. Every method here makes the same cast, so id -1
    // is stored and found as 65535.
    void* menu = nullptr;
    return fMap.Lookup(static_cast<WORD>(id), menu) ? static_cast<XMenu*>(menu) : nullptr;
  }
  void Enter(short id, XMenu* menu) { fMap.SetAt(static_cast<WORD>(id), menu); }
  void Remove(short id, XMenu* menu) {
    // An id entered again belongs to the later menu; this check keeps the earlier menu from
    // removing that entry when it dies.
    if (Lookup(id) == menu) fMap.RemoveKey(static_cast<WORD>(id));
  }
  bool IsEmpty() const { return fMap.IsEmpty(); }

 private:
  CMapWordToPtr fMap;
};

// Makes the map on first use. The destructor of the last listed menu deletes it, so fetch it again
// rather than keeping the pointer across a menu's deletion.
XMenuMap* XMenu::GetGlobalMenuMap() {
  XFrameworkGlobals* globals = XGetFrameworkGlobals();
  if (globals->fMenuMap == nullptr) globals->fMenuMap = new XMenuMap;
  return static_cast<XMenuMap*>(globals->fMenuMap);
}

XMenu::~XMenu() {
  // Other menus were not entered by OnCreate, so they have nothing to take out.
  if (!IsResMenu()) return;
  XFrameworkGlobals* globals = XGetFrameworkGlobalsNA();
  if (globals == nullptr || globals->fMenuMap == nullptr) return;
  XMenuMap* map = static_cast<XMenuMap*>(globals->fMenuMap);
  map->Remove(m_nID, this);
  // The last entry takes the map with it, and the null lets GetGlobalMenuMap make a new one later.
  if (map->IsEmpty()) {
    delete map;
    globals->fMenuMap = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Creation.

XMenu* XMenu::Create(short id) {
  XMenuMap* map = GetGlobalMenuMap();
  if (map == nullptr) return nullptr;
  // An id already in the map gives the existing object, shared with earlier callers and with its
  // owner count unchanged.
  if (XMenu* existing = map->Lookup(id)) return existing;
  CString className, title;
  // A missing resource or an empty class name falls back to the plain class.
  if (!ReadMenuClassResource(id, className, title) || className.IsEmpty()) className = "XMenu";
  CRuntimeClass* menuClass = XFindRuntimeClass(className);
  // The class name comes from data, so its descent is checked before the cast below relies on it.
  if (menuClass == nullptr || !menuClass->IsDerivedFrom(RUNTIME_CLASS(XMenu))) return nullptr;
  XMenu* menu = static_cast<XMenu*>(menuClass->CreateObject());
  if (menu == nullptr) return nullptr;
  // Load must come first: it sets the id under which OnCreate enters the menu.
  if (!menu->Load(id) || !menu->OnCreate()) {
    delete menu;
    return nullptr;
  }
  // Submenus are created so that they get into the map; the returned pointers aren't needed here.
  // This menu was entered by OnCreate before the loop, so a submenu that refers back to its id is
  // found and the recursion ends.
  for (int pos = static_cast<int>(menu->GetMenuItemCount()) - 1; pos >= 0; --pos) {
    short subID = menu->GetSubMenuID(pos);
    if (subID != 0 && map->Lookup(subID) == nullptr) Create(subID);
  }
  return menu;
}

XMenu* XMenu::Create(short id, const XString& title, const char* className) {
  // A null class name means XMenu itself, while an unknown name fails.
  CRuntimeClass* menuClass = className != nullptr ? XFindRuntimeClass(className) : RUNTIME_CLASS(XMenu);
  if (menuClass == nullptr || !menuClass->IsDerivedFrom(RUNTIME_CLASS(XMenu))) return nullptr;
  XMenu* menu = static_cast<XMenu*>(menuClass->CreateObject());
  if (menu == nullptr) return nullptr;
  // The id and title are set before OnCreate, so a derived class can use them there.
  menu->m_nID = id;
  menu->SetTitle(title, 0);
  if (!menu->CreatePopupMenu() || !menu->OnCreate()) {
    menu->Destroy();
    return nullptr;
  }
  return menu;
}

BOOL XMenu::Load(short id) {
  m_nID = id;
  // Casting through WORD stops sign extension: id -1 is asked for as 65535, not as 0xFFFFFFFF.
  if (!LoadResource(static_cast<UINT>(static_cast<WORD>(id)))) return FALSE;
  CString className, title;
  // The result isn't needed: without the resource the title simply becomes empty.
  ReadMenuClassResource(id, className, title);
  m_strTitle = title;
  return TRUE;
}

BOOL XMenu::OnCreate() {
  // Menus that don't come from a resource succeed without entering the map, so Create(id) won't
  // find them.
  if (!IsResMenu()) return 1;
  XMenuMap* map = GetGlobalMenuMap();
  if (map == nullptr) return 0;
  map->Enter(m_nID, this);
  return 1;
}

void XMenu::Destroy() {
  // With an owner left this does nothing and isn't remembered; Destroy has to be called again once
  // the count is back to 0.
  if (m_nOwnerCount != 0) return;
  CWinSubMenu::Destroy();
}

XMenu* XMenu::Clone(short newID, int stripAccelerator, int stripShortcut) {
  CString title;
  GetTitle(title);
  XString xTitle(static_cast<const char*>(title));
  XMenu* copy = Create(newID, xTitle, GetRuntimeClass()->m_lpszClassName);
  // A class that fills its menu in OnCreate has its items already, and copying would double them.
  // The accelerators aren't copied in that case either.
  if (copy == nullptr || copy->GetMenuItemCount() > 0) return copy;
  int count = static_cast<int>(GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
    ::GetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info);
    CString text;
    GetItemCString(pos, text, stripAccelerator, stripShortcut);
    // A submenu isn't cloned: its entry becomes a plain item with command 0.
    UINT cmd = GetSubMenu(pos) != nullptr ? 0 : info.wID;
    // These type and state bits have the same values as the MF_ flags, so they can go straight
    // into InsertMenu. Position -1 there appends, which keeps the items in order.
    UINT flags = MF_BYPOSITION | (info.fType & (MFT_SEPARATOR | MFT_MENUBREAK | MFT_MENUBARBREAK)) |
                 (info.fState & (MFS_CHECKED | MFS_DISABLED | MFS_GRAYED));
    if (!(info.fType & MFT_SEPARATOR)) flags |= MF_STRING;
    ::InsertMenuA(copy->m_hMenu, static_cast<UINT>(-1), flags, cmd,
                  (info.fType & MFT_SEPARATOR) ? nullptr : static_cast<LPCSTR>(text));
  }
  std::vector<ACCEL> entries = GetAccelEntries();
  if (!entries.empty()) copy->ReplaceAccelTable(entries);
  return copy;
}

// ---------------------------------------------------------------------------
// Items.

CString XMenu::ToSystemText(const XString& text, int map) {
  XString copy = text;
  // The mapping works in place, hence the copy; with map 0 the bytes go through unchanged.
  if (map) XMapText(copy.Text(), copy.Length(), 0, -1);
  return CString(reinterpret_cast<const char*>(copy.Text()), copy.Length());
}

BOOL XMenu::InsertItemByPosition(int pos, UINT cmd, const XString& text, int map) {
  return InsertItem(pos, cmd, ToSystemText(text, map));
}

BOOL XMenu::InsertItemByCmd(UINT beforeCmd, UINT cmd, const XString& text, int map) {
  int pos = GetMenuItemPosition(beforeCmd);
  // If beforeCmd isn't in the menu, nothing is inserted and the result is 0.
  return pos < 0 ? 0 : InsertItemByPosition(pos, cmd, text, map);
}

BOOL XMenu::AddItem(UINT cmd, const XString& text, int map) {
  // A position equal to the item count lies behind the last item, so the new one is appended.
  return InsertItemByPosition(static_cast<int>(GetMenuItemCount()), cmd, text, map);
}

BOOL XMenu::InsertSeparator(int pos) { return InsertItem(pos, 0, CString()); }
BOOL XMenu::AddSeparator() { return InsertSeparator(static_cast<int>(GetMenuItemCount())); }

BOOL XMenu::DeleteItemByPosition(int pos) {
  // The submenu is detached and ended through its own object before DeleteItem removes the entry,
  // so the object isn't left holding a handle that went with the item.
  if (CWinSubMenu* sub = DetachSubMenu(pos)) sub->Destroy();
  return DeleteItem(pos);
}

BOOL XMenu::SetItemString(int pos, const XString& text, int map) {
  return CWinSubMenu::SetItemString(pos, ToSystemText(text, map), 1);
}

BOOL XMenu::SetCmdString(UINT cmd, const XString& text, int map) {
  int pos = GetMenuItemPosition(cmd);
  return pos < 0 ? 0 : SetItemString(pos, text, map);
}

BOOL XMenu::GetItemString(int pos, XString& text, int stripAccelerator, int stripShortcut) const {
  CString value;
  GetItemCString(pos, value, stripAccelerator, stripShortcut);
  text.DoStrCopy(static_cast<const char*>(value), value.GetLength());
  // An item without text, such as a separator, also gives 0, and the caller's text is then
  // emptied.
  return value.IsEmpty() ? 0 : 1;
}

BOOL XMenu::GetCmdString(UINT cmd, XString& text, int stripAccelerator, int stripShortcut) const {
  int pos = GetMenuItemPosition(cmd);
  if (pos < 0) return 0;
  return GetItemString(pos, text, stripAccelerator, stripShortcut);
}

BOOL XMenu::SetCmdID(int pos, UINT newCmd) { return SetMenuItemID(pos, 0, newCmd); }

BOOL XMenu::EnableItemByPosition(int pos, int enable) {
  // EnableMenuItem answers with the former state, or -1 when there is no such item, so success
  // means that the item exists, not that its state changed.
  return ::EnableMenuItem(m_hMenu, static_cast<UINT>(pos),
                          MF_BYPOSITION | (enable ? MF_ENABLED : (MF_GRAYED | MF_DISABLED))) != static_cast<UINT>(-1);
}

BOOL XMenu::EnableItemByCmd(UINT cmd, int enable) {
  int pos = GetMenuItemPosition(cmd);
  return pos < 0 ? 0 : EnableItemByPosition(pos, enable);
}

BOOL XMenu::MarkItemByPosition(int pos, XMarkType mark) {
  // Every mark other than kXNoMark shows as the same check. As above, -1 means there is no such
  // item.
  return ::CheckMenuItem(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION | (mark != kXNoMark ? MF_CHECKED : MF_UNCHECKED)) !=
         static_cast<DWORD>(-1);
}

BOOL XMenu::MarkItemByCmd(UINT cmd, XMarkType mark) {
  int pos = GetMenuItemPosition(cmd);
  return pos < 0 ? 0 : MarkItemByPosition(pos, mark);
}

BOOL XMenu::MarkAllItems(XMarkType mark) {
  int count = static_cast<int>(GetMenuItemCount());
  // The first failure ends the loop, and items before it keep their new mark.
  for (int pos = 0; pos < count; ++pos)
    if (!MarkItemByPosition(pos, mark)) return 0;
  return 1;
}

BOOL XMenu::IsItemSeparator(int pos) const {
  return pos >= 0 && pos < static_cast<int>(GetMenuItemCount()) && IsSeparator(pos);
}

BOOL XMenu::IsItemMarked(int pos) const {
  UINT state = ::GetMenuState(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION);
  // -1 has all bits set, so it must be ruled out before the check bit is tested.
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED) != 0;
}

BOOL XMenu::IsItemEnabled(int pos) const {
  UINT state = ::GetMenuState(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION);
  return state != static_cast<UINT>(-1) && (state & MF_DISABLED) == 0;
}

BOOL XMenu::SetItemXStyle(UINT cmd, int16_t style) {
  int pos = GetMenuItemPosition(cmd);
  return pos < 0 ? 0 : SetItemXStyleByPosition(pos, style);
}

BOOL XMenu::SetTitle(const XString& title, int map) {
  CWinSubMenu::SetTitle(ToSystemText(title, map));
  return 1;
}

BOOL XMenu::GetTitle(XString& title) const {
  CString text;
  GetTitle(text);
  title.DoStrCopy(static_cast<const char*>(text), text.GetLength());
  return 1;
}

// ---------------------------------------------------------------------------
// Submenus.

XMenu* XMenu::GetSubMenuAt(int pos) const {
  CWinSubMenu* sub = GetSubMenu(pos);
  return sub != nullptr && sub->IsKindOf(RUNTIME_CLASS(XMenu)) ? static_cast<XMenu*>(sub) : nullptr;
}

XMenu* XMenu::DetachSubMenuAt(int pos) {
  CWinSubMenu* sub = DetachSubMenu(pos);
  return sub != nullptr && sub->IsKindOf(RUNTIME_CLASS(XMenu)) ? static_cast<XMenu*>(sub) : nullptr;
}

// Searches from the last item back and goes down into each submenu that doesn't match before
// moving on. The parent and position are written only on a match, and the parent is the menu
// directly holding the one found. Submenus that aren't XMenu objects are passed over with all that
// is below them.
XMenu* XMenu::FindSubMenu(short id, XMenu*& parent, int& pos) {
  for (int i = static_cast<int>(GetMenuItemCount()) - 1; i >= 0; --i) {
    XMenu* sub = GetSubMenuAt(i);
    if (sub == nullptr) continue;
    if (sub->GetID() == id) {
      parent = this;
      pos = i;
      return sub;
    }
    if (XMenu* found = sub->FindSubMenu(id, parent, pos)) return found;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Indexed commands.

int XMenu::FindFirstIndexedCmd(UINT base) const {
  int count = static_cast<int>(GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    UINT id = GetMenuItemID(pos);
    // GetMenuItemID gives -1 for items that open a submenu; they belong to no base. The base
    // passed in must have its low eight bits clear, or nothing matches.
    if (id != static_cast<UINT>(-1) && (id & ~kIndexMask) == base) return pos;
  }
  // With no match the item count is returned, which is where a new run would be appended.
  return count;
}

// Counts just the unbroken run from start: with 0x8100, 0x8101, a separator and 0x8102 the answer
// is 2.
int XMenu::GetIndexedCmdCountInMenu(UINT base, int start) const {
  int count = static_cast<int>(GetMenuItemCount());
  int run = 0;
  for (int pos = start; pos < count; ++pos, ++run) {
    UINT id = GetMenuItemID(pos);
    if (id == static_cast<UINT>(-1) || (id & ~kIndexMask) != base) break;
  }
  return run;
}

int XMenu::GetIndexedCmdCount(UINT base) const { return GetIndexedCmdCountInMenu(base, FindFirstIndexedCmd(base)); }

int XMenu::FindLastIndexedCmd(UINT base) const {
  int first = FindFirstIndexedCmd(base);
  int run = GetIndexedCmdCountInMenu(base, first);
  // Without a run this is the item count and not an item, so check GetIndexedCmdCount first.
  return run > 0 ? first + run - 1 : first;
}

// The index isn't checked against the run. One that is too large lands on whatever item follows or
// past the end, so callers keep it below GetIndexedCmdCount.
int XMenu::FindIndexedCmdPosition(UINT base, int index) { return FindFirstIndexedCmd(base) + index; }

void XMenu::RenumberIndexedRun(UINT base, int first, int fromIndex) {
  int run = GetIndexedCmdCountInMenu(base, first);
  // Index 3 of base 0x8100 becomes 0x8103, and index 300 becomes 0x81FF. The base bits stay the
  // same, so the run still counts as one.
  for (int k = fromIndex; k < run; ++k)
    SetMenuItemID(first + k, 0, base + static_cast<UINT>(k < kMaxIndex ? k : kMaxIndex));
}

BOOL XMenu::InsertIndexedCmdItem(UINT base, int index, const XString& text, int map) {
  // The start is looked up before the insertion, while the positions are still the old ones.
  int first = FindFirstIndexedCmd(base);
  int pos = FindIndexedCmdPosition(base, index);
  // The new item gets a number of the same base at once, or it would split the run. With a run of
  // 3 at position 2, index 1 goes in at position 3; the numbers 0x8100, 0x8101, 0x8101, 0x8102
  // then become 0x8100 to 0x8103.
  if (!InsertItemByPosition(pos, base + static_cast<UINT>(index < kMaxIndex ? index : kMaxIndex), text, map)) return 0;
  // The run starts at the first position unless the menu had none of it.
  RenumberIndexedRun(base, first < pos ? first : pos, 0);
  return 1;
}

BOOL XMenu::AddIndexedCmdItem(UINT base, const XString& text, int map) {
  // The count of the run is also the index just behind its last item.
  return InsertIndexedCmdItem(base, GetIndexedCmdCount(base), text, map);
}

BOOL XMenu::DeleteIndexedCmdItem(UINT base, int index) {
  // An index outside the run counts as already deleted.
  if (index < 0 || index >= GetIndexedCmdCount(base)) return 1;
  int first = FindFirstIndexedCmd(base);
  BOOL result = DeleteItemByPosition(FindIndexedCmdPosition(base, index));
  // Items before the index keep their numbers. After index 1 of 4 is deleted, 0x8102 and 0x8103
  // become 0x8101 and 0x8102.
  RenumberIndexedRun(base, first, index);
  return result;
}

BOOL XMenu::DeleteIndexedCmd(UINT base) {
  // Going backwards keeps the positions still to be visited valid after a deletion. Unlike the run
  // functions this also finds items of the base that stand apart.
  for (int pos = static_cast<int>(GetMenuItemCount()) - 1; pos >= 0; --pos) {
    UINT id = GetMenuItemID(pos);
    if (id == static_cast<UINT>(-1) || (id & ~kIndexMask) != base) continue;
    if (!DeleteItemByPosition(pos)) break;
  }
  return 1;
}

BOOL XMenu::MarkIndexedItem(UINT base, int index, XMarkType mark) {
  return MarkItemByPosition(FindIndexedCmdPosition(base, index), mark);
}

BOOL XMenu::EnableIndexedItem(UINT base, int index, int enable) {
  return EnableItemByPosition(FindIndexedCmdPosition(base, index), enable);
}

BOOL XMenu::SetIndexedItemString(UINT base, int index, const XString& text, int map) {
  return SetItemString(FindIndexedCmdPosition(base, index), text, map);
}

int XMenu::GetIndexedItemString(UINT base, int index, CString& text) {
  // The two ones strip the accelerator and the shortcut from the text.
  return GetItemCString(FindIndexedCmdPosition(base, index), text, 1, 1);
}

BOOL XMenu::GetIndexedItemString(UINT base, int index, XString& text) {
  CString value;
  GetIndexedItemString(base, index, value);
  text.DoStrCopy(static_cast<const char*>(value), value.GetLength());
  return value.IsEmpty() ? 0 : 1;
}

BOOL XMenu::BuildMenuFromStringList(short listID, UINT base) {
  XStringListResource list(listID);
  int32_t count = list.Count();
  for (int32_t i = 0; i < count; ++i) {
    XString text;
    list.Get(i, text, false);
    // Strings are added behind a run already in the menu, with their text unmapped. On failure
    // those added so far stay.
    if (!AddIndexedCmdItem(base, text, 0)) return FALSE;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Pop-ups.

void XMenu::CalcPopupPoint(const XPoint& point, POINT& out, int item, int flags) const {
  out.x = point.h - 1;
  out.y = point.v - 1;
  // With flag 1 the menu is moved up by item rows to bring that item to the point: for v 200, item
  // 3 and rows of 20 the top is 199 - 60 = 139. The standard row height is used, whatever the
  // items' own heights.
  if ((flags & 1) && item > 0) out.y -= item * ::GetSystemMetrics(SM_CYMENU);
}

namespace {

RECT ToRect(const XNRectArg& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

UINT XMenu::PopupMenuSelect(const XPoint& point, CWnd* wnd, int item, int flags, const XNRectArg* rect) {
  POINT at;
  CalcPopupPoint(point, at, item, flags);
  RECT exclude{};
  if (rect != nullptr) exclude = ToRect(*rect);
  // TPM_RETURNCMD makes the chosen command the result, 0 when nothing was chosen, and no command
  // message is sent. Flag 2 puts the menu's bottom edge at the point, so it opens upwards.
  UINT trackFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | ((flags & 2) ? TPM_BOTTOMALIGN : TPM_TOPALIGN);
  // Commands handled while the menu is open might call Destroy; the raised count makes that call
  // do nothing.
  IncrementOwnerCount();
  UINT result = TrackAsPopupMenu(trackFlags, at.x, at.y, wnd, rect != nullptr ? &exclude : nullptr);
  DecrementOwnerCount();
  return result;
}

BOOL XMenu::TrackPopupMenu(const XPoint& point, CWnd* wnd, int item, int flags, const XNRectArg* rect,
                           int rightButton) {
  POINT at;
  CalcPopupPoint(point, at, item, flags);
  RECT exclude{};
  if (rect != nullptr) exclude = ToRect(*rect);
  // Without TPM_RETURNCMD the choice reaches the window as a command message, and the result tells
  // only whether tracking worked.
  UINT trackFlags = TPM_VERTICAL | TPM_LEFTALIGN | ((flags & 2) ? TPM_BOTTOMALIGN : TPM_TOPALIGN) |
                    (rightButton ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON);
  IncrementOwnerCount();
  UINT result = TrackAsPopupMenu(trackFlags, at.x, at.y, wnd, rect != nullptr ? &exclude : nullptr);
  DecrementOwnerCount();
  return result != 0;
}

BOOL XMenu::TrackContextMenu(const XPoint& point, CWnd* wnd, int item, int flags, const XNRectArg* rect) {
  return TrackPopupMenu(point, wnd, item, flags, rect, 1);
}

void XMenu::CalcMenuBreaks() {
  // Where the system scrolls long menus, no column breaks are needed and existing ones are left
  // alone.
  if (s_pfnSystemScrollsMenus()) return;
  int limit = ::GetSystemMetrics(SM_CYSCREEN);
  int plainHeight = ::GetSystemMetrics(SM_CYMENU) + ::GetSystemMetrics(SM_CYBORDER);
  CWinApp* app = AfxGetApp();
  HWND hMain = app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->m_hWnd : nullptr;
  int running = 0;
  int count = static_cast<int>(GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID;
    if (!::GetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info)) continue;
    int height = plainHeight;
    if (info.fType & MFT_OWNERDRAW) {
      MEASUREITEMSTRUCT measure{};
      measure.CtlType = ODT_MENU;
      measure.itemID = info.wID;
      measure.itemData = info.dwItemData;
      // Cool-menu items are measured by the main window through its WM_MEASUREITEM handling, other
      // owner-drawn ones by this menu. Without a main window the height of a cool-menu item stays
      // 0.
      if (CWXCoolMenus::ItemRecord(info.dwItemData) != nullptr) {
        if (hMain != nullptr) ::SendMessageA(hMain, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
      } else {
        MeasureItem(&measure);
      }
      height = static_cast<int>(measure.itemHeight);
    }
    UINT breakBits = MFT_MENUBREAK | MFT_MENUBARBREAK;
    // On a screen 600 high with rows of 20, thirty items fill a column exactly; the next would
    // make 620, so it starts a new column and the sum restarts at 20.
    if (running + height > limit) {
      if (!(info.fType & MFT_MENUBARBREAK)) {
        info.fType |= MFT_MENUBARBREAK;
        // Narrowing the mask writes back the type alone and leaves the item's data and id as they
        // are.
        info.fMask = MIIM_FTYPE;
        ::SetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info);
      }
      running = height;
    } else {
      running += height;
      // A break that is no longer needed is taken out, so the method can be run again after items
      // were added or removed.
      if (info.fType & breakBits) {
        info.fType &= ~breakBits;
        info.fMask = MIIM_FTYPE;
        ::SetMenuItemInfoA(m_hMenu, static_cast<UINT>(pos), TRUE, &info);
      }
    }
  }
}
