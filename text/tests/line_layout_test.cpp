// Line tables for texts laid out with fixed metrics (12-point characters
// 6 pixels wide, blanks 4, lines 13 high with ascent 9), and incremental
// recalculation checked against a full one after random edits.
#include "line_layout.h"

#include <gtest/gtest.h>

#include <random>

#include "layout_fixture.h"
#include "line_positions.h"

namespace {

using qte::IntToFixed;

// Lays out small texts through LayoutFixture and checks the line table: literal listings first,
// then single properties such as placement, redraw ranges and offset lookups, and random texts
// that compare incremental with full recalculation or test the wrapping rule itself. Settings such
// as the right edge, noWrap or wider capitals must be in place before SetText, which does the
// layout. The usable width is one pixel less than the right edge, so 61 gives 60, ten characters.
struct ListingCase {
  const char* name;
  int32_t destinationRight;
  std::string text;
  XParaStyle format;
  const char* expected;  // start top width height ascent visible flags
};

XParaStyle WithTab(int16_t kind, int position, char alignCharacter = 0) {
  XParaStyle format;
  XTabSpec tab;
  tab.kind = kind;
  tab.position = IntToFixed(position);
  tab.alignChar = alignCharacter;
  format.tabs.AddTabStop(tab);
  return format;
}

// With a right edge of 101 the margins leave 100 - 10 - 5 = 85 pixels, enough for the 80 of "aaaa
// bbbb cccc", but the first-line indent takes that room and "cccc" wraps. The 4 points before
// raise the height from 13 to 17 and the ascent from 9 to 13 on a paragraph's first line alone.
XParaStyle Indented() {
  XParaStyle format;
  format.sub.leftMargin = IntToFixed(10);
  format.sub.firstIndent = IntToFixed(20);
  format.sub.rightMargin = IntToFixed(5);
  format.sub.SetSpacingInfo(IntToFixed(4), kSpacingBefore, kUnitPoints);
  format.sub.SetSpacingInfo(IntToFixed(1), kSpacingAfter, kUnitLines);
  return format;
}

XParaStyle DoubleSpaced() {
  XParaStyle format;
  format.sub.SetSpacingInfo(2 * qte::kFixedOne, kSpacingLine, kUnitLines);
  return format;
}

// The flags column is a sum of bits: 4 for a line ended by a return, 8 for a wrapped one, 1 for a
// tab, and 2 as well for the right, centre and character tabs here. Width -1 marks an empty last
// line. In the first case "aaaa bbbb" is 24 + 4 + 24 = 52 and "cccc" would reach 80, past 60, so
// the next line starts at 10, after the blank.
TEST(LineLayout, ListingsOfTextsAndWidths) {
  // The stop at 100 fixes a different point for each tab kind: the end of "bbb" (100), the middle
  // of "bbbb" (100 + 12 = 112), or the point before '.', after which ".cc" adds 18 (118). Eight
  // centred letters would end at 124, past the limit of 110, so they shift to end there.
  const ListingCase cases[] = {
      {"wraps at blanks, which stay on the upper line", 61, "aaaa bbbb cccc", XParaStyle(),
       "0 0 52 13 9 9 8\n10 13 24 13 9 4 0\n"},
      {"breaks a word longer than the line", 61, "abcdefghijklmnop", XParaStyle(),
       "0 0 60 13 9 10 8\n10 13 36 13 9 6 0\n"},
      {"a trailing return adds an empty line", 200, "ab\r", XParaStyle(), "0 0 12 13 9 3 4\n3 13 -1 13 9 0 0\n"},
      {"empty text has one empty line", 200, "", XParaStyle(), "0 0 -1 13 9 0 0\n"},
      {"default left tab", 200, "a\tb", XParaStyle(), "0 0 42 13 9 3 1\n"},
      {"right tab", 200, "a\tbbb", WithTab(kTabRight, 100), "0 0 100 13 9 5 3\n"},
      {"centre tab", 200, "a\tbbbb", WithTab(kTabCentre, 100), "0 0 112 13 9 6 3\n"},
      {"tab aligned on a character", 200, "a\tbb.cc", WithTab(kTabCharacter, 100, '.'), "0 0 118 13 9 7 3\n"},
      {"centre tab near the right edge shifts left", 111, "a\tbbbbbbbb", WithTab(kTabCentre, 100),
       "0 0 110 13 9 10 3\n"},
      {"a tab past the right edge moves to the next line", 31, "aaaa\tb", XParaStyle(),
       "0 0 24 13 9 4 8\n4 13 30 13 9 1 9\n5 26 6 13 9 1 0\n"},
      {"indents, margins and paragraph spacing", 101, "aaaa bbbb cccc dddd\rx", Indented(),
       "0 0 52 17 13 9 8\n10 17 52 29 9 10 4\n20 46 6 17 13 1 0\n"},
      {"double spacing keeps the natural height apart", 200, "a\rb", DoubleSpaced(),
       "0 0 6 26 9 2 4\n2 26 6 26 9 1 0\n"},
      {"several blanks at a wrap", 37, "aaaa   bbbb", XParaStyle(), "0 0 24 13 9 4 8\n7 13 24 13 9 4 0\n"},
  };
  for (const ListingCase& c : cases) {
    LayoutFixture fixture(c.destinationRight);
    fixture.SetText(c.text, c.format);
    EXPECT_EQ(c.expected, fixture.Listing()) << c.name;
  }
}

TEST(LineLayout, NaturalHeightOfADoubleSpacedLine) {
  LayoutFixture fixture;
  fixture.SetText("a", DoubleSpaced());
  EXPECT_EQ(13, fixture.table.lines[0].naturalHeight);
  EXPECT_EQ(26, fixture.table.lines[0].height);
}

TEST(LineLayout, ASingleCharacterWiderThanTheLineStaysOnItsLine) {
  LayoutFixture fixture(5);  // width limit 4, characters 6
  fixture.SetText("ab");
  // A line takes at least one character even when it does not fit; otherwise the layout could not
  // get past the 'a'.
  EXPECT_EQ("0 0 6 13 9 1 8\n1 13 6 13 9 1 0\n", fixture.Listing());
}

TEST(LineLayout, ItalicLeavesAReserveAfterTheLastCharacter) {
  LayoutFixture fixture;
  XTextStyle italic = LayoutFixture::Plain();
  italic.face = kFaceItalic;
  fixture.SetText("ab", XParaStyle(), italic);
  EXPECT_EQ(12 + 3, fixture.table.lines[0].width);
}

TEST(LineLayout, UnwrappedTextBreaksOnlyAtReturnsAndKeepsTrailingBlanks) {
  LayoutFixture fixture(20);
  fixture.input.noWrap = true;
  fixture.SetText("aaaa bbbb cccc\rdd  ");
  // The width of 20 is ignored, and trailing blanks count: "dd  " is 12 + 8 = 20 with 4 visible
  // characters, where wrapped text would leave the blanks out.
  EXPECT_EQ("0 0 80 13 9 15 4\n15 13 20 13 9 4 0\n", fixture.Listing());
}

TEST(LineLayout, ACodeSetChangeIsABreakPoint) {
  LayoutFixture fixture(50);  // limit 49: 8 characters
  XTextStyle japanese = LayoutFixture::Plain();
  japanese.font = 128;
  fixture.SetText("aaaaaabbbb");
  // ApplyStyle changes the runs alone, so the table must be laid out again. Eight characters would
  // fit, but the line breaks at 6, where font 128 and its character set begin.
  fixture.styles.ApplyStyle(6, 10, japanese, kStyleFont);
  RecalculateAllLines(fixture.input, &fixture.table);
  EXPECT_EQ("0 0 36 13 9 6 8\n6 13 24 13 9 4 0\n", fixture.Listing());
}

TEST(LineLayout, KeepsAtMost3200LinesAndLeavesTheRestWithout) {
  LayoutFixture fixture;
  std::string text;
  for (int i = 0; i < 3201; ++i) text += "a\r";
  fixture.SetText(text);
  ASSERT_EQ(3200, fixture.table.LineCount());
  // Line n starts at 2n, so the last one kept, 3199, starts at 6398. Its width is not -1: it is a
  // real line, not the empty one that follows a final return.
  EXPECT_EQ(2 * 3199, fixture.table.lines.back().start);
  EXPECT_NE(-1, fixture.table.lines.back().width);
}

TEST(LineLayout, BottomAlignmentInAHundredPixelView) {
  LayoutFixture fixture;
  XParaStyle format;
  format.sub.SetSpacingInfo(IntToFixed(20), kSpacingLine, kUnitPoints);
  fixture.SetText("a\rb", format);
  XPlacement placement;
  placement.verticalAlignment = 2;
  placement.viewHeight = 100;
  EXPECT_EQ(40, PlaceLines(&fixture.table, placement));
  EXPECT_EQ(60, fixture.table.verticalOffset);
  placement.verticalAlignment = 1;
  PlaceLines(&fixture.table, placement);
  // Bottom alignment moves the text by the whole free height, 100 - 40 = 60. Centring first adds
  // (20 - 9) / 2 = 5, rounded down, and then halves: 65 / 2 = 32.
  EXPECT_EQ((60 + (20 - 9) / 2) / 2, fixture.table.verticalOffset);
}

TEST(LineLayout, PageBreaksMoveALineThatWouldCrossDown) {
  LayoutFixture fixture;
  fixture.SetText("a\rb\rc\rd");  // lines of 13 at 0, 13, 26, 39
  XPlacement placement;
  placement.pageSize = 30;
  placement.initialPageBreak = 30;
  int32_t bottom = PlaceLines(&fixture.table, placement);
  EXPECT_EQ(0, fixture.table.lines[0].top);
  EXPECT_EQ(13, fixture.table.lines[1].top);
  EXPECT_EQ(30, fixture.table.lines[2].top);
  EXPECT_EQ(43, fixture.table.lines[3].top);
  EXPECT_EQ(56, bottom);
}

TEST(LineLayout, HeightWidthAndLineOfOffset) {
  LayoutFixture fixture(61);
  fixture.SetText("aaaa bbbb cccc\r");
  EXPECT_EQ(39, LinesHeight(fixture.table, 2, 0, false));
  EXPECT_EQ(53, LinesWidth(fixture.input, fixture.table, 0, 2));
  bool exact = false;
  EXPECT_EQ(1, fixture.table.LineOfOffset(10, &exact));
  EXPECT_TRUE(exact);
  EXPECT_EQ(0, fixture.table.LineOfOffset(9, &exact));
  EXPECT_FALSE(exact);
  EXPECT_EQ(2, fixture.table.LineOfOffset(15, &exact));
  EXPECT_EQ(1, fixture.table.LineAtVertical(20));
}

TEST(LineLayout, TypingAtTheEndOfALeftAlignedLineRedrawsFromTheTypedOffset) {
  LayoutFixture fixture;
  fixture.SetText("hello world\rsecond");
  XRedrawRange redraw = fixture.Insert(11, "s");
  EXPECT_EQ(0, redraw.firstLine);
  EXPECT_EQ(11, redraw.startOffset);
  EXPECT_EQ(0, redraw.lastLine);
}

TEST(LineLayout, IncrementalRecalculationMatchesAFullOne) {
  std::mt19937 random(4242);
  const char* pieces[] = {"a", "bb ", " ", "\r", "\t", "word ", "longerword", "x\ry"};
  for (int round = 0; round < 25; ++round) {
    LayoutFixture fixture(40 + static_cast<int32_t>(random() % 80));
    XParaStyle format = (round % 3 == 0) ? Indented() : (round % 3 == 1) ? WithTab(kTabRight, 30) : XParaStyle();
    fixture.SetText("", format);
    for (int step = 0; step < 80; ++step) {
      int32_t length = fixture.text.Length();
      if (length > 0 && random() % 3 == 0) {
        int32_t a = random() % length;
        // The modulus is at least 1 because a < length, and b cannot pass the end: with length 10
        // and a = 9 it is 9 + 1 + 0 = 10.
        int32_t b = a + 1 + random() % std::min<int32_t>(6, length - a);
        fixture.Delete(a, b);
      } else {
        int32_t at = length ? random() % (length + 1) : 0;
        fixture.Insert(at, pieces[random() % 8]);
      }
      // Taken before the full pass, which overwrites the same table. The next edit then starts
      // from the fully computed lines.
      std::string incremental = fixture.Listing();
      RecalculateAllLines(fixture.input, &fixture.table);
      ASSERT_EQ(fixture.Listing(), incremental) << "round " << round << " step " << step;
    }
  }
}

}  // namespace

