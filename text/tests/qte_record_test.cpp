// The text record through its flat interface, measured by the fixed-metrics
// port: creation defaults, set-up with rotation and scraps, geometry, the
// margins flag, growth refused by the bottom-limit callback, insertion
// styles, format queries and the width functions.
#include "qte.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fixed_metrics_port.h"
#include "qte_record.h"

namespace {

// The callbacks get no context pointer, so what they record has to live in globals. SetUp empties
// this one at its end, so codes from an earlier test or from creating the record don't count.
std::vector<int32_t> gErrors;
int32_t QTECALL RecordError(int32_t code) {
  gErrors.push_back(code);
  return code;
}
// Refuses through the out parameter, while the return value is 1. The record has to read allow to
// learn of the refusal.
int32_t QTECALL RefuseGrowth(int32_t, int32_t* allow) {
  *allow = 0;
  return 1;
}
// Holds the last call alone, since each call replaces the whole vector. A size of 5 therefore
// means that the callback ran at least once, not how often. SetUp does not clear it.
std::vector<int32_t> gControlCalls;
void QTECALL RecordControl(int32_t code, int32_t maximum, int32_t value, int32_t point, int32_t state) {
  gControlCalls = {code, maximum, value, point, state};
}

// Gives each test a fresh record, 200 wide and 100 high, measured by port_. With characters of 6,
// blanks of 4 and 12-point lines of 13, the expected positions can be worked out by hand.
class TextRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(0, QTEInit(25000));
    // The port goes in before QTENew, so the record is measured with the fixed metrics from its
    // creation on.
    QTESetMeasuringPort(&port_);
    // The order is top, left, bottom, right, so this is 100 high and 200 wide. The same rectangle
    // serves as destination and view.
    QTERect destination{0, 0, 100, 200};
    record_ = QTENew(&destination, &destination, nullptr);
    ASSERT_NE(nullptr, record_);
    gErrors.clear();
  }
  // Undoes SetUp in reverse. The record goes while its port is still in place, and the port is
  // taken back before port_ is destroyed with the fixture.
  void TearDown() override {
    QTEDispose(record_);
    QTESetMeasuringPort(nullptr);
    QTEShutdown();
  }

  // Replaces the whole text and passes no style or paragraph scrap, so the text gets default
  // formats.
  void Put(const std::string& text) { QTEReplace(text.data(), static_cast<int32_t>(text.size()), nullptr, nullptr, record_); }
  std::string Text() {
    return std::string(reinterpret_cast<const char*>(record_->text.Bytes()), record_->text.Length());
  }
  // At a caret this reads the insertion style, which need not be that of a character in the text.
  // Several tests below rely on that.
  QTETextStyle StyleAt(int32_t offset) {
    QTETextStyle style;
    QTEGetStyle(offset, &style, record_);
    return style;
  }

  FixedMetricsPort port_;
  QTERecord* record_ = nullptr;
};

TEST_F(TextRecord, ANewRecordHasItsDefaults) {
  EXPECT_EQ(kQTECalcAlways | kQTEDrawingOn, record_->flags);
  EXPECT_EQ(-1, record_->dropOffset);
  EXPECT_EQ(8000, record_->maximumWidth);
  EXPECT_EQ(1, record_->colourKind);
  EXPECT_EQ(1, record_->patternKind);
  EXPECT_EQ(1, QTENumLines(record_));
  // An empty text still has one line, and a width of -1 marks a line with no characters.
  EXPECT_EQ(-1, record_->lines.lines[0].width);
  EXPECT_EQ(0, QTEGetTextLen(record_));
  QTETextStyle style = StyleAt(0);
  EXPECT_EQ(1, style.font);
  EXPECT_EQ(12, style.size);
  EXPECT_EQ(0, style.face);
}

// The bottom really lies at 100 - 40000 = -39900, so it is clamped to the same value as the top. A
// height computed from the rectangle read here would be 0.
TEST_F(TextRecord, DestinationScrolledFarUpReadsClamped) {
  QTEOffsetView(0, -40000, record_);
  QTERect destination;
  QTEGetDestRect(&destination, record_);
  EXPECT_EQ(-32767, destination.top);
  EXPECT_EQ(-32767, destination.bottom);
  QTERect view;
  QTEGetViewRect(&view, record_);
  EXPECT_EQ(-32767, view.top);
}

