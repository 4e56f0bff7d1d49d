// Keeps the menu bar in step with the front window: the bar of the window's
// mode (browse bar, find-mode bar 1002, layout-mode bar 1001, made on first
// use and reused after), the front document's scripts menu in every bar, and
// the access-privileges item, which is a plain command (0xC3E8) or submenu 26
// by the user's privileges. The bars themselves are the main frame's; this
// part decides, `MenuBarHost` performs.
#pragma once
#include <cstdint>

#include "command_enabling.h"
#include "doc_record.h"

namespace tabulo::shell {

constexpr uint16_t kAccessPrivilegesCommand = 0xC3E8;
constexpr int16_t kAccessPrivilegesMenu = 26;
constexpr int16_t kPrivilegesItemList = 5002;  // items 11 and 12, counted from 0

class MenuBarHost {
 public:
  virtual ~MenuBarHost() = default;
  virtual bool KioskMode() = 0;
  virtual bool OleActiveInPlace() = 0;
  virtual bool TabOrderEditorOpen() = 0;
  // Installs the bar of the new mode (menu 8 carried over).
  virtual void SetModeMenuBar(uint8_t newMode, uint8_t oldMode) = 0;
  // The document's scripts menu (the application's own without one) into
  // every bar.
  virtual void InstallScriptsMenuEverywhere(const DocRecord* doc) = 0;
  virtual void ShowSizePalette(bool show) = 0;
  virtual void DrawMenuBar() = 0;
  virtual bool BarHasCommand(uint16_t command) = 0;
  virtual bool BarHasSubmenu(int16_t menu) = 0;
  // Item 0xC3E8 becomes submenu 26 with its text, enabled; and back.
  virtual void MakePrivilegesSubmenu() = 0;
  virtual void MakePrivilegesItem() = 0;
};

class MenuBarModes {
 public:
  explicit MenuBarModes(MenuBarHost& host) : fHost(host) {}

  // Kind 0 is a full rebuild, 6 follows text format changes.
  void RebuildMenuBar(const DocRecord* doc, int16_t kind, const MenuFacts& facts);
  bool SwitchMenuBarForMode(const DocRecord* doc);
  void UpdateAccessPrivilegesItem(const DocRecord* doc, const MenuFacts& facts);

  uint8_t lastShownMode = 0;
  int16_t lastRebuildKind = 0;

 private:
  MenuBarHost& fHost;
  bool fRebuilding = false;
};

}  // namespace tabulo::shell
