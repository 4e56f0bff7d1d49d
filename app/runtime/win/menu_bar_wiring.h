// The menu bar per mode in the running program: the main frame installs the
// bar of the front window's mode, and the access-privileges item switches
// between command and submenu. Each full rebuild, and each pop-up of the bar
// a user opens, is told to the test hooks (test_hooks.h): the test variant
// then dumps the installed menu tree (frame_commands.h, every pop-up updated by
// the enabling rules first), which the program's menu tests compare with
// the resource library's menus and the expected states.
// The bars themselves are the command wiring's (program/commands): the
// rebuild and the switch go through its answers (command_wiring_calls.h).
#pragma once
#include <afxwin.h>

#include <string>

#include "doc_record.h"

class XMenu;

namespace tabulo::app {

// Kind 0 is a full rebuild, 6 follows text format changes.
void RebuildMenuBar(shell::DocRecord* doc, int16_t kind);
// The bar of the document's mode installed (the size palette shown as the
// mode wants); whether the bar changed.
bool SwitchMenuBarForMode(shell::DocRecord* doc);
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
