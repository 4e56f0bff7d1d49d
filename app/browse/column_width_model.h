// What the column width dialog (template 5517) shows and takes: one width
// for every selected column, shown in a measurement unit the user may
// switch (popup 102: inches, centimetres, points), held in points. Control
// 100 shows how many columns are selected, edit 101 the width with three
// decimals between 0 and 32767 points in the unit. Each switch of unit and
// the OK make the value a whole number of points.
#pragma once
#include <cstdint>
#include <string>

#include "measure_units.h"

namespace tabulo::browse {

class ColumnWidthModel {
 public:
  // unit: the window's measurement unit; width the first selected column's.
  ColumnWidthModel(uint8_t unit, int16_t widthPoints, int16_t columnCount);

  uint8_t unit() const { return unit_; }
  std::string CountText() const { return std::to_string(count_); }
  const std::string& widthText() const { return widthText_; }
  void SetWidthText(const std::string& text) { widthText_ = text; }
  // The edit's largest value: 32767 points in the unit shown.
  XFixed Maximum() const;
  // The popup chose a unit: the shown value goes to whole points, then into
  // the new unit. False (nothing changed) when the text shown is refused.
  bool ChangeUnit(uint8_t unit);
  // OK: the width in whole points and the unit the window keeps from now;
  // false when the edit refuses its text (no number, or out of range).
  bool Save(int16_t* widthPoints, uint8_t* windowUnit) const;

 private:
  bool ShownPoints(int32_t* points) const;

  uint8_t unit_;
  int16_t count_;
  std::string widthText_;
};

}  // namespace tabulo::browse
