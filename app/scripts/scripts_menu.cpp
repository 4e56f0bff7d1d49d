#include "scripts_menu.h"

namespace tabulo::scripts {

uint16_t ScriptMenuCommand(int index) {
  return index < 256 ? uint16_t(kFirstScriptCommand + index) : uint16_t(kSecondScriptCommands + index - 256);
}

int ScriptPositionOfCommand(uint16_t command) {
  if (command >= kFirstScriptCommand && command <= kFirstScriptCommand + 0xFF) return command - kFirstScriptCommand + 1;
  if (command >= kSecondScriptCommands && command <= kSecondScriptCommands + 0xFF)
    return command - kSecondScriptCommands + 257;
  return 0;
}

std::vector<ScriptsMenuItem> BuildScriptsMenuItems(const std::vector<ScriptMenuEntry>& index,
                                                   const std::string& mnemonics,
                                                   const std::vector<std::string>& acceleratorLabels) {
  std::vector<ScriptsMenuItem> items;
  size_t mnemonic = 0;
  int named = 0;
  for (const ScriptMenuEntry& entry : index) {
    if (int(items.size()) >= kScriptsMenuLimit) break;
    if (!entry.inMenu) continue;
    ScriptsMenuItem item;
    item.command = ScriptMenuCommand(int(items.size()));
    if (entry.name == "-") {
      item.separator = true;
      items.push_back(item);
      continue;
    }
    for (char c : entry.name) {
      item.text += c;
      if (c == '&') item.text += '&';
    }
    if (mnemonic < mnemonics.size()) item.text = std::string("&") + mnemonics[mnemonic++] + " " + item.text;
    if (named < kScriptAccelerators) {
      if (size_t(named) < acceleratorLabels.size()) {
        item.text += acceleratorLabels[size_t(named)];
        item.accelerator = named;
      }
      ++named;
    }
    items.push_back(item);
  }
  return items;
}

}  // namespace tabulo::scripts
