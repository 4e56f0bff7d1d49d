// The menu bar per mode in the running program: the main frame installs the
// bar of the front window's mode, and the access-privileges item switches
// between command and submenu. When the environment names a file in
// TABULO_MENU_DUMP, each full rebuild appends a dump of the installed menu
// tree to it (every pop-up updated by the enabling rules first), which the
// program's menu test compares with the resource library's menus.
#pragma once
#include "doc_record.h"
#include "menu_bar_mode.h"

namespace tabulo::app {

shell::MenuBarModes& MenuBarModes();
void RebuildMenuBar(const shell::DocRecord* doc, int16_t kind);
// "MSWHEEL_ROLLMSG", registered once at start.
unsigned RegisterWheelMessage();
extern unsigned MSWHEEL_ROLLMSG;

}  // namespace tabulo::app
