// The label set-up page's measures as its edits show them, in the page's
// display unit: label lengths with 3 decimals, page margins with 2, the
// system's decimal separator, trailing decimal zeros dropped; and the
// edits' texts read back as the measures typed. Showing and reading back a
// length gives the points it came from whenever the unit's step is finer
// than a point, so a page left untouched measures what it was given.
#pragma once
#include <cstdint>
#include <string>

#include "label_setup.h"

namespace tabulo::assistant {

constexpr int kLabelLengthDecimals = 3, kLabelMarginDecimals = 2;

// The items of string list 1019 naming the page's units.
constexpr int16_t kLabelUnitNames = 1019, kInchesNameItem = 3, kCentimetresNameItem = 4;
inline int16_t LabelUnitNameItem(LabelUnit unit) {
  return unit == kLabelCentimetres ? kCentimetresNameItem : kInchesNameItem;
}

struct LabelPageTexts {
  std::string columns, width, height;
  std::string top, bottom, left, right;  // page margins
};

// A length in the unit with `decimals` decimals, trailing zeros dropped.
std::string ShownLabelLength(double value, int decimals, char decimalSeparator);
LabelPageTexts ShownLabelMeasures(const MeasuredLabels& shown, char decimalSeparator);
// The typed texts as measures. The edits take numbers only: a length that
// reads as no number is 0 (so a width or height left so is refused as of
// no size), and the count across is held to 1 to 99 (no number is 1).
MeasuredLabels ReadLabelMeasures(const LabelPageTexts& texts, char decimalSeparator);

}  // namespace tabulo::assistant
