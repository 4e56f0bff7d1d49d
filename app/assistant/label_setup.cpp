// The label set-up page's rules: its first values, the paper size texts and
// the two ways of leaving it (measures typed, a label definition chosen).
#include "label_setup.h"

#include <algorithm>
#include <cstdlib>

namespace tabulo::assistant {

void LabelSetupRules::Initialise(layout::LayoutSettings* settings, MeasuredLabels* shown) const {
  // Both arrays run top, left, bottom, right, so one index serves for both. The shown margins
  // below are derived from these settings, so this copy has to come first.
  for (int side = 0; side < 4; ++side) settings->margins[side] = sheet_.unprintable[side];
  settings->columnCount = kDefaultLabelColumns;
  const int32_t h = sheet_.horizontalResolution, v = sheet_.verticalResolution;
  shown->columns = kDefaultLabelColumns;
  // The division is in whole points, before the conversion: a printable width of 576 at resolution
  // 72 gives 192 points, or 2.667 inches, and up to two points of the width may stay unused.
  shown->width = PointsToLabelUnit(sheet_.printableWidth / kDefaultLabelColumns, h, conversionUnit_);
  const double oneInch = conversionUnit_ == kLabelCentimetres ? 2.54 : 1.0;
  // One inch goes to points and back, so the height shown is one that a whole number of points can
  // represent at this resolution.
  shown->height = PointsToLabelUnit(ToPoints(oneInch, v, conversionUnit_), v, conversionUnit_);
  shown->top = PointsToLabelUnit(settings->margins[kMarginTop], v, conversionUnit_);
  shown->bottom = PointsToLabelUnit(settings->margins[kMarginBottom], v, conversionUnit_);
  shown->left = PointsToLabelUnit(settings->margins[kMarginLeft], h, conversionUnit_);
  shown->right = PointsToLabelUnit(settings->margins[kMarginRight], h, conversionUnit_);
}

void LabelSetupRules::PaperSizeTexts(const std::string& unitName, std::string* width, std::string* height) const {
  *width = FormatLength(sheet_.PaperWidth(), sheet_.horizontalResolution, conversionUnit_, decimalSeparator_) +
           " " + unitName;
  *height = FormatLength(sheet_.PaperHeight(), sheet_.verticalResolution, conversionUnit_, decimalSeparator_) +
            " " + unitName;
}

// Only the column check returns before anything is written. When a size check below refuses, the
// record and the settings already hold the converted measures.
LabelValidation LabelSetupRules::ValidateMeasured(const MeasuredLabels& shown, LabelSetupRecord* record,
                                                  layout::LayoutSettings* settings) {
  LabelValidation answer;
  const int32_t h = sheet_.horizontalResolution, v = sheet_.verticalResolution;
  const int32_t columns = shown.columns;
  // The columns edit takes 1 to 99 only; a count below 1 never divides.
  if (columns < 1) {
    wentBack_ = false;
    return LabelValidation{false, 0};
  }
  settings->columnCount = uint16_t(columns);
  record->discardPart = 0;
  // Three labels of 2.675 inches at 72 make 577.8, rounded to 578, and the pitch becomes 192.
  // Rounding each label first would give 193 and a total of 579, wider than what was typed.
  const int32_t total = ToPoints(shown.width * columns, h, conversionUnit_);
  record->horizontalPitch = int16_t(total / columns);
  settings->columnWidth = uint16_t(record->horizontalPitch);
  record->verticalPitch = int16_t(ToPoints(shown.height, v, conversionUnit_));
  // A height of -1 makes MaxLabelLines fall back to the vertical pitch, since it accepts only
  // heights above 0.
  record->labelHeight = -1;
  record->topMargin = -1;
  record->leftOffset = kLabelTextOffset;
  // Top and bottom go straight into the settings, but left and right go into the record first:
  // FinishMargins needs the left one to work out the text offset before it copies both across.
  if (margins_) {
    settings->viewFlags |= kViewFixedMargins;
    settings->margins[kMarginTop] = LabelUnitToPoints(shown.top, v, conversionUnit_);
    settings->margins[kMarginBottom] = LabelUnitToPoints(shown.bottom, v, conversionUnit_);
    record->leftMargin = LabelUnitToPoints(shown.left, h, conversionUnit_);
    record->rightMargin = LabelUnitToPoints(shown.right, h, conversionUnit_);
  } else {
    record->leftMargin = -1;
    record->rightMargin = -1;
  }
  // When the user went back, the sizes are not judged and the answer stays accepted, so unfinished
  // measures do not hold the page.
  if (!wentBack_) {
    // The total is compared with the whole paper, not the printable width, and an exact fit
    // passes. Only the first failing test sets the alert, so labels that are too wide are reported
    // before a zero size.
    if (total > sheet_.PaperWidth())
      answer = LabelValidation{false, kAlertLabelsWiderThanPaper};
    else if (record->verticalPitch == 0 || record->horizontalPitch == 0)
      answer = LabelValidation{false, kAlertLabelSizeZero};
    else if (record->verticalPitch > sheet_.PaperHeight())
      answer = LabelValidation{false, kAlertLabelTallerThanPaper};
  }
  // Called for refused answers too, because it also clears wentBack_; otherwise the next attempt
  // would skip the size checks.
  FinishMargins(&answer, record, settings);
  return answer;
}

LabelValidation LabelSetupRules::ValidateDefinition(int32_t readResult, const LabelDefinition& definition,
                                                    LabelSetupRecord* record, layout::LayoutSettings* settings) {
  // The model refuses sheets of fewer than 1 column; a definition made
  // elsewhere is judged the same way before anything divides by it.
  if (readResult != 1 || definition.columns < kMinLabelColumns || definition.columns > kMaxLabelColumns) {
    wentBack_ = false;
    return LabelValidation{false, 0};
  }
  LabelValidation answer;
  const int32_t h = sheet_.horizontalResolution, v = sheet_.verticalResolution;
  settings->viewFlags |= kViewFixedMargins;
  // Set before FinishMargins, which leaves the left and right settings alone without it. The flag
  // stays set after this call, so a later ValidateMeasured also takes the margins typed.
  margins_ = true;
  // The definition's texts are in its own unit.
  const LabelUnit unit = definition.unit == kLabelCentimetres ? kLabelCentimetres : kLabelInches;
  const int32_t columns = definition.columns;
  settings->columnCount = uint16_t(columns);
  record->rightMargin = int16_t(ToPoints(Number(definition.rightMargin), h, unit));
  // Anything further left than -1 is held at -1, the record's value for no margin given.
  record->leftMargin = int16_t(std::max(ToPoints(Number(definition.leftMargin), h, unit), -1));
  const int32_t total = ToPoints(Number(definition.horizontalPitch) * columns, h, unit);
  record->horizontalPitch = int16_t(total / columns);
  settings->columnWidth = uint16_t(record->horizontalPitch);
  record->verticalPitch = int16_t(ToPoints(Number(definition.verticalPitch), v, unit));
  record->labelHeight = int16_t(ToPoints(Number(definition.labelHeight), v, unit));
  const int32_t top = ToPoints(Number(definition.topMargin), v, unit);
  const int32_t unprintableTop = std::abs(sheet_.paperTop);
  if (top > -72 && top < unprintableTop) {
    // The first label begins where the printer cannot print: the label is
    // shortened by what falls there and the page has no margins of its own.
    record->topMargin = 0;
    // With a top of 10, an unprintable strip of 18 and a label height of 72, the 8 points lost
    // leave a height of 64.
    record->labelHeight = int16_t(record->labelHeight + top - unprintableTop);
    settings->margins[kMarginTop] = 0;
    settings->margins[kMarginBottom] = 0;
  } else {
    // The paper's edge is turned into the printable area's edge: a top of 36 with 18 unprintable
    // gives 18. A top of -72 or less also comes here and ends as -1, automatic.
    record->topMargin = int16_t(std::max(top - unprintableTop, -1));
    settings->margins[kMarginTop] = int16_t(unprintableTop);
  }
  record->leftOffset = kLabelTextOffset;
  record->discardPart = definition.discardPart;
  FinishMargins(&answer, record, settings);
  return answer;
}

void LabelSetupRules::FinishMargins(LabelValidation* answer, LabelSetupRecord* record,
                                    layout::LayoutSettings* settings) {
  // The flag holds for one validation only, so it is cleared before the early return below.
  wentBack_ = false;
  if (!answer->accepted || !margins_) return;
  // Text that would begin left of the printable area moves right into it.
  const int32_t unprintableLeft = std::abs(sheet_.paperLeft);
  // With a left margin of 10 and 18 unprintable, the offset grows from 6 to 14: the text starts 24
  // points from the paper's edge, still 6 inside the printable area.
  if (record->leftMargin < unprintableLeft)
    record->leftOffset = int16_t(record->leftOffset + unprintableLeft - record->leftMargin);
  // The settings take no negative margin, so a -1 becomes 0 here while the record keeps it.
  settings->margins[kMarginLeft] = std::max<int16_t>(record->leftMargin, 0);
  settings->margins[kMarginRight] = std::max<int16_t>(record->rightMargin, 0);
}

}  // namespace tabulo::assistant
