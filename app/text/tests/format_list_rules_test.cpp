// The format tool bar's list decisions: the texts the lists show, sizes read
// from list texts, the size list's texts from the size menu, the keys and
// the font items' command numbers.
#include <gtest/gtest.h>

#include "format_list_rules.h"

namespace tabulo::fieldtext {
namespace {

// The record's size stays 14 throughout, so the empty text comes from the mixed bit alone. Each
// step assigns mixed2 afresh, which is why the size bit is gone again once the font bit is set.
TEST(FormatListRules, SizeTextIsEmptyWhileTheSizeIsMixed) {
  shell::TextFormatState state;
  state.format.size = 14;
  EXPECT_EQ(SizeListText(state), "14");
  state.mixed2 = shell::kMixedSize;
  EXPECT_EQ(SizeListText(state), "");
  state.mixed2 = shell::kMixedFont;  // another mixed bit leaves the size shown
  EXPECT_EQ(SizeListText(state), "14");
}

// A leading number counts and 0 means no usable size. Values above 500 are held at 500, and the
// eleven-digit text shows that the limit also has to hold for numbers too big for 32 bits.
// Trailing text as in "12 pt" is accepted, yet "1.5" gives 0 and not 1.
TEST(FormatListRules, SizesReadFromListTexts) {
  const struct {
    const char* text;
    int16_t size;
  } cases[] = {{"12", 12}, {" 9 ", 9}, {"12 pt", 12}, {"500", 500}, {"501", 500}, {"99999999999", 500},
               {"1", 1},   {"0", 0},   {"", 0},        {"pt", 0},   {"-4", 0},   {"1.5", 0}};
  for (const auto& c : cases) EXPECT_EQ(SizeOfListText(c.text), c.size) << '"' << c.text << '"';
}

// An item whose text is empty ends the list, so "Other..." stays out. A single & marks a shortcut
// letter and is dropped, && becomes one &, and the text stops at the tab before the key name.
TEST(FormatListRules, SizeListTakesTheItemsBeforeTheFirstSeparator) {
  std::vector<std::pair<unsigned, std::string>> menu = {
      {0xC020, "&6"}, {0xC021, "1&0"}, {0xC022, "R&&D"}, {0xC023, "12\tCtrl+2"}, {0, ""}, {0xC02B, "&Other..."}};
  EXPECT_EQ(SizeListTexts(menu), (std::vector<std::string>{"6", "10", "R&D", "12"}));
  EXPECT_EQ(SizeListTexts({{0xC020, "trailing&"}}), std::vector<std::string>{"trailing"});
  // A separator in first place leaves nothing to list, even with a size after it.
  EXPECT_TRUE(SizeListTexts({{0, ""}, {0xC020, "9"}}).empty());
}

// Up and Down open the list only while it is closed and neither Alt nor Control is held. Return
// applies in both states.
TEST(FormatListRules, KeysInAList) {
  using A = ListKeyAction;
  const struct {
    int key;
    bool alt, control, dropped;
    A action;
  } cases[] = {
      {kKeyTab, false, false, false, A::kNextControl},    {kKeyReturn, false, false, true, A::kApply},
      {kKeyReturn, false, false, false, A::kApply},       {kKeyEscape, false, false, true, A::kRefreshApply},
      {kKeyDown, false, false, false, A::kDropDown},      {kKeyUp, false, false, false, A::kDropDown},
      {kKeyDown, false, false, true, A::kNormal},         {kKeyDown, true, false, false, A::kNormal},
      {kKeyUp, false, true, false, A::kNormal},           {'A', false, false, false, A::kNormal},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClassifyListKey(c.key, c.alt, c.control, c.dropped), c.action) << c.key << ' ' << c.dropped;
}

// The command is 0xA600 plus the item's index, so 254 gives 0xA6FE. Indexes past 255 share 0xA6FF,
// and a negative index, meaning no item, gives 0.
TEST(FormatListRules, FontItemsAreDrawnAsFontMenuCommands) {
  EXPECT_EQ(FontItemCommand(0), 0xA600u);
  EXPECT_EQ(FontItemCommand(254), 0xA6FEu);
  EXPECT_EQ(FontItemCommand(255), 0xA6FFu);
  EXPECT_EQ(FontItemCommand(900), 0xA6FFu);
  EXPECT_EQ(FontItemCommand(-1), 0u);
}

}  // namespace
}  // namespace tabulo::fieldtext
