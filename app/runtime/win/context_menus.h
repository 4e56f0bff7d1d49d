// Context menus made from the menu bar: the bar commands are looked up in
// (the installed bar, or in kiosk mode the cached bar of the front window's
// mode), and the helpers browse, layout and preview use to build their
// context menus from its items, string-list texts, the open-link item, the
// format submenus and the verbs of a selected OLE object.
// The bar is the main frame's answer (main_frame_face.h); the copy of a bar's
// menu and the object verbs are the command wiring's (command_wiring_calls.h).
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "doc_record.h"

class CWinMenu;
class XMenu;

namespace tabulo::app {

// Null while there is no main frame.
CWinMenu* GetCommandMenuBar();
HMENU CommandBarHandle();
// The text of the item at `position` of `holder`, as its menu object keeps it
// when it has one.
std::string MenuItemText(HMENU holder, int position);
bool MenuItemEnabled(HMENU holder, int position);
// Appends a command, greyed unless `enabled`; false when the menu refused it.
bool AddMenuItem(XMenu* menu, uint16_t command, const std::string& text, bool enabled);

// Each appends at the end of `menu`; what is missing from the bar is left
// out and a failed insertion leaves the menu as it was.
bool AppendSubMenuByName(XMenu* menu, XMenu* sub);
void InsertMenuItemFromList(XMenu* menu, int16_t list, int16_t index, uint16_t command, bool enabled);
void AppendLinkItem(XMenu* menu, bool enabled, const std::optional<std::string>& link);
// A command as the bar names it (its shortcut left off), enabled or
// greyed as given; false when the bar has no such command.
bool AppendBarCommand(XMenu* menu, uint16_t command, bool enabled);
// A copy, numbered copyId, of the bar's menu holding memberCommand, with
// its commands enabled now and the separators between them (its submenus
// left out); null when none is enabled or the bar has no such menu.
XMenu* EnabledBarMenuCopy(uint16_t memberCommand, int16_t copyId);
// The trace's line of a context menu's items as shown: number, text and
// "off" for a greyed one, "-" for a separator.
void LogContextMenuItems(HMENU menu, const char* kind);
void AppendFormatSubMenus(XMenu* menu);
void AppendObjectVerbs(shell::DocRecord* doc, XMenu* menu);
bool IsObjectVerbEnabled(int16_t verb);

}  // namespace tabulo::app
