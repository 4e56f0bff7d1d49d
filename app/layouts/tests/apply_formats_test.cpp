// Pen and fill codes applied to layout objects: the rules of each code on
// one pen and fill (a white pen blackened by a pattern, no fill made solid
// by a colour, a white fill blackened by a pattern other than none or
// solid), a line keeping its ends under a wider pen, and a whole selection
// over a real store: a rectangle, a text, a line, a field (its style's pen,
// fill and baselines) and a locked oval, with the expected bytes written out
// here; the locked oval and the unselected object never change; the
// selection's summary marks only the parts that differ. A selected part
// takes the fill codes by its own rules (a white part's pattern black, no
// pattern made solid by a colour) and no pen code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "apply_formats.h"
#include "loaded_layout_fixture.h"

namespace tabulo::layout {
namespace {

GraphicFormat G(uint8_t pattern, uint8_t width, uint32_t colour) {
  GraphicFormat g{pattern, width, {}};
  SetColour(g.colour, colour);
  return g;
}

bool Same(const GraphicFormat& a, const GraphicFormat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Defaults whose pen is blue, 4 points, pattern 5 and whose fill is green, pattern 9, effect 2.
DefaultFormats ChosenPenAndFill() {
  DefaultFormats f;
  FillBuiltInDefaultFormats(&f);
  f.pen = G(5, 4, 0x0000FF);
  f.fill = G(9, 2, 0x00FF00);
  return f;
}

TEST(ApplyGraphicCode, EachCodeAndItsRule) {
  DefaultFormats f = ChosenPenAndFill();
  const struct {
    int code;
    GraphicFormat pen, fill, wantPen, wantFill;
  } cases[] = {
      {5, G(2, 1, 0), G(1, 0, 0xFFFFFF), G(2, 4, 0), G(1, 0, 0xFFFFFF)},
      {6, G(2, 1, 0xFFFFFF), G(1, 0, 0xFFFFFF), G(5, 1, 0x000000), G(1, 0, 0xFFFFFF)},
      {6, G(2, 1, 0x123456), G(1, 0, 0xFFFFFF), G(5, 1, 0x123456), G(1, 0, 0xFFFFFF)},
      {7, G(1, 1, 0), G(1, 0, 0xFFFFFF), G(2, 1, 0x0000FF), G(1, 0, 0xFFFFFF)},
      {7, G(3, 1, 0), G(1, 0, 0xFFFFFF), G(3, 1, 0x0000FF), G(1, 0, 0xFFFFFF)},
      {8, G(2, 1, 0), G(1, 0, 0xFFFFFF), G(2, 1, 0), G(9, 0, 0x000000)},
      {8, G(2, 1, 0), G(1, 0, 0x00FFFF), G(2, 1, 0), G(9, 0, 0x00FFFF)},
      {9, G(2, 1, 0), G(1, 0, 0xFFFFFF), G(2, 1, 0), G(2, 0, 0x00FF00)},
      {9, G(2, 1, 0), G(7, 0, 0xFFFFFF), G(2, 1, 0), G(7, 0, 0x00FF00)},
      {44, G(2, 1, 0), G(1, 0, 0xFFFFFF), G(2, 1, 0), G(1, 2, 0xFFFFFF)},
      {12, G(2, 1, 0), G(1, 0, 0xFFFFFF), G(2, 1, 0), G(1, 0, 0xFFFFFF)},
  };
  for (const auto& c : cases) {
    GraphicFormat pen = c.pen, fill = c.fill;
    ApplyGraphicCode(c.code, f, &pen, &fill);
    EXPECT_TRUE(Same(pen, c.wantPen)) << "code " << c.code;
    EXPECT_TRUE(Same(fill, c.wantFill)) << "code " << c.code;
  }
  // A white fill given a solid pattern stays white; given none, too.
  f.fill.pattern = 2;
  GraphicFormat pen = G(2, 1, 0), fill = G(1, 0, 0xFFFFFF);
  ApplyGraphicCode(8, f, &pen, &fill);
  EXPECT_TRUE(Same(fill, G(2, 0, 0xFFFFFF)));
}

TEST(ApplyPartFillCode, APartTakesOnlyTheFillCodes) {
  DefaultFormats f = ChosenPenAndFill();
  const struct {
    int code;
    GraphicFormat fill;
    bool taken;
    GraphicFormat want;
  } cases[] = {
      {8, G(1, 0, 0xFFFFFF), true, G(9, 0, 0x000000)},  // a white part shows the pattern in black
      {8, G(2, 0, 0x00FFFF), true, G(9, 0, 0x00FFFF)},
      {9, G(0, 0, 0xFFFFFF), true, G(2, 0, 0x00FF00)},  // no pattern stored: solid
      {9, G(1, 0, 0xFFFFFF), true, G(2, 0, 0x00FF00)},
      {9, G(7, 0, 0xFFFFFF), true, G(7, 0, 0x00FF00)},
      {5, G(7, 0, 0xFFFFFF), false, G(7, 0, 0xFFFFFF)},  // a part has no pen
      {7, G(7, 0, 0xFFFFFF), false, G(7, 0, 0xFFFFFF)},
      {44, G(7, 0, 0xFFFFFF), false, G(7, 0, 0xFFFFFF)},
  };
  for (const auto& c : cases) {
    GraphicFormat fill = c.fill;
    EXPECT_EQ(ApplyPartFillCode(c.code, f, &fill), c.taken) << "code " << c.code;
    EXPECT_TRUE(Same(fill, c.want)) << "code " << c.code;
  }
  // A white part given a solid pattern turns black: the part shows it as the palette does.
  f.fill.pattern = 2;
  GraphicFormat fill = G(1, 0, 0xFFFFFF);
  ASSERT_TRUE(ApplyPartFillCode(8, f, &fill));
  EXPECT_TRUE(Same(fill, G(2, 0, 0x000000)));
}

TEST(ApplyPaletteChoice, KeepsPenAndFillVisible) {
  DefaultFormats f;
  FillBuiltInDefaultFormats(&f);
  ASSERT_TRUE(ApplyPaletteChoice(&f, 9, 0x3366CC));
  EXPECT_TRUE(Same(f.fill, G(2, 0, 0x3366CC)));
  f.pen = G(1, 0, 0xFFFFFF);
  ASSERT_TRUE(ApplyPaletteChoice(&f, 6, 4));
  EXPECT_TRUE(Same(f.pen, G(4, 0, 0x000000)));
  f.pen = G(1, 0, 0);
  ASSERT_TRUE(ApplyPaletteChoice(&f, 7, 0x0000FF));
  EXPECT_TRUE(Same(f.pen, G(2, 0, 0x0000FF)));
  ASSERT_TRUE(ApplyPaletteChoice(&f, 5, 8));
  EXPECT_EQ(f.pen.width, 8);
  f.fill = G(1, 0, 0xFFFFFF);
  ASSERT_TRUE(ApplyPaletteChoice(&f, 8, 3));
  EXPECT_TRUE(Same(f.fill, G(3, 0, 0x000000)));
  f.pen = G(2, 0, 0);
  f.fill = G(1, 0, 0xFFFFFF);
  ASSERT_TRUE(ApplyPaletteChoice(&f, 44, 1));  // an effect with no pen and no fill
  EXPECT_TRUE(Same(f.pen, G(1, 1, 0)));
  EXPECT_TRUE(Same(f.fill, G(2, 1, 0xFFFFFF)));
  EXPECT_FALSE(ApplyPaletteChoice(&f, 21, 0));
}

TEST(LockSensitiveCodes, AsTheArrangeCommandsKnowThem) {
  for (int code = 0; code < 48; ++code) {
    const bool want = code == 2 || (code >= 5 && code <= 35) || code == 43 || code == 44;
    EXPECT_EQ(IsLockSensitiveCode(code), want) << code;
  }
}

class SelectionFormatsTest : public testing::LoadedLayoutTest {
 protected:
  int16_t Add(uint8_t type, LayoutRect bounds, bool selected, uint16_t objectFlags = 0) {
    return AddSelectable(type, bounds, selected, objectFlags);
  }
  FieldTextStyle FieldStyle(int16_t index) {
    uint8_t style[kStyleBufferSize];
    EXPECT_TRUE(LoadObjectTextStyle(window_.id, At(index), style));
    FieldTextStyle field;
    std::memcpy(&field, style, sizeof field);
    return field;
  }
};

TEST_F(SelectionFormatsTest, SelectedUnlockedObjectsTakeTheCode) {
  const int16_t rect = Add(kRectangle, {10, 10, 50, 60}, true);
  const int16_t text = Add(kTextObject, {60, 10, 80, 60}, true);
  const int16_t line = Add(kFallingLine, {90, 10, 120, 60}, true);
  const int16_t field = Add(kFieldObject, {130, 10, 150, 100}, true);
  const int16_t locked = Add(kOval, {160, 10, 200, 60}, true, kObjectLocked);
  const int16_t other = Add(kRectangle, {210, 10, 250, 60}, false);
  ASSERT_GE(std::min({rect, text, line, field, locked, other}), 0);

  DefaultFormats chosen = formats_;
  chosen.fill = G(2, 0, 0x00A0FF);
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kFillColourCode, chosen), 4);
  EXPECT_TRUE(Same(At(rect).tail.graphic.fill, G(2, 0, 0x00A0FF)));
  EXPECT_TRUE(Same(At(text).tail.graphic.fill, G(2, 0, 0x00A0FF)));
  EXPECT_TRUE(Same(At(line).tail.graphic.fill, G(2, 0, 0x00A0FF)));
  EXPECT_TRUE(Same(FieldStyle(field).fill, G(2, 0, 0x00A0FF)));
  EXPECT_TRUE(Same(At(locked).tail.graphic.fill, G(1, 0, 0xFFFFFF)));
  EXPECT_TRUE(Same(At(other).tail.graphic.fill, G(1, 0, 0xFFFFFF)));
  EXPECT_TRUE(At(rect).stateFlags & kStateChanged);
  EXPECT_FALSE(At(locked).stateFlags & kStateChanged);

