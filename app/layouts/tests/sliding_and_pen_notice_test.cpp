// Code 43 and the notice after pen codes. The sliding and printing word
// replaces only the sliding and printing bits of an object's flags (the
// lock, drawing and table-view bits stay, the marks of an earlier pass go),
// reaching every selected, unlocked object through the store and never a
// locked or unselected one. The notice that fields show lines only
// through their borders comes after a pen code on fields alone (texts may
// be with them, no line or shape), of display kinds 0, 1 or 6, without
// borders or fill effects, with pens alike; each case below breaks one of
// those conditions.
#include <gtest/gtest.h>

#include "apply_formats.h"
#include "loaded_layout_fixture.h"

namespace tabulo::layout {
namespace {

TEST(SlidObjectFlags, TheWordReplacesOnlyTheSlidingAndPrintingBits) {
  const struct {
    uint16_t old, chosen, expected;
  } cases[] = {
      {0x0000, 0x0010, 0x0010},  // slide up
      {0x0000, 0x8070, 0x8070},  // up, left, shrink the part, directly above only
      {0x0002, 0x0200, 0x0202},  // locked stays locked; do not print
      {0x0212, 0x0000, 0x0002},  // everything chosen off; the lock stays
      {0x0D8E, 0x0000, 0x0D8E},  // lock, drawing, option, table-view, 0x100, erase and 0x800 bits all kept
      {0x7001, 0x0010, 0x0010},  // an earlier pass's marks cleared
      {0x0000, 0x0D8E, 0x0000},  // a word cannot set kept bits
      {0xFFFF, 0xFFFF, 0xFFFF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SlidObjectFlags(c.old, c.chosen), c.expected) << std::hex << c.old << " " << c.chosen;
}

class SlidingAndNoticeTest : public testing::LoadedLayoutTest {
 protected:
  int16_t Add(uint8_t type, LayoutRect bounds, bool selected, uint16_t objectFlags = 0) {
    return AddSelectable(type, bounds, selected, objectFlags);
  }
  void SetDisplayKind(int16_t index, uint8_t kind) {
    LayoutObjectRecord record = At(index);
    record.kind.field.displayKind = kind;
    ASSERT_TRUE(PutChangedObjectRecord(window_.id, index, record));
  }
};

TEST_F(SlidingAndNoticeTest, SelectedUnlockedObjectsTakeTheWord) {
  const int16_t field = Add(kFieldObject, {10, 10, 30, 100}, true, 0x0400);
  const int16_t text = Add(kTextObject, {40, 10, 60, 100}, true, 0x1001);
  const int16_t locked = Add(kRectangle, {70, 10, 90, 100}, true, 0x0002);
  const int16_t other = Add(kOval, {100, 10, 120, 100}, false);
  ASSERT_GE(std::min({field, text, locked, other}), 0);
  DefaultFormats chosen = formats_;
  chosen.slidingFlags = 0x8230;
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kSlidingCode, chosen), 2);
  EXPECT_EQ(At(field).objectFlags, 0x8630);
  EXPECT_EQ(At(text).objectFlags, 0x8230);
  EXPECT_TRUE(At(text).stateFlags & kStateChanged);
  EXPECT_EQ(At(locked).objectFlags, 0x0002);
  EXPECT_EQ(At(other).objectFlags, 0x0000);
  EXPECT_FALSE(At(other).stateFlags & kStateChanged);
  // Nothing chosen takes the sliding off again.
  chosen.slidingFlags = 0;
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kSlidingCode, chosen), 2);
  EXPECT_EQ(At(field).objectFlags, 0x0400);
  EXPECT_EQ(At(text).objectFlags, 0x0000);
}

TEST_F(SlidingAndNoticeTest, FieldsAloneWithoutBordersAreTold) {
  enum Extra { kNone, kSecondField, kText, kLine, kRect, kBorder, kEffect, kPopupMenu, kPopupList, kKindSix, kOtherPen, kMixedKinds };
  const struct {
    Extra extra;
    int code;
    bool told;
  } cases[] = {
      {kNone, kPenWidthCode, true},      {kNone, kPenPatternCode, true}, {kNone, kPenColourCode, true},
      {kNone, kFillColourCode, false},   {kNone, kFillEffectCode, false}, {kSecondField, kPenColourCode, true},
      {kText, kPenColourCode, true},     {kLine, kPenColourCode, false}, {kRect, kPenWidthCode, false},
      {kBorder, kPenColourCode, false},  {kEffect, kPenColourCode, false}, {kPopupMenu, kPenColourCode, false},
      {kPopupList, kPenColourCode, true}, {kKindSix, kPenColourCode, true}, {kOtherPen, kPenColourCode, false},
      {kMixedKinds, kPenColourCode, false},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    if (c.extra == kBorder) formats_.borderFlags = 0x01;
    if (c.extra == kEffect) formats_.fill.width = 1;
    const int16_t field = Add(kFieldObject, {10, 10, 30, 100}, true);
    ASSERT_GE(field, 0);
    FillBuiltInDefaultFormats(&formats_);
    if (c.extra == kPopupMenu) SetDisplayKind(field, 2);
    if (c.extra == kPopupList) SetDisplayKind(field, 1);
    if (c.extra == kKindSix) SetDisplayKind(field, 6);
    if (c.extra == kOtherPen) formats_.pen.width = 3;
    const uint8_t type = c.extra == kSecondField || c.extra == kOtherPen || c.extra == kMixedKinds ? kFieldObject
                         : c.extra == kText                              ? kTextObject
                         : c.extra == kLine                              ? kRisingLine
                         : c.extra == kRect                              ? kRectangle
                                                                         : 0xFF;
    if (type != 0xFF) {
      const int16_t added = Add(type, {40, 10, 60, 100}, true);
      ASSERT_GE(added, 0);
      if (c.extra == kMixedKinds) SetDisplayKind(added, 1);
      // A text drawn with the field's pen: the pens are alike.
      if (c.extra == kText) {
        LayoutObjectRecord record = At(added);
        record.tail.graphic.pen = formats_.pen;
        ASSERT_TRUE(PutChangedObjectRecord(window_.id, added, record));
      }
    }
    // An unselected line beside them does not count.
    ASSERT_GE(Add(kFallingLine, {70, 10, 90, 100}, false), 0);
    EXPECT_EQ(FieldsShowPenOnlyThroughBorders(window_.id, c.code), c.told) << int(c.extra) << " code " << c.code;
  }
  // Nothing selected, or no field among the selection: no notice.
  TearDown();
  SetUp();
  ASSERT_GE(Add(kFieldObject, {10, 10, 30, 100}, false), 0);
  ASSERT_GE(Add(kTextObject, {40, 10, 60, 100}, true), 0);
  EXPECT_FALSE(FieldsShowPenOnlyThroughBorders(window_.id, kPenColourCode));
}

}  // namespace
}  // namespace tabulo::layout
