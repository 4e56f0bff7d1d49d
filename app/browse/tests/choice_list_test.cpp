// Value-list items of check boxes, radio buttons and pop-up menus: the
// value's lines as items are chosen, the item grid's focus moves, the
// geometry clicks hit, and type-ahead.
#include "choice_list.h"

#include <gtest/gtest.h>

namespace tabulo::browse {
namespace {

TEST(ChoiceListTest, ChoosingItemsChangesTheLinesOfTheValue) {
  struct Case {
    const char* text;
    const char* item;
    bool replace, add;
    const char* expected;
  } cases[] = {
      {"", "A", false, true, "A"},
      {"A", "C", false, true, "A\rC"},
      {"A\rC", "B", false, true, "A\rC\rB"},  // checked in the order A, C, B
      {"A\rC\rB", "C", false, false, "A\rB"},  // unchecking C takes only its line
      {"A\rC\rB", "A", false, false, "C\rB"},  // the first line takes the return after it
      {"A\rC\rB", "B", false, false, "A\rC"},
      {"A\rc\rB", "C", false, false, "A\rB"},  // letter case does not count
      {"A", "A", false, false, ""},
      {"A\rB", "Z", false, false, "A\rB"},  // no such line: unchanged
      {"A\rB", "Red", true, true, "Red"},   // radio buttons and menus replace
      {"Red", "Red", true, false, "Red"},   // the same choice again stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyValueListItem(c.text, c.item, c.replace, c.add), c.expected) << c.text << " / " << c.item;
  }
  EXPECT_TRUE(HasValueLine("A\rC\rB", "c"));
  EXPECT_FALSE(HasValueLine("A\rCB", "C"));
  EXPECT_FALSE(HasValueLine("", ""));
}

TEST(ChoiceListTest, TextBeyondTheItemsChecksTheOtherItem) {
  const std::vector<std::string> items = {"Open", "Closed", "-", ""};
  struct Case {
    const char* text;
    bool beyond;
  } cases[] = {
      {"", false},           {"Open", false},         {"open\rClosed", false},  // letter case does not count
      {"Open\r", false},     {"On hold", true},       {"Open\rOn hold", true},
      {"Open\rOpen", true},  // each item takes one line
      {"-", false},          {"Closed\r\r", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TextBeyondItems(c.text, items), c.beyond) << c.text;
}

TEST(ChoiceListTest, ItemsFillColumnsThatClicksHit) {
  std::vector<std::string> items = {"One", "Two", "-", "Four", "Five", "Six", "Seven"};
  auto width = [](const std::string& item) { return int(item.size()) * 6; };
  // Rows of 16 pixels in a view 50 high: three rows a column.
  ChoiceLayout layout = LayOutChoices(PixelRect{0, 0, 50, 300}, items, 16, 10, width);
  ASSERT_EQ(layout.items.size(), items.size());
  EXPECT_EQ(layout.itemsPerColumn, 3);
  EXPECT_EQ(layout.columnCount, 3);
  // The second column starts right of the widest item of the first ("One", "Two": 18 pixels of text).
  int gap = 3;
  EXPECT_EQ(layout.items[3].box.left, layout.items[0].box.left + 10 + gap + 18 + 10);
  EXPECT_EQ(layout.items[3].box.top, layout.items[0].box.top);
  for (size_t i = 0; i < items.size(); ++i) {
    const ChoiceItemRect& r = layout.items[i];
    int expected = IsChoiceGap(items[i]) ? 0 : int(i + 1);
    EXPECT_EQ(ChoiceAt(layout, items, r.box.left + 1, r.box.top + 1), expected) << i;
    EXPECT_EQ(ChoiceAt(layout, items, r.area.right - 1, r.area.top), expected) << i;
    EXPECT_EQ(ChoiceAt(layout, items, r.area.right + 1, r.area.top), 0) << i;
  }
  // Columns that no longer meet the view are not placed.
  ChoiceLayout narrow = LayOutChoices(PixelRect{0, 0, 50, 40}, items, 16, 10, width);
  EXPECT_EQ(narrow.items.size(), 3u);
  EXPECT_EQ(narrow.columnCount, 1);
}

TEST(ChoiceListTest, ArrowsMoveTheFocusAndWrap) {
  // Two columns of three rows; item 3 is a separator, item 6 missing.
  std::vector<std::string> items = {"A", "B", "-", "D", "E"};
  struct Case {
    int from;
    uint32_t arrow;
    int to;
  } cases[] = {
      {1, 31, 2}, {2, 31, 1},  // down passes over the separator and wraps to row 1
      {1, 30, 2},              // up from row 1 wraps to the last row, passing the separator
      {1, 29, 4}, {4, 29, 1},  // right, and from the last column back to the first
      {2, 28, 5},              // left from column 1 wraps to the last column
      {5, 31, 4},              // below item 5 lies no item: the walk goes on to the top
      {4, 27, 4},              // not an arrow
  };
  for (const Case& c : cases) EXPECT_EQ(MoveChoiceFocus(c.from, c.arrow, 3, 2, items), c.to) << c.from << " " << c.arrow;
  EXPECT_EQ(MoveChoiceFocus(1, 31, 0, 0, items), 1);
}

TEST(ChoiceListTest, TypingFindsItemsFoldingCaseAndAccents) {
  // Macintosh text: 0x8E is e with an acute accent.
  std::vector<std::string> items = {"apple", "\x8E" "clair", "Eel", "-", "banana"};
  ChoiceTypeAhead typing;
  EXPECT_EQ(typing.Find(1, 'E', 100, 30, items), 2);    // the accent is folded
  EXPECT_EQ(typing.Find(2, 'e', 110, 30, items), 3);    // "ee" quickly: two equal letters, not the next "e"
  EXPECT_EQ(typing.Find(3, 'a', 200, 30, items), 1);    // a pause starts again, and the walk wraps
  EXPECT_EQ(typing.Find(1, 'q', 300, 30, items), 1);    // nothing matches: the focus stays
  EXPECT_EQ(typing.Find(5, 'b', 400, 30, items), 5);    // the focused item itself is never compared
}

}  // namespace
}  // namespace tabulo::browse
