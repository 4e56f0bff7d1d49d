// The text format commands' decisions: the size table and size steps, the
// style bits and their exclusions with add or toggle, the paragraph flags and
// their engine codes, and the marks the enabling rules give the items.
#include "text_format.h"

#include <gtest/gtest.h>

namespace tabulo::shell {
namespace {

TextFormatState WithStandardSizes() {
  TextFormatState state;
  std::vector<std::pair<uint16_t, std::string>> menu;
  const char* texts[] = {"9", "10", "12", "14", "18", "24", "36", "48", "60", "72", "96"};
  for (int i = 0; i < 11; ++i) menu.push_back({static_cast<uint16_t>(0xC020 + i), texts[i]});
  menu.push_back({0xC02C, "100"});  // the other-size item is not a standard size
  menu.push_back({0xC02B, "Other..."});
  LoadStandardSizes(state, menu);
  return state;
}

TEST(TextFormatTest, SizeTableAndSteps) {
  TextFormatState state = WithStandardSizes();
  ASSERT_EQ(11u, state.standardSizes.size());
  EXPECT_EQ(96, state.standardSizes.back());
  struct Case {
    int16_t size;
    uint16_t command;
    int16_t want;
  } cases[] = {
      {500, 0xC017, 500}, {499, 0xC017, 500}, {1, 0xC018, 1}, {2, 0xC018, 1}, {12, 0xC017, 13},
      {12, 0xC019, 14},   {13, 0xC019, 14},   {96, 0xC019, 96}, {200, 0xC019, 96},  // above the largest: the largest
      {12, 0xC01A, 10},   {13, 0xC01A, 12},   {9, 0xC01A, 9},   {1, 0xC01A, 9},     // below the smallest: the smallest
      {12, 0xC020, 9},    {12, 0xC02A, 96},   {12, 0xC02D, 0},
  };
  for (const Case& c : cases) {
    state.format.size = c.size;
    EXPECT_EQ(c.want, SizeForCommand(state, c.command)) << std::hex << c.command << std::dec << " from " << c.size;
  }
  StoreTextSize(state, 13);
  EXPECT_TRUE(state.format.flags & kOtherSize);
  StoreTextSize(state, 14);
  EXPECT_FALSE(state.format.flags & kOtherSize);
}

// The size menu's own texts carry mnemonic markers ("&6", "1&0") and may
// carry a shortcut; the table takes their numbers in menu order ("&&" is a
// plain "&", so "&&14" is no number).
TEST(TextFormatTest, SizeTableFromMenuTexts) {
  TextFormatState state;
  LoadStandardSizes(state, {{0xC020, "&6"},
                            {0xC021, "1&0"},
                            {0xC022, "12\tCtrl+1"},
                            {0xC023, "&Big"},
                            {0xC024, "&&14"},
                            {0xC02B, "&Other..."},
                            {0xC02C, "Other"}});
  EXPECT_EQ((std::vector<int16_t>{6, 10, 12}), state.standardSizes);
  state.format.size = 11;
  EXPECT_EQ(12, SizeForCommand(state, 0xC019));
  EXPECT_EQ(10, SizeForCommand(state, 0xC01A));
}

TEST(TextFormatTest, StyleBitsExclusionsAndAddOrToggle) {
  struct Case {
    uint16_t before;
    uint16_t command;
    bool selection;
    uint16_t code;
    uint16_t after;
  } cases[] = {
      // Nothing selected: the style word itself changes.
      {0x0000, 0xC02E, false, 16, 0x0100},  // bold added
      {0x0100, 0xC02E, false, 17, 0x0000},  // bold throughout: toggled off
      {0x00C0, 0xC030, false, 16, 0x0400},  // underline clears word and double underline
      {0x0400, 0xC031, false, 16, 0x0040},  // word underline clears underline
      {0x0440, 0xC032, false, 16, 0x0080},
      {0x4000, 0xC033, false, 16, 0x2000},  // condense and extend exclude each other
      {0x2000, 0xC034, false, 16, 0x4000},
      {0x0008, 0xC03A, false, 16, 0x0004},  // superscript and subscript exclude each other
      {0x0004, 0xC03B, false, 16, 0x0008},
      {0x0020, 0xC037, false, 16, 0x0010},  // upper case over lower case
      {0x0030, 0xC037, false, 16, 0x0010},  // over title case: added (code 16), never toggled
      {0x0030, 0xC038, false, 16, 0x0020},
      {0x0010, 0xC037, false, 17, 0x0000},
      {0x0000, 0xC039, false, 16, 0x0030},
      {0x0030, 0xC039, false, 17, 0x0000},
      {0x1F01, 0xC02D, false, 16, 0x0000},  // plain
      {0x0000, 0xC049, false, 16, 0x0800},
      {0x0800, 0xC04A, false, 16, 0x1800},
      // A selection: the word becomes the command's bits for the engine.
      {0x0100, 0xC02E, true, 17, 0x0100},
      {0x0200, 0xC02E, true, 16, 0x0100},
      {0x0400, 0xC031, true, 16, 0x0040},
  };
  for (const Case& c : cases) {
    TextFormatState state;
    state.format.style = c.before;
    EXPECT_EQ(c.code, ApplyStyleCommand(state, c.command, c.selection)) << std::hex << c.command;
    EXPECT_EQ(c.after, state.format.style) << std::hex << c.command << " from " << c.before;
  }
}

TEST(TextFormatTest, ParagraphFlagsAndEngineCodes) {
  struct Case {
    uint16_t command;
    uint16_t code;
    int16_t justification, spacing, vertical;
  } cases[] = {
      {0xC03C, 18, 0, 0, 0}, {0xC03D, 18, 1, 0, 0}, {0xC03E, 18, -1, 0, 0}, {0xC03F, 18, 2, 0, 0},
      {0xC044, 20, 0, 1, 0}, {0xC041, 19, 0, 0, 1}, {0xC042, 19, 0, 0, 2},
  };
  for (const Case& c : cases) {
    TextFormatState state;  // left, single spacing
    EXPECT_EQ(c.code, ApplyParagraphCommand(state, c.command));
    EXPECT_EQ(c.justification, JustificationCode(state.format.flags)) << std::hex << c.command;
    EXPECT_EQ(c.spacing, SpacingCode(state.format.flags)) << std::hex << c.command;
    EXPECT_EQ(c.vertical, VerticalJustification(state.format.flags)) << std::hex << c.command;
  }
  EXPECT_EQ(-1, SpacingCode(0));
  TextFormatState state;
  EXPECT_EQ(44, ApplyParagraphCommand(state, 0xC837));
  EXPECT_EQ(4, state.baseline);
  EXPECT_EQ(0, ApplyParagraphCommand(state, 0xC02E));
}

class NoTexts : public MenuTexts {
 public:
  std::string Item(int16_t, int) override { return {}; }
};

// The marks through the enabling rules, for a text field being edited.
TEST(TextFormatTest, MarksOfTheItems) {
  TextFormatState state = WithStandardSizes();
  state.format.size = 12;
  state.format.style = kStyleBold | kStyleTitleCase;
  state.format.flags = kAlignCentre | kSpacingDouble;
  TextFormatMarkFacts marks;
  marks.state = &state;
  marks.currentFontName = "Arial";
  marks.fontItemText = [](uint16_t n) { return n == 0xA602 ? std::string("ARIAL") : std::string("Courier"); };
  marks.paletteIndex = 3;
  DocRecord doc;
  doc.fileSlot = doc.ownSlot = 3;
  MenuFacts facts;
  facts.anyWindow = true;
  facts.documentWindows = 1;
  facts.editingKind = 1;
  facts.fieldChangeable = true;
  facts.textFormat = &marks;
  NoTexts texts;
  auto update = [&](uint16_t n) { return UpdateCommandUI(&doc, n, true, facts, texts); };

  struct Case {
    uint16_t command;
    int8_t check, radio;
  } cases[] = {
      {0xC022, -1, 1}, {0xC023, -1, 0},  // 12 is the third standard size
      {0xC02E, 1, -1}, {0xC02F, 0, -1}, {0xC02D, 0, -1},
      {0xC039, -1, 1}, {0xC037, -1, 0},  // title case: the title item, not upper case
      {0xC03D, -1, 1}, {0xC03C, -1, 0}, {0xC03F, -1, 0},
      {0xC044, -1, 1}, {0xC045, -1, 0},
      {0xA303, 1, -1}, {0xA304, 0, -1}, {0xD40C, 0, -1},
      {0xA602, -1, 1}, {0xA601, -1, 0},
  };
  for (const Case& c : cases) {
    CommandUpdate u = update(c.command);
    EXPECT_EQ(1, u.enable) << std::hex << c.command;
    EXPECT_EQ(c.check, u.check) << std::hex << c.command;
    EXPECT_EQ(c.radio, u.radio) << std::hex << c.command;
  }

  state.format.size = 13;
  CommandUpdate other = update(0xC02C);
  EXPECT_EQ(1, other.radio);
  EXPECT_TRUE(other.setsText);
  EXPECT_EQ("13 pt", other.text);

  // A mixed style or size marks nothing; a locked field enables nothing
  // and its items lose their marks, also those its format would set.
  state.mixed1 = kMixedStyle;
  state.mixed2 = kMixedSize;
  EXPECT_EQ(0, update(0xC02E).check);
  EXPECT_EQ(0, update(0xC02C).radio);
  state.mixed1 = 0;
  ASSERT_EQ(1, update(0xC02E).check);  // bold, while it may be chosen
  facts.fieldFormatLocked = true;
  EXPECT_EQ(0, update(0xC02E).enable);
  EXPECT_EQ(0, update(0xC02E).check);
}

}  // namespace
}  // namespace tabulo::shell