  // A 6-point pen: the line's bounds grow by 3 - 0 on every side; the
  // field's border pen and baselines take it.
  chosen.pen.width = 6;
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kPenWidthCode, chosen), 4);
  const LayoutRect grown = At(line).bounds;
  EXPECT_EQ(grown.top, 87);
  EXPECT_EQ(grown.left, 7);
  EXPECT_EQ(grown.bottom, 123);
  EXPECT_EQ(grown.right, 63);
  EXPECT_EQ(At(rect).bounds.top, 10);
  EXPECT_EQ(At(rect).tail.graphic.pen.width, 6);
  EXPECT_EQ(FieldStyle(field).pen.width, 6);
  EXPECT_EQ(FieldStyle(field).baseline.width, 6);
  EXPECT_EQ(FieldStyle(field).baseline.pattern, 7);
  EXPECT_EQ(At(locked).tail.graphic.pen.width, 1);
}

// The format dialogs' codes reach the selected fields' style records
// through the store: 27, 28 and 29 each their own record alone, 11 the
// border formats with the field's fill effect kept, 34 the picture format;
// a rectangle beside them takes none of them.
TEST_F(SelectionFormatsTest, FieldsTakeTheFormatDialogsRecords) {
  const int16_t field = Add(kFieldObject, {130, 10, 150, 100}, true);
  const int16_t rect = Add(kRectangle, {10, 10, 50, 60}, true);
  ASSERT_GE(std::min(field, rect), 0);
  const FieldTextStyle before = FieldStyle(field);
  const LayoutObjectRecord rectBefore = At(rect);

  DefaultFormats chosen = formats_;
  for (size_t n = 0; n < sizeof chosen.numberFormat; ++n) chosen.numberFormat[n] = uint8_t(0x40 + n);
  for (size_t n = 0; n < sizeof chosen.dateFormat; ++n) chosen.dateFormat[n] = uint8_t(0x80 + n);
  for (size_t n = 0; n < sizeof chosen.timeFormat; ++n) chosen.timeFormat[n] = uint8_t(0xC0 + n);
  chosen.pictureFormat = 0x25;
  chosen.pen = G(3, 2, 0x0000FF);
  chosen.fill = G(4, 1, 0x00FF00);
  chosen.baseline = G(5, 3, 0xFF0000);
  chosen.borderFlags = 0x45;

  EXPECT_EQ(ApplyFormatToSelection(window_.id, kNumberFormatCode, chosen), 1);
  FieldTextStyle after = FieldStyle(field);
  EXPECT_EQ(0, std::memcmp(after.numberFormat, chosen.numberFormat, 36));
  EXPECT_EQ(0, std::memcmp(after.dateFormat, before.dateFormat, 50));
  EXPECT_EQ(0, std::memcmp(after.timeFormat, before.timeFormat, 34));
  EXPECT_EQ(0, std::memcmp(&after.text, &before.text, sizeof after.text));
  EXPECT_TRUE(At(field).stateFlags & kStateChanged);

  EXPECT_EQ(ApplyFormatToSelection(window_.id, kDateFormatCode, chosen), 1);
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kTimeFormatCode, chosen), 1);
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kPictureFormatCode, chosen), 1);
  after = FieldStyle(field);
  EXPECT_EQ(0, std::memcmp(after.dateFormat, chosen.dateFormat, 50));
  EXPECT_EQ(0, std::memcmp(after.timeFormat, chosen.timeFormat, 34));
  EXPECT_EQ(0x25, after.graphicFormat);
  EXPECT_EQ(before.borderFlags, after.borderFlags);

  EXPECT_EQ(ApplyFormatToSelection(window_.id, kFieldBordersCode, chosen), 1);
  after = FieldStyle(field);
  EXPECT_TRUE(Same(after.pen, chosen.pen));
  EXPECT_TRUE(Same(after.fill, G(4, before.fill.width, 0x00FF00)));  // the effect stays the field's
  EXPECT_TRUE(Same(after.baseline, chosen.baseline));
  EXPECT_EQ(0x45, after.borderFlags);
  // A picture object takes the picture format into its flags, its colour flag kept.
  const int16_t picture = Add(kPictureObject, {200, 10, 260, 90}, true);
  ASSERT_GE(picture, 0);
  int16_t count = 0;
  LookupLayoutEntry(window_.id, &count)[picture].kind.picture.flags = 0x0041;
  chosen.pictureFormat = 0x0086;
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kPictureFormatCode, chosen), 2);
  EXPECT_EQ(0x00C6, At(picture).kind.picture.flags);
  EXPECT_EQ(0x0086, FieldStyle(field).graphicFormat);
  const LayoutObjectRecord rectAfter = At(rect);
  EXPECT_EQ(0, std::memcmp(&rectAfter, &rectBefore, sizeof rectBefore));
}

