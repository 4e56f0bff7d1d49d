// The text format commands on the text being edited, on layout objects and
// on the current format alone; text drops into the active field and into a
// preview record, cut to the field's size.
#include <gtest/gtest.h>

#include <optional>

#include "memory_host.h"
#include "paragraph_rules.h"
#include "qte_record.h"
#include "scraps.h"
#include "tab_stop_rules.h"
#include "text_drop.h"
#include "text_format_commands.h"

namespace tabulo::fieldtext {
namespace {

class RecordingCommands : public TextFormatCommandHost {
 public:
  std::vector<std::string> calls;
  bool objectsSelected = false;
  void ApplyFormatCommand(shell::DocRecord*, uint16_t code) override {
    calls.push_back("layout " + std::to_string(code));
  }
  void RebuildMenuBar(shell::DocRecord*) override { calls.push_back("menu bar"); }
  void RedrawWindow(shell::DocRecord*) override { calls.push_back("redraw"); }
  bool LayoutObjectsSelected(shell::DocRecord*) override { return objectsSelected; }
  uint32_t PaletteColour(int item) override { return 0x0000FFu * static_cast<uint32_t>(item == 3); }
  // The colour dialog: the colour it opened on, and what it answers (none: cancelled).
  uint32_t colourAskedFrom = 0xFFFFFFFF;
  std::optional<uint32_t> colourAnswer;
  bool AskColour(uint32_t start, uint32_t* chosen) override {
    calls.push_back("colour dialog");
    colourAskedFrom = start;
    if (colourAnswer) *chosen = *colourAnswer;
    return colourAnswer.has_value();
  }
  std::string FontMenuItem(int item) override { return item == 1 ? "Courier" : "Nowhere"; }
  int16_t SystemFontNumber(const std::string& name) override { return name == "Courier" ? 24 : -1; }
  bool hasCustomItem = true, confirmSize = true;
  std::string customItem = "36 Custom", typedSize;
  bool CustomSizeItem(std::string* text) override {
    *text = customItem;
    return hasCustomItem;
  }
  void SetCustomSizeItem(const std::string& text) override { customItem = text; }
  bool AskOtherSize(std::string* text) override {
    calls.push_back("ask " + *text);
    if (confirmSize) *text = typedSize;
    return confirmSize;
  }
  // The paragraph dialog: the limit it was given, the values it stores,
  // whether it presses Apply first and how it ends.
  double paragraphLimit = 0;
  ParagraphValues paragraph;
  bool pressApply = false, paragraphOK = true, pressTabs = false;
  // What happens to the edited text while Apply runs, and whether it was
  // still edited after each Apply (a dialog ends as cancelled when not).
  std::function<void()> duringApply;
  std::vector<bool> editedAfterApply;
  bool AskParagraph(shell::DocRecord*, shell::TextFormat* format, double widthLimit, const ParagraphApply& apply,
                    bool* tabsRequested) override {
    calls.push_back(apply.apply ? "paragraph with apply" : "paragraph");
    paragraphLimit = widthLimit;
    StoreParagraph(paragraph, kDocInches, reinterpret_cast<XParaStyle*>(format->paraStyle), &format->flags);
    if (pressApply && apply.apply) {
      apply.apply(*format);
      if (duringApply) duringApply();
      editedAfterApply.push_back(apply.stillEdited && apply.stillEdited());
      if (!editedAfterApply.back()) return false;
    }
    if (!paragraphOK && pressApply && apply.undo) apply.undo();
    *tabsRequested = pressTabs;
    return paragraphOK;
  }
  // The text format dialog: the format it was shown, the one it leaves and
  // how it ends.
  shell::TextFormat textFormatShown, textFormatGiven;
  bool textFormatOK = true, pressParagraph = false;
  bool AskTextFormat(shell::DocRecord*, shell::TextFormat* format, bool* paragraphRequested) override {
    calls.push_back("text format");
    textFormatShown = *format;
    if (textFormatOK) {
      // The dialog leaves the character format; the metrics and the paragraph stay the caller's.
      format->font = textFormatGiven.font;
      format->size = textFormatGiven.size;
      format->style = textFormatGiven.style;
      format->extra = textFormatGiven.extra;
      format->flags = textFormatGiven.flags;
      format->colour = textFormatGiven.colour;
      *paragraphRequested = pressParagraph;
    }
    return textFormatOK;
  }
  // The tab stops dialog: the stops it adds (inches) and how it ends.
  std::vector<double> tabsAdded;
  int tabsFirst = -2;
  bool tabsOK = true, tabsApply = false;
  bool AskTabs(shell::DocRecord*, shell::TextFormat* format, int first, const ParagraphApply& apply) override {
    calls.push_back(apply.apply ? "tabs with apply" : "tabs");
    tabsFirst = first;
    auto* para = reinterpret_cast<XParaStyle*>(format->paraStyle);
    int16_t alert = 0;
    for (double at : tabsAdded) AddTabStop(&para->tabs, TabStopOf(kTabRight, at, kDocInches, "", "."), &alert);
    SaveTabStops(para, &format->flags, 0, XTabSpec(), -1);
    if (tabsApply && apply.apply) apply.apply(*format);
    if (!tabsOK && tabsApply && apply.undo) apply.undo();
    return tabsOK;
  }
};

class FormatCommandsTest : public FieldTextFixture {
 protected:
  void SetUp() override {
    FieldTextFixture::SetUp();
    shell::CurrentTextFormat() = shell::TextFormatState();
    shell::LoadStandardSizes(shell::CurrentTextFormat(), {{0xC020, "10"}, {0xC021, "12"}, {0xC022, "18"}});
  }
  void TearDown() override {
    shell::CurrentTextFormat() = shell::TextFormatState();
    FieldTextFixture::TearDown();
  }
  QTETextStyle StyleAt(int32_t offset) {
    QTETextStyle style{};
    QTEGetStyle(offset, &style, Record());
    return style;
  }
  RecordingCommands commands_;
};

TEST_F(FormatCommandsTest, BoldTogglesOverABoldSelectionAndAddsOverAPartlyBoldOne) {
  Load("some text");
  QTESetSelect(0, 4, Record());
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC02E, commands_));
  EXPECT_EQ(kFaceBold, StyleAt(1).face);
  EXPECT_EQ(0, StyleAt(6).face);
  EXPECT_EQ(kUndoFormat, host_.doc.undoKind);
  QTESetSelect(0, 9, Record());  // partly bold: bold is added
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC02E, commands_));
  EXPECT_EQ(kFaceBold, StyleAt(6).face);
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC02E, commands_));  // bold throughout: removed
  EXPECT_EQ(0, StyleAt(1).face);
  EXPECT_EQ(0, StyleAt(6).face);
  UndoCommand(&host_.doc);
  EXPECT_EQ(kFaceBold, StyleAt(1).face);
}

