// The field text bridge with the engine on test ports: line widths under
// zoom, text and styles loaded and stored in their two forms, the style
// difference mask, format codes and the selection's format, keys with their
// undo steps, and the clipboard commands with their scraps and undo.
#include <gtest/gtest.h>

#include <cstring>

#include "clipboard_commands.h"
#include "memory_host.h"
#include "qte_record.h"
#include "scraps.h"

namespace tabulo::fieldtext {
namespace {

std::vector<uint8_t> Runs(std::initializer_list<std::pair<int32_t, XTextStyle>> runs) {
  std::vector<XStyleScrapElement> elements;
  for (const auto& [start, style] : runs) {
    XStyleScrapElement element;
    element.start = start;
    element.style = style;
    elements.push_back(element);
  }
  return WriteStyleScrap(elements);
}
XTextStyle Style(int16_t font, int16_t size, uint16_t face = 0, uint16_t red = 0) {
  XTextStyle style;
  style.font = font;
  style.size = size;
  style.face = face;
  style.red = red;
  return style;
}
std::vector<XStyleScrapElement> Read(const std::vector<uint8_t>& scrap) {
  std::vector<XStyleScrapElement> runs;
  EXPECT_TRUE(ReadStyleScrap(scrap.data(), scrap.size(), &runs));
  return runs;
}

TEST(FieldLineWidthTest, ScaledUnlessBelowTheUnscaledWidth) {
  struct Case {
    int zoom;
    int16_t want;
  } cases[] = {{50, 32760}, {100, 8000}, {200, 16000}, {400, 32000}};
  for (const Case& c : cases) {
    shell::ScreenScale scale;
    scale.zoom = c.zoom;
    EXPECT_EQ(c.want, FieldLineWidth(scale)) << c.zoom;
  }
}

TEST(SelectionScrollTest, StepsAboveAndBelowTheView) {
  struct Case {
    int16_t mouseV;
    bool alt;
    int16_t want;
  } cases[] = {{80, false, 10}, {80, true, 20}, {95, false, 2}, {99, true, 4}, {100, false, 0},
               {150, false, 0}, {200, false, 0}, {205, false, -2}, {216, false, -10}, {230, true, -20}};
  for (const Case& c : cases) EXPECT_EQ(c.want, SelectionScrollStep(c.mouseV, 100, 200, c.alt)) << c.mouseV;
}

TEST(LineSpacingTest, SingleDoubleAndOther) {
  shell::TextFormat format;
  format.lineHeight = 14;
  XParaStyle paragraph;
  format.flags = shell::kSpacingSingle;
  EXPECT_EQ(14, GetLineSpacing(format, paragraph));
  format.flags = shell::kSpacingDouble;
  EXPECT_EQ(28, GetLineSpacing(format, paragraph));
  format.flags = 0;  // other: the paragraph's spacing, here one and a half lines
  QTESetSpacingInfo(qte::kFixedOne * 3 / 2, kSpacingLine, kUnitLines, &paragraph.sub);
  EXPECT_EQ(QTEAdjustSpaceLeading(&paragraph.sub, 14), GetLineSpacing(format, paragraph));
  EXPECT_GT(GetLineSpacing(format, paragraph), 14);
  format.lineHeight = 0;
  format.flags = shell::kSpacingSingle;
  EXPECT_EQ(1, GetLineSpacing(format, paragraph));
}

using FieldTextTest = FieldTextFixture;

TEST_F(FieldTextTest, StoredStylesComeBackInTheirStoredForm) {
  host_.scale.zoom = 200;
  FieldText value;
  value.text = {'a', 'b', 'c', 'd'};
  value.styleScrap = Runs({{0, Style(1, 10)}, {2, Style(3, 14, kFaceBold)}});
  LoadFieldValueText(Record(), &host_.doc, value, format_, shell::XNRect{0, 0, 100, 300}, 0);
  QTETextStyle shown{};
  QTEGetStyle(3, &shown, Record());
  EXPECT_EQ(23, shown.font);  // the system font of index 3
  EXPECT_EQ(28, shown.size);  // 14 points at 200 per cent
  EXPECT_EQ(kFaceBold, shown.face);

  shell::TextFormat format = format_;
  FieldText stored = StoreFieldText(Record(), &host_.doc, &format);
  EXPECT_EQ(value.text, stored.text);
  std::vector<XStyleScrapElement> runs = Read(stored.styleScrap);
  ASSERT_EQ(2u, runs.size());
  EXPECT_EQ(1, runs[0].style.font);
  EXPECT_EQ(10, runs[0].style.size);
  EXPECT_EQ(2, runs[1].start);
  EXPECT_EQ(3, runs[1].style.font);
  EXPECT_EQ(14, runs[1].style.size);
}

TEST_F(FieldTextTest, TextInOneStyleGivesItsStyleToTheFormat) {
  FieldText value;
  value.text = {'x', 'y'};
  value.styleScrap = Runs({{0, Style(5, 18, kFaceItalic, 0xFF00)}});
  LoadFieldValueText(Record(), &host_.doc, value, format_, shell::XNRect{0, 0, 100, 300}, 0);
  shell::TextFormat format = format_;
  FieldText stored = StoreFieldText(Record(), &host_.doc, &format);
  EXPECT_TRUE(stored.styleScrap.empty());
  EXPECT_EQ(5, format.font);
  EXPECT_EQ(18, format.size);
  EXPECT_EQ(kFaceItalic, format.style);
  EXPECT_EQ(0xFFu, format.colour);
  EXPECT_GT(format.lineHeight, 0);
}

TEST_F(FieldTextTest, StyleDifferencesFromTheFieldFormat) {
  shell::TextFormat format = format_;  // font index 2 (system 22), 12 points, plain, black
  struct Case {
    std::vector<uint8_t> scrap;
    uint16_t want;
  } cases[] = {
      {Runs({{0, Style(22, 12)}}), 0x0},
      {Runs({{0, Style(22, 12)}, {3, Style(23, 12)}}), 0x1},
      {Runs({{0, Style(22, 12, kFaceBold)}}), 0x2},
      {Runs({{0, Style(22, 14)}}), 0x4},
      {Runs({{0, Style(22, 12, 0, 0xFFFF)}}), 0x8},
      {Runs({{0, Style(9, 9, kFaceBold, 0xFFFF)}}), 0xF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, ConvertFieldStyles(&host_.doc, c.scrap, {}, &format, nullptr, false));
  std::vector<uint8_t> damaged = Runs({{0, Style(22, 14)}});
  damaged.resize(10);  // a count of one run, most of it missing
  EXPECT_EQ(0, ConvertFieldStyles(&host_.doc, damaged, {}, &format, nullptr, false));
}

TEST_F(FieldTextTest, FormatCodesChangeTheSelectionAndAreReadBack) {
  Load("plain bold");
  QTESetSelect(6, 10, Record());
  shell::TextFormatState& current = shell::CurrentTextFormat();
  current.format = format_;
  current.format.style = kFaceBold;
  SetFieldTextFormat(&host_.doc, Record(), shell::kApplyAddStyle);
  QTETextStyle style{};
  QTEGetStyle(7, &style, Record());
  EXPECT_EQ(kFaceBold, style.face);
  QTEGetStyle(2, &style, Record());
  EXPECT_EQ(0, style.face);

  shell::TextFormatState read;
  QTESetSelect(0, 10, Record());
  ReadSelectionFormat(&host_.doc, Record(), &read);
  EXPECT_TRUE(read.mixed1 & shell::kMixedStyle);
  EXPECT_FALSE(read.mixed2 & shell::kMixedSize);
  EXPECT_EQ(12, read.format.size);
  QTESetSelect(6, 10, Record());
  ReadSelectionFormat(&host_.doc, Record(), &read);
  EXPECT_FALSE(read.mixed1 & shell::kMixedStyle);
  EXPECT_EQ(kFaceBold, read.format.style);
  EXPECT_EQ(2, read.format.font);

  current.format.size = 20;
  SetFieldTextFormat(&host_.doc, Record(), shell::kApplySize);
  QTEGetStyle(7, &style, Record());
  EXPECT_EQ(20, style.size);
  current = shell::TextFormatState();
}

TEST_F(FieldTextTest, TypedCharactersMakeOneUndoStepAndAClickStartsAnother) {
  Load("");
  Type("abc");
  EXPECT_EQ("abc", Text());
  EXPECT_EQ(kUndoTyping, host_.doc.undoKind);
  UndoCommand(&host_.doc);
  EXPECT_EQ("", Text());
  UndoCommand(&host_.doc);
  EXPECT_EQ("abc", Text());
  // After an Undo the next key starts a new step.
  Type("d");
  UndoCommand(&host_.doc);
  EXPECT_EQ("abc", Text());

  Load("");
  Type("ab");
  ClickFieldText(QTEPoint{5, 200}, 0);  // past the end: the caret stays at the end
  Type("c");
  EXPECT_EQ("abc", Text());
  UndoCommand(&host_.doc);
  EXPECT_EQ("ab", Text());

  // Backspace after typing continues the run; the timer is stopped around
  // every key.
  Load("");
  host_.log.clear();
  host_.doc.undoKind = 0;
  Type("xy\b");
  EXPECT_EQ("x", Text());
  EXPECT_EQ(kUndoDelete, host_.doc.undoKind);
  EXPECT_EQ((std::vector<std::string>{"timer off", "timer on", "timer off", "timer on", "timer off", "timer on"}),
            host_.log);
  UndoCommand(&host_.doc);
  EXPECT_EQ("", Text());
}

TEST_F(FieldTextTest, ReadOnlyTextRefusesKeysWithAlert201) {
  Load("fixed");
  host_.active.stateBits = kActiveReadOnly;
  Type("z");
  EXPECT_EQ("fixed", Text());
  EXPECT_EQ(std::vector<int16_t>{201}, host_.alerts);
  EXPECT_EQ(std::vector<std::string>{"flush keys"}, host_.log);
  QTESetSelect(0, 0, Record());
  KeyFieldText(29, 0);  // arrows still move
  EXPECT_EQ(1, QTEGetSelStart(Record()));
  host_.active.stateBits = kActiveNoReturns;
  KeyFieldText(13, 0);
  EXPECT_EQ("fixed", Text());
  KeyFieldText(0x3500 | 27, 0);  // Escape's key code
  EXPECT_EQ("fixed", Text());
}

TEST_F(FieldTextTest, UndoTwiceAfterACutRestoresAndRemovesTheTextAgain) {
  Load("hello world");
  QTESetSelect(0, 6, Record());
  ASSERT_TRUE(CutCommand(&host_.doc));
  EXPECT_EQ("world", Text());
  EXPECT_EQ(kUndoCut, host_.doc.undoKind);
  UndoCommand(&host_.doc);
  EXPECT_EQ("hello world", Text());
  EXPECT_TRUE(LastEditUndone(&host_.doc));
  UndoCommand(&host_.doc);
  EXPECT_EQ("world", Text());
  EXPECT_FALSE(LastEditUndone(&host_.doc));
}

TEST_F(FieldTextTest, CopyPutsTextStylesTheDifferenceMaskAndTheDescriptor) {
  Load("Tabulo");
  QTESetSelect(0, 6, Record());
  ASSERT_TRUE(CopyCommand(&host_.doc));
  auto& items = host_.scrap.items;
  EXPECT_EQ(std::vector<uint8_t>({'T', 'a', 'b', 'u', 'l', 'o'}), items[ScrapType("TEXT")]);
  ASSERT_EQ(1u, items.count(ScrapType("styl")));
  EXPECT_EQ(std::vector<uint8_t>({0, 0}), items[ScrapType("QVST")]);  // uniform in the field's format
  EXPECT_EQ(ObjectDescriptor("Contacts"), items[ScrapType("ODES")]);

  QTESetSelect(0, 3, Record());
  shell::CurrentTextFormat().format = format_;
  shell::CurrentTextFormat().format.size = 30;
  SetFieldTextFormat(&host_.doc, Record(), shell::kApplySize);
  QTESetSelect(0, 6, Record());
  ASSERT_TRUE(CopyCommand(&host_.doc));
  EXPECT_EQ(std::vector<uint8_t>({4, 0}), items[ScrapType("QVST")]);
  shell::CurrentTextFormat() = shell::TextFormatState();

  // Layout text (text kind 2) gets no mask.
  host_.active.textKind = 2;
  ASSERT_TRUE(CopyCommand(&host_.doc));
  EXPECT_EQ(0u, items.count(ScrapType("QVST")));
}

TEST_F(FieldTextTest, PasteRecordsKind7AndClearAndSelectAllWork) {
  Load("one two");
  QTESetSelect(0, 4, Record());
  ASSERT_TRUE(CopyCommand(&host_.doc));
  QTESetSelect(7, 7, Record());
  ASSERT_TRUE(PasteCommand(&host_.doc, false));
  EXPECT_EQ("one twoone ", Text());
  EXPECT_EQ(kUndoPaste, host_.doc.undoKind);
  UndoCommand(&host_.doc);
  EXPECT_EQ("one two", Text());

  ASSERT_TRUE(SelectAll(&host_.doc));
  EXPECT_EQ(7, QTEGetSelEnd(Record()));
  ASSERT_TRUE(ClearCommand(&host_.doc, kUndoClear));
  EXPECT_EQ("", Text());
  EXPECT_EQ(kUndoClear, host_.doc.undoKind);
  host_.active.stateBits = kActiveReadOnly;
  EXPECT_FALSE(ClearCommand(&host_.doc, kUndoClear));
  EXPECT_EQ(std::vector<int16_t>{201}, host_.alerts);

  shell::DocRecord other;
  EXPECT_FALSE(CopyCommand(&other));  // no active text in that window
}

TEST_F(FieldTextTest, AvailabilityBitsOfTheClipboard) {
  host_.scrap.items[ScrapType("TEXT")] = {1};
  host_.scrap.items[ScrapType("snd ")] = {1};
  host_.scrap.items[ScrapType("JPEG")] = {1};
  EXPECT_EQ(Bit(0) | Bit(3) | Bit(20), UpdateScrapFlags(&host_.scrap));
  host_.scrap.items[ScrapType("moov")] = {1};
  EXPECT_EQ(Bit(0) | Bit(6) | Bit(20), UpdateScrapFlags(&host_.scrap));
}

TEST(FieldGrowthTest, ExtentBelowTheContentTopWithinTheScrollRoom) {
  const struct {
    int32_t bottom, top, room;
    bool grows;
  } cases[] = {{150, 100, 50, true},  {151, 100, 50, false}, {90, 100, 0, true},       {101, 100, 0, false},
               {5000, 0, -1, true},   {32000, 0, 40000, true}, {32001, 0, 40000, false}};
  for (const auto& c : cases)
    EXPECT_EQ(FieldMayGrowTo(c.bottom, c.top, c.room), c.grows) << c.bottom << " " << c.top << " " << c.room;
}

// A field one line high that grows down as lines are typed.
class GrowingFieldTest : public FieldTextFixture {
 protected:
  void LoadGrowing() {
    FieldText value;
    value.text = {'a'};
    LoadFieldValueText(Record(), &host_.doc, value, format_, shell::XNRect{10, 0, 30, 300}, kQTEGrowDown);
    QTESetSelect(1, 1, Record());
  }
  int16_t ViewBottom() {
    QTERect view{};
    QTEGetViewRect(&view, Record());
    return view.bottom;
  }
  // Lines typed one after another, each after a return; whether the
  // engine reported reaching the bottom limit on the way (every key reports
  // its own error, 0 for none).
  bool TypeLines(int count) {
    bool limited = false;
    for (int i = 0; i < count; ++i) {
      for (const char* key : {"\r", "x"}) {
        Type(key);
        limited = limited || LastTextEngineError() == 1;
      }
    }
    return limited;
  }
};

TEST_F(GrowingFieldTest, AFieldGrowsAsFarAsTheWindowCanScrollAndLosesTheRest) {
  host_.contentTop = 10;
  host_.growthRoom = 60;
  LoadGrowing();
  EXPECT_TRUE(TypeLines(12));
  EXPECT_LE(ViewBottom(), 10 + 60);
  EXPECT_GT(ViewBottom(), 30);  // it grew as far as it could
  EXPECT_LT(QTEGetTextLen(Record()), 1 + 12 * 2);

  // With room to spare nothing is cut.
  host_.growthRoom = -1;
  LoadGrowing();
  EXPECT_FALSE(TypeLines(12));
  EXPECT_EQ(1 + 12 * 2, QTEGetTextLen(Record()));
  EXPECT_GT(ViewBottom(), 10 + 60);
}

TEST_F(GrowingFieldTest, LayoutTextGrowsOnlyWhenTheLayoutIsEnlarged) {
  host_.active.textKind = 2;
  LoadGrowing();
  EXPECT_TRUE(TypeLines(3));
  ASSERT_FALSE(host_.enlargeAsked.empty());
  EXPECT_GT(host_.enlargeAsked.front(), 30);
  EXPECT_EQ(30, ViewBottom());

  host_.enlargeLayout = true;
  host_.enlargeAsked.clear();
  LoadGrowing();
  EXPECT_FALSE(TypeLines(3));
  EXPECT_FALSE(host_.enlargeAsked.empty());
  EXPECT_EQ(1 + 3 * 2, QTEGetTextLen(Record()));
  EXPECT_GT(ViewBottom(), 30);
}

TEST_F(FieldTextTest, TypingScrollsTheCaretLineIntoViewOfTheActiveText) {
  Load("abc");
  QTESetSelect(3, 3, Record());
  QTESetEditDraw(1, Record());
  Type("d");
  ASSERT_FALSE(host_.scrolledTo.empty());
  const shell::XNRect box = host_.scrolledTo.back();
  EXPECT_LT(box.top, box.bottom);
  EXPECT_GE(box.top, 0);
  EXPECT_LE(box.bottom, 100);

  // Text that is not being edited asks for no scrolling.
  host_.scrolledTo.clear();
  host_.active.editingKind = 0;
  Type("e");
  EXPECT_TRUE(host_.scrolledTo.empty());
}

TEST(TextColourTest, LightColoursByTheirWeightedChannels) {
  struct Case {
    uint32_t rgb;
    bool light;
  } cases[] = {
      {0x000000, false}, {0xFFFFFF, true},  {0x0000FF, false},  // red alone: 5/16 of full
      {0x00FF00, true},                                          // green alone: 1/2
      {0xFF0000, false},                                          // blue alone: 1/8
      {0x7E7E7E, false}, {0x7F7F7F, true},                        // 0x7694 and 0x7784: the threshold between
  };
  for (const Case& c : cases) EXPECT_EQ(c.light, IsLightTextColour(c.rgb)) << std::hex << c.rgb;
}

TEST_F(FieldTextTest, TextColoursFollowTheHighlightAndALightTextColour) {
  QTERecord* record = Record();
  struct Case {
    uint32_t highlight;
    int16_t kind;
    uint32_t textColour;
    uint8_t textKind;
    bool noHilite;
    uint16_t background;  // the red channel the record is given
    int32_t patternKind;
    int32_t frame;
  } cases[] = {
      {0xFFFFFF, 1, 0x000000, 1, false, 0xFFFF, 1, 2},  // dark text on white: white, the active field's frame
      {0xFFFFFF, 1, 0xFFFFFF, 1, false, 0x3333, 2, 2},  // white text on white: dark grey instead
      {0xFFFFFF, 1, 0x808080, 2, false, 0x3333, 2, 1},  // light grey layout text: dark grey, layout frame
      {0x0000C0, 2, 0xFFFFFF, 1, true, 0xC0C0, 2, 0},   // a dark highlight stays; no frame asked
  };
  for (const Case& c : cases) {
    host_.highlightRgb = c.highlight;
    host_.highlightKind = c.kind;
    host_.active.textKind = c.textKind;
    shell::TextFormat format = format_;
    format.colour = c.textColour;
    QTESetEditDraw(0, record);
    SetFieldTextColors(record, &format, c.noHilite, true);
    uint16_t colour[3] = {};
    QTEGetBkColor(colour, record);
    EXPECT_EQ(c.background, colour[0]) << std::hex << c.textColour;
    EXPECT_EQ(c.patternKind, record->patternKind) << std::hex << c.textColour;
    EXPECT_EQ(c.frame, record->frameKind) << std::hex << c.textColour;
    EXPECT_EQ(0, QTEGetEditDraw(record));  // drawing as it was before the call
  }
}

TEST(ObjectDescriptorTest, HeaderAndTitle) {
  std::vector<uint8_t> descriptor = ObjectDescriptor("A\x80");
  ASSERT_EQ(52u + 6u, descriptor.size());
  uint32_t size, aspect, source;
  std::memcpy(&size, &descriptor[0], 4);
  std::memcpy(&aspect, &descriptor[20], 4);
  std::memcpy(&source, &descriptor[48], 4);
  EXPECT_EQ(58u, size);
  EXPECT_EQ(1u, aspect);
  EXPECT_EQ(52u, source);
  EXPECT_EQ(std::vector<uint8_t>({'A', 0, 0xAC, 0x20, 0, 0}), std::vector<uint8_t>(descriptor.begin() + 52, descriptor.end()));
  EXPECT_EQ(52u + 2 * 256u, ObjectDescriptor(std::string(400, 'x')).size());
}

// The title comes back only from within the descriptor: a cut one gives what
// lies inside, a source offset past the end or none gives nothing.
TEST(ObjectDescriptorTest, TitleReadBackWithinItsBytes) {
  EXPECT_EQ("Contacts \x80", ObjectDescriptorTitle(ObjectDescriptor("Contacts \x80")));
  EXPECT_EQ("", ObjectDescriptorTitle(ObjectDescriptor("")));
  std::vector<uint8_t> cut = ObjectDescriptor("Contacts");
  cut.resize(52 + 2 * 3);
  EXPECT_EQ("Con", ObjectDescriptorTitle(cut));
  std::vector<uint8_t> astray = ObjectDescriptor("Contacts");
  astray[48] = 0xF0;  // the title said to lie far beyond the bytes
  EXPECT_EQ("", ObjectDescriptorTitle(astray));
  EXPECT_EQ("", ObjectDescriptorTitle(std::vector<uint8_t>(20, 0xFF)));
  std::vector<uint8_t> wide = ObjectDescriptor("ab");
  wide[52] = 0x3A;  // U+263A has no Windows character
  wide[53] = 0x26;
  EXPECT_EQ("?b", ObjectDescriptorTitle(wide));
}

}  // namespace
}  // namespace tabulo::fieldtext
