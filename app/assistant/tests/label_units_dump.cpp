// Prints what the label set-up page shows and measures for each case read
// from standard input, one case a line:
//   first UNIT SEPARATOR HRES VRES PAPERWIDTH PAPERHEIGHT UNPRINTABLE
//     the page's first texts on that paper (points at the resolutions,
//     printable UNPRINTABLE in on every side), then those texts read back
//     and left with the margins box checked;
//   typed UNIT SEPARATOR HRES VRES PAPERWIDTH PAPERHEIGHT UNPRINTABLE COLUMNS WIDTH HEIGHT TOP BOTTOM LEFT RIGHT
//     the texts typed (separator as given) left with the margins box checked.
// UNIT is in or cm. Each case gives "shown", "paper", "record" and
// "settings" lines; the units test compares them with Python's fractions.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "label_page_texts.h"

namespace {

using namespace tabulo::assistant;

void Leave(LabelSetupRules* rules, const LabelPageTexts& texts, char separator) {
  LabelSetupRecord record;
  tabulo::layout::LayoutSettings settings = {};
  MeasuredLabels first;
  rules->Initialise(&settings, &first);
  rules->setMargins(true);
  const LabelValidation answer = rules->ValidateMeasured(ReadLabelMeasures(texts, separator), &record, &settings);
  std::printf("record %d %d %d %d %d %d %d\n", answer.accepted ? 1 : 0, int(answer.alert), record.verticalPitch,
              record.horizontalPitch, record.leftOffset, record.leftMargin, record.rightMargin);
  std::printf("settings 0x%04X %d %d %d %d %d %d\n", settings.viewFlags, settings.columnWidth, settings.columnCount,
              settings.margins[kMarginTop], settings.margins[kMarginLeft], settings.margins[kMarginBottom],
              settings.margins[kMarginRight]);
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string kind, unitName, separatorText;
    LabelSheet sheet;
    int32_t paperWidth = 0, paperHeight = 0, unprintable = 0;
    words >> kind >> unitName >> separatorText >> sheet.horizontalResolution >> sheet.verticalResolution >>
        paperWidth >> paperHeight >> unprintable;
    if (!words || separatorText.size() != 1) return 2;
    const char separator = separatorText[0];
    const LabelUnit unit = unitName == "cm" ? kLabelCentimetres : kLabelInches;
    sheet.paperTop = sheet.paperLeft = -unprintable;
    sheet.paperBottom = paperHeight - unprintable;
    sheet.paperRight = paperWidth - unprintable;
    sheet.printableWidth = paperWidth - 2 * unprintable;
    sheet.printableHeight = paperHeight - 2 * unprintable;
    for (int16_t& margin : sheet.unprintable) margin = int16_t(unprintable);
    LabelSetupRules rules(sheet, unit, separator);
    LabelPageTexts texts;
    if (kind == "first") {
      tabulo::layout::LayoutSettings settings = {};
      MeasuredLabels shown;
      rules.Initialise(&settings, &shown);
      texts = ShownLabelMeasures(shown, separator);
    } else if (kind == "typed") {
      words >> texts.columns >> texts.width >> texts.height >> texts.top >> texts.bottom >> texts.left >> texts.right;
      if (!words) return 2;
    } else {
      return 2;
    }
    std::printf("shown %s|%s|%s|%s|%s|%s|%s\n", texts.columns.c_str(), texts.width.c_str(), texts.height.c_str(),
                texts.top.c_str(), texts.bottom.c_str(), texts.left.c_str(), texts.right.c_str());
    std::string width, height;
    rules.PaperSizeTexts(unitName, &width, &height);
    std::printf("paper %s|%s\n", width.c_str(), height.c_str());
    Leave(&rules, texts, separator);
  }
  return 0;
}
