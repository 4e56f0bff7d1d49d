// Table view's column width dialog (template 5517): one width for the
// selected columns, shown in a unit the user may switch, held in points.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::browse {

// *unit: the window's measurement unit, which the unit chosen becomes on OK;
// *widthPoints: the first selected column's width in, the new one out.
// True for OK.
bool RunColumnWidthDialog(uint8_t* unit, int16_t* widthPoints, int16_t columnCount);
// A measurement unit's name as the unit pop-ups list it (0 inches, 1
// centimetres, 2 points).
std::string MeasureUnitName(uint8_t unit);

}  // namespace tabulo::browse
