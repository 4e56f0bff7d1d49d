// Style values: face assignment by mode, paragraph format assignment and
// comparison, tab stops, spacing conversion and the width helpers.
#include "style_values.h"

#include <gtest/gtest.h>

namespace {

// Pins down how style and paragraph values are assigned, compared and measured, with small worked
// cases instead of stored data. In Set, a mode or mask picks which fields of the other value are
// taken over, while IsEqual also writes its mask back, narrowed to the fields that agree.
// Positions, margins and spacings are 16.16 fixed-point numbers, and the pixel helpers return
// whole pixels. Many tests go on changing one value step by step, so the order of their lines
// matters.
XTextStyle Face(uint16_t face) {
  XTextStyle s;
  s.font = 3;
  s.size = 12;
  s.face = face;
  return s;
}

TEST(TextStyleSet, FaceAssignmentTable) {
  // Each row gives the face before, the face applied, the mode and the face expected. Adding a
  // face keeps unrelated bits, as bold plus italic shows, but drops its rivals: another kind of
  // underline, condense against extend, superscript against subscript, or another letter case.
  // Applying an empty face clears everything, and a mode without kStyleFace leaves the face alone.
  struct Case {
    uint16_t before;
    uint16_t other;
    int16_t mode;
    uint16_t after;
  } cases[] = {
      {kFaceWordUnderline | kFaceDoubleUnderline, kFaceUnderline, kStyleFace, kFaceUnderline},
      {kFaceBold | kFaceItalic | kFaceTitleCase, 0, kStyleFace, 0},
      {kFaceBold, kFaceItalic, kStyleFace, kFaceBold | kFaceItalic},
      {kFaceUnderline, kFaceWordUnderline, kStyleFace, kFaceWordUnderline},
      {kFaceUnderline | kFaceWordUnderline, kFaceDoubleUnderline, kStyleFace, kFaceDoubleUnderline},
      {kFaceCondense, kFaceExtend, kStyleFace, kFaceExtend},
      {kFaceSuperscript, kFaceSubscript, kStyleFace, kFaceSubscript},
      {kFaceLowerCase, kFaceUpperCase, kStyleFace, kFaceUpperCase},
      {kFaceTitleCase, kFaceLowerCase, kStyleFace, kFaceLowerCase},
      {kFaceUpperCase, kFaceTitleCase, kStyleFace, kFaceTitleCase},
      {kFaceBold | kFaceItalic, kFaceBold, kStyleFace | kStyleRemoveFace, kFaceItalic},
      {kFaceItalic, kFaceBold, kStyleFace | kStyleRemoveFace, kFaceItalic},
      // Title case loses its lower-case half; the previous face no longer counts as upper case.
      {kFaceTitleCase | kFaceBold, kFaceUpperCase, kStyleFace | kStyleRemoveFace, kFaceBold | kFaceUpperCase},
      {kFaceBold, kFaceItalic, kStyleFont, kFaceBold},
  };
  for (const Case& c : cases) {
    XTextStyle style = Face(c.before);
    // Both styles have the same font and size, so the face is all that can change.
    style.Set(Face(c.other), c.mode);
    EXPECT_EQ(c.after, style.face) << std::hex << c.before << " " << c.other << " " << c.mode;
  }
}

TEST(TextStyleSet, SizeFontAndColourByMode) {
  XTextStyle style = Face(0);
  XTextStyle other = Face(kFaceBold);
  other.font = 21;
  other.size = 2;
  other.red = 0xFFFF;
  // Adds the other size to the present one, 12 + 2 = 14. Font 21 isn't taken over because the mode
  // doesn't ask for it.
  style.Set(other, kStyleAddSize);
  EXPECT_EQ(14, style.size);
  EXPECT_EQ(3, style.font);
  // Now the size is replaced and not added, giving 2 and not 16. The other style is bold, but
  // without kStyleFace the face stays plain.
  style.Set(other, kStyleFont | kStyleSize | kStyleColour);
  EXPECT_EQ(21, style.font);
  EXPECT_EQ(2, style.size);
  EXPECT_EQ(0xFFFF, style.red);
  EXPECT_EQ(0, style.face);
}

TEST(TabStops, AddKeepsOrderReplacesSamePositionAndStopsAtTwenty) {
  XTabStops tabs;
  XTabSpec spec;
  // Adds from the highest position down, so each new stop has to go in front of those already
  // there.
  for (int i = 20; i >= 1; --i) {
    spec.position = qte::IntToFixed(i * 10);
    EXPECT_GE(tabs.AddTabStop(spec), 0);
  }
  ASSERT_EQ(20, tabs.count);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(qte::IntToFixed((i + 1) * 10), tabs.stops[i].position);
  // The copy shows that a refused stop changes nothing in the full table.
  XTabStops before = tabs;
  spec.position = qte::IntToFixed(5);
  EXPECT_EQ(-1, tabs.AddTabStop(spec));
  EXPECT_TRUE(tabs == before);
  // Position 30 is already taken by the third stop, so the new one replaces it at index 2. That
  // needs no free place and works in a full table.
  spec.position = qte::IntToFixed(30);
  spec.kind = kTabRight;
  EXPECT_EQ(2, tabs.AddTabStop(spec));
  EXPECT_EQ(kTabRight, tabs.stops[2].kind);
  EXPECT_EQ(20, tabs.count);
}

TEST(TabStops, ReplaceMovesAStopWhosePositionChanges) {
  XTabStops tabs;
  XTabSpec spec;
  for (int p : {10, 20, 30}) {
    spec.position = qte::IntToFixed(p);
    tabs.AddTabStop(spec);
  }
  spec.position = qte::IntToFixed(25);
  // The stop at 10 becomes 25 and has to move behind 20 to keep the order: 20, 25, 30. The result
  // is its new index.
  EXPECT_EQ(1, tabs.ReplaceTabStop(0, spec));
  EXPECT_EQ(qte::IntToFixed(20), tabs.stops[0].position);
  EXPECT_EQ(qte::IntToFixed(25), tabs.stops[1].position);
  EXPECT_EQ(3, tabs.count);
  tabs.RemoveTabStop(1);
  EXPECT_EQ(2, tabs.count);
  EXPECT_EQ(qte::IntToFixed(30), tabs.stops[1].position);
  // Two stops are left, so index 5 is out of range and is refused.
  EXPECT_EQ(-1, tabs.ReplaceTabStop(5, spec));
}

TEST(ParaStyleTabStop, DefaultStopsAndHangingIndent) {
  XParaStyle format;
  format.sub.leftMargin = qte::IntToFixed(50);
  XTabSpec stop;
  // Position 20 lies left of the margin at 50, so the margin itself acts as the stop.
  format.GetTabStop(true, qte::IntToFixed(20), qte::IntToFixed(400), &stop);
  EXPECT_EQ(qte::IntToFixed(50), stop.position);  // hanging indent
  // For a position left of zero the next multiple of 36 is zero itself.
  format.GetTabStop(false, qte::IntToFixed(-3), qte::IntToFixed(400), &stop);
  EXPECT_EQ(0, stop.position);
  format.GetTabStop(false, qte::IntToFixed(72), qte::IntToFixed(400), &stop);
  EXPECT_EQ(qte::IntToFixed(108), stop.position);  // next multiple of 36 strictly above
  XTabSpec own;
  own.kind = kTabCentre;
  own.position = qte::IntToFixed(100);
  format.tabs.AddTabStop(own);
  // The format's own stop at 100 lies after 72 and within the limit of 400, so it comes before the
  // default stop at 108.
  format.GetTabStop(false, qte::IntToFixed(72), qte::IntToFixed(400), &stop);
  EXPECT_EQ(kTabCentre, stop.kind);
  // The limit applies to the format's own stops only: 100 is past 90 and is passed over, yet the
  // default stop at 108 is still returned.
  format.GetTabStop(false, qte::IntToFixed(72), qte::IntToFixed(90), &stop);  // own stop past the limit
  EXPECT_EQ(kTabLeft, stop.kind);
  EXPECT_EQ(qte::IntToFixed(108), stop.position);
}

TEST(ParaStyle, SetAndIsEqualByMask) {
  XParaStyle a, b;
  b.sub.alignment = kAlignRight;
  b.sub.SetSpacingInfo(qte::IntToFixed(6), kSpacingBefore, kUnitPoints);
  b.sub.leftMargin = qte::IntToFixed(10);
  XTabSpec tab;
  tab.position = qte::IntToFixed(40);
  b.tabs.AddTabStop(tab);

  // The mask goes in as the fields to compare and comes back as those that agree. Alignment, space
  // before, left margin and tabs differ here, so they drop out.
  uint16_t mask = 0x80FF;
  EXPECT_FALSE(a.IsEqual(b, &mask));
  EXPECT_EQ(kParaLineSpacing | kParaSpaceAfter | kParaRightMargin | kParaIndent, mask);

  a.Set(b, kParaAlignment | kParaSpaceBefore);
  // The earlier comparison overwrote the mask, so it has to be filled again.
  mask = kParaAlignment | kParaSpaceBefore;
  EXPECT_TRUE(a.IsEqual(b, &mask));
  // The unit travels with the space before, since the number means nothing without it.
  EXPECT_EQ(1, a.sub.Unit(kSpacingBefore));
  EXPECT_EQ(0, a.tabs.count);
  a.Set(b, kParaTabs | (128 << 8));
  EXPECT_EQ(1, a.tabs.count);
  EXPECT_FALSE(a == b);  // left margin still differs
  a.Set(b, kParaLeftMargin);
  EXPECT_TRUE(a == b);
}

TEST(SubParaStyle, SpacingCodesAndDefaults) {
  XSubParaStyle s;
  EXPECT_EQ(0, s.GetSpacing());
  s.SetSpacingInfo(2 * qte::kFixedOne, kSpacingLine, kUnitLines);
  // Two lines have code 1 and the untouched default has code 0. Spacings without a code of their
  // own give -1, as the cases below show.
  EXPECT_EQ(1, s.GetSpacing());
  XParaStyle p;
  p.sub = s;
  EXPECT_TRUE(p.IsDefault(kAlignLeft, 1));
  EXPECT_FALSE(p.IsDefault(kAlignLeft, 0));
  // Even the smallest fixed-point step, 1/65536, is enough to make a format differ from the
  // default.
  p.sub.spaceAfter = 1;
  EXPECT_FALSE(p.IsDefault(kAlignLeft, 1));
  s.SetSpacingInfo(0x18000, kSpacingLine, kUnitLines);
  EXPECT_EQ(-1, s.GetSpacing());
  // A negative amount is stored as positive. The code is still -1, because two points are not two
  // lines.
  s.SetSpacingInfo(-2 * qte::kFixedOne, kSpacingLine, kUnitPoints);
  EXPECT_EQ(-1, s.GetSpacing());
  EXPECT_EQ(2 * qte::kFixedOne, s.lineSpacing);
}

TEST(SubParaStyle, SpacingInPixels) {
  XSubParaStyle s;
  EXPECT_EQ(13, s.AdjustSpaceLeading(13));
  s.SetSpacingInfo(0x18000, kSpacingLine, kUnitLines);  // one and a half lines
  EXPECT_EQ(20, s.AdjustSpaceLeading(13));             // 19.5 rounds up
  // The centimetre value isn't added to the height of 13: the result is 28 and not 41.
  s.SetSpacingInfo(qte::IntToFixed(1), kSpacingLine, kUnitCentimetres);
  EXPECT_EQ(28, s.AdjustSpaceLeading(13));  // 72 / 2.54 = 28.35
  s.SetSpacingInfo(qte::kFixedOne / 2, kSpacingBefore, kUnitLines);
  EXPECT_EQ(8 + 3, s.AdjustSpaceBefore(3));  // half of the 16-pixel line unit
  s.SetSpacingInfo(qte::IntToFixed(1), kSpacingAfter, kUnitInches);
  // One inch is 72 pixels here, and the 10 passed in is added to it.
  EXPECT_EQ(72 + 10, s.AdjustSpaceAfter(10));
  int16_t unit = -1;
  // With true the amount is converted to points, 72 for one inch, while with false it comes back
  // as stored. The unit reported is the stored one even when the amount was converted.
  EXPECT_EQ(qte::IntToFixed(72), s.GetSpacingInfo(kSpacingAfter, true, &unit));
  EXPECT_EQ(kUnitInches, unit);
  EXPECT_EQ(qte::IntToFixed(1), s.GetSpacingInfo(kSpacingAfter, false, &unit));
}

TEST(SubParaStyle, WidthsAndOverlap) {
  XSubParaStyle s;
  s.leftMargin = qte::IntToFixed(10);
  s.rightMargin = qte::IntToFixed(20);
  s.firstIndent = qte::IntToFixed(15);
  XFixed width, first;
  // From 100 to 300 there are 200 pixels. Less margins of 10 and 20 and one more pixel that leaves
  // 169, and the indent of 15 leaves 154 for the first line.
  s.GetParaWidths(100, 300, &width, &first);
  EXPECT_EQ(qte::IntToFixed(169), width);
  EXPECT_EQ(qte::IntToFixed(154), first);
  s.ClearOverlap(100, 300);
  EXPECT_EQ(qte::IntToFixed(10), s.leftMargin);
  // Margins of 150 and 60 need 210 of the 200 pixels, so nothing is left for text. Both margins
  // and the indent are then cleared together, whereas the margins that fitted were kept.
  s.leftMargin = qte::IntToFixed(150);
  s.rightMargin = qte::IntToFixed(60);
  s.ClearOverlap(100, 300);
  EXPECT_EQ(0, s.leftMargin);
  EXPECT_EQ(0, s.rightMargin);
  EXPECT_EQ(0, s.firstIndent);
}

// The scaling function handed to Zoom. It ignores the context pointer, for which the test passes
// null.
XFixed Double(void*, XFixed value) { return value * 2; }

TEST(SubParaStyle, ZoomScalesSpacingOnlyWithAUnit) {
  XParaStyle p;
  // These are raw fixed-point values, kept tiny so that each result can be checked by eye.
  p.sub.leftMargin = 5;
  p.sub.lineSpacing = 7;
  p.sub.SetSpacingInfo(9, kSpacingBefore, kUnitPoints);
  XTabSpec tab;
  tab.position = 11;
  p.tabs.AddTabStop(tab);
  p.Zoom(Double, nullptr);
  EXPECT_EQ(10, p.sub.leftMargin);
  // Line spacing has no unit here and so keeps its 7, while the space before was given in points
  // and doubles from 9 to 18.
  EXPECT_EQ(7, p.sub.lineSpacing);
  EXPECT_EQ(18, p.sub.spaceBefore);
  EXPECT_EQ(22, p.tabs.stops[0].position);
  // Unlike Zoom, this scales the line spacing without a unit as well: half of 7 is 3.5, cut to 3.
  p.ScaleRatio(qte::kFixedOne / 2);
  EXPECT_EQ(5, p.sub.leftMargin);
  EXPECT_EQ(3, p.sub.lineSpacing);
  EXPECT_EQ(11, p.tabs.stops[0].position);
}

}  // namespace