TEST_F(FormatCommandsTest, SizeStepsReadTheSelectionAndKeepWithinOneTo500) {
  Load("abc");
  QTESetSelect(0, 3, Record());
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC019, commands_));  // 12 -> the next standard size
  EXPECT_EQ(18, StyleAt(1).size);
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC017, commands_));
  EXPECT_EQ(19, StyleAt(1).size);
  EXPECT_TRUE(shell::CurrentTextFormat().format.flags & shell::kOtherSize);
  EXPECT_EQ((std::vector<std::string>{"menu bar", "menu bar", "menu bar", "menu bar"}), commands_.calls);

  // Nothing edited in browse mode: only the current format changes.
  host_.active.record = nullptr;
  host_.active.editingKind = 0;
  shell::CurrentTextFormat().format.size = 500;
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC017, commands_));
  EXPECT_EQ(500, shell::CurrentTextFormat().format.size);
  shell::CurrentTextFormat().format.size = 1;
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC018, commands_));
  EXPECT_EQ(1, shell::CurrentTextFormat().format.size);
}

TEST_F(FormatCommandsTest, AnotherSizeAsksTheDialogAndTheCustomItemKeepsTheAnswer) {
  Load("abc");
  QTESetSelect(0, 3, Record());
  struct Case {
    uint16_t number;
    bool hasItem, confirm;
    std::string typed;
    int16_t size;      // of the selection afterwards
    bool otherSize;    // flag: not a standard size
    std::string item;  // the custom item afterwards
  } cases[] = {
      {0xC02B, true, true, "13 pt", 13, true, "13 pt"},
      {0xC02B, true, false, "", 13, true, "13 pt"},   // cancelled: nothing changes
      {0xC02B, true, true, "18 pt", 18, false, "18 pt"},
      {0xC02C, true, true, "", 18, false, "18 pt"},   // the item's own size
      {0xC02C, false, true, "", 18, false, "18 pt"},  // no item: the current size again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " " + std::to_string(c.number));
    commands_.hasCustomItem = c.hasItem;
    commands_.confirmSize = c.confirm;
    commands_.typedSize = c.typed;
    ASSERT_TRUE(TextFormatCommand(&host_.doc, c.number, commands_));
    EXPECT_EQ(c.size, StyleAt(1).size);
    EXPECT_EQ(c.size, shell::CurrentTextFormat().format.size);
    EXPECT_EQ(c.otherSize, (shell::CurrentTextFormat().format.flags & shell::kOtherSize) != 0);
    EXPECT_EQ(c.item, commands_.customItem);
  }
  EXPECT_EQ((std::vector<std::string>{"ask 36 Custom", "menu bar", "ask 13 pt", "ask 13 pt", "menu bar",
                                      "menu bar", "menu bar"}),
            commands_.calls);
}

