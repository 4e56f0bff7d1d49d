// Code 25 on layout objects over a real store. The style words a text
// format dialog run gives (its boxes loaded from the top object's word,
// then clicked) and what each selected object then holds: the boxes' bits,
// the object's own outline and shadow kept whatever the dialog started
// from. Font, size, colour, measures and the other-size flag reach fields
// and texts; their alignment stays their own; a rectangle, an unselected
// field and a locked one do not change. The Paragraph button's rule: a
// selected number, date or time field, not a text field or a text.
#include <gtest/gtest.h>

#include <cstring>

#include "apply_formats.h"
#include "char_style_code.h"
#include "loaded_layout_fixture.h"
#include "style_undo.h"
#include "text_format_dialog_rules.h"

namespace tabulo::layout {
namespace {

class CharStyleCodeTest : public testing::LoadedLayoutTest {
 protected:
  int16_t Add(uint8_t type, LayoutRect bounds, bool selected, uint16_t face, uint16_t objectFlags = 0,
              uint8_t dataType = 1) {
    LayoutObjectRecord record;
    uint8_t style[kStyleBufferSize];
    NewObjectRecord(type, bounds, &record, style, nullptr, formats_);
    reinterpret_cast<TextCharStyle*>(style)->face = face;
    reinterpret_cast<TextCharStyle*>(style)->paragraphFlags = 0x0004;  // right
    if (type == kFieldObject) record.kind.field.dataType = dataType;
    if (selected) record.stateFlags = kStateSelected;
    record.objectFlags = objectFlags;
    return AddObjectRecord(window_.id, &record, style, formats_);
  }
  ObjectArray Objects() {
    ObjectArray objects;
    objects.records = LookupLayoutEntry(window_.id, &objects.count);
    return objects;
  }
};

TEST_F(CharStyleCodeTest, BoxesShownReachEveryObjectUnshownBitsStayTheirs) {
  constexpr uint16_t kOutline = 0x0800, kShadow = 0x1000;
  const struct {
    uint16_t top;     // the style word the dialog starts from (the top object's)
    int clicks[2];    // boxes clicked, 0 for none
    uint16_t other;   // a second selected object's word
    uint16_t wantTop, wantOther;
  } cases[] = {
      // Bold on a word with outline and shadow: both kept.
      {kOutline | kShadow, {107, 0}, 0, kOutline | kShadow | 0x0100, 0x0100},
      // Plain clears what the boxes show only.
      {kShadow | 0x0300, {106, 0}, kOutline | 0x0004, kShadow, kOutline},
      // Underline after double underline clears it; italic stays.
      {0x0080 | 0x0200, {109, 0}, kOutline | kShadow | 0x0001, 0x0400 | 0x0200, kOutline | kShadow | 0x0400 | 0x0200},
      // Untouched: the top's shown bits, each object's unshown ones.
      {kOutline | 0x2000 | 0x0010, {0, 0}, kShadow | 0x4000, kOutline | 0x2000 | 0x0010, kShadow | 0x2000 | 0x0010},
      // Superscript then subscript: one of the group.
      {0, {116, 117}, kOutline, 0x0008, kOutline | 0x0008},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    const int16_t other = Add(kTextObject, {60, 10, 80, 60}, true, c.other);
    const int16_t top = Add(kFieldObject, {10, 10, 30, 100}, true, c.top);
    ASSERT_GE(std::min(top, other), 0);
    ASSERT_EQ(TopSelectedTextObject(Objects()), top);
    fieldtext::StyleBoxes boxes = fieldtext::BoxesOfStyle(Style(top).face);
    for (int box : c.clicks) {
      if (box == 0) continue;
      boxes[box] = !boxes[box];
      fieldtext::ClickStyleBox(&boxes, box);
    }
    DefaultFormats chosen = formats_;
    chosen.text = Style(top);
    chosen.text.face = fieldtext::StyleOfBoxes(boxes, Style(top).face);
    EXPECT_EQ(ApplyFormatToSelection(window_.id, kCharStyleCode, chosen), 2);
    EXPECT_EQ(Style(top).face, c.wantTop);
    EXPECT_EQ(Style(other).face, c.wantOther);
    DeleteObjectRecord(window_.id, top, At(top));
    DeleteObjectRecord(window_.id, other, At(other));
  }
}

TEST_F(CharStyleCodeTest, FontSizeColourAndMeasuresReachFieldsAndTexts) {
  const int16_t rect = Add(kRectangle, {100, 10, 150, 60}, true, 0);
  const int16_t text = Add(kTextObject, {60, 10, 80, 60}, true, 0);
  const int16_t field = Add(kFieldObject, {10, 10, 30, 100}, true, 0x0800);
  const int16_t unselected = Add(kFieldObject, {160, 10, 180, 100}, false, 0);
  const int16_t locked = Add(kFieldObject, {190, 10, 210, 100}, true, 0, kObjectLocked);
  ASSERT_GE(std::min({rect, text, field, unselected, locked}), 0);
  const LayoutObjectRecord rectBefore = At(rect);
  const TextCharStyle unselectedBefore = Style(unselected), lockedBefore = Style(locked);

  DefaultFormats chosen = formats_;
  chosen.text.font = 3;
  chosen.text.size = 13;
  chosen.text.face = 0x0100;
  chosen.text.paragraphFlags = 0x0040 | 0x0002;  // other size; centred (not taken)
  SetColour(chosen.text.colour, 0x0000C0);
  chosen.text.ascent = 11;
  chosen.text.lineHeight = 15;
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kCharStyleCode, chosen), 2);
  for (int16_t index : {text, field}) {
    const TextCharStyle s = Style(index);
    EXPECT_EQ(s.font, 3);
    EXPECT_EQ(s.size, 13);
    EXPECT_EQ(s.paragraphFlags, 0x0040 | 0x0004);
    EXPECT_EQ(ColourOf(s.colour), 0x0000C0u);
    EXPECT_EQ(s.ascent, 11);
    EXPECT_EQ(s.lineHeight, 15);
    EXPECT_TRUE(At(index).stateFlags & kStateChanged);
  }
  EXPECT_EQ(Style(field).face, 0x0900);
  EXPECT_EQ(Style(text).face, 0x0100);
  // A listed size clears the flag; an unmeasured style keeps the measures.
  chosen.text.size = 14;
  chosen.text.paragraphFlags = 0;
  chosen.text.lineHeight = 0;
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kCharStyleCode, chosen), 2);
  EXPECT_EQ(Style(field).paragraphFlags, 0x0004);
  EXPECT_EQ(Style(field).size, 14);
  EXPECT_EQ(Style(field).lineHeight, 15);
  const LayoutObjectRecord rectAfter = At(rect);
  EXPECT_EQ(0, std::memcmp(&rectAfter, &rectBefore, sizeof rectBefore));
  const TextCharStyle unselectedAfter = Style(unselected), lockedAfter = Style(locked);
  EXPECT_EQ(0, std::memcmp(&unselectedAfter, &unselectedBefore, sizeof unselectedBefore));
  EXPECT_EQ(0, std::memcmp(&lockedAfter, &lockedBefore, sizeof lockedBefore));
}

