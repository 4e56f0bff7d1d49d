// Layout lengths in the user's measurement unit: points (72 per inch) as
// stored, shown and typed in inches, centimetres or points, converted in
// 16.16 fixed point with the window's units per inch (72 unless the window
// says otherwise), and the value's text with three decimals.
#pragma once
#include <cstdint>
#include <string>

#include "core/xcore.h"  // XFixed

namespace tabulo::layout {

enum MeasureUnit : uint8_t { kUnitInches = 0, kUnitCentimetres = 1, kUnitPoints = 2 };

constexpr XFixed FixedOf(int32_t whole) { return static_cast<XFixed>(static_cast<uint32_t>(whole) << 16); }

// Points in the unit: inches = value / d, centimetres = value / (d / 2.54).
XFixed PointsToUnit(XFixed points, uint8_t unit, int16_t unitsPerInch = 72);
// The unit's value in points; -1 (as 16.16) when it comes to 32768 points or more.
XFixed UnitToPoints(XFixed value, uint8_t unit, int16_t unitsPerInch = 72);
// A 16.16 value as a whole number, rounded to the nearest.
int32_t FixedToWhole(XFixed value);
// A 16.16 value as text with three decimals ("1.000").
std::string FixedText(XFixed value);
// Typed text as 16.16 (digits, one point, up to four decimals kept); false
// when it is no number.
bool ParseFixed(const std::string& text, XFixed* value);

}  // namespace tabulo::layout
