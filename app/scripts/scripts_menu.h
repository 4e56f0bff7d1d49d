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

// The keys of the first ten named scripts, k-th for the k-th: Ctrl+1 to
// Ctrl+9, then Ctrl+0. `key` is the character on the key (the virtual key of
// a digit is that digit).
struct ScriptKey {
  bool ctrl = true, shift = false, alt = false;
  char key = 0;
};
const std::vector<ScriptKey>& ScriptAcceleratorKeys();
// The text put after a name for its key, a tab first: "\tCtrl+1".
std::string ScriptAcceleratorLabel(const ScriptKey& key);
std::vector<std::string> ScriptAcceleratorLabels();

// A key of the Scripts menu and the command it gives: the item's own, so
// that Ctrl+1 performs the first named script even after a separator.
struct ScriptMenuKey {
  ScriptKey key;
  uint16_t command = 0;
};
std::vector<ScriptMenuKey> ScriptsMenuKeys(const std::vector<ScriptsMenuItem>& items);
// The position (from 1) among the shown scripts of a Scripts menu command;
// 0 for any other command.
int ScriptPositionOfCommand(uint16_t command);

std::vector<ScriptsMenuItem> BuildScriptsMenuItems(const std::vector<ScriptMenuEntry>& index,
                                                   const std::string& mnemonics,
                                                   const std::vector<std::string>& acceleratorLabels);

// The mnemonic characters of the program's texts, the k-th for the k-th
// script that gets one.
std::string ScriptsMenuMnemonics();
// The items of the document's Scripts menu with the program's mnemonics and
// accelerator labels.
std::vector<ScriptsMenuItem> DocumentScriptsMenuItems(core::DocRecord* document);

}  // namespace tabulo::scripts
