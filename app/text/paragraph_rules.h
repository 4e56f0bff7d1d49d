// What the paragraph dialog shows and stores: the alignment, the three
// indents in the document's measurement unit and the three spacings each in
// its own unit, read from a paragraph style and written back into it with
// the alignment and spacing flags of the character format kept in step.
// Lengths are kept in the paragraph style as 16.16 fixed points.
#pragma once
#include <cstdint>

#include "doc_units.h"
#include "style_values.h"

namespace tabulo::fieldtext {

// The document's measurement units and lengths in them.
using shell::DocUnit;
using shell::kDocCentimetres;
using shell::kDocInches;
using shell::kDocPoints;
using shell::PointsToUnit;
using shell::UnitToPoints;

// 16.16 fixed values and doubles, rounded to the nearest step.
double FromFixed(XFixed value);
XFixed ToFixed(double value);

// The largest indent (and tab position) in the document unit.
double LargestIndent(int docUnit);
// The largest spacing in a spacing unit (kUnitLines ... kUnitCentimetres).
double LargestSpacing(int16_t spacingUnit);
// The units pop-up: item 1 lines (item 2 counts as lines too), 3 points,
// 4 inches, 5 centimetres.
int SpacingUnitItem(int16_t spacingUnit);
int16_t SpacingUnitOfItem(int item);
// A spacing shown in one unit converted to another: through points, a line
// counting as 16 points.
double ConvertSpacing(double value, int16_t fromUnit, int16_t toUnit);

struct ParagraphValues {
  int alignmentButton = 0;  // 0 left, 1 centre, 2 right, 3 justified (radio buttons 100-103)
  double left = 0, right = 0, first = 0;  // indents in the document unit
  double spacing[3] = {1, 0, 0};  // line spacing, space before, space after
  int16_t unit[3] = {kUnitLines, kUnitLines, kUnitLines};
};

ParagraphValues ReadParagraph(const XParaStyle& para, int docUnit);

// Which edit a refused paragraph points at, with its alert.
struct ParagraphRefusal {
  int16_t alert = 0;  // 0 when the values fit: 3600 left, 3601 right, 3602 first line
  int item = 0;       // 107, 108, 109
};
// widthLimit in points: 32,767, or the edited text's width while a field is
// edited in place.
ParagraphRefusal CheckParagraph(const ParagraphValues& values, int docUnit, double widthLimit);

// Stores the values (already checked) into the paragraph style and sets the
// alignment, spacing and custom-paragraph flags of the character format.
void StoreParagraph(const ParagraphValues& values, int docUnit, XParaStyle* para, uint16_t* flags);

}  // namespace tabulo::fieldtext