TEST_F(FormatCommandsTest, LayoutObjectsGetTheCodeAndFontsAndColoursComeFromTheirMenus) {
  host_.active.record = nullptr;
  host_.active.editingKind = 0;
  host_.doc.mode = shell::kLayoutMode;
  commands_.objectsSelected = true;
  shell::CurrentTextFormat().format.style = kFaceItalic;
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC030, commands_));  // underline on the selection
  EXPECT_EQ(kFaceUnderline, shell::CurrentTextFormat().format.style);
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC03D, commands_));
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xA303, commands_));
  EXPECT_EQ(0xFFu, shell::CurrentTextFormat().lastColour);
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xA601, commands_));
  EXPECT_EQ(4, shell::CurrentTextFormat().format.font);  // system font 24 in the table
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xA602, commands_));  // no such font: nothing
  EXPECT_EQ((std::vector<std::string>{"layout 16", "menu bar", "layout 18", "layout 21", "layout 12"}), commands_.calls);
}

// Other Colour opens the colour dialog on the current text colour; its
// answer becomes the text colour (code 21 on the selection, and the colour
// Repeat Text Colour gives again); a cancel changes nothing.
TEST_F(FormatCommandsTest, OtherColourTakesTheDialogsColourAndACancelNothing) {
  host_.active.record = nullptr;
  host_.active.editingKind = 0;
  host_.doc.mode = shell::kLayoutMode;
  commands_.objectsSelected = true;
  shell::CurrentTextFormat().format.colour = 0x112233;
  shell::CurrentTextFormat().lastColour = 0x112233;
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xD40C, commands_));
  EXPECT_EQ(0x112233u, commands_.colourAskedFrom);
  EXPECT_EQ((std::vector<std::string>{"colour dialog"}), commands_.calls);
  EXPECT_EQ(0x112233u, shell::CurrentTextFormat().format.colour);
  commands_.colourAnswer = 0xC8A028;
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xD40C, commands_));
  EXPECT_EQ((std::vector<std::string>{"colour dialog", "colour dialog", "layout 21"}), commands_.calls);
  EXPECT_EQ(0xC8A028u, shell::CurrentTextFormat().format.colour);
  EXPECT_EQ(0xC8A028u, shell::CurrentTextFormat().lastColour);
  // The next dialog opens on the colour now current.
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xD40C, commands_));
  EXPECT_EQ(0xC8A028u, commands_.colourAskedFrom);
}

