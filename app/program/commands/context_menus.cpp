// Context-menu helpers over the command menu bar.
#include "context_menus.h"

#include <afxwin.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command_wiring.h"
#include "context_menu_texts.h"
#include "event_log.h"
#include "field_menu_items.h"
#include "frame_commands.h"
#include "main_frame.h"
#include "menu_bar_wiring.h"
#include "ole_object_seam.h"
#include "ole_objects.h"
#include "subsystem_seams.h"
#include "xmenu.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kObjectVerbMenu = 25;
// A placeholder item's command + this, as 16 bits, is its menu's number.
constexpr uint16_t kMenuIdFromPlaceholder = 0x4100;

CQVMainFrame* Frame() { return dynamic_cast<CQVMainFrame*>(AfxGetMainWnd()); }

HMENU CommandBarHandle() {
  CWinMenu* bar = GetCommandMenuBar();
  return bar != nullptr ? bar->m_hMenu : nullptr;
}

std::string ItemText(HMENU holder, int position) {
  if (XMenu* object = MenuObject(holder)) {
    CString text;
    object->GetItemCString(position, text, 0, 0);
    return std::string(static_cast<const char*>(text));
  }
  char text[256] = {};
  ::GetMenuStringA(holder, UINT(position), text, sizeof text - 1, MF_BYPOSITION);
  return text;
}

bool AddItem(XMenu* menu, uint16_t command, const std::string& text, bool enabled) {
  XString item;
  item.DoStrCopy(text.data(), int32_t(text.size()));
  if (!menu->AddItem(command, item, 0)) return false;
  // By position: a menu may hold one number twice (two link items).
  if (!enabled) ::EnableMenuItem(menu->m_hMenu, menu->GetMenuItemCount() - 1, MF_BYPOSITION | MF_GRAYED);
  return true;
}

bool ItemEnabled(HMENU holder, int position) {
  return (::GetMenuState(holder, UINT(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
}

// Whether the bar offers menu `id` without having made it: its placeholder
// item (0xBF00 + n for menu n), or a pop-up of its own holding the menu's
// first command.
bool BarHoldsMenuPlace(HMENU bar, int16_t id) {
  HMENU holder = nullptr;
  int position = 0;
  if (FindCommandIn(bar, uint16_t(uint16_t(id) - kMenuIdFromPlaceholder), &holder, &position)) return true;
  CMenu resource;
  if (!resource.LoadMenu(UINT(uint16_t(id)))) return false;
  UINT first = resource.GetMenuItemCount() > 0 ? resource.GetMenuItemID(0) : 0;
  resource.DestroyMenu();
  return first != 0 && first != UINT(-1) && FindCommandIn(bar, uint16_t(first), &holder, &position) &&
         MenuObject(holder) == nullptr;
}

}  // namespace

CWinMenu* GetCommandMenuBar() {
  CQVMainFrame* frame = Frame();
  if (frame == nullptr) return nullptr;
  if (frame->kioskMode) {
    shell::DocRecord* front = FrontDocument();
    return frame->GetModeMenuBar(front != nullptr ? front->mode : shell::kBrowseMode);
  }
  HMENU shown = ::GetMenu(frame->m_hWnd);
  CMenu* object = shown != nullptr ? CMenu::FromHandlePermanent(shown) : nullptr;
  return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CWinMenu)) ? static_cast<CWinMenu*>(object) : nullptr;
}

bool AppendSubMenuByName(XMenu* menu, XMenu* sub) {
  return menu != nullptr && sub != nullptr && menu->InstallMenu(sub, -1);
}

void CopyMenuCommand(XMenu* menu, uint16_t command) {
  HMENU holder = nullptr;
  int position = 0;
  if (menu == nullptr || !FindCommandIn(CommandBarHandle(), command, &holder, &position)) return;
  AddItem(menu, command, ItemText(holder, position), ItemEnabled(holder, position));
}

void InsertMenuItemFromList(XMenu* menu, int16_t list, int16_t index, uint16_t command, bool enabled) {
  if (menu != nullptr) AddItem(menu, command, MenuListText(list, index), enabled);
}

