// The text format dialog's rules: style boxes from and to the style word,
// exclusive groups and Plain, the case pop-up, and the size items with the
// other-size flag.
#include "text_format_dialog_rules.h"

#include <gtest/gtest.h>

namespace tabulo::fieldtext {
namespace {

TEST(TextFormatDialogRulesTest, EveryBoxSetsItsOwnBitAndReadsItBack) {
  const struct {
    int box;
    uint16_t bit;
  } cases[] = {{107, 0x0100}, {108, 0x0200}, {109, 0x0400}, {110, 0x0040}, {111, 0x0080}, {112, 0x2000},
               {113, 0x4000}, {114, 0x0001}, {115, 0x0002}, {116, 0x0004}, {117, 0x0008}};
  for (const auto& c : cases) {
    StyleBoxes boxes;
    boxes[c.box] = true;
    EXPECT_EQ(c.bit, StyleOfBoxes(boxes)) << c.box;
    StyleBoxes read = BoxesOfStyle(c.bit);
    for (int box = kPlainBox; box <= kCaseBox; ++box) EXPECT_EQ(box == c.box, read[box]) << c.box << " " << box;
  }
  EXPECT_TRUE(BoxesOfStyle(0)[kPlainBox]);
  EXPECT_EQ(0, StyleOfBoxes(BoxesOfStyle(0)));
}

TEST(TextFormatDialogRulesTest, CaseBitsShowAsTheCaseBoxAndItsItem) {
  const struct {
    uint16_t bits;
    int item;
  } cases[] = {{0x0010, 1}, {0x0020, 2}, {0x0030, 3}};
  for (const auto& c : cases) {
    StyleBoxes boxes = BoxesOfStyle(uint16_t(c.bits | 0x0100));
    EXPECT_TRUE(boxes[kCaseBox]);
    EXPECT_FALSE(boxes[kPlainBox]);
    EXPECT_EQ(c.item, boxes.caseItem);
    EXPECT_EQ(c.bits | 0x0100, StyleOfBoxes(boxes));  // title case kept whole
  }
  // The item counts only while change case is checked.
  StyleBoxes boxes;
  boxes.caseItem = 3;
  EXPECT_EQ(0, StyleOfBoxes(boxes));
  ChooseCase(&boxes, 2);
  EXPECT_TRUE(boxes[kCaseBox]);
  EXPECT_EQ(0x0020, StyleOfBoxes(boxes));
}

TEST(TextFormatDialogRulesTest, GroupsExcludeEachOtherAndPlainFollowsTheRest) {
  StyleBoxes boxes = BoxesOfStyle(0x0080);  // double underline
  boxes[109] = true;                        // underline clicked on
  ClickStyleBox(&boxes, 109);
  EXPECT_FALSE(boxes[111]);
  EXPECT_EQ(0x0400, StyleOfBoxes(boxes));
  boxes[113] = true;
  ClickStyleBox(&boxes, 113);
  boxes[112] = true;
  ClickStyleBox(&boxes, 112);
  EXPECT_FALSE(boxes[113]);
  boxes[117] = true;
  ClickStyleBox(&boxes, 117);
  boxes[116] = true;
  ClickStyleBox(&boxes, 116);
  EXPECT_FALSE(boxes[117]);
  EXPECT_EQ(0x0400 | 0x2000 | 0x0004, StyleOfBoxes(boxes));
  // Bold beside the groups stays.
  boxes[107] = true;
  ClickStyleBox(&boxes, 107);
  boxes[110] = true;
  ClickStyleBox(&boxes, 110);
  EXPECT_TRUE(boxes[107]);
  EXPECT_FALSE(boxes[109]);
  EXPECT_FALSE(boxes[kPlainBox]);
  // Plain clears every style; clearing the last style checks Plain.
  ClickStyleBox(&boxes, kPlainBox);
  EXPECT_EQ(0, StyleOfBoxes(boxes));
  EXPECT_TRUE(boxes[kPlainBox]);
  boxes[108] = true;
  ClickStyleBox(&boxes, 108);
  EXPECT_FALSE(boxes[kPlainBox]);
  boxes[108] = false;
  ClickStyleBox(&boxes, 108);
  EXPECT_TRUE(boxes[kPlainBox]);
}

TEST(TextFormatDialogRulesTest, OutlineAndShadowHaveNoBoxAndAreKept) {
  // Saved unchanged, a style with outline and shadow keeps both.
  const uint16_t shown = 0x0100 | 0x0800 | 0x1000;
  EXPECT_EQ(shown, StyleOfBoxes(BoxesOfStyle(shown), shown));
  EXPECT_FALSE(BoxesOfStyle(0x0800)[kPlainBox]);  // not plain, yet no box shows it
  // The boxes change only their own bits: bold off, italic on, Plain.
  StyleBoxes boxes = BoxesOfStyle(shown);
  boxes[107] = false;
  ClickStyleBox(&boxes, 107);
  EXPECT_EQ(0x0800 | 0x1000, StyleOfBoxes(boxes, shown));
  boxes[108] = true;
  ClickStyleBox(&boxes, 108);
  EXPECT_EQ(0x0200 | 0x0800 | 0x1000, StyleOfBoxes(boxes, shown));
  ClickStyleBox(&boxes, kPlainBox);
  EXPECT_EQ(0x0800 | 0x1000, StyleOfBoxes(boxes, shown));
  EXPECT_EQ(0x8000 | 0x0400, StyleOfBoxes(BoxesOfStyle(0x0400), 0x8000 | 0x0200));
}

TEST(TextFormatDialogRulesTest, SizesOutsideTheTableUseTheCustomItemAndTheOtherSizeFlag) {
  shell::TextFormatState state;
  shell::LoadStandardSizes(state, {{0xC020, "9"}, {0xC021, "10"}, {0xC022, "12"}, {0xC023, "18"}});
  EXPECT_EQ(3, SizeItemOf(state, 12));
  EXPECT_EQ(kCustomSizeItem, SizeItemOf(state, 13));
  EXPECT_EQ("13 pt", CustomSizeText(13, " pt"));

  shell::TextFormat format;
  format.flags = shell::kAlignLeft;
  StoreSizeItem(state, kCustomSizeItem, "13 pt", &format);  // saved unchanged
  EXPECT_EQ(13, format.size);
  EXPECT_EQ(shell::kAlignLeft | shell::kOtherSize, format.flags);
  StoreSizeItem(state, 4, "13 pt", &format);  // a standard size clears the flag
  EXPECT_EQ(18, format.size);
  EXPECT_EQ(shell::kAlignLeft, format.flags);
  const struct {
    const char* text;
    int16_t size;
  } custom[] = {{"1 pt", 1}, {"500 pt", 500}, {"900 pt", 500}, {"pt", 1}, {"0", 1}};
  for (const auto& c : custom) {
    StoreSizeItem(state, kCustomSizeItem, c.text, &format);
    EXPECT_EQ(c.size, format.size) << c.text;
  }
}

}  // namespace
}  // namespace tabulo::fieldtext