// In browse mode the colour chosen goes onto the selected characters alone.
TEST_F(FormatCommandsTest, OtherColourColoursTheSelectedCharacters) {
  Load("some text");
  QTESetSelect(0, 4, Record());
  commands_.colourAnswer = 0xC8A028;  // blue C8, green A0, red 28
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xD40C, commands_));
  EXPECT_EQ(0u, commands_.colourAskedFrom);  // the selection's black
  const QTETextStyle coloured = StyleAt(1), plain = StyleAt(6);
  EXPECT_EQ(0x28, coloured.red >> 8);
  EXPECT_EQ(0xA0, coloured.green >> 8);
  EXPECT_EQ(0xC8, coloured.blue >> 8);
  EXPECT_EQ(0, plain.red | plain.green | plain.blue);
}

TEST_F(FormatCommandsTest, OtherSpacingRunsTheParagraphDialogOnTheSelectionsParagraph) {
  Load("one line of text");
  QTESetSelect(0, 3, Record());
  XParaStyle para;
  uint16_t mask = 0xFFFF;

  // OK: the whole paragraph goes onto the text, as one format change.
  commands_.paragraph.alignmentButton = 1;
  commands_.paragraph.left = 0.5;
  commands_.paragraph.first = -0.25;
  commands_.paragraph.spacing[kSpacingBefore] = 6;
  commands_.paragraph.unit[kSpacingBefore] = kUnitPoints;
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC045, commands_));
  const double width = shell::ScaleFromScreen(host_.scale, Record()->view.right - Record()->view.left);
  EXPECT_DOUBLE_EQ(width, commands_.paragraphLimit);
  EXPECT_EQ(1, QTEGetJust(Record()));
  QTEContinuousParaStyle(&mask, &para, Record());
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, 36), para.sub.leftMargin >> 16);
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, -18), para.sub.firstIndent >> 16);
  EXPECT_EQ(shell::kAlignCentre | shell::kSpacingSingle | shell::kCustomParagraph,
            shell::CurrentTextFormat().format.flags & 0x3F);
  EXPECT_EQ(kUndoFormat, host_.doc.undoKind);
  UndoCommand(&host_.doc);
  EXPECT_EQ(0, QTEGetJust(Record()));

  // Apply, then Cancel: what was applied is taken back.
  commands_.paragraph.alignmentButton = 2;
  commands_.pressApply = true;
  commands_.paragraphOK = false;
  commands_.calls.clear();
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC045, commands_));
  EXPECT_EQ(0, QTEGetJust(Record()));
  // Each of Apply and its undoing shows at once.
  EXPECT_EQ((std::vector<std::string>{"paragraph with apply", "menu bar", "redraw", "redraw"}), commands_.calls);
  commands_.paragraphOK = true;  // Apply, then OK
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC045, commands_));
  EXPECT_EQ(-1, QTEGetJust(Record()));

  // Nothing edited: the dialog has no Apply and the widest text as its limit.
  host_.active.record = nullptr;
  host_.active.editingKind = 0;
  commands_.paragraph.alignmentButton = 3;
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC045, commands_));
  EXPECT_DOUBLE_EQ(32767, commands_.paragraphLimit);
  EXPECT_EQ(0, shell::CurrentTextFormat().format.flags & shell::kAlignmentBits);
  ASSERT_GE(commands_.calls.size(), 2u);
  EXPECT_EQ((std::vector<std::string>{"paragraph", "menu bar"}),
            std::vector<std::string>(commands_.calls.end() - 2, commands_.calls.end()));
}

// After Apply the dialog asks whether the text is still edited: while it is,
// the dialog goes on; once editing has stopped it ends as cancelled and
// nothing more is applied (none of OK's menu-bar rebuilds).
TEST_F(FormatCommandsTest, AParagraphDialogWhoseApplyLeftNothingEditedEndsAsCancelled) {
  Load("one two");
  commands_.paragraph.alignmentButton = 2;
  commands_.pressApply = true;
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC045, commands_));
  EXPECT_EQ((std::vector<bool>{true}), commands_.editedAfterApply);
  // Apply shown at once; then OK applies and rebuilds the menu bar.
  EXPECT_EQ((std::vector<std::string>{"paragraph with apply", "menu bar", "redraw", "menu bar", "menu bar"}),
            commands_.calls);

  commands_.calls.clear();
  commands_.duringApply = [this] {
    host_.active.record = nullptr;
    host_.active.editingKind = 0;
  };
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC045, commands_));
  EXPECT_EQ((std::vector<bool>{true, false}), commands_.editedAfterApply);
  EXPECT_EQ((std::vector<std::string>{"paragraph with apply", "menu bar", "redraw"}), commands_.calls);
}