namespace {

// Properties of greedy wrapping checked on random texts of words, blanks and
// returns, with widths summed here independently of the layout code.
TEST(LineLayout, RandomTextsWrapGreedily) {
  std::mt19937 random(99);
  for (int round = 0; round < 200; ++round) {
    int32_t right = 20 + static_cast<int32_t>(random() % 150);
    LayoutFixture fixture(right);
    std::string text;
    int pieces = 1 + random() % 30;
    for (int i = 0; i < pieces; ++i) {
      int kind = random() % 6;
      if (kind == 0) text += '\r';
      else if (kind <= 2) text += std::string(1 + random() % 2, ' ');
      else text += std::string(1 + random() % 12, static_cast<char>('a' + random() % 26));
    }
    fixture.SetText(text);
    const std::vector<XLineEntry>& lines = fixture.table.lines;
    const int32_t limit = right - 1;
    auto width = [&](int32_t a, int32_t b) {
      int32_t total = 0;
      for (int32_t i = a; i < b; ++i) total += text[i] == ' ' ? 4 : text[i] == '\r' ? 0 : 6;
      return total;
    };
    auto isBlank = [&](int32_t i) { return text[i] == ' ' || text[i] == '\r'; };
    const int32_t length = static_cast<int32_t>(text.size());
    ASSERT_EQ(0, lines[0].start) << round;
    for (size_t l = 0; l < lines.size(); ++l) {
      const XLineEntry& line = lines[l];
      if (line.width == -1) {
        ASSERT_EQ(l + 1, lines.size());
        ASSERT_EQ(length, line.start);
        continue;
      }
      int32_t end = l + 1 < lines.size() ? lines[l + 1].start : length;
      ASSERT_LT(line.start, end) << round;
      // A return ends a line exactly, and only there.
      for (int32_t i = line.start; i < end - 1; ++i) ASSERT_NE('\r', text[i]) << round;
      ASSERT_EQ(text[end - 1] == '\r', (line.flags & kLineEndsWithReturn) != 0) << round;
      int32_t visibleEnd = end;
      while (visibleEnd > line.start && isBlank(visibleEnd - 1)) --visibleEnd;
      ASSERT_EQ(width(line.start, visibleEnd), line.width) << round << " line " << l;
      if (line.flags & kLineWrapped) {
        // What stays fits, unless it is a single character.
        ASSERT_TRUE(line.width <= limit || end - line.start == 1) << round << " line " << l;
        // The next line's first word (or character, when a word was broken)
        // would not have fitted.
        bool brokenWord = !isBlank(end - 1) && end < length && !isBlank(end);
        // Finds the shortest piece that greedy wrapping must have refused. With a limit of 60,
        // "aaaa bbbb cccc" wraps at 10 and the piece runs to 14, 80 pixels; a word broken after
        // ten letters needs just an eleventh, 66.
        int32_t nextEnd = end;
        if (brokenWord) {
          nextEnd = end + 1;
        } else {
          while (nextEnd < length && !isBlank(nextEnd)) ++nextEnd;
        }
        ASSERT_GT(width(line.start, nextEnd), limit) << round << " line " << l;
        // A broken word means there was no blank on the line to break at.
        if (brokenWord) {
          for (int32_t i = line.start; i < end; ++i) ASSERT_FALSE(isBlank(i)) << round << " line " << l;
        }
      }
    }
  }
}

}  // namespace

