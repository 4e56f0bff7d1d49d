// What the table view dialog (template 5026) shows and stores of a layout's
// table settings: check boxes 100 to 107 for the option bits 0x0001 to
// 0x0080 and 111 for the fixed row height (0x0100), the grid's colour and
// pattern (the picker's pattern index is the stored pattern less one), and
// the row height in a unit of its own (popup 113, menu 42: item 1 inches,
// 2 centimetres, 3 points), which the window keeps apart from the
// document's unit. Other option bits pass through unchanged.
#pragma once
#include <cstdint>
#include <string>

#include "measure_units.h"
#include "table_variant.h"

namespace tabulo::layout {

enum TableViewControl : int {
  kTableRowLinesBox = 100, kTableColumnLinesBox = 101, kTableHeaderBox = 104, kTableResizeBox = 105,
  kTableMoveBox = 106, kTableSortBox = 107, kGridColourButton = 108, kGridPatternButton = 109,
  kGridSample = 110, kFixedRowHeightBox = 111, kRowHeightEdit = 112, kRowHeightUnitPopup = 113,
};

class TableViewDialogModel {
 public:
  TableViewDialogModel(const TableSettings& settings, uint8_t rowHeightUnit);

  // Check boxes 100 to 107 and 111.
  bool Checked(int control) const;
  // A click on a check box; the enabling follows. True when the focus goes
  // to the row height (111 checked).
  bool SetChecked(int control, bool checked);
  bool Enabled(int control) const;

  int patternIndex() const { return patternIndex_; }
  uint32_t colour() const { return colour_; }
  void SetGrid(int patternIndex, uint32_t bbggrr);

  uint8_t unit() const { return unit_; }
  // The popup's item for the unit shown.
  int UnitItem() const;
  // Another item of the popup (0 counts as points): the shown height goes
  // to whole points and into the new unit. False when the text shown is
  // no number (nothing changes then).
  bool ChooseUnitItem(int item);
  // The row height edit: its text, its largest value (32,767 points in the unit).
  const std::string& rowHeightText() const { return rowHeightText_; }
  void SetRowHeightText(const std::string& text) { rowHeightText_ = text; }
  XFixed Maximum() const;

  // OK: the settings and the unit to keep; false when the row height's
  // text is refused (no number, or outside 0 to the maximum).
  bool Save(TableSettings* settings, uint8_t* rowHeightUnit) const;

 private:
  uint16_t options_;
  GraphicFormat grid_;
  int patternIndex_;
  uint32_t colour_;
  uint8_t unit_;
  std::string rowHeightText_;
};

}  // namespace tabulo::layout
