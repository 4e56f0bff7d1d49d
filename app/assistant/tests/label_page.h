// The label set-up page's rules as a test holds them: the rules on a sheet,
// the records they write, and the first values already in place; and
// letter paper at 72 dpi printable from 18 points in on every side.
#pragma once
#include "label_setup.h"

namespace tabulo::assistant::testing {

inline LabelSheet LetterSheet() {
  LabelSheet sheet;
  sheet.paperTop = -18;
  sheet.paperLeft = -18;
  sheet.paperBottom = 792 - 18;
  sheet.paperRight = 612 - 18;
  sheet.printableWidth = 576;
  sheet.printableHeight = 756;
  for (int16_t& margin : sheet.unprintable) margin = 18;
  return sheet;
}

struct LabelPage {
  explicit LabelPage(LabelUnit unit = kLabelInches, char separator = '.', const LabelSheet& sheet = LetterSheet())
      : rules(sheet, unit, separator) {
    rules.Initialise(&settings, &shown);
  }
  LabelSetupRules rules;
  LabelSetupRecord record;
  layout::LayoutSettings settings = {};
  MeasuredLabels shown;
};

}  // namespace tabulo::assistant::testing
