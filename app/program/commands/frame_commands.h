// The command wiring as the program above it and the test hooks call it: a
// command performed and updated, the Scripts menu filled as it opens, the
// wiring's answers to the views below (command_wiring_calls.h), the
// dispatcher's view of the moment, the object verbs menu, the items the
// context menus copy from the bar and the menu tree written out. What the
// views ask of the command wiring is in runtime/win (command_wiring.h,
// context_menus.h, menu_bar_wiring.h) and goes through those answers.
#pragma once
#include <afxwin.h>

#include <cstdint>
#include <cstdio>

#include "command_dispatch.h"
#include "command_wiring_calls.h"
#include "doc_record.h"

class XMenu;

namespace tabulo::app {

// The answers the program puts in the shell's state at start-up: the menu
// bars', the context menus' and a command done as from its menu (the menu
// facts and the active field are other features', put in beside them).
CommandWiringCalls CommandWiringAnswers();
void AddMenuBarAnswers(CommandWiringCalls& calls);
void AddContextMenuAnswers(CommandWiringCalls& calls);

// Performs a command number of a menu, tool bar or accelerator.
void PerformCommand(CCmdTarget* framework, UINT command);
// Sets one command-update object by the enabling rules; nested calls do
// nothing.
void UpdateCommand(CCmdUI* ui);
// A pop-up about to open: the Scripts menu is filled with the front
// document's shown scripts first.
void RefreshScriptsMenuIfOpening(HMENU popup);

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
