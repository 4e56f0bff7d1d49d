// The Font, Size and Style menus' codes 12 to 26 on layout objects.
// First a table of codes on one character style: each takes its own part of
// the chosen style (font; size with the other-size flag; face bits added
// over their conflicts, removed with them, plain; the three paragraph flag
// groups; the colour) and the codes without a meaning change nothing. Then
// over a real store, with a measure whose line heights are a table (12
// points: 16, 14 points: 17) and whose widths are 6 points a character:
// a one-line field grows by the line's difference, a three-repetition one
// by three times it, a taller field and a turned one-line field (across) as
// the rule says; a text's box follows its lines (two lines: flag 0x01), a
// fixed-width one keeps its width, a turned one turns its box; a locked
// field, an unselected one and a rectangle do not change; a picture takes
// the text colour and its tint flag; a field with its own paragraph takes
// the alignment into it with its indent kept; a symbol text takes the
// number format into its 138-byte style and a plain text does not.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "apply_formats.h"
#include "field_change_layouts.h"
#include "layout_object_store.h"
#include "layout_selection.h"
#include "loaded_layout_fixture.h"
#include "paragraph_code.h"
#include "text_objects.h"
#include "text_style_codes.h"

namespace tabulo::layout {
namespace {

TEST(TextStyleCode, EachCodeTakesItsOwnPartOfTheChosenStyle) {
  const struct {
    const char* what;
    int code;
    uint16_t face, flags;          // the object's
    uint16_t chosenFace, chosenFlags;
    bool changes;
    uint16_t wantFace, wantFlags;
  } cases[] = {
      {"bold added to italic", 16, 0x0200, 0x0009, 0x0100, 0x0002, true, 0x0300, 0x0009},
      {"word underline over double underline", 16, 0x0080, 0, 0x0040, 0, true, 0x0040, 0},
      {"underline over word and double underline", 16, 0x00C0 | 0x0100, 0, 0x0400, 0, true, 0x0500, 0},
      {"condensed over extended", 16, 0x4000, 0, 0x2000, 0, true, 0x2000, 0},
      {"extended over condensed", 16, 0x2000, 0, 0x4000, 0, true, 0x4000, 0},
      {"subscript over superscript", 16, 0x0004, 0, 0x0008, 0, true, 0x0008, 0},
      {"upper case over lower case", 16, 0x0020, 0, 0x0010, 0, true, 0x0010, 0},
      {"title case over upper case", 16, 0x0010, 0, 0x0030, 0, true, 0x0030, 0},
      {"plain: no bits given", 16, 0x0F31, 0, 0, 0, true, 0, 0},
      {"bold removed", 17, 0x0300, 0, 0x0100, 0, true, 0x0200, 0},
      {"underline removed with its conflicts", 17, 0x04C0 | 0x0200, 0, 0x0400, 0, true, 0x0200, 0},
      {"left aligned over right", 18, 0, 0x0004 | 0x0008 | 0x0080, 0, 0x0001 | 0x0010, true, 0, 0x0001 | 0x0008 | 0x0080},
      {"vertically centred", 19, 0, 0x0001, 0, 0x0180 | 0x0004, true, 0, 0x0181},
      {"double spaced", 20, 0, 0x0009 | 0x0040, 0, 0x0010 | 0x0002, true, 0, 0x0011 | 0x0040},
      {"13 changes nothing", 13, 0x0100, 0x0001, 0x0200, 0x0002, false, 0x0100, 0x0001},
      {"15 changes nothing", 15, 0x0100, 0x0001, 0x0200, 0x0002, false, 0x0100, 0x0001},
      {"23 changes nothing", 23, 0x0100, 0x0001, 0x0200, 0x0002, false, 0x0100, 0x0001},
      {"26 changes nothing", 26, 0x0100, 0x0001, 0x0200, 0x0002, false, 0x0100, 0x0001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextCharStyle style{3, 12, c.face, {0, 0}, c.flags, {1, 2, 3, 0}, 10, 16};
    TextCharStyle chosen{7, 24, c.chosenFace, {0, 0}, c.chosenFlags, {9, 9, 9, 0}, 20, 30};
    EXPECT_EQ(ApplyTextStyleCode(c.code, chosen, &style), c.changes);
    EXPECT_EQ(style.face, c.wantFace);
    EXPECT_EQ(style.paragraphFlags, c.wantFlags);
    // Font, size, colour and measures stay for every code of this table.
    EXPECT_EQ(style.font, 3);
    EXPECT_EQ(style.size, 12);
    EXPECT_EQ(ColourOf(style.colour), 0x030201u);
    EXPECT_EQ(style.lineHeight, 16);
  }
  TextCharStyle style{3, 12, 0x0100, {0, 0}, 0x0001, {1, 2, 3, 0}, 10, 16};
  const TextCharStyle chosen{7, 24, 0x0200, {0, 0}, 0x0002 | 0x0040, {9, 8, 7, 0}, 20, 30};
  ASSERT_TRUE(ApplyTextStyleCode(kFontCode, chosen, &style));
  EXPECT_EQ(style.font, 7);
  EXPECT_EQ(style.size, 12);
  ASSERT_TRUE(ApplyTextStyleCode(kSizeCode, chosen, &style));
  EXPECT_EQ(style.size, 24);
  EXPECT_EQ(style.paragraphFlags, 0x0041);  // the other-size flag, the alignment kept
  ASSERT_TRUE(ApplyTextStyleCode(kTextColourCode, chosen, &style));
  EXPECT_EQ(ColourOf(style.colour), 0x070809u);
  EXPECT_EQ(style.face, 0x0100);
}

// Line heights from a table, 6 points a character.
class TableMeasure : public StyleMeasure {
 public:
  void Measure(TextCharStyle* style) override {
    static const std::map<int, int16_t> kLines = {{12, 16}, {14, 17}, {24, 29}};
    style->lineHeight = kLines.at(style->size);
    style->ascent = int16_t(style->lineHeight - 4);
  }
  int16_t Width(const std::string& text, const TextCharStyle&) override { return int16_t(6 * text.size()); }
};

class TextStyleCodeStoreTest : public testing::LoadedLayoutTest {
 protected:
  void SetUp() override {
    LoadedLayoutTest::SetUp();
    TableMeasure().Measure(&formats_.text);  // 12 points, line 16
  }
  int16_t Add(uint8_t type, LayoutRect bounds, const std::string& text = {}, uint16_t objectFlags = 0,
              bool selected = true) {
    LayoutObjectRecord record;
    uint8_t style[kStyleBufferSize];
    NewObjectRecord(type, bounds, &record, style, nullptr, formats_);
    record.stateFlags = selected ? kStateSelected : 0;
    record.objectFlags = objectFlags;
    const int16_t index = AddObjectRecord(window_.id, &record, style, formats_);
    EXPECT_GE(index, 0);
    if (!text.empty()) {
      record = At(index);
      EXPECT_TRUE(WriteObjectText(window_.id, &record, text));
      Put(index, record);
    }
    return index;
  }
  void Put(int16_t index, const LayoutObjectRecord& record) {
    int16_t count = 0;
    LookupLayoutEntry(window_.id, &count)[index] = record;
  }
  // The height of a one-line field of the built-in formats: line 16 and a
  // point above and below.
  int16_t OneLine() {
    uint8_t style[kStyleBufferSize];
    LayoutObjectRecord record;
    NewObjectRecord(kFieldObject, {0, 0, 1, 1}, &record, style, nullptr, formats_);
    const auto* field = reinterpret_cast<const FieldTextStyle*>(style);
    return FieldFrameExtent(0, formats_.text, field->borderFlags, field->pen, field->fill, 1).v;
  }
};

TEST_F(TextStyleCodeStoreTest, SizeChangesFieldHeightsAndTextBoxesByTheNewLineHeight) {
  const int16_t line = OneLine();
  ASSERT_EQ(line, 18);
  const int16_t one = Add(kFieldObject, {10, 10, int16_t(10 + line), 110});
  const int16_t three = Add(kFieldObject, {40, 10, int16_t(40 + 3 * line), 110});
  LayoutObjectRecord r = At(three);
  r.kind.field.repetitions = 3;
  Put(three, r);
  const int16_t tall = Add(kFieldObject, {100, 10, 140, 110});
  const int16_t turned = Add(kFieldObject, {150, 10, 250, int16_t(10 + line)});
  r = At(turned);
  r.rotation = 900;
  Put(turned, r);
  const int16_t locked = Add(kFieldObject, {260, 10, int16_t(260 + line), 110}, {}, kObjectLocked);
  const int16_t unselected = Add(kFieldObject, {290, 10, int16_t(290 + line), 110}, {}, 0, false);
  const int16_t text = Add(kTextObject, {320, 10, 338, 60}, "Total\rAmount");
  const int16_t fixed = Add(kTextObject, {350, 10, 368, 200}, "Sum");
  r = At(fixed);
  r.kind.text.flags |= 0x02;
  Put(fixed, r);
  const int16_t turnedText = Add(kTextObject, {380, 10, 400, 28}, "Turned");
  r = At(turnedText);
  r.rotation = 2700;
  Put(turnedText, r);
  const int16_t box = Add(kRectangle, {410, 10, 430, 40});

  DefaultFormats chosen = formats_;
  chosen.text.size = 14;
  TableMeasure measure;
  // The fields, three texts; the locked field, the rectangle and the unselected field are not counted.
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kSizeCode, chosen, {}, &measure), 7);
  const struct {
    const char* what;
    int16_t index;
    LayoutRect want;
    int16_t size;
  } cases[] = {
      {"one line: one point taller", one, {10, 10, int16_t(11 + line), 110}, 14},
      {"three repetitions: three points taller", three, {40, 10, int16_t(43 + 3 * line), 110}, 14},
      {"taller than a line: kept", tall, {100, 10, 140, 110}, 14},
      {"turned one line: one point wider", turned, {150, 10, 250, int16_t(11 + line)}, 14},
      {"locked: kept", locked, {260, 10, int16_t(260 + line), 110}, 12},
      {"unselected: kept", unselected, {290, 10, int16_t(290 + line), 110}, 12},
      // "Amount": 36 points and 3; two lines of 17 and 2.
      {"two lines", text, {320, 10, 356, 49}, 14},
      {"fixed width", fixed, {350, 10, 369, 200}, 14},
      // "Turned" runs down: 36 + 3 tall, one line of 17 and 2 wide.
      {"turned text", turnedText, {380, 10, 419, 29}, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LayoutRect b = At(c.index).bounds;
    EXPECT_EQ(b.top, c.want.top);
    EXPECT_EQ(b.left, c.want.left);
    EXPECT_EQ(b.bottom, c.want.bottom);
    EXPECT_EQ(b.right, c.want.right);
    EXPECT_EQ(Style(c.index).size, c.size);
    EXPECT_EQ(bool(At(c.index).stateFlags & kStateChanged), c.size == 14);
  }
  EXPECT_EQ(Style(one).lineHeight, 17);
  EXPECT_EQ(At(text).kind.text.flags & 0x01, 0x01);
  EXPECT_EQ(At(fixed).kind.text.flags & 0x01, 0);
  EXPECT_EQ(At(box).bounds.right, 40);
  EXPECT_FALSE(At(box).stateFlags & kStateChanged);
}

TEST_F(TextStyleCodeStoreTest, PicturesTakeTheTextColourAndItsTint) {
  const int16_t picture = Add(kPictureObject, {10, 10, 50, 50});
  const int16_t field = Add(kFieldObject, {60, 10, 78, 110});
  DefaultFormats chosen = formats_;
  SetColour(chosen.text.colour, 0x0000FF);
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kTextColourCode, chosen), 2);
  EXPECT_EQ(ColourOf(At(picture).kind.picture.colour), 0x0000FFu);
  EXPECT_EQ(At(picture).kind.picture.flags & 0x40, 0x40);
  EXPECT_EQ(ColourOf(Style(field).colour), 0x0000FFu);
  SetColour(chosen.text.colour, 0);
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kTextColourCode, chosen), 2);
  EXPECT_EQ(At(picture).kind.picture.flags & 0x40, 0);
  // Size is no picture's.
  EXPECT_FALSE(ApplyFormatToObject(window_.id, picture, kSizeCode, chosen));
}

