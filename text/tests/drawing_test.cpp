// Drawing through the recording port, compared with the expected calls:
// the highlight and its changes by exclusive-or, the caret, the outline of
// an inactive selection, the redraw after typing, update events, scrolling
// and its limits, and the lines of extended styles; text colours drawn as
// they are, as standard colours (each channel on where its top bit is) or
// black and white by lightness; a text turned by a quarter turn is clipped
// to its rectangle on the screen, drawn with its angle, highlighted and hit
// where its upright layout lies turned onto the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class Drawing : public EditingFixture {
 protected:
  Strings Calls(const std::string& word) { return port_.Only(word); }
};

TEST_F(Drawing, ASelectionIsInvertedAndAChangeInvertsOldAndNew) {
  Put("one two three", 0, 0);
  QTEActivate(record_);
  port_.Take();
  QTESetSelect(1, 5, record_);  // x 6 to 28 on line 0 (13 high)
  EXPECT_EQ((Strings{"caret 0 0-12 w1"}), Calls("caret"));
  EXPECT_EQ((Strings{"invert (0,6,13,28)"}), Calls("invert"));
  port_.Take();
  QTESetSelect(1, 13, record_);  // to the text's end: the piece reaches the view's right edge
  EXPECT_EQ((Strings{"invert (0,6,13,28)", "invert (0,6,13,200)"}), Calls("invert"));
  EXPECT_TRUE(QTEIsPtInSelection(QTEPoint{5, 100}, record_));
  EXPECT_FALSE(QTEIsPtInSelection(QTEPoint{5, 3}, record_));
}

TEST_F(Drawing, AQuarterTurnedTextIsDrawnHighlightedAndHitTurned) {
  // 100 wide and 200 tall on the screen: upright it is the 200 by 100 text
  // of the test above, whose highlight of 1 to 5 is (0,6,13,28).
  const QTERect screen{0, 0, 200, 100};
  const std::string text = "one two three";
  QTESetRecord(&screen, &screen, 0, text.data(), static_cast<int32_t>(text.size()), nullptr, 0, 0, 0, 900, 0, nullptr,
               nullptr, 0, 0, nullptr, nullptr, record_);
  QTEActivate(record_);
  port_.Take();
  QTESetSelect(1, 5, record_);
  // The caret hidden (a bar across the column), then the range inverted.
  const Strings inverted = Calls("invert");
  ASSERT_EQ(2u, inverted.size());
  EXPECT_EQ("invert (172,0,194,13)", inverted.back());
  // Upright (10, 5) is on the screen at (5, 190); upright (10, 50) at (50, 190).
  EXPECT_TRUE(QTEIsPtInSelection(QTEPoint{190, 5}, record_));
  EXPECT_FALSE(QTEIsPtInSelection(QTEPoint{190, 50}, record_));
  EXPECT_FALSE(QTEIsPtInSelection(QTEPoint{5, 5}, record_));
  port_.Take();
  QTEUpdate(record_);
  const Strings clips = Calls("clip");
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ("clip (0,0,200,100)", clips.front());
  EXPECT_TRUE(Calls("text").empty());
  const Strings texts = Calls("text@900");
  ASSERT_FALSE(texts.empty());
  // Line 0's baseline at upright (1, 9), as the upright tests draw it, is on the screen at (9, 199).
  EXPECT_EQ(0u, texts.front().rfind("text@900 9,199 ", 0)) << texts.front();
  // A click at the screen's (10, 171), upright (29, 10), lands after "one " (offset 4 or 5).
  QTEClick(QTEPoint{171, 10}, 0, record_);
  EXPECT_GE(QTEGetSelStart(record_), 4);
  EXPECT_LE(QTEGetSelStart(record_), 5);
}

TEST_F(Drawing, ARangeOverThreeLinesIsThreePieces) {
  Put("aaaa\rbbbb\rcccc", 0, 0);
  QTEActivate(record_);
  port_.Take();
  QTESetSelect(2, 12, record_);
  EXPECT_EQ((Strings{"invert (0,12,13,200)", "invert (13,0,26,200)", "invert (26,0,39,12)"}), Calls("invert"));
}

// The region given out is the highlight the screen shows (the pieces
// inverted when the range is selected from a caret), and a point lies in
// the selection exactly when it lies in that region; a caret has none.
TEST_F(Drawing, TheSelectionRegionIsTheHighlightShown) {
  Put("aaaa\rbbbb\rcccc", 0, 0);
  QTEActivate(record_);
  const struct {
    int32_t start, end;
  } cases[] = {{2, 12}, {1, 3}, {6, 11}, {0, 14}};
  for (const auto& c : cases) {
    QTESetSelect(c.start, c.start, record_);
    EXPECT_EQ(QTEGetSelectionRgn(record_), nullptr) << c.start;
    port_.Take();
    QTESetSelect(c.start, c.end, record_);
    const Strings inverted = Calls("invert");
    const XRectList* region = QTEGetSelectionRgn(record_);
    ASSERT_NE(region, nullptr) << c.start;
    Strings pieces;
    for (const QTELongRect& r : *region)
      pieces.push_back("invert (" + std::to_string(r.top) + "," + std::to_string(r.left) + "," +
                       std::to_string(r.bottom) + "," + std::to_string(r.right) + ")");
    EXPECT_EQ(pieces, inverted) << c.start << " " << c.end;
    for (int v = 0; v < 45; v += 3)
      for (int h = 0; h < 210; h += 4) {
        bool inside = false;
        for (const QTELongRect& r : *region) inside |= h >= r.left && h < r.right && v >= r.top && v < r.bottom;
        EXPECT_EQ(QTEIsPtInSelection(QTEPoint{int16_t(v), int16_t(h)}, record_) != 0, inside) << h << "," << v;
      }
  }
}

