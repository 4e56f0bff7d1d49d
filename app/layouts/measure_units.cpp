// Measurement units in 16.16 fixed point (measure_units.h).
#include "measure_units.h"

#include <cctype>
#include <cstdio>

namespace tabulo::layout {
namespace {

// 2.54 in 16.16, as the conversion to centimetres divides by it.
constexpr XFixed kCentimetresPerInch = 166461;  // 2.54 * 65536, rounded
// The first whole number a signed 16.16 value cannot hold.
constexpr int32_t kPointLimit = 32768;

}  // namespace

// At 72 units per inch, 36 points give 0.5 inches, or 36 / 28.346 = 1.27 centimetres. A unit that
// is neither comes back as points.
XFixed PointsToUnit(XFixed points, uint8_t unit, int16_t unitsPerInch) {
  const XFixed perInch = FixedOf(unitsPerInch > 0 ? unitsPerInch : 72);
  if (unit == kUnitInches) return FixDiv(points, perInch);
  if (unit == kUnitCentimetres) return FixDiv(points, FixDiv(perInch, kCentimetresPerInch));
  return points;
}

XFixed UnitToPoints(XFixed value, uint8_t unit, int16_t unitsPerInch) {
  const int64_t perInch = unitsPerInch > 0 ? unitsPerInch : 72;
  // Worked out in 64 bits so that a length far past the limit is not cut short.
  int64_t points = value;
  // The largest product below is about 2^31 * 2^15 * 2^16 = 2^62, which still fits. 2.54
  // centimetres are stored as 166461 and give exactly 72 points.
  if (unit == kUnitInches) points = int64_t(value) * perInch;
  else if (unit == kUnitCentimetres) points = (int64_t(value) * perInch * 65536 + kCentimetresPerInch / 2) / kCentimetresPerInch;
  // At 72 per inch, 455 inches are 32760 points and pass; 456 are 32832 and give -1.
  return (points >> 16) >= kPointLimit ? FixedOf(-1) : static_cast<XFixed>(points);
}

// Halves go upwards: 1.5 gives 2 and -1.5 gives -1.
int32_t FixedToWhole(XFixed value) { return static_cast<int32_t>((static_cast<int64_t>(value) + 0x8000) >> 16); }

std::string FixedText(XFixed value) {
  // Thousandths rounded half away from zero, then printed whole.
  const int64_t scaled = static_cast<int64_t>(value) * 1000;
  const int64_t thousandths = scaled >= 0 ? (scaled + 32768) / 65536 : -((-scaled + 32768) / 65536);
  const int64_t magnitude = thousandths < 0 ? -thousandths : thousandths;
  char text[32];
  // The sign is printed apart, since -0.5 has the whole part 0 and would lose it. A value that
  // rounds to 0 gets no sign.
  std::snprintf(text, sizeof text, "%s%lld.%03lld", thousandths < 0 ? "-" : "", static_cast<long long>(magnitude / 1000),
                static_cast<long long>(magnitude % 1000));
  return text;
}

// *value is set only on success. ".5" and "5." are numbers, a lone "." is not.
bool ParseFixed(const std::string& text, XFixed* value) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;
  int64_t whole = 0, fraction = 0, scale = 1;
  bool digits = false;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, digits = true) {
    whole = whole * 10 + (text[at] - '0');
    if (whole > kPointLimit * 100) return false;
  }
  if (at < text.size() && text[at] == '.') {
    // Digits after the fourth are passed over without rounding: 1.23456 counts as 1.2345.
    for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, digits = true)
      if (scale < 10000) {
        fraction = fraction * 10 + (text[at] - '0');
        scale *= 10;
      }
  }
  while (at < text.size() && text[at] == ' ') ++at;
  if (!digits || at != text.size()) return false;
  // For "1.5" the fraction is 5 and the scale 10: 65536 + (327680 + 5) / 10 = 98304.
  int64_t fixed = (whole << 16) + (fraction * 65536 + scale / 2) / scale;
  if (negative) fixed = -fixed;
  *value = static_cast<XFixed>(fixed);
  return true;
}

}  // namespace tabulo::layout
