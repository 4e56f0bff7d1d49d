// Items and submenus looked up in a menu tree, and the texts of the menus'
// string lists.
#include "menu_bar_wiring.h"

#include <afxwin.h>

#include <functional>
#include <string>

#include "xmenu.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

// The bar's pop-ups are partly the resource's own (no menu object), so the
// item and the submenu are looked up in the menu tree itself.
bool FindMenuItem(HMENU menu, const std::function<bool(const MENUITEMINFOA&)>& match, HMENU* holder,
                  int* position) {
  int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_SUBMENU;
    if (!::GetMenuItemInfoA(menu, UINT(i), TRUE, &info)) continue;
    if (match(info)) {
      *holder = menu;
      *position = i;
      return true;
    }
    if (info.hSubMenu != nullptr && FindMenuItem(info.hSubMenu, match, holder, position)) return true;
  }
  return false;
}

}  // namespace

std::string MenuListText(int16_t list, int index) {
  XString text;
  XGetIndString(text, list, index, false);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

XMenu* MenuObject(HMENU menu) {
  CMenu* object = menu != nullptr ? CMenu::FromHandlePermanent(menu) : nullptr;
  return object != nullptr && object->IsKindOf(RUNTIME_CLASS(XMenu)) ? static_cast<XMenu*>(object) : nullptr;
}

bool FindCommandIn(HMENU menu, uint16_t command, HMENU* holder, int* position) {
  return menu != nullptr && FindMenuItem(menu, [command](const MENUITEMINFOA& info) {
           return info.hSubMenu == nullptr && info.wID == command;
         }, holder, position);
}

bool FindSubmenuIn(HMENU menu, int16_t id, HMENU* holder, int* position) {
  return menu != nullptr && FindMenuItem(menu, [id](const MENUITEMINFOA& info) {
           XMenu* sub = MenuObject(info.hSubMenu);
           return sub != nullptr && sub->GetID() == id;
         }, holder, position);
}

}  // namespace tabulo::app
