// The measurement units a document shows lengths in (its ruler unit) and
// lengths in points converted to and from them: the paragraph and tab
// dialogs' indents, the layout setup's margins, the label and column
// measures.
#pragma once

namespace tabulo::shell {

enum DocUnit : int { kDocInches = 0, kDocCentimetres = 1, kDocPoints = 2 };

double PointsToUnit(double points, int docUnit);
double UnitToPoints(double value, int docUnit);

}  // namespace tabulo::shell
