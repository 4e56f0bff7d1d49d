// What the views below the command wiring ask of it, and of browse mode's
// active field: the moment as the enabling rules see it, a command done as
// from its menu, the menu bar rebuilt or switched for a mode, a bar menu's
// copy with the commands enabled now, the selected object's verbs, the
// active field left. The wiring (program/commands) and browse mode stand
// above the views that ask; at start-up the program hands the shell's state
// their answers (CommandWiringCalls), and the calls (declared in
// command_wiring.h, context_menus.h, menu_bar_wiring.h and
// subsystem_seams.h) go through them. Each answers as a program with no
// command wiring while none is put in place: facts of an empty moment, no
// command done, no menu, the field left.
#pragma once
#include <cstdint>
#include <functional>

#include "command_enabling.h"

class CCmdTarget;
class XMenu;

namespace tabulo::app {

// The answers, one for each call of the same name.
struct CommandWiringCalls {
  std::function<shell::MenuFacts(shell::DocRecord* doc)> gatherMenuFacts;
  std::function<bool(CCmdTarget* framework, shell::DocRecord* doc, uint16_t command, bool ignorePause)>
      doMenuCommand;
  std::function<void(shell::DocRecord* doc, int16_t kind)> rebuildMenuBar;
  std::function<bool(shell::DocRecord* doc)> switchMenuBarForMode;
  std::function<XMenu*(uint16_t memberCommand, int16_t copyId)> enabledBarMenuCopy;
  std::function<void(shell::DocRecord* doc, XMenu* menu)> appendObjectVerbs;
  std::function<bool(bool commit, bool ask)> exitActiveField;
};

}  // namespace tabulo::app
