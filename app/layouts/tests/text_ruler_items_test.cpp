// The text ruler's items over a strip of 19 rectangles laid out like the
// resource library's (the buttons 24 pixels wide side by side):
// - data shorter than 19 rectangles gives none, so no click hits an item;
// - a click takes the first zone holding it, a zone's button the one under
//   the click, nothing between the groups;
// - each button's image, style bit and command, alignment and command, tab
//   kind, and back from an alignment or tab kind to its button;
// - the alignment of a character style's paragraph flags.
#include "text_ruler_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tabulo::layout {
namespace {

std::vector<uint8_t> Bytes(const std::vector<int16_t>& words) {
  std::vector<uint8_t> bytes(words.size() * 2);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

RulerItemRects Strip() {
  std::vector<int16_t> w = {2, 4, 23, 134, 2, 138, 23, 178, 2, 182, 23, 214};
  for (int i = 0; i < 3; ++i) w.insert(w.end(), {2, int16_t(222 + 24 * i), 23, int16_t(246 + 24 * i)});
  w.insert(w.end(), {2, 302, 23, 398, 2, 406, 23, 502});
  for (int i = 0; i < 3; ++i) w.insert(w.end(), {2, int16_t(222 + 24 * i), 23, int16_t(246 + 24 * i)});
  for (int i = 0; i < 8; ++i) w.insert(w.end(), {2, int16_t(302 + 24 * i + (i >= 4 ? 8 : 0)), 23,
                                                 int16_t(326 + 24 * i + (i >= 4 ? 8 : 0))});
  const std::vector<uint8_t> bytes = Bytes(w);
  return ReadRulerItemRects(bytes.data(), bytes.size());
}

TEST(TextRulerItems, ShortDataGivesNoItems) {
  const std::vector<uint8_t> bytes = Bytes(std::vector<int16_t>(4 * 18, 10));
  const RulerItemRects rects = ReadRulerItemRects(bytes.data(), bytes.size());
  EXPECT_EQ(HitRulerZone(rects, 0, 0), -1);
  EXPECT_EQ(HitRulerZone(ReadRulerItemRects(nullptr, 0), 10, 10), -1);
}

TEST(TextRulerItems, ClicksTakeZonesAndButtons) {
  const RulerItemRects rects = Strip();
  struct Case {
    int h, v, zone, button;
  } cases[] = {
      {4, 2, kFontItem, -1},       {133, 22, kFontItem, -1},   {135, 10, -1, -1},  {150, 10, kSizeItem, -1},
      {190, 10, kUnitItem, -1},    {222, 10, 3, kBoldButton},   {250, 10, 4, 9},    {293, 10, 5, 10},
      {298, 10, -1, -1},           {302, 10, kAlignmentZone, 11}, {340, 10, kAlignmentZone, 12},
      {397, 10, kAlignmentZone, 14}, {402, 10, -1, -1},          {406, 10, kTabKindZone, 15},
      {440, 10, kTabKindZone, 16}, {460, 10, kTabKindZone, 17}, {501, 10, kTabKindZone, 18},
      {450, 1, -1, -1},            {450, 23, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitRulerZone(rects, c.h, c.v), c.zone) << c.h << "," << c.v;
    if (c.zone >= 0) {
      EXPECT_EQ(HitRulerButton(rects, c.zone, c.h, c.v), c.button) << c.h << "," << c.v;
    }
  }
}

TEST(TextRulerItems, ButtonsStandForTheirValues) {
  struct Case {
    int button, image;
    uint16_t styleBit, styleCommand;
    int16_t alignment;
    uint16_t alignCommand;
    int16_t tabKind;
  } cases[] = {
      {kFontItem, -1, 0, 0, -2, 0, -1},   {kTabKindZone, -1, 0, 0, -2, 0, -1},
      {8, 8, 0x100, 0xC02E, -2, 0, -1},   {9, 9, 0x200, 0xC02F, -2, 0, -1},   {10, 10, 0x400, 0xC030, -2, 0, -1},
      {11, 0, 0, 0, 0, 0xC03C, -1},       {12, 1, 0, 0, 1, 0xC03D, -1},       {13, 2, 0, 0, -1, 0xC03E, -1},
      {14, 3, 0, 0, 2, 0xC03F, -1},       {15, 4, 0, 0, -2, 0, 0},            {16, 5, 0, 0, -2, 0, 2},
      {17, 6, 0, 0, -2, 0, 1},            {18, 7, 0, 0, -2, 0, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RulerButtonImage(c.button), c.image) << c.button;
    EXPECT_EQ(RulerStyleBit(c.button), c.styleBit) << c.button;
    EXPECT_EQ(RulerStyleCommand(c.button), c.styleCommand) << c.button;
    EXPECT_EQ(RulerButtonAlignment(c.button), c.alignment) << c.button;
    EXPECT_EQ(RulerAlignmentCommand(c.button), c.alignCommand) << c.button;
    EXPECT_EQ(RulerButtonTabKind(c.button), c.tabKind) << c.button;
    if (c.alignment != -2) {
      EXPECT_EQ(RulerAlignmentButton(c.alignment), c.button);
    }
    if (c.tabKind != -1) {
      EXPECT_EQ(RulerTabKindButton(c.tabKind), c.button);
    }
  }
  EXPECT_EQ(RulerAlignmentButton(-2), -1);
  EXPECT_EQ(RulerTabKindButton(-1), -1);
}

TEST(TextRulerItems, ParagraphFlagsGiveTheAlignment) {
  EXPECT_EQ(AlignmentOfParagraphFlags(0x01 | 0x08), 0);
  EXPECT_EQ(AlignmentOfParagraphFlags(0x02 | 0x10), 1);
  EXPECT_EQ(AlignmentOfParagraphFlags(0x04), -1);
  EXPECT_EQ(AlignmentOfParagraphFlags(0x08), 2);
}

}  // namespace
}  // namespace tabulo::layout
