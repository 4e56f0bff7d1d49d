// The menu bar per mode: which bar is installed as the front window changes
// mode (once per change), the size palette, the scripts menu in every bar,
// the rebuild guard, and the access-privileges item by menu state and
// privileges. The host records its calls.
#include "menu_bar_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabulo::shell {
namespace {

// Runs MenuBarModes against a host that writes its calls to a log, so that a test can compare
// which calls were made and in what order. The host also answers questions about the bar from its
// own flags, which its Make calls change in turn. MenuBarModes keeps the last mode between
// rebuilds, so the steps of the first test depend on their order.
class RecordingBars : public MenuBarHost {
 public:
  bool KioskMode() override { return kiosk; }
  bool OleActiveInPlace() override { return false; }
  bool TabOrderEditorOpen() override { return false; }
  void SetModeMenuBar(uint8_t n, uint8_t o) override { Log("bar " + std::to_string(o) + "->" + std::to_string(n)); }
  void InstallScriptsMenuEverywhere(const DocRecord*) override {
    Log("scripts");
    // The guard is what ends this: without it each nested rebuild would install the scripts menu
    // and come back here.
    if (modes != nullptr) modes->RebuildMenuBar(nullptr, 0, MenuFacts{});  // nested: ignored
  }
  void ShowSizePalette(bool show) override { if (show) Log("size palette"); }
  void DrawMenuBar() override { Log("draw"); }
  // One flag holds the form of the privileges entry, so it is either a plain item or a submenu,
  // and never both.
  bool BarHasCommand(uint16_t c) override { return c == kAccessPrivilegesCommand && !submenu; }
  bool BarHasSubmenu(int16_t m) override { return m == kAccessPrivilegesMenu && submenu; }
  void MakePrivilegesSubmenu() override { Log("submenu 26"); submenu = true; }
  void MakePrivilegesItem() override { Log("item"); submenu = false; }
  void Log(const std::string& s) { log.push_back(s); }
  bool kiosk = false, submenu = false;
  MenuBarModes* modes = nullptr;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST(MenuBarModes, ModeChangesInstallTheirBarOnce) {
  RecordingBars host;
  MenuBarModes modes(host);
  host.modes = &modes;
  DocRecord doc;
  doc.fileSlot = doc.ownSlot = 3;
  MenuFacts facts;
  facts.anyWindow = true;
  // Without privileges the plain item the host starts with is already right, so the access entry
  // adds nothing to the logs of this test.
  facts.privileges1 = 0;
  struct Step {
    uint8_t mode;
    uint32_t flags;
    Log calls;
  } steps[] = {
      {kBrowseMode, 0, {"scripts"}},
      {kFindMode, 0, {"bar 0->1", "scripts", "draw"}},
      {kFindMode, 0, {"scripts"}},
      {4, 0, {"scripts"}},  // unchanged
      {kLayoutMode, 0x20, {"bar 1->2", "size palette", "scripts", "draw"}},
      {kBrowseMode, 0x20, {"bar 2->0", "scripts", "draw"}},
  };
  for (const Step& s : steps) {
    doc.mode = s.mode;
    doc.docFlags = s.flags;
    host.log.clear();
    modes.RebuildMenuBar(&doc, 0, facts);
    EXPECT_EQ(host.log, s.calls) << int(s.mode);
  }
  host.log.clear();
  doc.mode = kFindMode;
  // The mode has changed, but this kind neither installs a bar nor remembers the mode. The next
  // full rebuild therefore still logs "bar 0->1".
  modes.RebuildMenuBar(&doc, 6, facts);  // not a full rebuild
  EXPECT_TRUE(host.log.empty());
  host.kiosk = true;
  modes.RebuildMenuBar(&doc, 0, facts);
  // In kiosk mode the bar is installed but not drawn.
  EXPECT_EQ(host.log, (Log{"bar 0->1", "scripts"}));
  modes.RebuildMenuBar(nullptr, 0, facts);
  EXPECT_EQ(modes.lastRebuildKind, 4);
  EXPECT_EQ(modes.lastShownMode, kBrowseMode);
}

TEST(MenuBarModes, AccessPrivilegesItemFollowsStateAndPrivileges) {
  struct Case {
    uint8_t privileges1, privileges2;
    bool local, paused, submenuBefore;
    Log calls;
  } cases[] = {
      {0x10, 0, true, false, false, {"submenu 26"}},  {0x10, 0, true, true, false, {"submenu 26"}},
      {0x10, 0, true, false, true, {}},               {0x10, 0, false, false, true, {"item"}},
      {0x00, 0, true, false, true, {"item"}},         {0x10, 0x10, true, false, true, {"item"}},
      {0x10, 0x08, true, false, false, {}},           {0x00, 0, true, false, false, {}},
  };
  // The submenu needs 0x10 in the first privileges, not in the second, and a local document; a
  // paused script makes no difference. A call is logged only when the bar has the other form.
  for (const Case& c : cases) {
    RecordingBars host;
    host.submenu = c.submenuBefore;
    MenuBarModes modes(host);
    DocRecord doc;
    doc.fileSlot = 3;
    // A document is local when its own slot is its file's slot.
    doc.ownSlot = c.local ? 3 : 4;
    MenuFacts facts;
    facts.anyWindow = true;
    facts.privileges1 = c.privileges1;
    facts.privileges2 = c.privileges2;
    facts.scriptPaused = c.paused;
    modes.UpdateAccessPrivilegesItem(&doc, facts);
    EXPECT_EQ(host.log, c.calls) << int(c.privileges1) << " " << int(c.privileges2);
  }
  // Without a document (state 1) nothing changes.
  RecordingBars host;
  // Starting from the submenu makes the check count: missing privileges would otherwise turn it
  // into the plain item and log "item".
  host.submenu = true;
  MenuBarModes modes(host);
  modes.UpdateAccessPrivilegesItem(nullptr, MenuFacts{});
  EXPECT_TRUE(host.log.empty());
}

}  // namespace
}  // namespace tabulo::shell
