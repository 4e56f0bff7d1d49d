// The tab stops dialog's rules: rows in the document unit, the kind buttons,
// the enabling table, New, Set and Clear in position order with alert 3603
// for a taken position, and the custom-paragraph flag on OK.
#include "tab_stop_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "paragraph_rules.h"
#include "text_format.h"

namespace tabulo::fieldtext {
namespace {

// One point in 16.16 fixed point, the form in which stops and margins are stored.
constexpr XFixed kOne = 1 << 16;

// Lists the first count stops in stored order, so comparing with it checks the order as well as
// the positions.
std::vector<double> Positions(const XTabStops& tabs) {
  std::vector<double> points;
  for (int n = 0; n < tabs.count; ++n) points.push_back(FromFixed(tabs.stops[n].position));
  return points;
}

// Takes inches, while Positions gives points: Stop(0.5) shows up there as 36.
XTabSpec Stop(double inches, int16_t kind = kTabLeft) { return TabStopOf(kind, inches, kDocInches, "", ""); }

// Positions are held in points and converted for display: 100 points are 1.3888... inches and show
// as 1.389. Trailing zeros stay, and the separator takes the place of the decimal point.
TEST(TabStopRulesTest, RowsShowThePositionInTheDocumentUnitWithThreeDecimals) {
  const struct {
    double points;
    int unit;
    char separator;
    const char* row;
  } cases[] = {
      {72, kDocInches, '.', "1.000"},      {36, kDocInches, ',', "0,500"},    {100, kDocInches, '.', "1.389"},
      {72, kDocCentimetres, '.', "2.540"}, {18.5, kDocPoints, '.', "18.500"}, {0.72, kDocInches, '.', "0.010"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.row, TabRowText(ToFixed(c.points), c.unit, c.separator)) << c.points;
}

TEST(TabStopRulesTest, KindButtonsMapLeftCentreRightAndCharacter) {
  const struct {
    int button;
    int16_t kind;
  } cases[] = {{101, kTabLeft}, {102, kTabCentre}, {103, kTabRight}, {104, kTabCharacter}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.kind, TabKindOfButton(c.button));
    EXPECT_EQ(c.button, ButtonOfTabKind(c.kind));
  }
  // Unknown values fall back to the left kind in both directions, so neither lookup has a failure
  // result.
  EXPECT_EQ(kTabLeft, TabKindOfButton(100));
  EXPECT_EQ(101, ButtonOfTabKind(7));
}

// Only the first character of each text is used, so ",x" aligns on the comma, and an empty text
// stores 0. The position has to be exactly 72 points, although 2.54 has no exact binary form.
TEST(TabStopRulesTest, StopsReadTheirCharactersAndPositionFromTheControls) {
  XTabSpec spec = TabStopOf(kTabCharacter, 2.54, kDocCentimetres, ",x", ".");
  EXPECT_EQ(kTabCharacter, spec.kind);
  EXPECT_EQ(',', spec.alignChar);
  EXPECT_EQ('.', spec.fill);
  EXPECT_EQ(0, spec.reserved);
  EXPECT_EQ(72 * kOne, spec.position);
  spec = TabStopOf(kTabRight, 0.5, kDocInches, "", "");
  EXPECT_EQ(0, spec.alignChar);
  EXPECT_EQ(0, spec.fill);
  EXPECT_EQ(36 * kOne, spec.position);
}

// Clear needs only a valid row, and rows count from 0, so row 3 of 3 is none. Add needs a position
// of at least 0.01 and fewer than 20 stops. Set needs both the position and a valid row but
// ignores the count, so a full list can still be edited. Fill follows the position alone, and
// alignment comes on for the character kind.
TEST(TabStopRulesTest, ButtonsFollowThePositionTheSelectionTheCountAndTheKind) {
  const struct {
    double position;
    int16_t count;
    int selected;
    int16_t kind;
    bool clear, add, set, fill, alignment;
  } cases[] = {
      {0, 0, -1, kTabLeft, false, false, false, false, false},
      {0.009, 3, 1, kTabLeft, true, false, false, false, false},
      {0.01, 3, -1, kTabLeft, false, true, false, true, false},
      {0.01, 3, 2, kTabCentre, true, true, true, true, false},
      {1, 20, 19, kTabRight, true, false, true, true, false},
      {1, 19, -1, kTabCharacter, false, true, false, true, true},
      {1, 3, 3, kTabLeft, false, true, false, true, false},  // no such row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " count " + std::to_string(c.count) + " row " +
                 std::to_string(c.selected));
    TabButtons b = TabButtonsEnabled(c.position, c.count, c.selected, c.kind);
    EXPECT_EQ(c.clear, b.clear);
    EXPECT_EQ(c.add, b.add);
    EXPECT_EQ(c.set, b.set);
    EXPECT_EQ(c.fill, b.fill);
    EXPECT_EQ(c.alignment, b.alignment);
  }
}

TEST(TabStopRulesTest, NewKeepsPositionOrderAndRefusesATakenPosition) {
  XTabStops tabs;
  // Starts at -1 so that the 0 checked after the first call proves that success writes the alert
  // too.
  int16_t alert = -1;
  EXPECT_EQ(0, AddTabStop(&tabs, Stop(2), &alert));
  EXPECT_EQ(0, alert);
  EXPECT_EQ(0, AddTabStop(&tabs, Stop(0.5), &alert));
  // The result is the row where the stop landed: 1.25 inches, 90 points, goes between 36 and 144
  // and so gets row 1.
  EXPECT_EQ(1, AddTabStop(&tabs, Stop(1.25, kTabRight), &alert));
  EXPECT_EQ((std::vector<double>{36, 90, 144}), Positions(tabs));
  // The position alone decides; a different kind does not make room for a second stop there.
  EXPECT_EQ(-1, AddTabStop(&tabs, Stop(1.25, kTabCentre), &alert));
  EXPECT_EQ(kTabPositionTaken, alert);
  EXPECT_EQ(kTabRight, tabs.stops[1].kind);  // unchanged
  EXPECT_EQ(3, tabs.count);
}

// The result is the stop's row after sorting, which can differ from the row passed in, so a caller
// has to move its selection to it.
TEST(TabStopRulesTest, SetReplacesTheSelectedStopUnlessAnotherHoldsThePosition) {
  XTabStops tabs;
  int16_t alert = 0;
  for (double at : {0.5, 1.0, 1.5}) AddTabStop(&tabs, Stop(at), &alert);
  // Same position, new kind: in place.
  EXPECT_EQ(1, ReplaceTabStop(&tabs, 1, Stop(1.0, kTabCentre), &alert));
  EXPECT_EQ(0, alert);
  EXPECT_EQ(kTabCentre, tabs.stops[1].kind);
  // Moved past the last: re-sorted.
  EXPECT_EQ(2, ReplaceTabStop(&tabs, 0, Stop(2.0), &alert));
  EXPECT_EQ((std::vector<double>{72, 108, 144}), Positions(tabs));
  // Onto another stop's place: refused, nothing changes.
  EXPECT_EQ(-1, ReplaceTabStop(&tabs, 0, Stop(1.5), &alert));
  EXPECT_EQ(kTabPositionTaken, alert);
  EXPECT_EQ((std::vector<double>{72, 108, 144}), Positions(tabs));
  // The position is free, so it is the missing row that refuses the call.
  EXPECT_EQ(-1, ReplaceTabStop(&tabs, -1, Stop(3), &alert));  // no row selected
}

// The result is the row to select next, always the last one left, not the neighbour of the cleared
// row: two stops left give 1, one gives 0 and none gives -1. Clearing an already empty list gives
// -1 as well.
TEST(TabStopRulesTest, ClearingTheFirstOfThreeSelectsTheLastOfTheTwoLeft) {
  XTabStops tabs;
  int16_t alert = 0;
  for (double at : {0.5, 1.0, 1.5}) AddTabStop(&tabs, Stop(at), &alert);
  EXPECT_EQ(1, ClearTabStop(&tabs, 0));
  EXPECT_EQ((std::vector<double>{72, 108}), Positions(tabs));
  EXPECT_EQ(0, ClearTabStop(&tabs, 1));
  EXPECT_EQ(-1, ClearTabStop(&tabs, 0));  // none left: the empty state
  EXPECT_EQ(0, tabs.count);
  EXPECT_EQ(-1, ClearTabStop(&tabs, 0));
}

TEST(TabStopRulesTest, TwentyStopsAtMost) {
  XTabStops tabs;
  int16_t alert = 0;
  // Steps of a quarter inch keep the positions distinct and rising, so each stop is appended and
  // its row is n - 1.
  for (int n = 1; n <= kMaxTabStops; ++n) EXPECT_EQ(n - 1, AddTabStop(&tabs, Stop(n * 0.25), &alert));
  // 6 inches lies beyond the last stop at 5, so only the full list can be the reason for the
  // refusal.
  EXPECT_EQ(-1, AddTabStop(&tabs, Stop(6), &alert));
  EXPECT_EQ(kMaxTabStops, tabs.count);
  // The button rule and AddTabStop have to agree on the limit, or New would be offered and then do
  // nothing.
  EXPECT_FALSE(TabButtonsEnabled(6, tabs.count, -1, kTabLeft).add);
}

// The third argument is the typed position and the last is the selected row, with -1 for none. The
// custom flag is worked out again from the finished paragraph, so it can go as well as come.
TEST(TabStopRulesTest, OkAddsOrReplacesTheTypedStopAndKeepsTheCustomFlagInStep) {
  const uint16_t single = shell::kAlignLeft | shell::kSpacingSingle;
  {  // nothing typed, no stops, a default paragraph: the flag goes
    XParaStyle para;
    uint16_t flags = single | shell::kCustomParagraph;
    // A typed position of 0 counts as nothing typed, so the stop passed along is not added.
    SaveTabStops(&para, &flags, 0, Stop(0), -1);
    EXPECT_EQ(0, para.tabs.count);
    EXPECT_EQ(single, flags);
  }
  {  // a typed position is added
    XParaStyle para;
    uint16_t flags = single;
    SaveTabStops(&para, &flags, 1, Stop(1, kTabRight), -1);
    EXPECT_EQ((std::vector<double>{72}), Positions(para.tabs));
    EXPECT_EQ(kTabRight, para.tabs.stops[0].kind);
    EXPECT_EQ(single | shell::kCustomParagraph, flags);
  }
  {  // the selected stop's own position replaces it; another's changes nothing
    XParaStyle para;
    int16_t alert = 0;
    AddTabStop(&para.tabs, Stop(1), &alert);
    AddTabStop(&para.tabs, Stop(2), &alert);
    uint16_t flags = single;
    SaveTabStops(&para, &flags, 2, Stop(2, kTabCentre), 1);
    EXPECT_EQ(kTabCentre, para.tabs.stops[1].kind);
    // Row 0 is selected but the typed position belongs to row 1. The stop there keeps its centre
    // kind, and no second one is added.
    SaveTabStops(&para, &flags, 2, Stop(2, kTabRight), 0);
    EXPECT_EQ(kTabCentre, para.tabs.stops[1].kind);
    EXPECT_EQ(2, para.tabs.count);
  }
  {  // no stops but an indent: still a custom paragraph
    XParaStyle para;
    // The indent is written straight into the style, so the flag can only come from a look at the
    // whole paragraph and not just at its stops.
    para.sub.leftMargin = 36 * kOne;
    uint16_t flags = single;
    SaveTabStops(&para, &flags, 0, Stop(0), -1);
    EXPECT_EQ(single | shell::kCustomParagraph, flags);
  }
  {  // a right-aligned paragraph is the default for its own alignment
    XParaStyle para;
    // Alignment has flags of its own, so being right-aligned does not by itself make a paragraph
    // custom.
    para.sub.alignment = kAlignRight;
    uint16_t flags = shell::kAlignRight | shell::kSpacingSingle | shell::kCustomParagraph;
    SaveTabStops(&para, &flags, 0, Stop(0), -1);
    EXPECT_EQ(shell::kAlignRight | shell::kSpacingSingle, flags);
  }
}

}  // namespace
}  // namespace tabulo::fieldtext
