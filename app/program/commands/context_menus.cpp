// The command wiring's menus over the command menu bar: a bar menu's copy
// with the commands enabled now, and the selected OLE object's verbs.
#include "context_menus.h"

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "command_wiring.h"
#include "context_menu_texts.h"
#include "field_menu_items.h"
#include "frame_commands.h"
#include "menu_bar_wiring.h"
#include "ole_object_seam.h"
#include "ole_objects.h"
#include "subsystem_seams.h"
#include "xmenu.h"

namespace tabulo::app {
namespace {

constexpr int16_t kObjectVerbMenu = 25;

}  // namespace

namespace {

// The menu is found through a command it holds, so memberCommand may be any item in it. The result
// is null when no menu of the bar holds that command, when no entry is kept or when the copy can't
// be created.
XMenu* CopyEnabledBarMenu(uint16_t memberCommand, int16_t copyId) {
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
    // GetMenuItemID answers UINT(-1) for an item that opens a submenu.
    bool command = !separator && id != 0 && id != UINT(-1);  // a submenu is not copied
    // Every position gets an entry, even one that can't be copied, so an index into entries is
    // also a position in holder. A separator is stored as 0, a submenu as 0xFFFF and not enabled.
    // The enabling comes from a test update made now, not from the state the bar shows.
    entries.push_back({uint16_t(separator ? 0 : command ? id : 0xFFFF), command && TestUpdateEnabled(uint16_t(id))});
  }
  std::vector<int> kept = browse::KeptMenuEntries(entries);
  if (kept.empty()) return nullptr;
  // Only the bar's top level is searched, so the title stays empty when holder is a submenu
  // further down.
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
    // Added as enabled whatever the bar item's own state, which may date from an earlier update.
    AddMenuItem(copy, entries[size_t(i)].command, text, true);
  }
  return copy;
}

}  // namespace

// Unlike CopyEnabledBarMenu this makes no test update: the copy takes the text and the state the
// bar's item has at this moment.
void CopyMenuCommand(XMenu* menu, uint16_t command) {
  HMENU holder = nullptr;
  int position = 0;
  if (menu == nullptr || !FindCommandIn(CommandBarHandle(), command, &holder, &position)) return;
  AddMenuItem(menu, command, MenuItemText(holder, position), MenuItemEnabled(holder, position));
}

void AppendEditCommands(XMenu* menu) {
  for (uint16_t command : {shell::kCutCommand, shell::kCopyCommand, shell::kPasteCommand})
    CopyMenuCommand(menu, command);
}

bool CanEditSelectedObject(shell::DocRecord* doc) {
  std::optional<OleObjectVerbs> object = SelectedObjectVerbs(doc);
  return object.has_value() && object->editable;
}

// False means either no object or one that may not be edited, so it doesn't tell whether items
// were added. The verb's index gives its command: the third verb, n = 2, becomes 0x8202.
bool BuildObjectVerbMenu(shell::DocRecord* doc, XMenu* menu) {
  std::optional<OleObjectVerbs> object = SelectedObjectVerbs(doc);
  if (!object || menu == nullptr) return false;
  std::string typeName = shell::MenuTypeName(object->typeName);
  std::string pattern = MenuListText(shell::kObjectVerbTextList, object->secondState ? 1 : 0);
  for (size_t n = 0; n < object->verbs.size(); ++n) {
    const OleVerb& verb = object->verbs[n];
    AddMenuItem(menu, shell::ObjectVerbCommand(int(n)), shell::ObjectVerbText(pattern, verb.name, typeName),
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
    // Going from the last item to the first keeps the positions still to be visited valid after a
    // deletion.
    UINT id = verbs->GetMenuItemID(i);
    if (id >= shell::kObjectVerbBase && id <= shell::kLastObjectVerb) verbs->DeleteItemByPosition(i);
  }
  // BuildObjectVerbMenu only appends, so the old verbs must be gone by now or they would be listed
  // beside the new ones.
  const bool editable = BuildObjectVerbMenu(doc, verbs);
  // Without a selected object the submenu is empty: its item is greyed
  // rather than opening nothing.
  const bool any = verbs->GetMenuItemCount() > 0;
  ::EnableMenuItem(holder, UINT(position), MF_BYPOSITION | (any ? MF_ENABLED : MF_GRAYED));
  return editable;
}

namespace {

void AppendSelectedObjectVerbs(shell::DocRecord* doc, XMenu* menu) {
  HMENU holder = nullptr;
  int position = 0;
  if (menu == nullptr || ObjectVerbMenu(&holder, &position) == nullptr) return;
  // The bar's submenu is brought up to date first, since the items below are copied from it and
  // not from the object.
  RebuildObjectVerbMenu(doc);
  XMenu* verbs = ObjectVerbMenu(&holder, &position);
  int first = -1;
  int count = int(verbs->GetMenuItemCount());
  for (int i = 0; i < count; ++i) {
    UINT id = verbs->GetMenuItemID(i);
    if (id < shell::kObjectVerbBase || id > shell::kLastObjectVerb) continue;
    bool enabled = MenuItemEnabled(verbs->m_hMenu, i);
    if (!AddMenuItem(menu, uint16_t(id), MenuItemText(verbs->m_hMenu, i), enabled)) continue;
    // The new item is the last one, so its position is the count less one: a menu grown from 4
    // items to 5 gives 4.
    if (first < 0) first = enabled ? int(menu->GetMenuItemCount()) - 1 : -2;
  }
  // No default item is set when no enabled verb was added.
  if (first >= 0) menu->SetMenuDefaultItem(UINT(first), TRUE);
}

}  // namespace

void AddContextMenuAnswers(CommandWiringCalls& calls) {
  calls.enabledBarMenuCopy = CopyEnabledBarMenu;
  calls.appendObjectVerbs = AppendSelectedObjectVerbs;
}

}  // namespace tabulo::app