TEST_F(TextRecord, AQuarterTurnLaysTextOutAcrossTheHeight) {
  QTERect destination{10, 20, 30, 120};  // 100 wide, 20 high
  QTETextStyle style{3, 12, 0, 0, 0, 0};
  // At 900, a quarter turn, the 20-pixel height becomes the room for a line. "ab cd" needs 12 + 4
  // + 12 = 28 and breaks after the blank, so the second line starts at 3.
  QTESetRecord(&destination, &destination, 8000, "ab cd", 5, &style, 0, 0, 0, 900, 0, nullptr, nullptr, 0, 0,
               nullptr, nullptr, record_);
  EXPECT_EQ(2, QTENumLines(record_));
  EXPECT_EQ(3, QTELineOffset(1, record_));
  EXPECT_EQ(5, QTELineOffset(2, record_));
  QTERect turned;
  QTEGetDestRect(&turned, record_);
  EXPECT_EQ(20, turned.right - turned.left);
  QTEGetViewRect(&turned, record_);
  EXPECT_EQ(100, turned.bottom - turned.top);

  // The angle is the one argument that differs from the call above. Upright, the 28-pixel text
  // fits the 100-pixel width, so it stays on one line and nothing counts as wrapped.
  QTESetRecord(&destination, &destination, 8000, "ab cd", 5, &style, 0, 0, 0, 0, 0, nullptr, nullptr, 0, 0, nullptr,
               nullptr, record_);
  EXPECT_EQ(1, QTENumLines(record_));
  EXPECT_EQ(0, QTEDoesWordWrap(record_));
}

TEST_F(TextRecord, SetRecordTakesAlignmentAndSpacingWithoutAScrap) {
  QTERect destination{0, 0, 100, 200};
  QTESetRecord(&destination, &destination, 8000, "a\rb", 3, nullptr, kAlignCentre, 1, 0, 0, 1, nullptr, nullptr, 0, 0,
               nullptr, nullptr, record_);
  EXPECT_EQ(kAlignCentre, QTEGetJust(record_));
  EXPECT_EQ(1, QTEGetSpacing(record_));
  // A spacing of 1 doubles the first line's 13 pixels, so the second line starts at 26.
  EXPECT_EQ(26, record_->lines.lines[1].top);
  EXPECT_TRUE(record_->flags & kQTEAutoView);
  // Setting the record leaves the caret behind the text, at 3.
  EXPECT_EQ(3, QTEGetSelStart(record_));
}