TEST_F(TextStyleCodeStoreTest, AFieldsOwnParagraphTakesTheAlignmentAndKeepsItsIndent) {
  const int16_t field = Add(kFieldObject, {10, 10, 28, 110});
  XParaStyle paragraph;
  paragraph.sub.leftMargin = 18 * qte::kFixedOne;
  DefaultFormats chosen = formats_;
  PackParagraphStyle(paragraph, chosen.paragraphStyle);
  ASSERT_EQ(ApplyFormatToSelection(window_.id, kParagraphCode, chosen), 1);
  ASSERT_TRUE(Style(field).paragraphFlags & 0x20);
  chosen.text.paragraphFlags = uint16_t((chosen.text.paragraphFlags & ~0x07) | 0x02);
  ASSERT_EQ(ApplyFormatToSelection(window_.id, kAlignmentCode, chosen), 1);
  const XParaStyle back = ObjectParagraph(window_.id, At(field), Style(field).paragraphFlags);
  EXPECT_EQ(back.sub.alignment, kAlignCentre);
  EXPECT_EQ(back.sub.leftMargin, 18 * qte::kFixedOne);
  EXPECT_EQ(Style(field).paragraphFlags & 0x07, 0x02);
  chosen.text.paragraphFlags = uint16_t((chosen.text.paragraphFlags & ~0x18) | 0x10);
  ASSERT_EQ(ApplyFormatToSelection(window_.id, kSpacingCode, chosen), 1);
  EXPECT_EQ(ObjectParagraph(window_.id, At(field), Style(field).paragraphFlags).sub.lineSpacing,
            2 * qte::kFixedOne);
}