TEST_F(CharStyleCodeTest, ParagraphIsTheDataFormatsWithANumberDateOrTimeField) {
  const struct {
    uint8_t dataType;
    bool selected, want;
  } cases[] = {{1, true, false}, {2, true, true}, {3, true, true}, {4, true, true}, {5, true, false},
               {2, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.dataType));
    const int16_t text = Add(kTextObject, {60, 10, 80, 60}, true, 0);
    const int16_t field = Add(kFieldObject, {10, 10, 30, 100}, c.selected, 0, 0, c.dataType);
    ASSERT_GE(std::min(text, field), 0);
    EXPECT_EQ(SelectionHasDataField(Objects()), c.want);
    DeleteObjectRecord(window_.id, field, At(field));
    DeleteObjectRecord(window_.id, text, At(text));
  }
}

}  // namespace
}  // namespace tabulo::layout

namespace tabulo::layout {
namespace {

// The styles kept before a format command come back on the first swap and
// the command's styles on the second (Undo, then Redo); an unselected
// field and a rectangle are not kept.
TEST_F(CharStyleCodeTest, KeptStylesUndoAndRedoTheCode) {
  const int16_t field = Add(kFieldObject, {10, 10, 30, 100}, true, 0x0800);
  const int16_t text = Add(kTextObject, {60, 10, 80, 60}, true, 0);
  const int16_t rect = Add(kRectangle, {100, 10, 150, 60}, true, 0);
  const int16_t unselected = Add(kFieldObject, {160, 10, 180, 100}, false, 0);
  ASSERT_GE(std::min({field, text, rect, unselected}), 0);
  const TextCharStyle fieldBefore = Style(field), textBefore = Style(text);
  std::vector<KeptStyle> kept = KeepSelectedStyles(window_.id);
  ASSERT_EQ(kept.size(), 2u);
  DefaultFormats chosen = formats_;
  chosen.text.size = 14;
  chosen.text.face = 0x0100;
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kCharStyleCode, chosen), 2);
  EXPECT_EQ(SwapKeptStyles(window_.id, &kept), 2);
  const TextCharStyle fieldUndone = Style(field), textUndone = Style(text);
  EXPECT_EQ(0, std::memcmp(&fieldUndone, &fieldBefore, sizeof fieldBefore));
  EXPECT_EQ(0, std::memcmp(&textUndone, &textBefore, sizeof textBefore));
  EXPECT_EQ(SwapKeptStyles(window_.id, &kept), 2);
  EXPECT_EQ(Style(field).size, 14);
  EXPECT_EQ(Style(field).face, 0x0900);
  EXPECT_EQ(Style(text).face, 0x0100);
}

}  // namespace
}  // namespace tabulo::layout