TEST_F(FormatCommandsTest, TabsInTheParagraphDialogLeadOnToTheTabStopsDialogWithNoStopGiven) {
  Load("one\ttwo");
  QTESetSelect(0, 3, Record());
  XParaStyle para;
  uint16_t mask = 0xFFFF;
  commands_.paragraph.left = 0.25;
  commands_.pressTabs = true;
  commands_.tabsAdded = {1.5, 0.5};
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC045, commands_));
  EXPECT_EQ((std::vector<std::string>{"paragraph with apply", "menu bar", "menu bar", "tabs with apply", "menu bar",
                                      "menu bar"}),
            commands_.calls);
  EXPECT_EQ(-1, commands_.tabsFirst);
  // The text holds the indent of the paragraph dialog and the stops, in
  // order and scaled to the screen.
  QTEContinuousParaStyle(&mask, &para, Record());
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, 18), para.sub.leftMargin >> 16);
  ASSERT_EQ(2, para.tabs.count);
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, 36), para.tabs.stops[0].position >> 16);
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, 108), para.tabs.stops[1].position >> 16);
  EXPECT_EQ(kTabRight, para.tabs.stops[1].kind);
  EXPECT_EQ('.', para.tabs.stops[1].fill);
  EXPECT_TRUE(shell::CurrentTextFormat().format.flags & shell::kCustomParagraph);
  // The stops are a change of their own: one Undo takes them off and
  // leaves the indent.
  UndoCommand(&host_.doc);
  QTEContinuousParaStyle(&mask, &para, Record());
  EXPECT_EQ(0, para.tabs.count);
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, 18), para.sub.leftMargin >> 16);

  // Apply in the tab stops dialog, then Cancel: the stops come and go.
  commands_.pressTabs = false;
  commands_.tabsApply = true;
  commands_.tabsOK = false;
  commands_.tabsAdded = {2};
  commands_.calls.clear();
  OpenTabsDialog(&host_.doc, 0, commands_);
  EXPECT_EQ(0, commands_.tabsFirst);
  QTEContinuousParaStyle(&mask, &para, Record());
  EXPECT_EQ(0, para.tabs.count);
  EXPECT_EQ((std::vector<std::string>{"tabs with apply", "menu bar", "redraw", "redraw"}), commands_.calls);

  // Nothing edited, in layout mode: the stops go to the selected objects
  // with their code, and the dialog has no Apply.
  host_.active.record = nullptr;
  host_.active.editingKind = 0;
  host_.doc.mode = shell::kLayoutMode;
  commands_.tabsOK = true;
  commands_.calls.clear();
  OpenTabsDialog(&host_.doc, -1, commands_);
  EXPECT_EQ((std::vector<std::string>{"tabs", "layout 22", "menu bar"}), commands_.calls);
}

// The text ruler's changes, in points: the indents with their code leave
// the text's stops alone, the stops with theirs leave the indents; each is
// one change Undo takes back, and the ruler is flagged to be drawn again.
TEST_F(FormatCommandsTest, RulerParagraphPutsItsIndentsOrItsStopsOnTheText) {
  Load("one\ttwo");
  QTESetSelect(0, 3, Record());
  host_.scale.zoom = 200;
  XParaStyle ruler;
  ruler.sub.leftMargin = qte::IntToFixed(54);
  ruler.sub.firstIndent = qte::IntToFixed(-18);
  ruler.sub.rightMargin = qte::IntToFixed(9);
  XTabSpec stop;
  stop.position = qte::IntToFixed(72);
  ASSERT_EQ(0, ruler.tabs.AddTabStop(stop));
  const int flagsBefore = host_.rulerFlags;
  ApplyRulerParagraph(&host_.doc, ruler, shell::kApplyParagraphIndents, commands_);
  XParaStyle para;
  uint16_t mask = 0xFFFF;
  QTEContinuousParaStyle(&mask, &para, Record());
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, 54), para.sub.leftMargin >> 16);
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, -18), para.sub.firstIndent >> 16);
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, 9), para.sub.rightMargin >> 16);
  EXPECT_EQ(0, para.tabs.count);
  EXPECT_GT(host_.rulerFlags, flagsBefore);

  ruler.sub.leftMargin = 0;
  ApplyRulerParagraph(&host_.doc, ruler, shell::kApplyParagraphMargins, commands_);
  QTEContinuousParaStyle(&mask, &para, Record());
  ASSERT_EQ(1, para.tabs.count);
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, 72), para.tabs.stops[0].position >> 16);
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, 54), para.sub.leftMargin >> 16);
  UndoCommand(&host_.doc);
  QTEContinuousParaStyle(&mask, &para, Record());
  EXPECT_EQ(0, para.tabs.count);
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, 54), para.sub.leftMargin >> 16);
}

