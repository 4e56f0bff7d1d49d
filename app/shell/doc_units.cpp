// Lengths between points and a document's measurement unit.
#include "doc_units.h"

namespace tabulo::shell {
namespace {

// Converts lengths through one factor per unit, so 36 points are 0.5 inch or 1.27 centimetres; any
// other unit value counts as points.
constexpr double kPointsPerInch = 72.0;
// An inch is 2.54 centimetres, which gives about 28.35 points.
constexpr double kPointsPerCentimetre = 72.0 / 2.54;

}  // namespace

double PointsToUnit(double points, int docUnit) {
  if (docUnit == kDocInches) return points / kPointsPerInch;
  if (docUnit == kDocCentimetres) return points / kPointsPerCentimetre;
  return points;
}

double UnitToPoints(double value, int docUnit) {
  if (docUnit == kDocInches) return value * kPointsPerInch;
  if (docUnit == kDocCentimetres) return value * kPointsPerCentimetre;
  return value;
}

}  // namespace tabulo::shell