void AppendLinkItem(XMenu* menu, bool enabled, const std::optional<std::string>& link) {
  if (menu == nullptr) return;
  std::string text =
      shell::LinkItemText(MenuListText(shell::kLinkTextList, 11), link, MenuListText(shell::kLinkTextList, 12));
  AddItem(menu, shell::kOpenLinkCommand, text, enabled);
}

bool AppendBarCommand(XMenu* menu, uint16_t command, bool enabled) {
  HMENU holder = nullptr;
  int position = 0;
  if (menu == nullptr || !FindCommandIn(CommandBarHandle(), command, &holder, &position)) return false;
  std::string text = ItemText(holder, position);
  return AddItem(menu, command, text.substr(0, text.find('\t')), enabled);
}

void LogContextMenuItems(HMENU menu, const char* kind) {
  std::string line;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    UINT state = ::GetMenuState(menu, UINT(i), MF_BYPOSITION);
    if (::GetSubMenu(menu, i) == nullptr && (state & MF_SEPARATOR)) {
      line += " -";
      continue;
    }
    char text[256] = {};
    ::GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
    char item[320];
    std::snprintf(item, sizeof item, " 0x%X[%s]%s", ::GetMenuItemID(menu, i), text,
                  (state & (MF_GRAYED | MF_DISABLED)) ? "off" : "");
    line += item;
  }
  LogEvent("context menu %s items%s", kind, line.c_str());
}

