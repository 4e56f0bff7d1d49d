/*
 * Moves a paragraph's indents, spacings and alignment between the engine's style record and plain
 * numbers, and judges those numbers before they go back. ReadParagraph fills a ParagraphValues,
 * CheckParagraph compares its indents in points, and StoreParagraph writes it into the style
 * without testing lengths, so the check has to come first. Indents are converted between points
 * and the document unit, while a spacing keeps its own number and unit. The style and the flags
 * belong to the caller and have to change together.
 */
#include "paragraph_rules.h"

#include <cmath>

#include "fixed_math.h"
#include "qte.h"
#include "text_format.h"

namespace tabulo::fieldtext {
namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kPointsPerCentimetre = 72.0 / 2.54;
constexpr double kPointsPerLine = 16.0;

// Points, and a unit that is not known here, count as 1 point.
double PointsPerSpacingUnit(int16_t unit) {
  switch (unit) {
    case kUnitLines: return kPointsPerLine;
    case kUnitInches: return kPointsPerInch;
    case kUnitCentimetres: return kPointsPerCentimetre;
    default: return 1.0;
  }
}

}  // namespace

double FromFixed(XFixed value) { return double(value) / double(qte::kFixedOne); }
// Rounds to the nearest step, halves away from zero, so 1.5 becomes 98,304. The whole part has to
// fit the upper 16 bits, because the cast does not clamp.
XFixed ToFixed(double value) { return static_cast<XFixed>(std::llround(value * double(qte::kFixedOne))); }

// The limits are near 8,000 points in each unit: 111 inches are 7,992 points and 281 centimetres
// about 7,965.
double LargestIndent(int docUnit) { return docUnit == kDocInches ? 111 : docUnit == kDocCentimetres ? 281 : 8000; }

// The same 500 points in each unit, rounded down to a tenth for inches (500 / 72 = 6.94) and
// centimetres (17.64); in lines it is 500 / 16 = 31.25.
double LargestSpacing(int16_t spacingUnit) {
  switch (spacingUnit) {
    case kUnitPoints: return 500;
    case kUnitInches: return 6.9;
    case kUnitCentimetres: return 17.6;
    default: return 31.25;
  }
}

int SpacingUnitItem(int16_t spacingUnit) { return spacingUnit == kUnitLines ? 1 : spacingUnit + 2; }

int16_t SpacingUnitOfItem(int item) {
  if (item >= 3 && item <= 5) return static_cast<int16_t>(item - 2);
  return kUnitLines;
}

double ConvertSpacing(double value, int16_t fromUnit, int16_t toUnit) {
  // Equal units return the value untouched, so no rounding creeps in. Otherwise 2 lines become 32
  // points, or 0.444 inches.
  if (fromUnit == toUnit) return value;
  return value * PointsPerSpacingUnit(fromUnit) / PointsPerSpacingUnit(toUnit);
}

ParagraphValues ReadParagraph(const XParaStyle& para, int docUnit) {
  ParagraphValues values;
  values.left = PointsToUnit(FromFixed(para.sub.leftMargin), docUnit);
  values.right = PointsToUnit(FromFixed(para.sub.rightMargin), docUnit);
  values.first = PointsToUnit(FromFixed(para.sub.firstIndent), docUnit);
  for (int16_t n = 0; n < 3; ++n) {
    int16_t unit = kUnitLines;
    values.spacing[n] = FromFixed(QTEGetSpacingInfo(n, 0, &unit, &para.sub));
    // A unit outside the known range is read as lines, so the pop-up and the conversions have a
    // unit they can handle; the number is kept as it was.
    values.unit[n] = unit >= kUnitLines && unit <= kUnitCentimetres ? unit : int16_t(kUnitLines);
  }
  switch (para.sub.alignment) {
    case kAlignCentre: values.alignmentButton = 1; break;
    case kAlignJustify: values.alignmentButton = 3; break;
    case kAlignRight: values.alignmentButton = 2; break;
    default: values.alignmentButton = 0; break;
  }
  return values;
}

// Only the first refusal is reported, in the order left, right, first line.
ParagraphRefusal CheckParagraph(const ParagraphValues& values, int docUnit, double widthLimit) {
  const double left = UnitToPoints(values.left, docUnit);
  const double right = UnitToPoints(values.right, docUnit);
  const double first = UnitToPoints(values.first, docUnit);
  if (left > widthLimit) return {3600, 107};
  // The two margins share the width: with a limit of 300 and a left margin of 200, a right margin
  // of 150 is refused because only 100 is left.
  if (right > widthLimit || right > widthLimit - left) return {3601, 108};
  // A hanging first line may reach back as far as the left margin and no further: -30 with a left
  // margin of 20 is refused.
  if (first < 0 && -first > left) return {3602, 109};
  return {};
}

void StoreParagraph(const ParagraphValues& values, int docUnit, XParaStyle* para, uint16_t* flags) {
  para->sub.leftMargin = ToFixed(UnitToPoints(values.left, docUnit));
  para->sub.firstIndent = ToFixed(UnitToPoints(values.first, docUnit));
  para->sub.rightMargin = ToFixed(UnitToPoints(values.right, docUnit));

  *flags &= static_cast<uint16_t>(~shell::kSpacingBits);
  for (int16_t n = 0; n < 3; ++n) QTESetSpacingInfo(ToFixed(values.spacing[n]), n, values.unit[n], &para->sub);
  // Single and double exist only for spacing in lines. 1.5 lines, or 16 points, leave both flags
  // clear. The comparison is made on the rounded fixed value, so it can be exact.
  if (values.unit[kSpacingLine] == kUnitLines) {
    const XFixed line = ToFixed(values.spacing[kSpacingLine]);
    if (line == qte::kFixedOne) *flags |= shell::kSpacingSingle;
    if (line == 2 * qte::kFixedOne) *flags |= shell::kSpacingDouble;
  }

  static constexpr int16_t kAlignments[] = {kAlignLeft, kAlignCentre, kAlignRight, kAlignJustify};
  // Runs parallel to kAlignments, indexed by the radio button. Justified has no flag of its own
  // and is shown by the alignment bits being clear.
  static constexpr uint16_t kFlags[] = {shell::kAlignLeft, shell::kAlignCentre, shell::kAlignRight, 0};
  const int button = values.alignmentButton >= 0 && values.alignmentButton <= 3 ? values.alignmentButton : 0;
  *flags &= static_cast<uint16_t>(~shell::kAlignmentBits);
  *flags |= kFlags[button];
  para->sub.alignment = kAlignments[button];

  // Has to come last, since the test reads the alignment and the spacing flags stored above.
  if (QTEIsDefaultParaStyle(para, para->sub.alignment, shell::SpacingCode(*flags)))
    *flags &= static_cast<uint16_t>(~shell::kCustomParagraph);
  else
    *flags |= shell::kCustomParagraph;
}

}  // namespace tabulo::fieldtext
