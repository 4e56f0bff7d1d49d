// What the command wiring's own files share and only the test hooks above
// them call besides: the dispatcher's view of the moment, the object verbs
// menu, the items the context menus copy from the bar, the search for a
// numbered submenu and the menu tree written out.
// What the views and the program's frame ask of the command wiring is in
// runtime/win (command_wiring.h, context_menus.h, menu_bar_wiring.h).
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "command_dispatch.h"
#include "doc_record.h"

class XMenu;

namespace tabulo::app {

// The moment as the dispatcher sees it.
shell::CommandContext GatherCommandContext();

// The verbs of the selected OLE object: appended to `menu` as items
// 0x8200 + n; the result says whether the object may be edited (false with
// no object).
bool BuildObjectVerbMenu(shell::DocRecord* doc, XMenu* menu);
// Menu 25 of the command bar made to list the selected object's verbs
// alone, its item greyed when there are none; whether the object may be
// edited.
bool RebuildObjectVerbMenu(shell::DocRecord* doc);
bool CanEditSelectedObject(shell::DocRecord* doc);
// Each appends at the end of `menu`; what is missing from the bar is left
// out and a failed insertion leaves the menu as it was.
void CopyMenuCommand(XMenu* menu, uint16_t command);
void AppendEditCommands(XMenu* menu);

// One line per item (depth, number or "popup", "E" or "G", the mark, the
// text), every pop-up updated through the frame first; items the system adds
// for a maximised document window (its system menu `skip`) are left out.
// With withTest a command's state is two letters: the menu's, then the one
// a test update gives it now.
void DumpMenuTree(FILE* out, HWND frame, HMENU menu, int depth, HMENU skip, bool withTest = false);

}  // namespace tabulo::app
