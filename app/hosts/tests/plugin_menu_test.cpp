// The dispatcher's plug-in menu over a host loaded with modules of the test
// program: which plug-in each item stands for, and what performing it does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_plugins.h"
#include "plugin_menu.h"

namespace tabulo::hosts {
namespace {

using testing::FakeModules;

std::optional<std::string> SwitchedOff() { return std::string("DDDD"); }

TEST(PlugInMenu, ItemsAreTheEnabledPlugInsOfDigitThreeOnInTableOrder) {
  FakeModules::Calls().clear();
  FakeModules modules;
  // Offered out of order: the table sorts them by name.
  modules.Add("Foxtrot", "FFFF5nnnnnn");
  modules.Add("Alpha", "AAAA1Ynnnnn");    // digit '1': never in the menu
  modules.Add("Echo", "EEEE4Ynnnnn");
  modules.Add("Bravo", "BBBB2Ynnnnn");    // digit '2': never in the menu
  modules.Add("Delta", "DDDD4Ynnnnn");    // switched off
  modules.Add("Charlie", "CCCC3Ynnnnn");
  PlugInHost host(modules, SwitchedOff);
  host.LoadPlugIns("C:\\Tabulo\\SYSTEM\\", nullptr);
  ASSERT_EQ(host.records().size(), 6u);
  ASSERT_EQ(host.records()[4].Id(), "EEEE");

  constexpr intptr_t kDocument = 0x5150;
  struct Case {
    int item;
    bool found;
    std::string id;
    std::vector<std::string> calls;  // what the plug-ins got
    std::vector<size_t> sheets;      // the view setup sheets run
  };
  const std::vector<Case> cases = {
      {0, true, "CCCC", {}, {2}},
      {1, true, "EEEE", {"EEEE configure-document " + std::to_string(kDocument)}, {}},
      {2, true, "FFFF", {}, {5}},
      {3, false, "", {}, {}},
      {-1, false, "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.item));
    const PlugInMenuChoice choice = PlugInOfMenuItem(host.records(), c.item);
    ASSERT_EQ(choice.found, c.found);
    if (c.found) {
      EXPECT_EQ(host.records()[choice.plugIn].Id(), c.id);
    }
    FakeModules::Calls().clear();
    std::vector<size_t> sheets;
    EXPECT_EQ(PerformPlugInMenuItem(host, c.item, kDocument, [&sheets](size_t plugIn) { sheets.push_back(plugIn); }),
              c.found);
    EXPECT_EQ(FakeModules::CallTexts(), c.calls);
    EXPECT_EQ(sheets, c.sheets);
    if (!c.calls.empty()) {
      EXPECT_EQ(FakeModules::Calls()[0].selector, kPlugInConfigureDocument);
    }
  }
  host.UnloadPlugIns();
}

}  // namespace
}  // namespace tabulo::hosts
