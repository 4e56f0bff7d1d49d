// The items of a document's Scripts menu, made from the scripts-menu index
// alone: the scripts shown in the menu in script order, each name with its
// "&" doubled (shown, not taken as a mnemonic), the next mnemonic character
// put before it while the mnemonic string lasts, a name "-" as a separator,
// the first ten named scripts with their accelerator labels, at most 512
// items. Item i has command 0x8000 + i (from the 257th on 0x8700 + i - 256);
// separators use up a number too. The command dispatcher maps the numbers
// back to positions among the shown scripts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "stored_steps.h"

namespace tabulo::scripts {

struct ScriptsMenuItem {
  std::string text;
  uint16_t command = 0;
  bool separator = false;
  int accelerator = -1;  // the index of the accelerator label used, -1 none
};

constexpr int kScriptsMenuLimit = 512, kScriptAccelerators = 10;
constexpr uint16_t kFirstScriptCommand = 0x8000, kSecondScriptCommands = 0x8700;

uint16_t ScriptMenuCommand(int index);
// The position (from 1) among the shown scripts of a Scripts menu command;
// 0 for any other command.
int ScriptPositionOfCommand(uint16_t command);

std::vector<ScriptsMenuItem> BuildScriptsMenuItems(const std::vector<ScriptMenuEntry>& index,
                                                   const std::string& mnemonics,
                                                   const std::vector<std::string>& acceleratorLabels);

}  // namespace tabulo::scripts