// The flag is set when there is a frame but all four margins are zero, and margins of 2 clear it.
// The bounds are then the 200-wide view moved out by 2 on each side, which gives -2 at the top and
// 202 at the right.
TEST_F(TextRecord, MarginsFlagFollowsFrameAndMargins) {
  uint16_t white[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  QTERect none{0, 0, 0, 0}, two{2, 2, 2, 2};
  QTESetInfo(1, white, &none, 1, 0, record_);
  EXPECT_TRUE(record_->flags & kQTEMarginsOn);
  QTESetInfo(1, white, &two, 1, 0, record_);
  EXPECT_FALSE(record_->flags & kQTEMarginsOn);
  QTERect bounds;
  QTEGetBounds(&bounds, record_);
  EXPECT_EQ(-2, bounds.top);
  EXPECT_EQ(202, bounds.right);
  // Zero margins bring the flag back, and with it QTEAdjustForMargin moves each side in by 1. With
  // the margins of 2 still in force this would test another case.
  QTESetInfo(1, white, &none, 1, 0, record_);
  QTERect inner{0, 0, 100, 200};
  QTEAdjustForMargin(&inner, record_);
  EXPECT_EQ(1, inner.top);
  EXPECT_EQ(199, inner.right);
}

// The colour kind depends on the pattern as well as the colour: the same grey gives 3 with pattern
// 2 but 1 with pattern 1. A pattern number beyond the first two gets kind 3, and its value is kept
// in backgroundPattern.
TEST_F(TextRecord, PatternAndColourKinds) {
  uint16_t grey[3] = {0x8000, 0x8000, 0x8000}, black[3] = {0, 0, 0};
  QTERect none{0, 0, 0, 0};
  QTESetInfo(2, grey, &none, 0, 0, record_);
  EXPECT_EQ(2, record_->patternKind);
  EXPECT_EQ(3, record_->colourKind);
  QTESetInfo(7, black, &none, 0, 0, record_);
  EXPECT_EQ(3, record_->patternKind);
  EXPECT_EQ(2, record_->colourKind);
  EXPECT_EQ(7, record_->backgroundPattern[0]);
  QTESetInfo(1, grey, &none, 0, 0, record_);
  EXPECT_EQ(1, record_->patternKind);
  EXPECT_EQ(1, record_->colourKind);
}

TEST_F(TextRecord, ControlCallbackGetsTheScrollValuesAndState) {
  QTESetCntrlProc(RecordControl, record_);
  Put("a\rb\rc\rd\re\rf\rg\rh\ri");  // 9 lines of 13: 117 high in a 100-high view
  uint16_t white[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  QTERect none{0, 0, 0, 0};
  // Set directly in the record, so the state passed to the callback has a known flag in it besides
  // those QTESetInfo sets.
  record_->flags |= kQTEActive;
  QTESetInfo(1, white, &none, 0, 1, record_);
  ASSERT_EQ(5u, gControlCalls.size());
  EXPECT_EQ(1, gControlCalls[0]);
  // The maximum is what does not fit: 117 - 100 = 17.
  EXPECT_EQ(17, gControlCalls[1]);
  EXPECT_EQ(0, gControlCalls[2]);
  // The low nine flag bits are dropped before the shift, which leaves bit 0 free for the 1. The
  // expected value is taken from the flags after the call, so it includes what QTESetInfo changed.
  EXPECT_EQ(int32_t(((record_->flags & ~0x1FFu) >> 1) | 1), gControlCalls[4]);
  EXPECT_TRUE(gControlCalls[4] & (kQTEControlInUse >> 1));
}

// Lines of 13 fill the 30-pixel view with two, ending at 26, and a third would reach 39. The text
// from the start of the third line is therefore deleted, while the return before it stays.
TEST_F(TextRecord, ARefusedBottomLimitDeletesWhatDoesNotFitAndReportsIt) {
  QTERect small{0, 0, 30, 200};
  QTESetViewRect(&small, record_);
  QTESetErrorProc(RecordError, record_);
  QTESetBotLmtProc(RefuseGrowth, record_);
  QTESetExpandOpt(kQTEGrowDown, record_);
  // Drops whatever the set-up calls reported, so the codes checked below come from the insertion.
  gErrors.clear();
  EXPECT_EQ(1, QTEInsert("a\rb\rc\rd", 7, nullptr, 0, record_));
  EXPECT_EQ("a\rb\r", Text());
  ASSERT_FALSE(gErrors.empty());
  EXPECT_EQ(1, gErrors.back());
  // A refusal also turns the option off, so later insertions no longer ask to grow down.
  EXPECT_EQ(0, record_->expandOptions & kQTEGrowDown);
}

// The same text as in the refused case, but with no callback to object: four lines of 13 move the
// bottom from 30 to 52. The bit of value 2 in growthFlags records growth downwards.
TEST_F(TextRecord, GrowingDownMovesTheViewBottom) {
  QTERect small{0, 0, 30, 200};
  QTESetViewRect(&small, record_);
  QTESetExpandOpt(kQTEGrowDown, record_);
  QTEInsert("a\rb\rc\rd", 7, nullptr, 0, record_);
  QTERect view;
  QTEGetViewRect(&view, record_);
  EXPECT_EQ(52, view.bottom);
  EXPECT_EQ(2, record_->growthFlags & 2);
}

TEST_F(TextRecord, UnwrappedTextWidensTheDestination) {
  QTESetExpandOpt(kQTENoWrap, record_);
  Put(std::string(40, 'a'));  // 240 pixels in a 200-wide destination
  QTERect destination;
  QTEGetDestRect(&destination, record_);
  EXPECT_EQ(0, destination.left);
  // The destination takes the 240 pixels of text and the one pixel that is not used for text. The
  // left edge stays, as the text is left aligned.
  EXPECT_EQ(241, destination.right);
  EXPECT_TRUE(record_->flags & kQTEDestinationGrew);
  EXPECT_EQ(1, QTENumLines(record_));
}

// A paragraph's indents are part of its lines' room: an indented text that
// does not wrap widens by them too, or its end would lie past the view.
TEST_F(TextRecord, UnwrappedIndentedTextWidensByItsIndents) {
  XParaStyle indented;
  indented.sub.leftMargin = qte::IntToFixed(30);
  indented.sub.firstIndent = qte::IntToFixed(10);
  QTESetParaStyle(kParaLeftMargin | kParaIndent, &indented, record_);
  // Indents set by hand make a text wrap; loaded with them, it need not.
  QTESetExpandOpt(kQTENoWrap, record_);
  // On its own this text would fit, needing 181 of the 200 pixels. Only with the indents, 40 more,
  // does the destination have to widen, so a result of 200 would mean they were not counted.
  const std::string text(30, 'a');  // 180 pixels in a 200-wide destination
  QTEInsert(text.data(), int32_t(text.size()), nullptr, 0, record_);
  QTERect destination;
  QTEGetDestRect(&destination, record_);
  EXPECT_EQ(0, destination.left);
  EXPECT_EQ(30 + 10 + 180 + 1, destination.right);
  EXPECT_EQ(1, QTENumLines(record_));
}

TEST_F(TextRecord, TooLongAnInsertionChangesNothing) {
  // Two below the limit, so the three characters inserted later overshoot it by exactly one.
  std::string big(kMaxTextLength - 2, 'x');
  Put(big);
  QTESetErrorProc(RecordError, record_);
  // With the caret at 0, an insertion that went through even in part would move the selection
  // start as well as the length.
  QTESetSelect(0, 0, record_);
  EXPECT_EQ(kQTETextTooLong, QTEInsert("abc", 3, nullptr, 0, record_));
  EXPECT_EQ(kMaxTextLength - 2, QTEGetTextLen(record_));
  EXPECT_EQ(0, QTEGetSelStart(record_));
}

// Deleting a selection keeps its style as the insertion style. Without that, the "X" would take
// the style of its plain neighbours, as no bold character is left to copy from.
TEST_F(TextRecord, DeletingABoldRunThenTypingTypesBold) {
  Put("plain BOLD plain");
  QTETextStyle bold{1, 12, kFaceBold, 0, 0, 0};
  QTESetSelect(6, 10, record_);
  QTESetStyle(kStyleFace, &bold, record_);
  // Plain, bold and plain again: styling the middle splits the single run in three.
  EXPECT_EQ(3, record_->styleRuns.Store().RunCount());
  QTEDelete(0, record_);
  QTEInsert("X", 1, nullptr, 0, record_);
  EXPECT_EQ("plain X plain", Text());
  EXPECT_EQ(kFaceBold, StyleAt(6).face);
  EXPECT_EQ(0, StyleAt(8).face);
}

TEST_F(TextRecord, SetStyleOnAnEmptySelectionChangesOnlyTheInsertionStyle) {
  Put("abc");
  QTESetSelect(3, 3, record_);
  QTETextStyle italic{1, 12, kFaceItalic, 0, 0, 0};
  QTESetStyle(kStyleFace, &italic, record_);
  // Offset 3 is the end of the text, where no character exists, so this reads the insertion style.
  // After the insertion the same offset reads the new "d".
  EXPECT_EQ(kFaceItalic, StyleAt(3).face);
  EXPECT_EQ(0, StyleAt(2).face);
  QTEInsert("d", 1, nullptr, 0, record_);
  EXPECT_EQ(kFaceItalic, StyleAt(3).face);
  EXPECT_EQ(2, record_->styleRuns.Store().RunCount());
}

// A caret normally continues the character before it, but here that is the return of the previous
// paragraph, at 12 points. At a paragraph start the following character decides, so "x" comes out
// at 18.
TEST_F(TextRecord, ACaretAtAParagraphStartTypesThatParagraphsStyle) {
  Put("ab\rcd");
  QTETextStyle big{1, 18, 0, 0, 0, 0};
  QTESetSelect(3, 5, record_);
  QTESetStyle(kStyleSize, &big, record_);
  QTESetSelect(3, 3, record_);
  EXPECT_EQ(18, StyleAt(3).size);
  QTEInsert("x", 1, nullptr, 0, record_);
  EXPECT_EQ(18, StyleAt(3).size);
  EXPECT_EQ(12, StyleAt(1).size);
}

TEST_F(TextRecord, ContinuousStyleOverASelection) {
  Put("aaabbb");
  QTETextStyle boldItalic{1, 12, kFaceBold | kFaceItalic, 0, 0, 0}, bold{1, 12, kFaceBold, 0, 0, 0};
  QTESetSelect(0, 3, record_);
  QTESetStyle(kStyleFace, &boldItalic, record_);
  QTESetSelect(3, 6, record_);
  QTESetStyle(kStyleFace, &bold, record_);
  QTESetSelect(0, 6, record_);
  // The mask goes both ways: it names the attributes to compare and comes back with those that are
  // continuous. For faces the common bits count, so bold italic next to bold gives bold and the
  // face bit stays in the mask.
  int16_t mode = kStyleFace | kStyleSize;
  QTETextStyle out;
  EXPECT_NE(0, QTEContinuousStyle(&mode, &out, record_));
  EXPECT_EQ(kFaceBold, out.face);
  EXPECT_EQ(kStyleFace | kStyleSize, mode);
}

TEST_F(TextRecord, ReplaceReadsParagraphScrapHandlesAndJustQueries) {
  XParaScrapEntry centred, left;
  centred.format.sub.alignment = kAlignCentre;
  centred.format.sub.leftMargin = qte::IntToFixed(5);
  // The second format starts at 3, just behind the return, so each entry covers one paragraph.
  left.start = 3;
  std::vector<uint8_t> bytes = WriteParaScrap({centred, left});
  XHandle handle = _XNewHandle(static_cast<XSize>(bytes.size()));
  std::memcpy(*handle, bytes.data(), bytes.size());
  QTEReplace("ab\rcd", 5, nullptr, handle, record_);
  QTESetSelect(0, 5, record_);
  // -2 stands for a selection whose paragraphs differ in alignment.
  EXPECT_EQ(-2, QTEGetJust(record_));
  EXPECT_EQ(0, QTEGetSpacing(record_));
  EXPECT_EQ(1, QTEHasCustomMargin(record_));
  QTESetSelect(4, 4, record_);
  EXPECT_EQ(kAlignLeft, QTEGetJust(record_));
  uint16_t mask = kParaLeftMargin;
  XParaStyle format;
  EXPECT_NE(0, QTEContinuousParaStyle(&mask, &format, record_));
  XDisposeHandle(handle);
}

TEST_F(TextRecord, DamagedScrapHandlesAreIgnored) {
  XHandle handle = _XNewHandle(4);
  // The count comes first, low byte first, so 0x40, 0x00 reads as 64. The size of the handle has
  // to be checked against it before any element is read.
  const uint8_t damaged[4] = {0x40, 0x00, 0, 0};  // 64 elements in 4 bytes
  std::memcpy(*handle, damaged, 4);
  // The same handle is passed as both style and paragraph scrap. Each is ignored without an error,
  // and the text still goes in with the default font.
  EXPECT_EQ(0, QTEReplace("abc", 3, handle, handle, record_));
  EXPECT_EQ(3, QTEGetTextLen(record_));
  EXPECT_EQ(1, StyleAt(0).font);
  XDisposeHandle(handle);
}

TEST_F(TextRecord, TextHandleIsTrimmedToTheLength) {
  Put("hello");
  XHandle handle = QTEGetTextHandle(record_);
  // Until QTEGetText trims it, the handle has more room than text, so its size can't be used as
  // the text length.
  EXPECT_EQ(256, XGetHandleSize(handle));
  handle = QTEGetText(record_);
  EXPECT_EQ(5, XGetHandleSize(handle));
  EXPECT_EQ(0, std::memcmp(*handle, "hello", 5));
}

TEST_F(TextRecord, BottomAlignmentMovesTheBaseline) {
  QTERect destination{0, 0, 100, 200};
  QTETextStyle style{3, 12, 0, 0, 0, 0};
  XParaScrapEntry entry;
  // A fixed line height of 20 for both lines makes 40 pixels of text. In the 100-pixel view that
  // leaves 60, which is how far bottom alignment moves the baseline.
  entry.format.sub.SetSpacingInfo(qte::IntToFixed(20), kSpacingLine, kUnitPoints);
  std::vector<uint8_t> bytes = WriteParaScrap({entry});
  XHandle handle = _XNewHandle(static_cast<XSize>(bytes.size()));
  std::memcpy(*handle, bytes.data(), bytes.size());
  QTESetRecord(&destination, &destination, 8000, "a\rb", 3, &style, 0, 0, 0, 0, 0, nullptr, handle, 0, 0, nullptr,
               nullptr, record_);
  EXPECT_EQ(9, QTEGetBaseline(0, record_));
  QTESetVertJust(record_, 2);
  EXPECT_EQ(60 + 9, QTEGetBaseline(0, record_));
  // The last line comes before the first in the arguments, and 5 is more than the two lines there
  // are. The result is still the height of the existing text, 40.
  EXPECT_EQ(40, QTEGetHeight(5, 0, record_, 0));
  XDisposeHandle(handle);
}

// The widest line, "abcd", takes 24 pixels and the unused one makes 25. Two lines of 13 give the
// bottom of 26.
TEST_F(TextRecord, RecalBoundsFitsTheViewToTheText) {
  Put("abcd\rab");
  QTERecalBounds(1, 1, 0, 0, record_);
  QTERect view;
  QTEGetViewRect(&view, record_);
  EXPECT_EQ(0, view.left);
  EXPECT_EQ(25, view.right);
  EXPECT_EQ(26, view.bottom);
}

TEST_F(TextRecord, ParagraphScrapHandles) {
  XParaStyle format;
  XTabSpec tab;
  for (int p : {10, 20, 30}) {
    tab.position = qte::IntToFixed(p);
    QTEAddTab(&tab, &format.tabs);
  }
  XHandle handle = _XNewHandle(0);
  ASSERT_NE(0, QTEParaScrapFromParaStyle(handle, &format));
  // The one format without tabs copied in a later test takes 72 bytes, and the three tabs bring
  // this one to 108.
  EXPECT_EQ(108, XGetHandleSize(handle));
  std::vector<uint8_t> before(*handle, *handle + 108);
  // The last argument tells the direction. With 0 the count changes from 1, 0 to 0, 1, and 1 turns
  // the bytes back, so a swap there and back has to restore all 108.
  ASSERT_NE(0, QTESwapParaScrap(handle, 0));
  EXPECT_EQ(0, (*handle)[0]);
  EXPECT_EQ(1, (*handle)[1]);
  ASSERT_NE(0, QTESwapParaScrap(handle, 1));
  EXPECT_EQ(before, std::vector<uint8_t>(*handle, *handle + 108));
  XParaStyle back;
  ASSERT_NE(0, QTEParaScrapToParaStyle(handle, &back));
  EXPECT_NE(0, QTEEqualParaStyle(&back, &format));
  XDisposeHandle(handle);
}

TEST_F(TextRecord, WidthFunctionsAndCodeSets) {
  uint16_t plain = 0, strike = kFaceStrikeThrough, boldStrike = kFaceBold | kFaceStrikeThrough;
  EXPECT_EQ(6, CTBCharWidth('a', &plain));
  EXPECT_EQ(6, CTBCharWidth('a', &strike));
  // Bold adds one pixel to the character, while striking through adds nothing.
  EXPECT_EQ(7, CTBCharWidth('a', &boldStrike));
  // The literal is split because "a" is a hexadecimal digit: written in one piece, the escape
  // would take it in and the length byte would be 0x3A instead of 3.
  const unsigned char pascal[] = "\x03" "a b";
  EXPECT_EQ(16, CTBStringWidth(pascal, &strike));
  // The first number skips the two "x" and the second counts the characters measured, so 2 and 2
  // measure "ab".
  EXPECT_EQ(12, CTBTextWidth("xxab", 2, 2, &strike));
  EXPECT_EQ(0, CTBTextWidth("xxab", 2, 0, &strike));
  int16_t info[4];
  CTBGetFontInfo(&strike, info);
  // Ascent 9, descent 3 and leading 1 add up to the line height of 13, and the third value is the
  // widest character.
  EXPECT_EQ(9, info[0]);
  EXPECT_EQ(3, info[1]);
  EXPECT_EQ(6, info[2]);
  EXPECT_EQ(1, info[3]);
  EXPECT_EQ(3, XIUFontToCodeSet(129));
  EXPECT_EQ(1, XIUFontToCodeSet(128));
  EXPECT_EQ(0, XIUFontToCodeSet(3));
}

}  // namespace

namespace {

class TextRecordScraps : public TextRecord {};

TEST_F(TextRecordScraps, CopyingInsideOneRunGivesOneElementAtZero) {
  QTETextStyle style{3, 12, 0, 0, 0, 0};
  QTERect destination{0, 0, 100, 200};
  QTESetRecord(&destination, &destination, 8000, "hello world", 11, &style, 0, 0, 0, 0, 0, nullptr, nullptr, 0, 0,
               nullptr, nullptr, record_);
  // The handles start empty, and QTECopyData sizes them to what it writes.
  XHandle text = _XNewHandle(0), styles = _XNewHandle(0), paras = _XNewHandle(0);
  ASSERT_NE(0, QTECopyData(record_, 2, 7, text, styles, paras));
  EXPECT_EQ(5, XGetHandleSize(text));
  EXPECT_EQ(0, std::memcmp(*text, "llo w", 5));
  // n = 1; start 0, line height 13, ascent 9, font 3, face 0, size 12, black.
  const uint8_t expectedStyle[] = {1, 0, 0, 0, 0, 0, 13, 0, 9, 0, 3, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0};
  // Checked as an assertion, since the comparison after it would read past a shorter handle.
  ASSERT_EQ(22, XGetHandleSize(styles));
  EXPECT_EQ(0, std::memcmp(*styles, expectedStyle, sizeof expectedStyle));
  EXPECT_EQ(38 + 34, XGetHandleSize(paras));
  XDisposeHandle(text);
  XDisposeHandle(styles);
  XDisposeHandle(paras);
}

TEST_F(TextRecordScraps, ScrapsRoundTripThroughReplace) {
  Put("aaabbb\rccc");
  QTETextStyle bold{1, 18, kFaceBold, 0, 0, 0};
  // The selection crosses the return, from "bbb" into "ccc", so the middle run belongs to two
  // paragraphs. The copy must keep it as one element starting at 3.
  QTESetSelect(3, 8, record_);
  QTESetStyle(kStyleFace | kStyleSize, &bold, record_);
  XHandle text = _XNewHandle(0), styles = _XNewHandle(0), paras = _XNewHandle(0);
  ASSERT_NE(0, QTECopyData(record_, 0, 10, text, styles, paras));
  std::vector<XStyleScrapElement> elements;
  ASSERT_TRUE(ReadStyleScrap(reinterpret_cast<uint8_t*>(*styles), XGetHandleSize(styles), &elements));
  ASSERT_EQ(3u, elements.size());
  EXPECT_EQ(3, elements[1].start);
  EXPECT_EQ(13 + 5, elements[1].lineHeight);  // 18 points: ascent 13, descent 4 and leading 1
  QTERect destination{0, 0, 100, 200};
  // The second record has the same rectangles and the same port, so equal text and formats must
  // give equal lines down to each field.
  QTERecord* copy = QTENew(&destination, &destination, nullptr);
  QTEReplace(*text, XGetHandleSize(text), styles, paras, copy);
  EXPECT_EQ(3, copy->styleRuns.Store().RunCount());
  EXPECT_EQ(record_->lines.lines.size(), copy->lines.lines.size());
  for (size_t i = 0; i < copy->lines.lines.size(); ++i) EXPECT_EQ(record_->lines.lines[i], copy->lines.lines[i]);
  QTEDispose(copy);
  XDisposeHandle(text);
  XDisposeHandle(styles);
  XDisposeHandle(paras);
}

TEST_F(TextRecordScraps, LinesCatchUpAfterEditsWithRecalculationOff) {
  Put("one two three");
  QTESetCalcAlways(0, record_);
  QTESetSelect(3, 3, record_);
  QTEInsert("\rmore\r", 6, nullptr, 0, record_);
  EXPECT_EQ(1, QTENumLines(record_));  // left behind while off
  QTESetCalcAlways(1, record_);
  QTESetSelect(0, 0, record_);
  // The edit is in the first paragraph, yet the lines must also take in the returns inserted
  // earlier. The text is now "xone", "more" and " two three", so the second line starts at 5.
  QTEInsert("x", 1, nullptr, 0, record_);
  EXPECT_EQ(3, QTENumLines(record_));
  EXPECT_EQ(5, QTELineOffset(1, record_));
}

TEST_F(TextRecordScraps, UnwrappedLeftTextPastTheMaximumWidthMovesLeft) {
  QTERect narrow{0, 20, 100, 120};
  QTESetDestRect(&narrow, record_);
  QTESetViewRect(&narrow, record_);
  // Has to be in place before the text, because even unwrapped lines are broken at this width: a
  // 25th character would reach 150, past the 148 allowed.
  record_->maximumWidth = 150;
  QTESetExpandOpt(kQTENoWrap, record_);
  Put(std::string(30, 'a'));  // lines up to 148 pixels: 24 characters (144), then 6
  EXPECT_EQ(2, QTENumLines(record_));
  QTERect destination, view;
  QTEGetDestRect(&destination, record_);
  QTEGetViewRect(&view, record_);
  EXPECT_EQ(149, destination.right);  // grew to 20 + 145, then moved 16 left
  EXPECT_EQ(4, destination.left);
  // The view moves together with the destination, and the bit of value 1 in growthFlags records
  // the move to the left.
  EXPECT_EQ(149, view.right);
  EXPECT_EQ(1, record_->growthFlags & 1);
}

}  // namespace

namespace {

class TextRecordFormats : public TextRecord {};

// Alignment belongs to whole paragraphs, so selecting one character inside "two" changes all of
// it, from 4 to 8. That leaves three runs: left, right and left.
TEST_F(TextRecordFormats, SetJustChangesOnlyTheSelectedParagraphs) {
  Put("one\rtwo\rthree");
  QTESetSelect(5, 6, record_);
  QTESetJust(kAlignRight, record_);
  QTESetSelect(0, 13, record_);
  EXPECT_EQ(-2, QTEGetJust(record_));
  QTESetSelect(4, 8, record_);  // ending at the start of "three" leaves it out
  EXPECT_EQ(kAlignRight, QTEGetJust(record_));
  // One character further than the selection above takes in the "t" of "three", and with it a
  // second alignment.
  QTESetSelect(4, 9, record_);
  EXPECT_EQ(-2, QTEGetJust(record_));
  QTESetSelect(5, 5, record_);
  EXPECT_EQ(kAlignRight, QTEGetJust(record_));
  QTESetSelect(1, 1, record_);
  EXPECT_EQ(kAlignLeft, QTEGetJust(record_));
  EXPECT_EQ("", record_->paraRuns.Store().CheckInvariants());
  EXPECT_EQ(3, record_->paraRuns.Store().RunCount());
}

TEST_F(TextRecordFormats, MarginsTurnWrappingBackOnAndSpacingMovesLaterLines) {
  Put("one\rtwo\rthree");
  QTESetExpandOpt(kQTENoWrap, record_);
  XParaStyle format;
  format.sub.leftMargin = qte::IntToFixed(10);
  format.sub.SetSpacingInfo(qte::IntToFixed(7), kSpacingBefore, kUnitPoints);
  QTESetSelect(5, 5, record_);
  QTESetParaStyle(kParaLeftMargin | kParaSpaceBefore, &format, record_);
  // A margin needs wrapped lines, so setting it clears the no-wrap option that was set above.
  EXPECT_EQ(0, record_->expandOptions & kQTENoWrap);
  EXPECT_EQ(13 + 20, record_->lines.lines[2].top);  // the second paragraph is 7 higher
  EXPECT_EQ(13 + 7 + 9, QTEGetBaseline(1, record_));  // space before counts in the ascent
  EXPECT_EQ(1, QTEHasCustomMargin(record_));
  // Recalculating everything gives the same lines.
  std::vector<XLineEntry> incremental = record_->lines.lines;
  // Overwrites the lines, so the incremental ones were copied before it.
  QTECalText(record_);
  EXPECT_EQ(incremental.size(), record_->lines.lines.size());
  for (size_t i = 0; i < incremental.size(); ++i) EXPECT_EQ(incremental[i], record_->lines.lines[i]);
}

}  // namespace

namespace {

class TextRecordTyping : public TextRecord {};

TEST_F(TextRecordTyping, MovingTheCaretForgetsAStaleInsertionStyle) {
  Put("abcdef");  // set without a scrap: the insertion style is the default
  QTETextStyle bold{1, 12, kFaceBold, 0, 0, 0};
  QTESetSelect(0, 6, record_);
  QTESetStyle(kStyleFace, &bold, record_);
  // Moving the caret into the bold text has to drop the plain insertion style left by setting the
  // text. If it stayed, "x" would be plain and split the bold run into three.
  QTESetSelect(3, 3, record_);
  QTEInsert("x", 1, nullptr, 0, record_);
  EXPECT_EQ(kFaceBold, StyleAt(3).face);
  EXPECT_EQ(1, record_->styleRuns.Store().RunCount());
}

}  // namespace

namespace {

class TextRecordLines : public TextRecord {};

// The line after the final return has no character of its own to take a height from. Starting the
// selection at 0 gives it the 18-point style, so both lines are 18 high and together 36.
TEST_F(TextRecordLines, TheEmptyLineAfterAFinalReturnTakesTheStyleAtTheSelectionStart) {
  Put("big\r");
  EXPECT_EQ(2, QTENumLines(record_));
  EXPECT_EQ(13, record_->lines.lines[1].height);
  QTETextStyle big{1, 18, 0, 0, 0, 0};
  QTESetSelect(0, 4, record_);
  QTESetStyle(kStyleSize, &big, record_);
  EXPECT_EQ(18, record_->lines.lines[0].height);
  EXPECT_EQ(18, record_->lines.lines[1].height);
  EXPECT_EQ(36, QTEGetHeight(1, 0, record_, 1));
}

}  // namespace

namespace {

class TextRecordRandom : public TextRecord {};

// Random edits, style and format changes through the interface: the lines
// kept up incrementally always equal a full recalculation, and the runs keep
// their invariants and cover the text.
TEST_F(TextRecordRandom, IncrementalLinesEqualAFullRecalculation) {
  // A fixed seed and plain remainders, rather than library distributions, give the same edits on
  // each run, so the step printed on failure can be reached again.
  std::mt19937 random(31337);
  const char* pieces[] = {"a", "word ", "  ", "\r", "\t", "longerword", "x\ry z"};
  for (int step = 0; step < 400; ++step) {
    int32_t length = QTEGetTextLen(record_);
    int32_t a = length ? static_cast<int32_t>(random() % (length + 1)) : 0;
    // The selection spans at most 7 characters and is cut at the end of the text. When both ends
    // meet it is a caret, so insertions, deletions and style changes are tried on empty selections
    // too.
    int32_t b = std::min(length, a + static_cast<int32_t>(random() % 8));
    QTESetSelect(a, b, record_);
    switch (random() % 5) {
      case 0:
      case 1: {
        const char* piece = pieces[random() % 7];
        QTEInsert(piece, static_cast<int32_t>(std::strlen(piece)), nullptr, 0, record_);
        break;
      }
      case 2:
        QTEDelete(0, record_);
        break;
      case 3: {
        // The sizes are 9, 15 or 21, so line heights change along with the widths.
        QTETextStyle style{1, static_cast<int16_t>(9 + random() % 3 * 6), static_cast<uint16_t>((random() % 3) << 8), 0,
                           0, 0};
        QTESetStyle(kStyleSize | kStyleFace, &style, record_);
        break;
      }
      default: {
        XParaStyle format;
        format.sub.alignment = static_cast<int16_t>(random() % 3);
        format.sub.firstIndent = qte::IntToFixed(static_cast<int32_t>(random() % 3) * 8);
        format.sub.SetSpacingInfo(qte::IntToFixed(static_cast<int32_t>(random() % 2) * 5), kSpacingBefore, kUnitPoints);
        XTabSpec tab;
        tab.kind = static_cast<int16_t>(random() % 4);
        // The stops lie from 30 to 89, within the 200-pixel destination. "z" occurs in one of the
        // pieces, so a tab that aligns on a character can find it.
        tab.position = qte::IntToFixed(30 + static_cast<int32_t>(random() % 60));
        tab.alignChar = 'z';
        if (random() % 2) format.tabs.AddTabStop(tab);
        QTESetParaStyle(kParaAlignment | kParaIndent | kParaSpaceBefore | kParaTabs | (128 << 8), &format, record_);
        break;
      }
    }
    // An empty string means that no invariant is broken. The two length checks below add that both
    // run lists cover the text, neither short nor long.
    ASSERT_EQ("", record_->styleRuns.Store().CheckInvariants()) << step;
    ASSERT_EQ("", record_->paraRuns.Store().CheckInvariants()) << step;
    ASSERT_EQ(QTEGetTextLen(record_), record_->styleRuns.Length()) << step;
    ASSERT_EQ(QTEGetTextLen(record_), record_->paraRuns.Length()) << step;
    // Copied first, because QTECalText rebuilds the record's own lines. Each step then starts from
    // a full recalculation, so a difference found here comes from the edit just made.
    std::vector<XLineEntry> incremental = record_->lines.lines;
    QTECalText(record_);
    // Equal counts are asserted before the loop, which indexes both lists by the same number.
    ASSERT_EQ(record_->lines.lines.size(), incremental.size()) << step;
    // The empty line after a final return is measured with the style at the
    // selection start, which an edit moves after recalculating: only its
    // place is compared.
    if (incremental.back().width == -1) {
      // A reference into the record, so the three measures are overwritten in the record itself.
      // Its other fields are still compared in the loop below.
      XLineEntry& full = record_->lines.lines.back();
      full.height = incremental.back().height;
      full.naturalHeight = incremental.back().naturalHeight;
      full.ascent = incremental.back().ascent;
    }
    for (size_t i = 0; i < incremental.size(); ++i) ASSERT_EQ(record_->lines.lines[i], incremental[i]) << step << " line " << i;
  }
}

}  // namespace