TEST_F(FormatCommandsTest, TextFormatDialogPutsItsWholeCharacterFormatOnTheSelectionAsOneChange) {
  Load("some text");
  QTESetSelect(0, 4, Record());
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC02E, commands_));  // bold on "some"
  const QTETextStyle before = StyleAt(0);
  ASSERT_EQ(shell::kStyleBold, before.face);

  // OK: italic alone replaces bold, with the size and colour, on the
  // selection only.
  commands_.textFormatGiven = shell::CurrentTextFormat().format;
  commands_.textFormatGiven.style = shell::kStyleItalic;
  commands_.textFormatGiven.size = 18;
  commands_.textFormatGiven.colour = 0x0000FF;
  commands_.calls.clear();
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC804, commands_));
  EXPECT_EQ(shell::kStyleBold, commands_.textFormatShown.style);  // the selection's format was shown
  EXPECT_EQ(12, commands_.textFormatShown.size);
  EXPECT_EQ((std::vector<std::string>{"text format", "menu bar", "menu bar"}), commands_.calls);
  const QTETextStyle after = StyleAt(0);
  EXPECT_EQ(shell::kStyleItalic, after.face);
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, 18), after.size);
  EXPECT_EQ(0xFFFF, after.red);
  EXPECT_EQ(0, after.green | after.blue);
  EXPECT_EQ(0, StyleAt(5).face);
  EXPECT_EQ(before.size, StyleAt(5).size);
  // One change: Undo gives the bold text back.
  EXPECT_EQ(kUndoFormat, host_.doc.undoKind);
  UndoCommand(&host_.doc);
  EXPECT_EQ(shell::kStyleBold, StyleAt(0).face);
  EXPECT_EQ(before.size, StyleAt(0).size);

  // Cancel changes nothing.
  QTESetSelect(0, 4, Record());
  commands_.textFormatOK = false;
  commands_.calls.clear();
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC804, commands_));
  EXPECT_EQ((std::vector<std::string>{"text format"}), commands_.calls);
  EXPECT_EQ(shell::kStyleBold, StyleAt(0).face);

  // The Paragraph button: the text format is applied, then the paragraph
  // dialog runs; its Cancel leaves the text format in place.
  commands_.textFormatOK = true;
  commands_.pressParagraph = true;
  commands_.paragraphOK = false;
  commands_.calls.clear();
  ASSERT_TRUE(TextFormatCommand(&host_.doc, 0xC804, commands_));
  EXPECT_EQ((std::vector<std::string>{"text format", "menu bar", "menu bar", "paragraph with apply"}), commands_.calls);
  EXPECT_EQ(shell::kStyleItalic, StyleAt(0).face);
  EXPECT_EQ(shell::ScaleToScreen(host_.scale, 18), StyleAt(0).size);
}

using TextDropTest = FieldTextFixture;

TEST_F(TextDropTest, DropsIntoTheActiveFieldWithTheirUndoKinds) {
  Load("ab");
  QTESetSelect(1, 1, Record());
  std::vector<uint8_t> text = {'X', 'Y'};
  DroppedText dropped = TextFromFlavours(&text, nullptr, nullptr, false);
  EXPECT_EQ(0, DropTextIntoField(&host_.doc, Record(), true, dropped, false, 64000, nullptr));
  EXPECT_EQ("aXYb", Text());
  EXPECT_EQ(kUndoDrop, host_.doc.undoKind);
  UndoCommand(&host_.doc);
  EXPECT_EQ("ab", Text());
  DropTextIntoField(&host_.doc, Record(), true, dropped, true, 64000, nullptr);
  EXPECT_EQ(kUndoDropMove, host_.doc.undoKind);
}

