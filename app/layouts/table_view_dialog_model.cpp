// The table view dialog's model (table_view_dialog_model.h).
#include "table_view_dialog_model.h"

namespace tabulo::layout {
namespace {

// In points. Maximum converts it to the current unit, while ChooseUnitItem and Save fall back to
// it when a conversion gives a negative point count.
constexpr int32_t kLargestHeight = 32767;

// Boxes 100 to 107 map to consecutive bits: 104 gives 1 << 4 = 0x0010. A result of 0 marks a
// control that is no check box, which Checked reads as off and SetChecked ignores.
uint16_t BitOf(int control) {
  if (control >= kTableRowLinesBox && control <= kTableSortBox) return uint16_t(1u << (control - kTableRowLinesBox));
  if (control == kFixedRowHeightBox) return kTableFixedRowHeight;
  return 0;
}

uint8_t UnitOfItem(int item) {
  if (item == 1) return kUnitInches;
  if (item == 2) return kUnitCentimetres;
  return kUnitPoints;
}

bool ReadHeight(const std::string& text, XFixed maximum, XFixed* value) {
  return ParseFixed(text, value) && *value >= 0 && *value <= maximum;
}

}  // namespace

// A stored pattern of 0 becomes index -1, and Save's + 1 turns it back into 0. unit_ must be set
// before the body runs, since the text is made in that unit.
TableViewDialogModel::TableViewDialogModel(const TableSettings& settings, uint8_t rowHeightUnit)
    : options_(settings.flags),
      grid_(settings.grid),
      patternIndex_(settings.grid.pattern - 1),
      colour_(ColourOf(settings.grid.colour)),
      unit_(rowHeightUnit <= kUnitPoints ? rowHeightUnit : uint8_t(kUnitInches)) {
  rowHeightText_ = FixedText(PointsToUnit(FixedOf(settings.rowHeight), unit_));
}

bool TableViewDialogModel::Checked(int control) const {
  const uint16_t bit = BitOf(control);
  return bit != 0 && (options_ & bit) != 0;
}

bool TableViewDialogModel::SetChecked(int control, bool checked) {
  const uint16_t bit = BitOf(control);
  if (bit == 0) return false;
  options_ = checked ? uint16_t(options_ | bit) : uint16_t(options_ & ~bit);
  return control == kFixedRowHeightBox && checked;
}

// Worked out from the option bits on each call. Clearing box 104 disables 105 to 107 but leaves
// their bits set, so Save still stores them.
bool TableViewDialogModel::Enabled(int control) const {
  switch (control) {
    case kGridColourButton:
    case kGridPatternButton: return Checked(kTableRowLinesBox) || Checked(kTableColumnLinesBox);
    case kTableResizeBox:
    case kTableMoveBox:
    case kTableSortBox: return Checked(kTableHeaderBox);
    case kRowHeightEdit:
    case kRowHeightUnitPopup: return Checked(kFixedRowHeightBox);
    default: return true;
  }
}

void TableViewDialogModel::SetGrid(int patternIndex, uint32_t bbggrr) {
  patternIndex_ = patternIndex;
  colour_ = bbggrr;
}

int TableViewDialogModel::UnitItem() const { return unit_ > kUnitPoints ? 1 : unit_ + 1; }

XFixed TableViewDialogModel::Maximum() const { return PointsToUnit(FixedOf(kLargestHeight), unit_); }

bool TableViewDialogModel::ChooseUnitItem(int item) {
  const uint8_t unit = UnitOfItem(item);
  // Returns before parsing, so choosing the current unit again succeeds even when the text is no
  // number.
  if (unit == unit_) return true;
  XFixed shown = 0;
  if (!ParseFixed(rowHeightText_, &shown)) return false;
  const int32_t points = FixedToWhole(UnitToPoints(shown, unit_));
  unit_ = unit;
  rowHeightText_ = FixedText(PointsToUnit(FixedOf(points < 0 ? kLargestHeight : points), unit_));
  return true;
}

bool TableViewDialogModel::Save(TableSettings* settings, uint8_t* rowHeightUnit) const {
  XFixed shown = 0;
  // Checked before the first write, so a refused text leaves both outputs untouched.
  if (!ReadHeight(rowHeightText_, Maximum(), &shown)) return false;
  const int32_t points = FixedToWhole(UnitToPoints(shown, unit_));
  settings->flags = options_;
  // The whole pen is copied first to keep its other fields; pattern and colour then replace
  // theirs.
  settings->grid = grid_;
  settings->grid.pattern = uint8_t(patternIndex_ + 1);
  SetColour(settings->grid.colour, colour_);
  settings->rowHeight = uint16_t(points < 0 ? kLargestHeight : points > kLargestHeight ? kLargestHeight : points);
  *rowHeightUnit = unit_;
  return true;
}

}  // namespace tabulo::layout