TEST_F(Drawing, AnInactiveOutlineLeavesNoTraceWhenActivatedAgain) {
  Put("one two", 0, 0);
  QTEActivate(record_);
  QTESetSelect(0, 3, record_);
  port_.Take();
  QTEDeactivate(1, record_);
  EXPECT_EQ((Strings{"invert (0,0,13,18)", "outline (0,0,13,18)"}), (Strings{port_.Only("invert")[0], port_.Only("outline")[0]}));
  port_.Take();
  QTEActivate(record_);
  // The outline is drawn a second time (gone), then the range inverted.
  EXPECT_EQ((Strings{"outline (0,0,13,18)"}), Calls("outline"));
  EXPECT_EQ((Strings{"invert (0,0,13,18)"}), Calls("invert"));
  port_.Take();
  QTEDeactivate(0, record_);  // without the outline nothing stays
  EXPECT_EQ((Strings{"invert (0,0,13,18)"}), Calls("invert"));
  EXPECT_TRUE(Calls("outline").empty());
}

TEST_F(Drawing, TypingAtALinesEndRedrawsOnlyRightOfTheOldEnd) {
  Put("abc", 3, 3);
  QTEActivate(record_);
  port_.Take();
  QTEKey('d', 0, 0, record_);
  // "abc" ends at x 18; the text starts one pixel in.
  Strings erased = Calls("erase");
  ASSERT_EQ(1u, erased.size());
  EXPECT_EQ(0u, erased[0].find("erase (0,19,13,200)"));
  Strings clips = Calls("clip");
  EXPECT_NE(clips.end(), std::find(clips.begin(), clips.end(), "clip (0,19,13,200)"));
  // The caret moves from 18 to 24.
  EXPECT_EQ((Strings{"caret 18 0-12 w1", "caret 24 0-12 w1"}), Calls("caret"));
}

TEST_F(Drawing, UpdateErasesFramesDrawsAndShowsTheCaret) {
  Put("ab\rcd", 5, 5);
  QTESetInfo(1, nullptr, nullptr, 2, 0, record_);
  QTEActivate(record_);
  port_.Take();
  port_.visible = QTELongRect{0, 0, 50, 50};
  QTEUpdate(record_);
  Strings calls = port_.Take();
  Strings expected = {
      "clip (1,1,99,199)",  // the frame's margins: one pixel inside the bounds
      "clip (0,0,50,50)",   // the area to update
      "erase (0,0,50,50) pattern 00 fg ffff bg ffff",
      "frame (0,0,100,200)",
      "text 1,9 f1 s12 q0 c0000 \"ab\"",
      "text 1,22 f1 s12 q0 c0000 \"cd\"",
      "caret 12 13-25 w1",
      "unclip",
      "unclip",
  };
  EXPECT_EQ(expected, calls);
}

TEST_F(Drawing, RunColoursReduceToStandardColoursOrBlackAndWhite) {
  using Colour = std::array<uint16_t, 3>;
  struct Case {
    Colour style;
    bool standard, blackAndWhite;
    Colour drawn;
  } cases[] = {
      {{0x0000, 0xFFFF, 0x8080}, false, false, {0x0000, 0xFFFF, 0x8080}},
      {{0x0000, 0xFFFF, 0x8080}, true, false, {0x0000, 0xFFFF, 0xFFFF}},  // cyan
      {{0x8000, 0x7FFF, 0x0000}, true, true, {0xFFFF, 0x0000, 0x0000}},   // standard comes first: red
      {{0x8080, 0x8080, 0x8080}, false, true, {0xFFFF, 0xFFFF, 0xFFFF}},  // lightness 0x7878
      {{0x8000, 0x0000, 0x0000}, false, true, {0x0000, 0x0000, 0x0000}},  // lightness 0x2800
  };
  for (const Case& c : cases) {
    Put("ab", 0, 2);
    QTETextStyle style{};
    style.red = c.style[0];
    style.green = c.style[1];
    style.blue = c.style[2];
    QTESetSelect(0, 2, record_);
    QTESetStyle(0x0008, &style, record_);
    QTESetStandardColor(c.standard, record_);
    QTESetBlackAndWhite(c.blackAndWhite, record_);
    port_.Take();
    port_.textColours.clear();
    QTEUpdate(record_);
    ASSERT_FALSE(port_.textColours.empty());
    for (const Colour& drawn : port_.textColours) EXPECT_EQ(c.drawn, drawn) << std::hex << c.style[0];
  }
}

