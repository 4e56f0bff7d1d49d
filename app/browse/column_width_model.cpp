// The column width dialog's model (column_width_model.h).
#include "column_width_model.h"

namespace tabulo::browse {
namespace {

constexpr int32_t kLargestWidth = 32767;

}  // namespace

// A unit past points falls back to points, so unit_ is valid for each later conversion.
ColumnWidthModel::ColumnWidthModel(uint8_t unit, int16_t widthPoints, int16_t columnCount)
    : unit_(unit <= layout::kUnitPoints ? unit : uint8_t(layout::kUnitPoints)), count_(columnCount) {
  widthText_ = layout::FixedText(layout::PointsToUnit(layout::FixedOf(widthPoints), unit_));
}

XFixed ColumnWidthModel::Maximum() const { return layout::PointsToUnit(layout::FixedOf(kLargestWidth), unit_); }

bool ColumnWidthModel::ShownPoints(int32_t* points) const {
  XFixed shown = 0;
  // The text is judged in the unit shown, before rounding, and the caller's value stays untouched
  // when it is refused.
  if (!layout::ParseFixed(widthText_, &shown) || shown < 0 || shown > Maximum()) return false;
  // Converting and rounding may still land outside the range. Such a result becomes 32767, which
  // keeps the cast to 16 bits in Save within range.
  const int32_t whole = layout::FixedToWhole(layout::UnitToPoints(shown, unit_));
  *points = whole < 0 || whole > kLargestWidth ? kLargestWidth : whole;
  return true;
}

bool ColumnWidthModel::ChangeUnit(uint8_t unit) {
  if (unit > layout::kUnitPoints) return false;
  // Choosing the same unit again returns before the text is parsed, so it is neither rounded nor
  // refused.
  if (unit == unit_) return true;
  int32_t points = 0;
  // The text has to be read while unit_ is still the old unit; after the switch the same digits
  // would mean another width.
  if (!ShownPoints(&points)) return false;
  unit_ = unit;
  widthText_ = layout::FixedText(layout::PointsToUnit(layout::FixedOf(points), unit_));
  return true;
}

bool ColumnWidthModel::Save(int16_t* widthPoints, uint8_t* windowUnit) const {
  int32_t points = 0;
  if (!ShownPoints(&points)) return false;
  *widthPoints = int16_t(points);
  *windowUnit = unit_;
  return true;
}

}  // namespace tabulo::browse
