// The table view dialog's and the measurement units' arithmetic: 72 points
// as 1.000 in and 2.540 cm, 500 inches too long, the options' check boxes
// and their enabling, the unit switch through whole points and what OK
// stores (other option bits passing through).
#include <gtest/gtest.h>

#include "measure_units.h"
#include "table_view_dialog_model.h"

namespace tabulo::layout {
namespace {

TEST(MeasureUnitsTest, PointsConvertInFixedPoint) {
  struct Case {
    int32_t points;
    uint8_t unit;
    const char* text;
  };
  // Points become inches by dividing by 72, and centimetres by then multiplying by 2.54: 120
  // points are 1.6667 in, so 4.233 cm.
  for (const Case& c : {Case{72, kUnitInches, "1.000"}, Case{72, kUnitCentimetres, "2.540"}, Case{72, kUnitPoints, "72.000"},
                        Case{0, kUnitInches, "0.000"}, Case{36, kUnitInches, "0.500"}, Case{120, kUnitCentimetres, "4.233"}})
    EXPECT_EQ(FixedText(PointsToUnit(FixedOf(c.points), c.unit)), c.text) << c.points << " " << int(c.unit);
  // 72 / 2.54 is 28.346 points, and the whole part is 28.
  EXPECT_EQ(FixedToWhole(UnitToPoints(FixedOf(1), kUnitCentimetres)), 28);
  // 500 in would be 36,000 points, past the 32,767 a 16.16 value can hold, so the result is -1 in
  // fixed point instead of a wrapped number.
  EXPECT_EQ(UnitToPoints(FixedOf(500), kUnitInches), FixedOf(-1));
  XFixed typed = 0;
  // 2.54 has no exact binary fraction, yet the displayed text must lead back to the same 72
  // points.
  ASSERT_TRUE(ParseFixed("2.540", &typed));
  EXPECT_EQ(FixedToWhole(UnitToPoints(typed, kUnitCentimetres)), 72);
  EXPECT_FALSE(ParseFixed("2,5", &typed));
  EXPECT_FALSE(ParseFixed("", &typed));
}

TEST(TableViewDialogModelTest, OptionsEnableTheirDependents) {
  TableSettings settings;  // 0x0273
  TableViewDialogModel model(settings, kUnitInches);
  EXPECT_TRUE(model.Checked(kTableRowLinesBox));
  EXPECT_TRUE(model.Checked(kTableColumnLinesBox));
  EXPECT_TRUE(model.Checked(kTableHeaderBox));
  EXPECT_FALSE(model.Checked(kTableSortBox));
  EXPECT_FALSE(model.Checked(kFixedRowHeightBox));
  EXPECT_FALSE(model.Enabled(kRowHeightEdit));
  // The index counts from 0 and the stored pattern from 1: pattern 2 shows as 1 here, and
  // SetGrid(2, ...) in the next test saves 3.
  EXPECT_EQ(model.patternIndex(), 1);
  EXPECT_EQ(model.colour(), 0x808080u);
  model.SetChecked(kTableRowLinesBox, false);
  // The column lines are still on, and one kind of line is enough to keep the grid's controls
  // enabled.
  EXPECT_TRUE(model.Enabled(kGridColourButton));
  model.SetChecked(kTableColumnLinesBox, false);
  EXPECT_FALSE(model.Enabled(kGridPatternButton));
  model.SetChecked(kTableHeaderBox, false);
  EXPECT_FALSE(model.Enabled(kTableResizeBox));
  EXPECT_FALSE(model.Enabled(kTableSortBox));
  EXPECT_TRUE(model.SetChecked(kFixedRowHeightBox, true)) << "the focus goes to the row height";
  EXPECT_TRUE(model.Enabled(kRowHeightUnitPopup));
}

TEST(TableViewDialogModelTest, RowHeightKeepsItsOwnUnitInWholePoints) {
  TableSettings settings;
  settings.rowHeight = 72;
  TableViewDialogModel model(settings, kUnitInches);
  EXPECT_EQ(model.rowHeightText(), "1.000");
  EXPECT_EQ(model.UnitItem(), 1);
  ASSERT_TRUE(model.ChooseUnitItem(2));
  EXPECT_EQ(model.rowHeightText(), "2.540");
  model.SetRowHeightText("1");  // 1 cm: 28.35 points, 28 once whole
  ASSERT_TRUE(model.ChooseUnitItem(0));
  EXPECT_EQ(model.unit(), kUnitPoints);
  EXPECT_EQ(model.rowHeightText(), "28.000");
  EXPECT_EQ(model.UnitItem(), 3);
  // This box sets bit 0x0100, which turns the default 0x0273 into the 0x0373 saved below.
  model.SetChecked(kFixedRowHeightBox, true);
  model.SetGrid(2, 0x0000FF);
  TableSettings saved;
  uint8_t unit = 9;
  ASSERT_TRUE(model.Save(&saved, &unit));
  EXPECT_EQ(saved.flags, 0x0373);  // bit 0x0200 passes through
  EXPECT_EQ(saved.rowHeight, 28);
  EXPECT_EQ(saved.grid.pattern, 3);
  EXPECT_EQ(ColourOf(saved.grid.colour), 0x0000FFu);
  EXPECT_EQ(unit, kUnitPoints);
  model.SetRowHeightText("40000");
  EXPECT_FALSE(model.Save(&saved, &unit)) << "past 32,767 points";
}

TEST(TableViewDialogModelTest, SettingsRecordRoundTripsBigEndian) {
  TableSettings settings;
  settings.flags = 0x0173;
  // The two bytes differ, so a swapped byte order would show at offsets 8 and 9.
  settings.rowHeight = 0x0102;
  uint8_t bytes[kTableSettingsSize];
  EncodeTableSettings(settings, bytes);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1], 0x73);
  EXPECT_EQ(bytes[2], 2);
  EXPECT_EQ(bytes[4], 128);
  EXPECT_EQ(bytes[8], 0x01);
  EXPECT_EQ(bytes[9], 0x02);
  const TableSettings back = DecodeTableSettings(bytes, kTableSettingsSize);
  EXPECT_EQ(back.flags, 0x0173);
  EXPECT_EQ(back.rowHeight, 0x0102);
  // Nine bytes end in the middle of the row height. The flags in the first two bytes are complete,
  // but the whole record is dropped, so 0x0173 does not come back.
  EXPECT_EQ(DecodeTableSettings(bytes, 9).flags, kDefaultTableFlags) << "a short record gives the defaults";
}

}  // namespace
}  // namespace tabulo::layout
