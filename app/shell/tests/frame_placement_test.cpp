// The main frame's starting placement on a 1280 x 1024 screen, and the
// user name.
#include "frame_placement.h"

#include <gtest/gtest.h>

namespace tabulo::shell {
namespace {

// Runs a table of stored placement texts through PlaceMainFrame and compares the results field by
// field, then checks that ChooseUserName shortens a name of 40 characters to 31.
TEST(FramePlacement, StoredPlacementsAreCutToTheScreen) {
  struct Case {
    const char* stored;
    int show;
    FramePlacement expected;
  } cases[] = {
      {"10 20 5000 300", 1, {0, 20, 1280, 300, 1}},
      {"1000 900 600 400", 1, {680, 624, 600, 400, 1}},
      {"5 6 700 500", 1, {5, 6, 700, 500, 1}},
      {"", 1, {kUseDefault, kUseDefault, kUseDefault, kUseDefault, 3}},
      {"", 10, {kUseDefault, kUseDefault, kUseDefault, kUseDefault, 3}},
      {"", 7, {kUseDefault, kUseDefault, kUseDefault, kUseDefault, 7}},
      {"1 2 three", 1, {kUseDefault, kUseDefault, kUseDefault, kUseDefault, 1}},
      {"0x10 0 100 100", 5, {16, 0, 100, 100, 5}},
  };
  for (const Case& c : cases) {
    // A width of 5000 is cut to 1280, and left then goes from 10 to 0. A 600 x 400 frame at 1000,
    // 900 moves to 680, 624, since 1280 - 600 = 680 and 1024 - 400 = 624. One bad word, as in "1 2
    // three", gives up all four numbers.
    FramePlacement p = PlaceMainFrame(c.stored, 1280, 1024, c.show);
    EXPECT_EQ(p.left, c.expected.left) << c.stored;
    EXPECT_EQ(p.top, c.expected.top) << c.stored;
    EXPECT_EQ(p.width, c.expected.width) << c.stored;
    EXPECT_EQ(p.height, c.expected.height) << c.stored;
    EXPECT_EQ(p.showCommand, c.expected.showCommand) << c.stored;
  }
}

TEST(FramePlacement, UserName) {
  EXPECT_EQ(ChooseUserName(std::string(40, 'n'), "Fallback"), std::string(31, 'n'));
  EXPECT_EQ(ChooseUserName("", "Fallback"), "Fallback");
}

}  // namespace
}  // namespace tabulo::shell