// Text dragged within the field being edited lands at the drag caret and
// leaves its old place; a copy keeps it there.
TEST_F(TextDropTest, ADragWithinTheActiveFieldMovesOrCopiesToTheCaret) {
  struct Case {
    bool move;
    const char* want;
  } cases[] = {{true, " twoone"}, {false, "one twoone"}};
  for (const Case& c : cases) {
    Load("one two");
    QTESetSelect(0, 3, Record());
    QTEDragEnter(QTEPoint{5, 290}, Record());  // past the end of the line
    QTEDragWithin(QTEPoint{5, 290}, Record());
    ASSERT_EQ(7, QTEDoGetDragPosition(Record()));
    std::vector<uint8_t> text = {'o', 'n', 'e'};
    EXPECT_EQ(0, DropTextIntoField(&host_.doc, Record(), true, TextFromFlavours(&text, nullptr, nullptr, false), c.move,
                                   64000, nullptr));
    EXPECT_EQ(c.want, Text()) << c.move;
    EXPECT_EQ(-1, QTEDoGetDragPosition(Record()));
    EXPECT_EQ(c.move ? kUndoDropMove : kUndoDrop, host_.doc.undoKind);
  }
}

TEST_F(TextDropTest, WindowsTextIsConvertedAndStylesWithoutTheMarkerLoseExtendedStyles) {
  std::vector<uint8_t> windows = {'c', 'a', 'f', 0xE9, 0, 'z'};
  XStyleScrapElement run;
  run.style.size = 12;
  run.style.face = kFaceBold | kFaceSmallCaps;
  std::vector<uint8_t> styles = WriteStyleScrap({run});
  DroppedText dropped = TextFromFlavours(nullptr, &windows, &styles, false);
  EXPECT_EQ((std::vector<uint8_t>{'c', 'a', 'f', 0x8E}), dropped.text);  // e acute in the stored set
  std::vector<XStyleScrapElement> runs;
  ASSERT_TRUE(ReadStyleScrap(dropped.styles.data(), dropped.styles.size(), &runs));
  EXPECT_EQ(kFaceBold, runs[0].style.face);
  DroppedText marked = TextFromFlavours(nullptr, &windows, &styles, true);
  ASSERT_TRUE(ReadStyleScrap(marked.styles.data(), marked.styles.size(), &runs));
  EXPECT_EQ(kFaceBold | kFaceSmallCaps, runs[0].style.face);
  std::vector<uint8_t> damaged(styles.begin(), styles.begin() + 8);
  EXPECT_TRUE(TextFromFlavours(nullptr, &windows, &damaged, false).styles.empty());
}

TEST_F(TextDropTest, ALongDropIntoANumberFieldIsCutToItsSize) {
  EXPECT_EQ(64000, FieldTextLimit(1));
  EXPECT_EQ(255, FieldTextLimit(3));
  EXPECT_EQ(0, FieldTextLimit(5));
  QTERecord* preview = DrawingRecord();
  FieldText empty;
  LayoutFieldText(preview, &host_.doc, empty, format_, shell::XNRect{0, 0, 100, 300}, 0);
  QTEDragEnter(QTEPoint{5, 5}, preview);
  QTEDragWithin(QTEPoint{5, 5}, preview);
  std::vector<uint8_t> digits(300, '7');
  DroppedText dropped = TextFromFlavours(&digits, nullptr, nullptr, false);
  std::vector<uint8_t> stored;
  EXPECT_EQ(0, DropTextIntoField(&host_.doc, preview, false, dropped, false, FieldTextLimit(2), &stored));
  EXPECT_EQ(std::vector<uint8_t>(255, '7'), stored);
  EXPECT_EQ(kUndoDrop, host_.doc.undoKind);
}

}  // namespace
}  // namespace tabulo::fieldtext
