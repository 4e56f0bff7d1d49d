// The Scripts menu's items from the menu index: only shown scripts, "&"
// doubled, mnemonics while they last, "-" a separator that uses up a
// number, accelerator labels for the first ten named scripts, 512 items at
// most, the 257th on 0x8700; commands mapped back to positions; the keys of
// the first ten named scripts.
#include "scripts_menu.h"

#include <gtest/gtest.h>

namespace tabulo::scripts {
namespace {

TEST(ScriptsMenu, NamesMnemonicsSeparatorsAndAccelerators) {
  std::vector<ScriptMenuEntry> index = {
      {"A&B", true}, {"Hidden", false}, {"-", true}, {"Report", true}, {"Other", true}};
  std::vector<ScriptsMenuItem> items = BuildScriptsMenuItems(index, "12", {"\tCtrl+1", "\tCtrl+2"});
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].text, "&1 A&&B\tCtrl+1");
  EXPECT_EQ(items[0].command, 0x8000);
  EXPECT_TRUE(items[1].separator);
  EXPECT_EQ(items[1].command, 0x8001);
  EXPECT_EQ(items[2].text, "&2 Report\tCtrl+2");
  EXPECT_EQ(items[3].text, "Other");  // mnemonics and labels used up
  EXPECT_EQ(items[3].accelerator, -1);
}

TEST(ScriptsMenu, SixHundredScriptsStopAt512) {
  std::vector<ScriptMenuEntry> index;
  for (int n = 1; n <= 600; ++n) index.push_back({"S" + std::to_string(n), n % 7 != 0});
  std::vector<ScriptsMenuItem> items = BuildScriptsMenuItems(index, "", {});
  ASSERT_EQ(items.size(), 512u);
  // The 257th shown script: the shown ones skip every seventh.
  int shown = 0, n = 0;
  while (shown < 257) shown += (++n % 7 != 0);
  EXPECT_EQ(items[256].text, "S" + std::to_string(n));
  EXPECT_EQ(items[256].command, 0x8700);
  EXPECT_EQ(ScriptPositionOfCommand(items[256].command), 257);
  EXPECT_EQ(ScriptPositionOfCommand(items[255].command), 256);
  EXPECT_EQ(ScriptPositionOfCommand(0x8000), 1);
  EXPECT_EQ(ScriptPositionOfCommand(0x7FFF), 0);
}

// The keys of the first ten named scripts: Ctrl+1 to Ctrl+9, then Ctrl+0,
// each on its item's own command (a separator before shifts them), labels
// agreeing with the keys; the eleventh named script gets none.
TEST(ScriptsMenu, KeysGoWithTheFirstTenNamedItems) {
  std::vector<ScriptMenuEntry> index = {{"-", true}};
  for (int n = 1; n <= 12; ++n) index.push_back({"S" + std::to_string(n), true});
  std::vector<ScriptsMenuItem> items = BuildScriptsMenuItems(index, "", ScriptAcceleratorLabels());
  std::vector<ScriptMenuKey> keys = ScriptsMenuKeys(items);
  ASSERT_EQ(keys.size(), 10u);
  const std::string digits = "1234567890";
  for (size_t k = 0; k < keys.size(); ++k) {
    EXPECT_TRUE(keys[k].key.ctrl);
    EXPECT_FALSE(keys[k].key.shift || keys[k].key.alt);
    EXPECT_EQ(keys[k].key.key, digits[k]);
    EXPECT_EQ(keys[k].command, 0x8001 + k);
    EXPECT_EQ(items[k + 1].text, "S" + std::to_string(k + 1) + "\tCtrl+" + digits[k]);
  }
  EXPECT_EQ(items[11].text, "S11");
  EXPECT_EQ(items[11].accelerator, -1);
}

}  // namespace
}  // namespace tabulo::scripts
