// The help file's path beside the program, the folder too long to take a
// file name, and the cursors of the context-help mode.
#include "help_path.h"

#include <gtest/gtest.h>

namespace tabulo::shell {
namespace {

TEST(HelpPathTest, TheFileStandsBesideTheProgram) {
  const std::string folder247 = "C:\\" + std::string(243, 'd') + "\\";
  ASSERT_EQ(folder247.size(), 247u);
  struct Case {
    std::string module, expected;
  } cases[] = {
      {"C:\\Program Files\\Tabulo\\QVPRO50.EXE", "C:\\Program Files\\Tabulo\\QVPro50.hlp"},
      {"D:QVPRO50.EXE", "D:QVPro50.hlp"},  // a drive's current folder
      {"\\\\server\\share\\QVPRO50.EXE", "\\\\server\\share\\QVPro50.hlp"},
      {"QVPRO50.EXE", "QVPro50.hlp"},
      {"C:\\a:b\\c.exe", "C:\\a:b\\QVPro50.hlp"},  // the last of "\" and ":" counts
      {folder247 + "QVPRO50.EXE", folder247 + "QVPro50.hlp"},
      {folder247 + "e\\QVPRO50.EXE", folder247 + "e\\?"},
  };
  for (const Case& c : cases) EXPECT_EQ(HelpFilePath(c.module), c.expected) << c.module;
}

TEST(HelpModeTest, TheCursorOfItsStartComesBackAtItsEnd) {
  WindowSupportData block;
  uintptr_t show = 0;
  EXPECT_FALSE(SwitchHelpMode(block, false, 11, 99, &show));  // not on: nothing to end
  EXPECT_EQ(show, 0u);
  EXPECT_TRUE(SwitchHelpMode(block, true, 11, 99, &show));
  EXPECT_EQ(show, 99u);
  EXPECT_EQ(block.helpMode, 1);
  // On again: false, and the first kept cursor stays.
  show = 0;
  EXPECT_FALSE(SwitchHelpMode(block, true, 22, 99, &show));
  EXPECT_EQ(show, 0u);
  EXPECT_EQ(block.savedCursor, 11u);
  EXPECT_TRUE(SwitchHelpMode(block, false, 99, 99, &show));
  EXPECT_EQ(show, 11u);
  EXPECT_EQ(block.helpMode, 0);
}

}  // namespace
}  // namespace tabulo::shell
