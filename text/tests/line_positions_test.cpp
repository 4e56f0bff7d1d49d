// Positions within a line: offsets to x and back, with tabs, alignment,
// margins and justification, under the fixed metrics (characters 6, blanks 4).
#include "line_positions.h"

#include <gtest/gtest.h>

#include "layout_fixture.h"

namespace {

using qte::IntToFixed;

// Covers the cases that need nothing but an alignment, so they can be written inside the table.
// Cases with tabs or margins build their formats by hand.
XParaStyle Aligned(int16_t alignment) {
  XParaStyle format;
  format.sub.alignment = alignment;
  return format;
}

// One pixel of destinationRight is not used for text. A destination of 101 leaves 100, so "ab", 12
// wide, starts at (100 - 12) / 2 = 44 when centred and at 88 when right aligned.
struct PositionCase {
  const char* name;
  int32_t destinationRight;
  std::string text;
  XParaStyle format;
  int32_t line;
  std::vector<int32_t> xs;  // x of each offset of the line, its end included
};

TEST(LinePositions, XOfEveryOffset) {
  // The stop at 100 is where the text after the tab must end. "b" is 6 wide and so starts at 94,
  // and the tab itself stretches from 6 to 94.
  XParaStyle rightTab;
  XTabSpec tab;
  tab.kind = kTabRight;
  tab.position = IntToFixed(100);
  rightTab.tabs.AddTabStop(tab);
  XParaStyle margins;
  margins.sub.leftMargin = IntToFixed(10);
  margins.sub.firstIndent = IntToFixed(5);
  const PositionCase cases[] = {
      {"left", 101, "ab c", XParaStyle(), 0, {0, 6, 12, 16, 22}},
      {"right tab", 201, "a\tb", rightTab, 0, {0, 6, 94, 100}},
      {"centred", 101, "ab", Aligned(kAlignCentre), 0, {44, 50, 56}},
      {"right aligned", 101, "ab", Aligned(kAlignRight), 0, {88, 94, 100}},
      {"margin and indent on the first line only", 41, "aaa bbb ccc", margins, 0, {15, 21, 27, 33, 37}},
      {"margin on the second line", 41, "aaa bbb ccc", margins, 1, {10, 16, 22, 28, 32}},
      {"justified wrapped line spreads its blanks", 41, "aa bb cc dd", Aligned(kAlignJustify), 0,
       {0, 6, 12, 28, 34, 40, 44}},
      {"justified last line stays left", 41, "aa bb cc dd", Aligned(kAlignJustify), 1, {0, 6, 12, 16, 22, 28}},
  };
  // In the justified case 40 pixels are usable and "aa bb" takes 28. The 12 left over go to the
  // inner blank, which runs from 12 to 28, while the blank at the wrap keeps its 4 and hangs past
  // the edge, from 40 to 44.
  for (const PositionCase& c : cases) {
    LayoutFixture fixture(c.destinationRight);
    fixture.SetText(c.text, c.format);
    // The xs count from the start of the line, while LineOffsetToX takes offsets in the whole
    // text, so the line's start is added.
    int32_t start = fixture.table.lines[c.line].start;
    for (size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_EQ(c.xs[i], LineOffsetToX(fixture.input, fixture.table, c.line, start + static_cast<int32_t>(i)))
          << c.name << " offset " << start + i;
    }
  }
}

// The second line starts at offset 3, so x 8 there gives 4: "d" runs from 6 to 12 and its middle,
// 9, is not reached. At x 11 it is passed, which gives 5.
TEST(LinePositions, NearestBoundaryToAnX) {
  LayoutFixture fixture(201);
  fixture.SetText("ab\rcd");
  struct {
    int32_t line, x, expected;
    bool forHit;
  } cases[] = {
      {0, -5, 0, false}, {0, 2, 0, false}, {0, 3, 1, false},  // the right half of a character counts as passed
      {0, 8, 1, false},  {0, 9, 2, false}, {0, 50, 3, false}, {0, 50, 2, true},  // not past the closing return
      {1, 11, 5, true},  {1, 8, 4, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, LineXToOffset(fixture.input, fixture.table, c.line, c.x, c.forHit))
        << "line " << c.line << " x " << c.x;
  }
}

}  // namespace

namespace {

TEST(LinePositions, UnwrappedLinesAlignInTheDestination) {
  LayoutFixture fixture(101);
  // Set before SetText, because SetText makes the lines that are measured below.
  fixture.input.noWrap = true;
  XParaStyle centred;
  centred.sub.alignment = kAlignCentre;
  fixture.SetText("ab", centred);
  EXPECT_EQ(44, LineOffsetToX(fixture.input, fixture.table, 0, 0));
}

}  // namespace
