// Keys and clicks of a text record with the fixed metrics: tables of typed
// characters, deletions by character, word and line, arrows with their
// modifiers, the length limit, smart quotes and batching; clicks counted
// 1 to 5 (and beyond) into units, extension, dragging by units and clicks
// past a line's end.
#include <gtest/gtest.h>

#include <string>

#include "editing_fixture.h"

namespace {

// Drives a text record through keys and clicks and compares text, selection, flags and caret with
// literal results. Each test starts with Put, which replaces the whole text and sets the
// selection, then calls QTEKey or ClickAt and reads the record. Selections are byte offsets, the
// end not included. The scripted events are shared with the record, so waiting characters, a mouse
// path or a font type must be set before the key or click that is meant to see them.
constexpr uint16_t kCommand = 0x0100, kShift = 0x0200, kOption = 0x0800;

struct KeyCase {
  const char* name;
  const char* text;
  int32_t start, end;
  int16_t key;
  uint16_t modifiers;
  const char* expectText;
  int32_t expectStart, expectEnd;
};

// Keys 8, 127 and 27 delete; 28 to 31 move left, right, up and down. With option a deletion passes
// blanks first and then the word: backspace from 9 in "one two  " removes the two blanks and "two"
// and leaves "one ". Command-backspace stops at the line's start, so from 3 in "ab\rcd" the return
// at 2 survives.
const KeyCase kKeyCases[] = {
    {"typing at the end", "hello", 5, 5, 'x', 0, "hellox", 6, 6},
    {"typing replaces the range", "hello", 1, 4, 'a', 0, "hao", 2, 2},
    {"backspace", "abc", 2, 2, 8, 0, "ac", 1, 1},
    {"backspace at the start", "abc", 0, 0, 8, 0, "abc", 0, 0},
    {"backspace deletes the range", "abcdef", 1, 4, 8, 0, "aef", 1, 1},
    {"option-backspace after a word", "one two three", 13, 13, 8, kOption, "one two ", 8, 8},
    {"option-backspace inside a word", "one two three", 5, 5, 8, kOption, "one wo three", 4, 4},
    {"option-backspace after blanks", "one two  ", 9, 9, 8, kOption, "one ", 4, 4},
    {"command-backspace to the line start", "ab\rcd", 5, 5, 8, kCommand, "ab\r", 3, 3},
    {"command-backspace at a line start", "ab\rcd", 3, 3, 8, kCommand, "ab\rcd", 3, 3},
    {"command and option: command wins", "ab\rcd", 5, 5, 8, kCommand | kOption, "ab\r", 3, 3},
    {"forward delete", "abc", 1, 1, 127, 0, "ac", 1, 1},
    {"forward delete at the end", "abc", 3, 3, 127, 0, "abc", 3, 3},
    {"option-forward delete to the word's end", "one two three", 4, 4, 127, kOption, "one  three", 4, 4},
    {"option-forward delete from a blank", "one two", 3, 3, 127, kOption, "one", 3, 3},
    {"command-forward delete to the next line", "ab\rcd", 0, 0, 127, kCommand, "cd", 0, 0},
    {"clear empties the text", "abc", 1, 1, 27, 0, "", 0, 0},
    {"left collapses a range to its start", "abcdef", 1, 4, 28, 0, "abcdef", 1, 1},
    {"right collapses a range to its end", "abcdef", 1, 4, 29, 0, "abcdef", 4, 4},
    {"left", "abc", 2, 2, 28, 0, "abc", 1, 1},
    {"right", "abc", 2, 2, 29, 0, "abc", 3, 3},
    {"option-left", "one two", 7, 7, 28, kOption, "one two", 4, 4},
    {"option-right", "one two", 0, 0, 29, kOption, "one two", 3, 3},
    {"command-left", "ab\rcd", 5, 5, 28, kCommand, "ab\rcd", 3, 3},
    {"command-right stops before the return", "ab\rcd", 0, 0, 29, kCommand, "ab\rcd", 2, 2},
    {"command-up", "ab\rcd", 4, 4, 30, kCommand, "ab\rcd", 0, 0},
    {"command-down", "ab\rcd", 1, 1, 31, kCommand, "ab\rcd", 5, 5},
    {"up keeps the x", "ab\rcd", 4, 4, 30, 0, "ab\rcd", 1, 1},
    {"down keeps the x", "ab\rcd", 1, 1, 31, 0, "ab\rcd", 4, 4},
    {"up on the first line", "ab\rcd", 1, 1, 30, 0, "ab\rcd", 1, 1},
    {"shift-left at 0 does nothing", "abc", 0, 0, 28, kShift, "abc", 0, 0},
    {"shift-right extends", "abcdef", 2, 2, 29, kShift, "abcdef", 2, 3},
    {"shift-option-left extends by a word", "one two", 7, 7, 28, kShift | kOption, "one two", 4, 7},
};

class KeyTable : public EditingFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, KeyGivesTextAndSelection) {
  const KeyCase& c = GetParam();
  Put(c.text, c.start, c.end);
  QTEKey(c.key, c.modifiers, 0, record_);
  EXPECT_EQ(c.expectText, Text());
  EXPECT_EQ(std::make_pair(c.expectStart, c.expectEnd), Selection());
  EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                           std::string name;
                           // GoogleTest takes letters, digits and underscores here, so rows whose
                           // names differ only in punctuation would collide. The cast keeps
                           // isalnum defined for characters that are negative as plain char.
                           for (const char* p = info.param.name; *p; ++p) name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

using Keys = EditingFixture;

TEST_F(Keys, ShiftMovesPastTheAnchorSwapEnds) {
  Put("abcdef", 3, 3);
  QTEKey(29, kShift, 0, record_);   // 3..4, the end moves
  QTEKey(28, kShift, 0, record_);   // back to 3..3
  QTEKey(28, kShift, 0, record_);   // 2..3, now the start moves
  EXPECT_EQ(std::make_pair(2, 3), Selection());
  // The flag records that 3 is the fixed end. Without it the next shift-left would move the end
  // from 3 to 2 and give an empty range instead of 1..3.
  EXPECT_TRUE(record_->flags & kQTEAnchorIsEnd);
  QTEKey(28, kShift, 0, record_);
  EXPECT_EQ(std::make_pair(1, 3), Selection());
}

TEST_F(Keys, TypingIntoAFullTextReplacesOneSelectedCharacter) {
  std::string text(63999, 'a');
  Put(text, 10, 11);
  QTEKey('z', 0, 0, record_);
  EXPECT_EQ(63999, QTEGetTextLen(record_));
  EXPECT_EQ('z', record_->text.At(10));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Keys, TwoBatchedCharactersOverTheLimitAreRefused) {
  std::string text(64000, 'a');
  Put(text, 64000, 64000);
  // With 'c' and the waiting 'b' the text would reach 64002 characters. The batch is refused as a
  // whole: the last character is still 'a', and one error code arrives for both.
  events_.waiting = {'b'};
  QTEKey('c', 0, 1, record_);
  EXPECT_EQ(64000, QTEGetTextLen(record_));
  EXPECT_EQ('a', record_->text.At(63999));
  EXPECT_EQ(std::vector<int32_t>{kQTETextTooLong}, Errors());
}

TEST_F(Keys, BatchingTakesUpToFifteenWaitingCharacters) {
  Put("", 0, 0);
  for (char c : std::string("bcdefghijklmnopqrst")) events_.waiting.push_back(static_cast<uint8_t>(c));
  QTEKey('a', 0, 1, record_);
  // The limit of fifteen includes the key itself: 'a' and the 14 waiting characters b to o go in,
  // and p to t, 5 of the 19, remain for a later key.
  EXPECT_EQ("abcdefghijklmno", Text());
  EXPECT_EQ(5u, events_.waiting.size());  // the rest stays queued
  QTEKey('x', 0, 0, record_);              // without the batch flag only the key itself
  EXPECT_EQ("abcdefghijklmnox", Text());
}

struct QuoteCase {
  const char* before;
  uint8_t typed;
  int16_t fontType;
  uint8_t expected;
};

// An opening quote (0xD2, 0xD4) is expected at the start of the text and after a blank, 0xCA, an
// opening parenthesis or another opening quote; a letter before gives the closing one (0xD3,
// 0xD5). Font type 1 leaves the straight quote.
TEST_F(Keys, SmartQuotesFollowTheCharacterBefore) {
  const QuoteCase cases[] = {
      {"say ", '"', 2, 0xD2},      {"word", '"', 2, 0xD3},   {"(", '"', 3, 0xD2},
      {"\xD4", '"', 2, 0xD2},      {"\xD2", '\'', 2, 0xD4},  {"it", '\'', 2, 0xD5},
      {"", '\'', 2, 0xD4},         {"word", '"', 1, '"'},    {"\xCA", '\'', 2, 0xD4},
      {"word", 'q', 2, 'q'},
  };
  for (const QuoteCase& c : cases) {
    std::string before = c.before;
    Put(before, static_cast<int32_t>(before.size()), static_cast<int32_t>(before.size()));
    QTESmartQuotes(1, record_);
    events_.fontType = c.fontType;
    QTEKey(c.typed, 0, 0, record_);
    ASSERT_EQ(before.size() + 1, Text().size()) << before;
    EXPECT_EQ(c.expected, static_cast<uint8_t>(Text().back())) << "after \"" << before << "\"";
  }
  // The command modifier types the straight quote.
  Put("say ", 4, 4);
  events_.fontType = 2;
  QTEKey('"', kCommand, 0, record_);
  EXPECT_EQ('"', Text().back());
}

TEST_F(Keys, BatchedQuotesLookAtTheCharacterTypedBefore) {
  Put("x ", 2, 2);
  QTESmartQuotes(1, record_);
  events_.waiting = {'a', '"'};
  QTEKey('"', 0, 1, record_);
  // The first quote follows the blank and opens; the second follows the 'a' inserted in the same
  // batch and closes. The literal is split after \xD2 because the hex escape would otherwise take
  // in the 'a' as another digit.
  EXPECT_EQ(std::string("x \xD2" "a\xD3"), Text());
}

TEST_F(Keys, ClearKeepsTheFirstRunsStyleForTyping) {
  Put("abc", 0, 3);
  QTETextStyle bold{};
  bold.font = 4;
  bold.size = 18;
  bold.face = 0x0100;
  // Put selected 0..3, so the whole text takes the style. After the clear no character is left to
  // carry it, yet offset 0 must still report font 4 and size 18.
  QTESetStyle(0x000F, &bold, record_);
  QTEKey(27, 0, 0, record_);
  EXPECT_EQ("", Text());
  QTETextStyle style;
  QTEGetStyle(0, &style, record_);
  EXPECT_EQ(4, style.font);
  EXPECT_EQ(18, style.size);
}

TEST_F(Keys, CommandRightOnAWrappedLineShowsTheCaretAtItsEnd) {
  // 40 characters of 6 pixels do not fit in 200: the text wraps after "aaaa ".
  Put("aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbb", 0, 0);
  ASSERT_EQ(2, QTENumLines(record_));
  int32_t secondLine = record_->lines.lines[1].start;
  QTEKey(29, kCommand, 0, record_);
  EXPECT_EQ(std::make_pair(secondLine, secondLine), Selection());
  EXPECT_TRUE(record_->flags & kQTECaretAtLineEnd);
  EXPECT_EQ(0, record_->caretRect.top);  // shown on the upper line
  // Command-forward delete there deletes nothing.
  QTEKey(127, kCommand, 0, record_);
  EXPECT_EQ(41, QTEGetTextLen(record_));
}

// ---- Clicks ----

using Clicks = EditingFixture;

// "one two three" on line 0 (x of offset n: 6 per character, 4 per blank),
// then a paragraph that wraps into lines 1 and 2.
const char kClickText[] = "one two three\raaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbb";

TEST_F(Clicks, OneToFiveClicksSelectCaretWordLineParagraphAndText) {
  Put(kClickText, 0, 0);
  ASSERT_EQ(3, QTENumLines(record_));
  int32_t thirdLine = record_->lines.lines[2].start;
  int16_t v = 13 + 13 + 5;  // inside line 2
  int16_t h = 3 * 6 + 1;    // just after its third character
  struct Expect {
    int32_t start, end;
  };
  const int32_t length = QTEGetTextLen(record_);
  // The third line starts at 14 + 21 = 35 and the text ends at 55. The word of twenty letters
  // fills its line, so clicks 2 and 3 expect the same range here.
  const Expect expected[] = {
      {thirdLine + 3, thirdLine + 3},  // caret
      {thirdLine, length},             // the word "bbbb..."
      {thirdLine, length},             // the line
      {14, length},                    // the paragraph (both wrapped lines)
      {0, length},                     // the whole text
      {0, length},                     // a sixth click changes nothing
  };
  for (int i = 0; i < 6; ++i) {
    ClickAt(h, v, 5);
    EXPECT_EQ(std::make_pair(expected[i].start, expected[i].end), Selection()) << "click " << i + 1;
    EXPECT_EQ(std::min(i + 1, 5), record_->clickCount);
  }
}

TEST_F(Clicks, TheLineUnitDiffersFromTheParagraphOnAWrappedLine) {
  Put(kClickText, 0, 0);
  int32_t secondLine = record_->lines.lines[1].start, thirdLine = record_->lines.lines[2].start;
  for (int i = 0; i < 3; ++i) ClickAt(7, 13 + 5, 5);
  EXPECT_EQ(std::make_pair(secondLine, thirdLine), Selection());
  ClickAt(7, 13 + 5, 5);
  EXPECT_EQ(std::make_pair(14, QTEGetTextLen(record_)), Selection());
}

TEST_F(Clicks, SlowClicksCountOneEach) {
  Put(kClickText, 0, 0);
  ClickAt(30, 5, 5);
  ClickAt(30, 5, 21);  // later than the double-click time
  EXPECT_EQ(1, record_->clickCount);
  EXPECT_EQ(std::make_pair(5, 5), Selection());
  // A gap of 20 ticks still counts as a double click and 21 does not. x 30 is nearest to offset 5
  // at 28, inside "two", whose range is 4..7.
  ClickAt(30, 5, 20);
  EXPECT_EQ(2, record_->clickCount);
  EXPECT_EQ(std::make_pair(4, 7), Selection());
}

TEST_F(Clicks, ATripleClickSelectsTheLineWithItsReturnAndDragsByLines) {
  Put(kClickText, 0, 0);
  int32_t thirdLine = record_->lines.lines[2].start;
  ClickAt(30, 5, 5);
  ClickAt(30, 5, 5);
  events_.mousePath = {{30, 5}, {30, 13 + 13 + 5}};
  ClickAt(30, 5, 5);
  EXPECT_EQ(3, record_->clickCount);
  EXPECT_EQ(std::make_pair(0, QTEGetTextLen(record_)), Selection());
  (void)thirdLine;
  // Back on the first line only that line stays selected, with its return.
  events_.mousePath = {{30, 5}};
  ClickAt(30, 5, 100);
  EXPECT_EQ(std::make_pair(5, 5), Selection());
  ClickAt(30, 5, 5);
  ClickAt(30, 5, 5);
  EXPECT_EQ(std::make_pair(0, 14), Selection());
}

TEST_F(Clicks, ADoubleClickDraggedLeftExtendsByWords) {
  Put(kClickText, 0, 0);
  ClickAt(62, 5, 5);                    // in "three" (offsets 8 to 13 at x 44 to 74)
  events_.mousePath = {{30, 5}};        // back over "two"
  ClickAt(62, 5, 5);
  // The double click takes "three", 8..13, and the drag ends at offset 5, in the middle of "two".
  // The selection grows by whole words to 4, while 13 stays fixed as the anchor.
  EXPECT_EQ(std::make_pair(4, 13), Selection());
  EXPECT_TRUE(record_->flags & kQTEAnchorIsEnd);
}

TEST_F(Clicks, ShiftClickExtendsFromTheAnchor) {
  Put(kClickText, 0, 0);
  ClickAt(30, 5, 50);                   // caret at 5
  ClickAt(62, 5, 50, true);             // shift-click at 11
  EXPECT_EQ(std::make_pair(5, 11), Selection());
  ClickAt(7, 5, 50, true);              // before the anchor: the start moves
  // The anchor is still 5 from the first click, so the part up to 11 is dropped instead of being
  // joined to the new range.
  EXPECT_EQ(std::make_pair(1, 5), Selection());
}

TEST_F(Clicks, BelowTheTextAndPastAWrappedLinesEnd) {
  Put(kClickText, 0, 0);
  ClickAt(10, 95, 50);
  EXPECT_EQ(std::make_pair(QTEGetTextLen(record_), QTEGetTextLen(record_)), Selection());
  ClickAt(199, 13 + 5, 50);             // right of line 1's end
  int32_t thirdLine = record_->lines.lines[2].start;
  EXPECT_EQ(std::make_pair(thirdLine, thirdLine), Selection());
  EXPECT_TRUE(record_->flags & kQTECaretAtLineEnd);
  EXPECT_EQ(13, record_->caretRect.top);  // on line 1, not line 2
  ClickAt(199, 5, 50);                  // right of "one two three": before its return
  EXPECT_EQ(std::make_pair(13, 13), Selection());
}

TEST_F(Clicks, AClickDrawsTheNewCaretAndHidesTheOld) {
  Put("abc", 0, 0);
  QTEActivate(record_);
  port_.Take();
  ClickAt(13, 5, 50);
  std::vector<std::string> carets = port_.Only("caret");
  ASSERT_EQ(2u, carets.size());
  EXPECT_EQ("caret 0 0-12 w1", carets[0]);
  // The old caret at 0 comes first, then the new one at 12, the x of offset 2, which is nearest to
  // the clicked 13.
  EXPECT_EQ("caret 12 0-12 w1", carets[1]);
}

}  // namespace