namespace {

TEST(LineLayout, TitleCaseMeasuresEachCharacterByTheOneBefore) {
  LayoutFixture fixture;
  fixture.port.capitalsWider = true;
  XTextStyle title = LayoutFixture::Plain();
  title.face = kFaceTitleCase;
  fixture.SetText("ab cd", XParaStyle(), title);  // drawn "Ab Cd": two capitals of 8
  // With equal widths a wrong case would go unnoticed, at 28 either way. Capitals of 8 make it 32
  // when just the 'a' and the 'c', each at the start of a word, are raised.
  EXPECT_EQ(8 + 6 + 4 + 8 + 6, fixture.table.lines[0].width);
}

}  // namespace

namespace {

TEST(LineLayout, DoubleByteCharactersAreMeasuredWholeAndNeverSplit) {
  LayoutFixture fixture(31);  // limit 30: two double-byte characters of 12
  XTextStyle japanese = LayoutFixture::Plain();
  japanese.font = 128;  // Shift-JIS
  fixture.SetText("\x82\xA0\x82\xA2\x82\xA4", XParaStyle(), japanese);
  EXPECT_EQ("0 0 24 13 9 4 8\n4 13 12 13 9 2 0\n", fixture.Listing());
  EXPECT_EQ(12, LineOffsetToX(fixture.input, fixture.table, 0, 2));
  EXPECT_EQ(24, LineOffsetToX(fixture.input, fixture.table, 0, 3));  // inside a character: the next boundary
  // The middle of the second character is at 18, so 13 and 17 go back to offset 2 and 19 goes on
  // to 4, not to the second byte at 3.
  EXPECT_EQ(2, LineXToOffset(fixture.input, fixture.table, 0, 13, false));
  EXPECT_EQ(2, LineXToOffset(fixture.input, fixture.table, 0, 17, false));
  EXPECT_EQ(4, LineXToOffset(fixture.input, fixture.table, 0, 19, false));
  // The same bytes in a single-byte font are six characters of 6.
  fixture.SetText("\x82\xA0\x82\xA2\x82\xA4");
  EXPECT_EQ("0 0 30 13 9 5 8\n5 13 6 13 9 1 0\n", fixture.Listing());
}

}  // namespace

namespace {

TEST(LineLayout, BlanksBeforeATabThatWrapsAreNotVisible) {
  LayoutFixture fixture(31);  // limit 30
  fixture.SetText("aaaa  \tb");  // 24 + 8, the tab's stop (36) is past the edge
  EXPECT_EQ("0 0 24 13 9 4 8\n6 13 30 13 9 1 9\n7 26 6 13 9 1 0\n", fixture.Listing());
}

}  // namespace
