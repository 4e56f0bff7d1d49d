// Context menus' items taken from the command menu bar, which the main frame
// names (the installed bar, or in kiosk mode the cached bar of the front
// window's mode).
#include "context_menus.h"

#include <afxwin.h>

#include <cstdio>
#include <string>

#include "context_menu_texts.h"
#include "event_log.h"
#include "menu_bar_wiring.h"
#include "xmenu.h"

namespace tabulo::app {
namespace {

// A placeholder item's command + this, as 16 bits, is its menu's number.
constexpr uint16_t kMenuIdFromPlaceholder = 0x4100;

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

HMENU CommandBarHandle() {
  CWinMenu* bar = GetCommandMenuBar();
  return bar != nullptr ? bar->m_hMenu : nullptr;
}

std::string MenuItemText(HMENU holder, int position) {
  if (XMenu* object = MenuObject(holder)) {
    CString text;
    object->GetItemCString(position, text, 0, 0);
    return std::string(static_cast<const char*>(text));
  }
  char text[256] = {};
  ::GetMenuStringA(holder, UINT(position), text, sizeof text - 1, MF_BYPOSITION);
  return text;
}

bool AddMenuItem(XMenu* menu, uint16_t command, const std::string& text, bool enabled) {
  XString item;
  item.DoStrCopy(text.data(), int32_t(text.size()));
  if (!menu->AddItem(command, item, 0)) return false;
  // By position: a menu may hold one number twice (two link items).
  if (!enabled) ::EnableMenuItem(menu->m_hMenu, menu->GetMenuItemCount() - 1, MF_BYPOSITION | MF_GRAYED);
  return true;
}

bool MenuItemEnabled(HMENU holder, int position) {
  return (::GetMenuState(holder, UINT(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
}

bool AppendSubMenuByName(XMenu* menu, XMenu* sub) {
  return menu != nullptr && sub != nullptr && menu->InstallMenu(sub, -1);
}

void InsertMenuItemFromList(XMenu* menu, int16_t list, int16_t index, uint16_t command, bool enabled) {
  if (menu != nullptr) AddMenuItem(menu, command, MenuListText(list, index), enabled);
}

void AppendLinkItem(XMenu* menu, bool enabled, const std::optional<std::string>& link) {
  if (menu == nullptr) return;
  std::string text =
      shell::LinkItemText(MenuListText(shell::kLinkTextList, 11), link, MenuListText(shell::kLinkTextList, 12));
  AddMenuItem(menu, shell::kOpenLinkCommand, text, enabled);
}

bool AppendBarCommand(XMenu* menu, uint16_t command, bool enabled) {
  HMENU holder = nullptr;
  int position = 0;
  if (menu == nullptr || !FindCommandIn(CommandBarHandle(), command, &holder, &position)) return false;
  std::string text = MenuItemText(holder, position);
  return AddMenuItem(menu, command, text.substr(0, text.find('\t')), enabled);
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

bool IsObjectVerbEnabled(int16_t verb) {
  HMENU holder = nullptr;
  int position = 0;
  return FindCommandIn(CommandBarHandle(), shell::ObjectVerbCommand(verb), &holder, &position) &&
         MenuItemEnabled(holder, position);
}

}  // namespace tabulo::app
