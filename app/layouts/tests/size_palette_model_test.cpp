// The size palette's numbers: 72 points read 1.000 in, 2.540 cm and 72 pt
// (with the system's separator); every length from 0 to 1000 points reads
// in inches as the C library's "%.3f" of the exact quotient and in
// centimetres within half a thousandth of it; typed values come back
// in whole points (3 in = 216, a second separator beeps, a letter beeps);
// Tab's walk over the cells and with a part selected; the cells a click
// reaches; and the edits: typing width 3 in on a selection 2 in wide
// leaves it 216 points wide from the same left, typing a top moves it
// without changing its size, a locked object stays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "object_array_fixture.h"
#include "size_palette_model.h"

namespace tabulo::layout {
namespace {

using testing::Object;
using testing::Of;

UnitScale In(uint8_t unit) {
  UnitScale scale;
  scale.unit = unit;
  return scale;
}

TEST(SizePaletteModel, CellTextsInEachUnit) {
  struct Case {
    int16_t points;
    int cell;
    uint8_t unit;
    char separator;
    const char* text;
  };
  const Case cases[] = {
      {72, kCellWidth, kUnitInches, '.', "1.000"},   {72, kCellWidth, kUnitCentimetres, '.', "2.540"},
      {72, kCellWidth, kUnitPoints, '.', "72"},      {72, kCellHeight, kUnitCentimetres, ',', "2,540"},
      {216, kCellRight, kUnitInches, '.', "3.000"},  {0, kCellLeft, kUnitInches, '.', "0.000"},
      {-18, kCellTop, kUnitInches, ',', "-0,250"},   {-18, kCellTop, kUnitPoints, ',', "-18"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SizeCellText(c.points, c.cell, In(c.unit), c.separator), c.text) << c.points << " " << int(c.unit);
}

TEST(SizePaletteModel, TextsMatchTheLibrarysRounding) {
  // Inches as the C library prints the exact quotient with three decimals;
  // centimetres, worked through the 16.16 divisor 72 / 2.54, within half a
  // thousandth and the divisor's rounding of the exact value.
  for (int points = 0; points <= 1000; ++points) {
    char inches[32];
    std::snprintf(inches, sizeof inches, "%.3f", points / 72.0);
    ASSERT_EQ(SizeCellText(int16_t(points), kCellLeft, In(kUnitInches), '.'), inches) << points;
    const std::string centimetres = SizeCellText(int16_t(points), kCellLeft, In(kUnitCentimetres), '.');
    ASSERT_NEAR(std::strtod(centimetres.c_str(), nullptr), points * 2.54 / 72.0, 0.0006) << points;
  }
}

TEST(SizePaletteModel, TypedTextsInWholePoints) {
  struct Case {
    const char* text;
    uint8_t unit;
    char separator;
    bool taken;
    int16_t points;
  };
  const Case cases[] = {
      {"3", kUnitInches, '.', true, 216},        {"2.54", kUnitCentimetres, '.', true, 72},
      {"2,54", kUnitCentimetres, ',', true, 72}, {"1", kUnitCentimetres, '.', true, 28},
      {"72", kUnitPoints, '.', true, 72},        {"0.5", kUnitInches, '.', true, 36},
      {"", kUnitInches, '.', false, 0},          {"500", kUnitInches, '.', false, 0},
      {"2,54", kUnitCentimetres, '.', false, 0},
  };
  for (const Case& c : cases) {
    int16_t points = -1;
    EXPECT_EQ(SizeCellPoints(c.text, kCellWidth, In(c.unit), c.separator, &points), c.taken) << c.text;
    if (c.taken) {
      EXPECT_EQ(points, c.points) << c.text;
    }
  }
}

TEST(SizePaletteModel, KeysAndTheWalkOverCells) {
  EXPECT_EQ(SizePaletteKeyAction('7', false, "", '.'), SizeKeyAction::kEdit);
  EXPECT_EQ(SizePaletteKeyAction('.', false, "1", '.'), SizeKeyAction::kEdit);
  EXPECT_EQ(SizePaletteKeyAction('.', false, "1.5", '.'), SizeKeyAction::kBeep);
  EXPECT_EQ(SizePaletteKeyAction('.', false, "1", ','), SizeKeyAction::kBeep);
  EXPECT_EQ(SizePaletteKeyAction('a', false, "", '.'), SizeKeyAction::kBeep);
  EXPECT_EQ(SizePaletteKeyAction(8, false, "1", '.'), SizeKeyAction::kEdit);
  EXPECT_EQ(SizePaletteKeyAction(29, false, "1", '.'), SizeKeyAction::kEdit);
  EXPECT_EQ(SizePaletteKeyAction(3, false, "1", '.'), SizeKeyAction::kCommitEnd);
  EXPECT_EQ(SizePaletteKeyAction(9, false, "1", '.'), SizeKeyAction::kCommitNext);
  EXPECT_EQ(SizePaletteKeyAction(13, true, "1", '.'), SizeKeyAction::kCommitPrevious);
  EXPECT_EQ(NextSizeCell(kCellHeight, false, false), kCellLeft);
  EXPECT_EQ(NextSizeCell(kCellLeft, true, false), kCellHeight);
  EXPECT_EQ(NextSizeCell(kCellTop, false, false), kCellRight);
  EXPECT_EQ(NextSizeCell(kCellBottom, false, true), kCellHeight);
  EXPECT_EQ(NextSizeCell(kCellHeight, true, true), kCellBottom);
  EXPECT_FALSE(SizeCellEditable(kCellLeft, true));
  EXPECT_TRUE(SizeCellEditable(kCellHeight, true));
  EXPECT_EQ(NextMeasureUnit(kUnitInches), kUnitCentimetres);
  EXPECT_EQ(NextMeasureUnit(kUnitCentimetres), kUnitPoints);
  EXPECT_EQ(NextMeasureUnit(kUnitPoints), kUnitInches);
}

TEST(SizePaletteModel, CellsAndClicks) {
  // Cell 0 spans rows 5 to 19, cell 4 rows 75 to 89 (y = 16 i + 12).
  EXPECT_EQ(SizeCellRect(0).top, 5);
  EXPECT_EQ(SizeCellRect(3).bottom, 68);
  EXPECT_EQ(SizeCellRect(4).top, 75);
  bool onUnit = true;
  EXPECT_EQ(SizeCellAt(30, 10, &onUnit), 0);
  EXPECT_FALSE(onUnit);
  EXPECT_EQ(SizeCellAt(90, 80, &onUnit), 4);
  EXPECT_TRUE(onUnit);
  EXPECT_EQ(SizeCellAt(110, 80, &onUnit), -1);
  EXPECT_EQ(SizeCellAt(30, 70, &onUnit), -1);  // between the cells
  EXPECT_TRUE(SizeValuesOf({0, 0, 0, 0}).Empty());
  const SizePaletteValues flipped = SizeValuesOf({40, 90, 10, 30});
  EXPECT_EQ(flipped.points[kCellWidth], 60);
  EXPECT_EQ(flipped.points[kCellHeight], 30);
}

TEST(SizePaletteModel, EditsMoveAndResizeTheSelection) {
  struct Case {
    const char* what;
    int cell;
    const char* typed;
    uint8_t unit;
    LayoutRect expected;  // the first (selected) object's bounds afterwards
  };
  // A 2 in by 1 in object at (left 36, top 18), with a locked one beside it.
  const Case cases[] = {
      {"width 3 in from the left", kCellWidth, "3", kUnitInches, {18, 36, 90, 252}},
      {"height 36 pt from the top", kCellHeight, "36", kUnitPoints, {18, 36, 54, 180}},
      {"top moves, size kept", kCellTop, "1", kUnitInches, {72, 36, 144, 180}},
      {"right edge to 5 in", kCellRight, "5", kUnitInches, {18, 216, 90, 360}},
      {"same value changes nothing", kCellLeft, "0.5", kUnitInches, {18, 36, 90, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LayoutObjectRecord> records = {Object(kRectangle, {18, 36, 90, 180}),
                                               Object(kOval, {18, 36, 30, 48})};
    records[0].stateFlags = records[1].stateFlags = kStateSelected;
    records[1].objectFlags = kObjectLocked;
    const ObjectArray objects = Of(records);
    LayoutRect bounds;
    ASSERT_TRUE(GetSelectionBounds(objects, &bounds));
    const SizePaletteValues shown = SizeValuesOf(bounds);
    int16_t typed = 0;
    ASSERT_TRUE(SizeCellPoints(c.typed, c.cell, In(c.unit), '.', &typed));
    ApplySizeEdit(objects, SizeCellEditOf(c.cell, typed, shown, bounds, false));
    const LayoutRect& r = records[0].bounds;
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}),
              (std::vector<int>{c.expected.top, c.expected.left, c.expected.bottom, c.expected.right}));
    EXPECT_EQ(records[1].bounds.right, 48);  // locked: it stays
  }
  // With a part selected the height's difference goes to the part.
  const SizeEdit part = SizeCellEditOf(kCellHeight, 100, SizeValuesOf({0, 0, 80, 500}), {0, 0, 80, 500}, true);
  EXPECT_EQ(part.kind, SizeEdit::kResizePart);
  EXPECT_EQ(part.partDelta, 20);
  EXPECT_EQ(SizeCellEditOf(kCellLeft, 100, SizeValuesOf({0, 0, 80, 500}), {0, 0, 80, 500}, true).kind,
            SizeEdit::kNone);
}

}  // namespace
}  // namespace tabulo::layout