TEST_F(Drawing, ScrollingMovesPixelsOrRedrawsAndStopsAtTheTextsEnds) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "line\r";
  Put(text, 0, 0);  // 13 lines of 13 pixels in a view of 100
  QTEPinScroll(0, 20, record_);  // the top is already at the view's top
  Strings none = port_.Take();
  EXPECT_TRUE(none.empty()) << none[0];
  QTEPinScroll(0, -20, record_);
  EXPECT_EQ((Strings{"scroll (0,0,100,200) 0,-20"}), Calls("scroll"));
  EXPECT_EQ(0u, Calls("erase")[0].find("erase (80,0,100,200)"));
  EXPECT_EQ(-20, record_->destination.top);
  port_.Take();
  QTEPinScroll(0, -500, record_);  // at most to the bottom: 169 - 100 - 20 more
  EXPECT_EQ(-69, record_->destination.top);
  EXPECT_EQ((Strings{"scroll (0,0,100,200) 0,-49"}), Calls("scroll"));  // 49 < 100: pixels move
  port_.Take();
  QTEPinScroll(0, 500, record_);  // 69 down, less than the view: pixels
  EXPECT_EQ(0, record_->destination.top);
  EXPECT_EQ((Strings{"scroll (0,0,100,200) 0,69"}), Calls("scroll"));
}

TEST_F(Drawing, ADistanceLargerThanTheViewRedrawsTheWholeView) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line\r";
  Put(text, 0, 0);
  QTEPinScroll(0, -150, record_);
  EXPECT_TRUE(Calls("scroll").empty());
  EXPECT_EQ(0u, Calls("erase")[0].find("erase (0,0,100,200)"));
  EXPECT_EQ(-150, record_->destination.top);
}

TEST_F(Drawing, AutomaticViewScrollsTheCaretIntoView) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "line\r";
  Put(text, 0, 0);
  QTEAutoView(1, record_);
  QTESetSelect(static_cast<int32_t>(text.size()), static_cast<int32_t>(text.size()), record_);
  QTESelView(record_, 0);
  // The caret's line (156..169) ends at the view's bottom.
  EXPECT_EQ(-69, record_->destination.top);
}

TEST_F(Drawing, DoubleUnderlineLinesFollowThePrintersResolution) {
  Put("ab", 0, 2);
  QTETextStyle style{};
  style.font = 1;
  style.size = 12;
  style.face = kFaceDoubleUnderline;
  QTESetStyle(0x000F, &style, record_);
  for (int32_t ppp : {1, 4}) {
    port_.pixelsPerPoint = ppp;
    port_.Take();
    QTEDraw(nullptr, 0, record_);
    Strings lines = Calls("line");
    ASSERT_EQ(2u, lines.size());
    // Baseline 9 (ascent of size 12 with the double underline's descent).
    int32_t baseline = record_->lines.lines[0].ascent;
    EXPECT_EQ("line (" + std::to_string(baseline + ppp) + ",1," + std::to_string(baseline + ppp + 1) + ",13)", lines[0]);
    EXPECT_EQ("line (" + std::to_string(baseline + 3 * ppp) + ",1," + std::to_string(baseline + 3 * ppp + 1) + ",13)",
              lines[1]);
  }
}

TEST_F(Drawing, ExtendedStylesChangeWhatIsDrawn) {
  Put("Ab cd", 0, 5);
  QTETextStyle style{};
  style.font = 1;
  style.size = 12;
  style.face = kFaceUpperCase | kFaceWordUnderline;
  QTESetStyle(0x000F, &style, record_);
  port_.Take();
  QTEDraw(nullptr, 0, record_);
  // Upper case, and the blank drawn without the underline face (QuickDraw 0x04).
  Strings texts = Calls("text");
  ASSERT_EQ(3u, texts.size());
  EXPECT_NE(std::string::npos, texts[0].find("q4 c0000 \"AB\""));
  EXPECT_NE(std::string::npos, texts[1].find("q0 c0000 \" \""));
  EXPECT_NE(std::string::npos, texts[2].find("q4 c0000 \"CD\""));
}

}  // namespace

namespace {

TEST_F(Drawing, ATabStopWithAFillCharacterDrawsItsLeader) {
  XParaStyle format;
  XTabSpec stop;
  stop.position = qte::IntToFixed(100);
  stop.fill = '.';
  format.tabs.AddTabStop(stop);
  Put("ab\tc", 0, 4);
  QTESetParaStyle(kParaTabs | (128 << 8), &format, record_);  // all the tab stops
  port_.Take();
  QTEDraw(nullptr, 0, record_);
  // "ab" ends at 12; the tab reaches 100: 88 pixels hold 14 dots of 6.
  Strings texts = Calls("text");
  ASSERT_EQ(3u, texts.size()) << texts[0] << " / " << texts[1];
  EXPECT_EQ("text 1,9 f1 s12 q0 c0000 \"ab\"", texts[0]);
  EXPECT_EQ("text 13,9 f1 s12 q0 c0000 \"..............\"", texts[1]);
  EXPECT_EQ("text 101,9 f1 s12 q0 c0000 \"c\"", texts[2]);
}

}  // namespace
