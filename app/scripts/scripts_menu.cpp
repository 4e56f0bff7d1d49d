/*
 * Turns the index of a document's scripts into menu items and maps keys and commands back to them.
 * The index, the mnemonic characters and the key labels meet in one pass that numbers the items as
 * it adds them. An item keeps only an index into the shared key list, from which its shortcut is
 * later paired with its command. The numbering and its inverse must change together.
 */
#include "scripts_menu.h"

#include "xresource.h"

namespace tabulo::scripts {

namespace {
constexpr int16_t kScriptsMenuTexts = 1018;
constexpr int32_t kMnemonicsItem = 4;  // counted from 0
}  // namespace

uint16_t ScriptMenuCommand(int index) {
  // Two blocks of 256 numbers: index 255 gives 0x80FF, index 256 gives 0x8700 and the last, 511,
  // gives 0x87FF.
  return index < 256 ? uint16_t(kFirstScriptCommand + index) : uint16_t(kSecondScriptCommands + index - 256);
}

const std::vector<ScriptKey>& ScriptAcceleratorKeys() {
  static const std::vector<ScriptKey> keys = [] {
    std::vector<ScriptKey> made;
    // The order sets which script gets which key: index 0 is "1" and index 9 is "0".
    for (char digit : std::string("1234567890")) {
      ScriptKey key;
      key.key = digit;
      made.push_back(key);
    }
    return made;
  }();
  return keys;
}

std::string ScriptAcceleratorLabel(const ScriptKey& key) {
  std::string label = "\t";
  if (key.ctrl) label += "Ctrl+";
  if (key.shift) label += "Shift+";
  if (key.alt) label += "Alt+";
  return label + key.key;
}

std::vector<std::string> ScriptAcceleratorLabels() {
  std::vector<std::string> labels;
  for (const ScriptKey& key : ScriptAcceleratorKeys()) labels.push_back(ScriptAcceleratorLabel(key));
  return labels;
}

std::vector<ScriptMenuKey> ScriptsMenuKeys(const std::vector<ScriptsMenuItem>& items) {
  std::vector<ScriptMenuKey> keys;
  const std::vector<ScriptKey>& all = ScriptAcceleratorKeys();
  // Separators and scripts past the tenth keep accelerator -1 and so get no key.
  for (const ScriptsMenuItem& item : items)
    if (item.accelerator >= 0 && size_t(item.accelerator) < all.size())
      keys.push_back({all[size_t(item.accelerator)], item.command});
  return keys;
}

// Inverse of ScriptMenuCommand, plus one: 0x8000 gives 1 and 0x8700 gives 257. Separators count as
// positions too.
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
    // Leaves before the mnemonic and key counters move, so a separator uses up neither.
    if (entry.name == "-") {
      item.separator = true;
      items.push_back(item);
      continue;
    }
    for (char c : entry.name) {
      item.text += c;
      // "R&D" becomes "R&&D"; the mnemonic's own "&" is added afterwards so that it stays single.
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

std::string ScriptsMenuMnemonics() {
  XString mnemonics;
  XGetIndString(mnemonics, kScriptsMenuTexts, kMnemonicsItem, true);
  return std::string(reinterpret_cast<const char*>(mnemonics.Text()), size_t(mnemonics.Length()));
}

std::vector<ScriptsMenuItem> DocumentScriptsMenuItems(core::DocRecord* document) {
  return BuildScriptsMenuItems(ReadScriptMenuIndex(document), ScriptsMenuMnemonics(), ScriptAcceleratorLabels());
}

}  // namespace tabulo::scripts
