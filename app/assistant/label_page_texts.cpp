// The label set-up page's texts (label_page_texts.h).
#include "label_page_texts.h"

#include <cmath>

#include "string_kit.h"

namespace tabulo::assistant {

// Formats like FormatLength, but from a value already in the display unit, so no resolution or
// rounding to points is involved.
std::string ShownLabelLength(double value, int decimals, char decimalSeparator) {
  shell::PChar pascal[256];
  shell::FormatNumberLocal(value, uint16_t(decimals), pascal, sizeof pascal, shell::PChar(decimalSeparator));
  std::string text = shell::PStringText(pascal);
  TrimDecimalZeros(&text, decimalSeparator);
  return text;
}

LabelPageTexts ShownLabelMeasures(const MeasuredLabels& shown, char decimalSeparator) {
  LabelPageTexts texts;
  texts.columns = std::to_string(shown.columns);
  // Label sizes need the third decimal because they are multiplied by the column count when read
  // back, which also multiplies any error in what is shown: 2.6667 appears as "2.667", while a
  // margin of 0.5 appears as "0.5".
  texts.width = ShownLabelLength(shown.width, kLabelLengthDecimals, decimalSeparator);
  texts.height = ShownLabelLength(shown.height, kLabelLengthDecimals, decimalSeparator);
  texts.top = ShownLabelLength(shown.top, kLabelMarginDecimals, decimalSeparator);
  texts.bottom = ShownLabelLength(shown.bottom, kLabelMarginDecimals, decimalSeparator);
  texts.left = ShownLabelLength(shown.left, kLabelMarginDecimals, decimalSeparator);
  texts.right = ShownLabelLength(shown.right, kLabelMarginDecimals, decimalSeparator);
  return texts;
}

MeasuredLabels ReadLabelMeasures(const LabelPageTexts& texts, char decimalSeparator) {
  const auto length = [decimalSeparator](const std::string& text) {
    const double value = LabelTextToNumber(text, decimalSeparator);
    // Replacing a non-finite value here keeps it out of the later conversion to points; an empty
    // margin edit therefore counts as a margin of 0.
    return std::isfinite(value) ? value : 0.0;
  };
  MeasuredLabels measured;
  const double columns = LabelTextToNumber(texts.columns, decimalSeparator);
  // The finite and range tests come before the cast, which is only defined for values an int32_t
  // can hold. The cast drops the fraction: "4.8" gives 4, "0.5" gives 1 and "120" gives 99.
  measured.columns = !std::isfinite(columns) || columns < 1 ? 1 : columns > 99 ? 99 : int32_t(columns);
  measured.width = length(texts.width);
  measured.height = length(texts.height);
  measured.top = length(texts.top);
  measured.bottom = length(texts.bottom);
  measured.left = length(texts.left);
  measured.right = length(texts.right);
  return measured;
}

}  // namespace tabulo::assistant