// Code 10 on fields: options, display kind and value list taken (a
// container keeps the standard display), the repetitions cut to the
// definition's limit with the bounds over them, down or side by side.
TEST_F(SelectionFormatsTest, FieldFormatSetsRepetitionsWithinTheDefinition) {
  const int16_t field = Add(kFieldObject, {100, 10, 120, 90}, true);  // one repetition 20 x 80
  ASSERT_GE(field, 0);
  DefaultFormats chosen = formats_;
  chosen.fieldOptions = 0x09;
  chosen.displayKind = 2;
  const uint8_t list[6] = {2, 1, 7, 0, 0, 0};
  std::memcpy(chosen.valueList, list, 6);
  const struct {
    int16_t wanted;
    int limit;
    int16_t shown;
    LayoutRect bounds;
  } cases[] = {
      {4, 5, 4, {100, 10, 180, 90}},     // four down
      {6, 5, 5, {100, 10, 200, 90}},     // cut to the definition's five
      {-3, 5, -3, {100, 10, 120, 250}},  // three side by side, each one as wide as before
      {1, 5, 1, {100, 10, 120, 90}},
      {500, 1000, 400, {100, 10, 8100, 90}},  // at most 8000 points
  };
  for (const auto& c : cases) {
    chosen.repetitions = c.wanted;
    EXPECT_EQ(ApplyFormatToSelection(window_.id, kFieldFormatCode, chosen,
                                     [&](const LayoutObjectRecord&) { return c.limit; }), 1);
    const LayoutObjectRecord r = At(field);
    EXPECT_EQ(c.shown, r.kind.field.repetitions) << c.wanted;
    EXPECT_EQ(c.bounds.top, r.bounds.top) << c.wanted;
    EXPECT_EQ(c.bounds.bottom, r.bounds.bottom) << c.wanted;
    EXPECT_EQ(c.bounds.right, r.bounds.right) << c.wanted;
    EXPECT_EQ(0x09, r.kind.field.fieldOptions);
    EXPECT_EQ(2, r.kind.field.displayKind);
    EXPECT_EQ(0, std::memcmp(FieldStyle(field).valueList, list, 6));
  }
  // A container keeps the standard display.
  int16_t count = 0;
  LookupLayoutEntry(window_.id, &count)[field].kind.field.dataType = 5;
  ASSERT_EQ(ApplyFormatToSelection(window_.id, kFieldFormatCode, chosen), 1);
  EXPECT_EQ(0, At(field).kind.field.displayKind);
}

TEST_F(SelectionFormatsTest, SummaryMarksWhatDiffers) {
  const int16_t first = Add(kRectangle, {10, 10, 50, 60}, true);
  const int16_t second = Add(kRectangle, {60, 10, 80, 60}, true);
  Add(kOval, {90, 10, 120, 60}, false);
  ASSERT_GE(std::min(first, second), 0);
  GraphicSummary same = SummarizeSelectionGraphics(window_.id);
  EXPECT_TRUE(same.any);
  EXPECT_TRUE(same.mixed.Empty());
  EXPECT_FALSE(same.locked);
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(window_.id, &count);
  SetColour(records[second].tail.graphic.fill.colour, 0x112233);
  records[second].objectFlags = kObjectLocked;
  const GraphicSummary mixed = SummarizeSelectionGraphics(window_.id);
  for (int code : {5, 6, 7, 8, 44}) EXPECT_FALSE(mixed.mixed.Has(code)) << code;
  EXPECT_TRUE(mixed.mixed.Has(9));
  EXPECT_TRUE(mixed.mixed.Has(11));
  EXPECT_TRUE(mixed.locked);
}

}  // namespace
}  // namespace tabulo::layout
