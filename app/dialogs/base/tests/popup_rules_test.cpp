// The popup control's rules: arrow steps over separators and greyed items,
// when the control selects by itself, the selection put back after a refused
// choice, and the middle shortening of font names.
#include <gtest/gtest.h>

#include "popup_rules.h"

namespace {

std::vector<PopupItemState> Items() {
  // 1 Red, 2 "-", 3 Green (greyed), 4 Blue, 5 More..., 6 "-"
  return {{"Red", false}, {"-", true}, {"Green", true}, {"Blue", false}, {"More...", false}, {"-", true}};
}

TEST(PopupRules, ArrowKeysSkipSeparatorsAndGreyedItems) {
  struct Case {
    int selected, direction, target;
    bool selfSelect;
  } cases[] = {
      {0, +1, 3, true},    // over "-" and the greyed item
      {3, -1, 0, true},    // back over both
      {3, +1, 4, true},    // the target's text ends with "..."
      {4, -1, 3, false},   // Up looks at the target only, and Blue has no dots
      {4, +1, -1, false},  // only a separator below: nothing
      {0, -1, -1, false},  // nothing above
      {-1, -1, -1, false}, // nothing selected: Up does nothing
      {-1, +1, 0, true},   // nothing selected: Down takes the first enabled item itself
  };
  for (const auto& c : cases) {
    PopupStep step = PopupArrowStep(Items(), c.selected, c.direction);
    EXPECT_EQ(step.target, c.target) << c.selected << " " << c.direction;
    if (step.target >= 0) {
      EXPECT_EQ(step.selfSelect, c.selfSelect) << c.selected << " " << c.direction;
    }
  }
  // Neighbours without dots are left to the combo box.
  std::vector<PopupItemState> plain = {{"One", false}, {"Two", false}, {"Three", false}};
  EXPECT_FALSE(PopupArrowStep(plain, 0, +1).selfSelect);
  EXPECT_FALSE(PopupArrowStep(plain, 2, -1).selfSelect);
  EXPECT_EQ(PopupArrowStep(plain, 1, -1).target, 0);
}

TEST(PopupRules, ARefusedChoiceGoesBackToTheCurrentItem) {
  struct Case {
    int chosen, current, result;
  } cases[] = {
      {3, 1, 3},   // enabled: kept
      {2, 4, 3},   // greyed: back to item 4
      {1, 4, 3},   // separator: back
      {-1, 4, 3},  // none: back
      {2, 3, -1},  // the current item is greyed itself: none
      {2, 0, -1},  // no current item: none
      {0, 1, 0},   // the first item while the current item is 1
  };
  auto items = Items();
  for (const auto& c : cases) EXPECT_EQ(PopupCorrectedSelection(items, c.chosen, c.current), c.result) << c.chosen;
  items[0].disabled = true;
  EXPECT_EQ(PopupCorrectedSelection(items, 0, 1), 0);  // kept although greyed
  EXPECT_EQ(PopupCorrectedSelection(items, 0, 2), -1);
}

TEST(PopupRules, LongNamesLoseTheirMiddle) {
  // Each character is 1 wide and "..." takes 3: characters go one at a time
  // from position length / 2 (taken up to even, counted from 1) until the
  // rest fits the room less 3; "..." goes after the rest's first half.
  struct Case {
    int room;
    const char* shown;
  } cases[] = {
      {20, "Abcdefghijklmnop"}, {16, "Abcdefghijklmnop"}, {10, "Abc...mnop"}, {7, "Ac...op"}, {4, "...A"},
  };
  for (const auto& c : cases) {
    auto fits = [&](const std::string& t) { return static_cast<int>(t.size()) <= c.room; };
    auto fitsShort = [&](const std::string& t) { return static_cast<int>(t.size()) <= c.room - 3; };
    EXPECT_EQ(ShortenInMiddle("Abcdefghijklmnop", fits, fitsShort), c.shown) << c.room;
  }
  auto never = [](const std::string& t) { return t.empty(); };
  EXPECT_EQ(ShortenInMiddle("Ab", never, never), "...");
}

}  // namespace
