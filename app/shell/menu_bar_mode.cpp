// The menu bar per window mode and the access-privileges item.
#include "menu_bar_mode.h"

namespace tabulo::shell {
namespace {

// Brings the menu bar into line with a document: its mode picks the bar, and its slots and the
// user's privileges pick the form of the access-privileges item. RebuildMenuBar runs the steps in
// order and draws last, so one drawing shows them all. lastShownMode carries the mode from one
// call to the next.
constexpr uint32_t kSizePaletteWanted = 0x00000020;
constexpr uint8_t kUnchangedMode = 4;
constexpr uint8_t kPrivAccessPrivileges = 0x10;

}  // namespace

void MenuBarModes::RebuildMenuBar(const DocRecord* doc, int16_t kind, const MenuFacts& facts) {
  // A host call that leads back here returns at once.
  if (fRebuilding) return;
  fRebuilding = true;
  bool full = kind == 0;
  bool changed = false;
  if (full) {
    changed = SwitchMenuBarForMode(doc);
    fHost.InstallScriptsMenuEverywhere(doc);
  }
  UpdateAccessPrivilegesItem(doc, facts);
  if (full && changed && !fHost.KioskMode()) fHost.DrawMenuBar();
  fRebuilding = false;
}

bool MenuBarModes::SwitchMenuBarForMode(const DocRecord* doc) {
  uint8_t mode = kBrowseMode;
  if (doc == nullptr) {
    lastRebuildKind = 4;
  } else {
    // Mode 4 keeps the bar shown last, so nothing counts as changed.
    mode = doc->mode == kUnchangedMode ? lastShownMode : doc->mode;
  }
  bool changed = mode != lastShownMode;
  if (changed) fHost.SetModeMenuBar(mode, lastShownMode);
  fHost.ShowSizePalette(doc != nullptr && mode == kLayoutMode && (doc->docFlags & kSizePaletteWanted) != 0 &&
                        !fHost.TabOrderEditorOpen());
  lastShownMode = mode;
  return changed;
}

void MenuBarModes::UpdateAccessPrivilegesItem(const DocRecord* doc, const MenuFacts& facts) {
  if (fHost.KioskMode() || fHost.OleActiveInPlace()) return;
  MenuState state = ComputeMenuState(doc, true, facts);
  bool submenu;
  if (state == kDocumentState || state == kPausedState) {
    // The submenu needs a document whose file is its own slot, besides the privilege bit.
    bool local = doc != nullptr && doc->fileSlot == doc->ownSlot;
    submenu = (facts.privileges1 & kPrivAccessPrivileges) != 0 && local;
  } else if (state == kNoMenuCommandsState || state == kEditingOnlyState) {
    submenu = false;
  } else {
    // In other menu states the item keeps its present form.
    return;
  }
  if (submenu) {
    // Nothing is done if the submenu is already there, or if the bar has no command to turn into
    // one.
    if (fHost.BarHasSubmenu(kAccessPrivilegesMenu) || !fHost.BarHasCommand(kAccessPrivilegesCommand)) return;
    fHost.MakePrivilegesSubmenu();
  } else {
    if (fHost.BarHasCommand(kAccessPrivilegesCommand) || !fHost.BarHasSubmenu(kAccessPrivilegesMenu)) return;
    fHost.MakePrivilegesItem();
  }
}

}  // namespace tabulo::shell