XMenu* EnabledBarMenuCopy(uint16_t memberCommand, int16_t copyId) {
  HMENU bar = CommandBarHandle();
  HMENU holder = nullptr;
  int position = 0;
  if (!FindCommandIn(bar, memberCommand, &holder, &position)) return nullptr;
  std::vector<browse::MenuEntry> entries;
  int count = ::GetMenuItemCount(holder);
  for (int i = 0; i < count; ++i) {
    UINT id = ::GetMenuItemID(holder, i);
    // (A submenu's state holds its item count in the high byte.)
    bool separator =
        ::GetSubMenu(holder, i) == nullptr && (::GetMenuState(holder, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    bool command = !separator && id != 0 && id != UINT(-1);  // a submenu is not copied
    entries.push_back({uint16_t(separator ? 0 : command ? id : 0xFFFF), command && TestUpdateEnabled(uint16_t(id))});
  }
  std::vector<int> kept = browse::KeptMenuEntries(entries);
  if (kept.empty()) return nullptr;
  char title[256] = {};
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
    if (::GetSubMenu(bar, i) == holder) ::GetMenuStringA(bar, UINT(i), title, sizeof title, MF_BYPOSITION);
  XString name;
  name.DoStrCopy(title, int32_t(std::strlen(title)));
  XMenu* copy = XMenu::Create(copyId, name, nullptr);
  if (copy == nullptr) return nullptr;
  for (int i : kept) {
    if (entries[size_t(i)].command == 0) {
      copy->AddSeparator();
      continue;
    }
    char text[256] = {};
    ::GetMenuStringA(holder, UINT(i), text, sizeof text, MF_BYPOSITION);
    AddItem(copy, entries[size_t(i)].command, text, true);
  }
  return copy;
}

void AppendEditCommands(XMenu* menu) {
  for (uint16_t command : {shell::kCutCommand, shell::kCopyCommand, shell::kPasteCommand})
    CopyMenuCommand(menu, command);
}

void AppendFormatSubMenus(XMenu* menu) {
  if (menu == nullptr) return;
  HMENU bar = CommandBarHandle();
  for (int16_t id : shell::kFormatSubmenus) {
    XMenu* sub = nullptr;
    HMENU holder = nullptr;
    int position = 0;
    if (FindSubmenuIn(bar, id, &holder, &position)) sub = MenuObject(::GetSubMenu(holder, position));
    // The bar's pop-ups written out in its resource keep their numbered
    // menus as placeholder items (Size is written out in place): the menu
    // is the shared one of its number, made from its resource.
    else if (BarHoldsMenuPlace(bar, id)) sub = XMenu::Create(id);
    if (sub == nullptr) continue;
    if (id == shell::kStyleSubmenu) {
      XMenu* copy = sub->Clone(shell::kStyleSubmenuCopy, 0, 0);
      sub->Destroy();  // only when no menu holds it
      sub = copy;
    }
    if (sub != nullptr && !AppendSubMenuByName(menu, sub)) sub->Destroy();
  }
}

bool CanEditSelectedObject(shell::DocRecord* doc) {
  std::optional<OleObjectVerbs> object = SelectedObjectVerbs(doc);
  return object.has_value() && object->editable;
}

bool BuildObjectVerbMenu(shell::DocRecord* doc, XMenu* menu) {
  std::optional<OleObjectVerbs> object = SelectedObjectVerbs(doc);
  if (!object || menu == nullptr) return false;
  std::string typeName = shell::MenuTypeName(object->typeName);
  std::string pattern = MenuListText(shell::kObjectVerbTextList, object->secondState ? 1 : 0);
  for (size_t n = 0; n < object->verbs.size(); ++n) {
    const OleVerb& verb = object->verbs[n];
    AddItem(menu, shell::ObjectVerbCommand(int(n)), shell::ObjectVerbText(pattern, verb.name, typeName),
            shell::ObjectVerbEnabled(ScriptPaused(), verb.enabled, object->editable));
  }
  return object->editable;
}

namespace {

// Menu 25 in the command bar, with its holder and place.
XMenu* ObjectVerbMenu(HMENU* holder, int* position) {
  if (!FindSubmenuIn(CommandBarHandle(), kObjectVerbMenu, holder, position)) return nullptr;
  return MenuObject(::GetSubMenu(*holder, *position));
}

}  // namespace

bool RebuildObjectVerbMenu(shell::DocRecord* doc) {
  HMENU holder = nullptr;
  int position = 0;
  XMenu* verbs = ObjectVerbMenu(&holder, &position);
  if (verbs == nullptr) return false;
  // The verbs of an earlier selection (or the resource's placeholder) go first.
  for (int i = int(verbs->GetMenuItemCount()) - 1; i >= 0; --i) {
    UINT id = verbs->GetMenuItemID(i);
    if (id >= shell::kObjectVerbBase && id <= shell::kLastObjectVerb) verbs->DeleteItemByPosition(i);
  }
  const bool editable = BuildObjectVerbMenu(doc, verbs);
  // Without a selected object the submenu is empty: its item is greyed
  // rather than opening nothing.
  const bool any = verbs->GetMenuItemCount() > 0;
  ::EnableMenuItem(holder, UINT(position), MF_BYPOSITION | (any ? MF_ENABLED : MF_GRAYED));
  return editable;
}

void AppendObjectVerbs(shell::DocRecord* doc, XMenu* menu) {
  HMENU holder = nullptr;
  int position = 0;
  if (menu == nullptr || ObjectVerbMenu(&holder, &position) == nullptr) return;
  RebuildObjectVerbMenu(doc);
  XMenu* verbs = ObjectVerbMenu(&holder, &position);
  int first = -1;
  int count = int(verbs->GetMenuItemCount());
  for (int i = 0; i < count; ++i) {
    UINT id = verbs->GetMenuItemID(i);
    if (id < shell::kObjectVerbBase || id > shell::kLastObjectVerb) continue;
    bool enabled = ItemEnabled(verbs->m_hMenu, i);
    if (!AddItem(menu, uint16_t(id), ItemText(verbs->m_hMenu, i), enabled)) continue;
    if (first < 0) first = enabled ? int(menu->GetMenuItemCount()) - 1 : -2;
  }
  if (first >= 0) menu->SetMenuDefaultItem(UINT(first), TRUE);
}

bool IsObjectVerbEnabled(int16_t verb) {
  HMENU holder = nullptr;
  int position = 0;
  return FindCommandIn(CommandBarHandle(), shell::ObjectVerbCommand(verb), &holder, &position) &&
         ItemEnabled(holder, position);
}

}  // namespace tabulo::app
