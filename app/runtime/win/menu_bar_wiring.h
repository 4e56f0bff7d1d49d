// The menu bar per mode in the running program: the main frame installs the
// bar of the front window's mode, and the access-privileges item switches
// between command and submenu. Each full rebuild, and each pop-up of the bar
// a user opens, is told to the test hooks (test_hooks.h): the test variant
// then dumps the installed menu tree (frame_commands.h, every pop-up updated by
// the enabling rules first), which the program's menu tests compare with
// the resource library's menus and the expected states.
// Made in program/commands/menu_bar_wiring.cpp; declared here, below the features'
// views, which reach it without including the program.
#pragma once
#include <afxwin.h>

#include <string>

#include "doc_record.h"
#include "menu_bar_mode.h"

class XMenu;

namespace tabulo::app {

shell::MenuBarModes& MenuBarModes();
// A pop-up about to open: the Scripts menu is filled with the front
// document's shown scripts first.
void RefreshScriptsMenuIfOpening(HMENU popup);
void RebuildMenuBar(shell::DocRecord* doc, int16_t kind);
// Item `index` (counted from 0) of a string list, as the resource holds it
// (Windows character set), for menu items.
std::string MenuListText(int16_t list, int index);
// The menu object of a pop-up, when the framework made one.
XMenu* MenuObject(HMENU menu);
// The holder and position of a command anywhere in a menu tree.
bool FindCommandIn(HMENU menu, uint16_t command, HMENU* holder, int* position);
// The holder and position of a numbered submenu anywhere in a menu tree.
bool FindSubmenuIn(HMENU menu, int16_t id, HMENU* holder, int* position);
// The user's menu loop on the frame's bar begins (true) or ends.
void MenuLoop(bool active);
// A pop-up of the frame's bar was opened: during the user's menu loop the
// whole bar is dumped when asked.
void MenuOpened(HMENU popup);

// "MSWHEEL_ROLLMSG", registered once at start.
unsigned RegisterWheelMessage();
extern unsigned MSWHEEL_ROLLMSG;

}  // namespace tabulo::app