TEST_F(TextStyleCodeStoreTest, OnlyASymbolTextTakesTheNumberFormat) {
  const int16_t symbols = Add(kTextObject, {10, 10, 28, 110}, "Total ##");
  LayoutObjectRecord record = At(symbols);
  uint8_t style[kStyleBufferSize];
  TextSymbolStyle(formats_.text, formats_, style);
  record.kind.text.flags = ScanTextSymbols(record.kind.text.flags, "Total ##");
  ASSERT_TRUE(SaveObjectTextStyle(window_.id, &record, style));
  Put(symbols, record);
  const int16_t plain = Add(kTextObject, {40, 10, 58, 110}, "Total");
  DefaultFormats chosen = formats_;
  chosen.numberFormat[19] = 2;  // two decimals
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kNumberFormatCode, chosen), 1);
  uint8_t back[kStyleBufferSize];
  ASSERT_TRUE(LoadObjectTextStyle(window_.id, At(symbols), back));
  EXPECT_EQ(back[18 + 19], 2);
  EXPECT_TRUE(At(symbols).stateFlags & kStateChanged);
  EXPECT_FALSE(At(plain).stateFlags & kStateChanged);
}

// A renamed field's labels with a measure: a box too narrow for the new
// name grows as a typed text's box fits its text (6 points a character
// plus 3), keeping its top-left corner; a wide enough box, a text that only
// contains the old name and, without a measure, every box stay.
TEST_F(TextStyleCodeStoreTest, RenamedLabelsGrowToFitTheNewName) {
  const int16_t narrow = Add(kTextObject, {10, 10, 26, 40}, "Qty");
  const int16_t wide = Add(kTextObject, {40, 10, 56, 200}, "Qty");
  const int16_t turned = Add(kTextObject, {70, 10, 100, 26}, "Qty");
  LayoutObjectRecord r = At(turned);
  r.rotation = 900;
  Put(turned, r);
  const int16_t other = Add(kTextObject, {110, 10, 126, 40}, "Qty total");
  FieldChange change;
  change.kind = FieldChangeKind::kRenamed;
  change.oldName = "Qty";
  change.name = "Quantity ordered";
  const int16_t fitted = int16_t(6 * change.name.size() + 3);
  TableMeasure measure;
  FieldChangeCounts counts;
  ASSERT_TRUE(UpdateLayoutObjectsForFields(window_.id, {change}, &counts, &measure));
  EXPECT_EQ(counts.textsRenamed, 3);
  EXPECT_EQ(counts.labelsWidened, 2);
  const struct {
    const char* what;
    int16_t index;
    LayoutRect want;
    const char* text;
  } cases[] = {
      {"narrow: wider", narrow, {10, 10, 26, int16_t(10 + fitted)}, "Quantity ordered"},
      {"wide enough: kept", wide, {40, 10, 56, 200}, "Quantity ordered"},
      {"turned: longer down the layout", turned, {70, 10, int16_t(70 + fitted), 26}, "Quantity ordered"},
      {"only containing the name: kept", other, {110, 10, 126, 40}, "Qty total"},
  };
  for (const auto& c : cases) {
    const LayoutObjectRecord got = At(c.index);
    EXPECT_EQ(got.bounds.top, c.want.top) << c.what;
    EXPECT_EQ(got.bounds.left, c.want.left) << c.what;
    EXPECT_EQ(got.bounds.bottom, c.want.bottom) << c.what;
    EXPECT_EQ(got.bounds.right, c.want.right) << c.what;
    std::string text;
    ASSERT_TRUE(ReadObjectText(window_.id, got, &text)) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
  }
  // Without a measure the box stays as it was.
  change.oldName = "Qty total";
  change.name = "Quantity ordered in total";
  FieldChangeCounts unmeasured;
  ASSERT_TRUE(UpdateLayoutObjectsForFields(window_.id, {change}, &unmeasured));
  EXPECT_EQ(unmeasured.labelsWidened, 0);
  EXPECT_EQ(At(other).bounds.right, 40);
}

}  // namespace
}  // namespace tabulo::layout
