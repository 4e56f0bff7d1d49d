// TABULO_MENU_DUMP=<file>: each time the frame's menu bar is rebuilt, or
// one of its pop-ups opens in the user's menu loop ("opened"), the bar shown
// is appended to that file: "bar <resource> <handle> mode <mode>", the menu
// tree (DumpMenuTree, with the test update's state of every command), "end".
#pragma once

namespace tabulo::app {

void DumpMenuBarIfAsked(bool opened);

}  // namespace tabulo::app
