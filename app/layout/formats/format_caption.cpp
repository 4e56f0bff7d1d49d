/*
 * Fills the four caption slots from the selection, leaving a slot empty when its case does not use
 * it. The general caption depends on selection counts and editing state. The field caption depends
 * on the list of repetition counts, whose length tells none, one and several apart and whose range
 * supplies the number shown.
 */
#include "format_caption.h"

#include <algorithm>

namespace tabulo::layout::formats {

CaptionTexts FormatDialogCaption(const CaptionFacts& facts, const CaptionItems& items) {
  CaptionTexts texts;
  // The field count decides, not the object count: three selected objects with one field among
  // them still show that field's name.
  if (facts.selectedObjects > 0 && facts.selectedFields == 1) {
    texts[1] = items[1];
    texts[3] = facts.fieldName;
  } else if (facts.selectedObjects > 0) {
    texts[1] = items[2];
  } else if (facts.layoutMode && !facts.textEdited) {
    texts[0] = items[0];
  } else {
    texts[1] = items[3];
  }
  return texts;
}

RepetitionRange RepetitionRangeOf(const std::vector<int>& fieldRepetitions) {
  RepetitionRange range;
  if (fieldRepetitions.empty()) return range;
  if (fieldRepetitions.size() == 1) return {fieldRepetitions[0], fieldRepetitions[0]};
  // The default of 1000 would win over smaller counts in the max below, so it is lowered first;
  // lowest can start from 1000. Counts 3, 7 and 2 give highest 7 and lowest 2.
  range.highest = 1;
  for (int count : fieldRepetitions) {
    range.highest = std::max(range.highest, count);
    range.lowest = std::min(range.lowest, count);
  }
  return range;
}

CaptionTexts FieldFormatCaption(const std::vector<int>& fieldRepetitions, const std::string& fieldName,
                                const CaptionItems& items) {
  CaptionTexts texts;
  const RepetitionRange range = RepetitionRangeOf(fieldRepetitions);
  if (fieldRepetitions.empty()) {
    texts[0] = items[0];
    texts[2] = "?";
  } else if (fieldRepetitions.size() == 1) {
    texts[1] = items[1];
    texts[2] = std::to_string(range.highest);
    texts[3] = fieldName;
  } else {
    texts[1] = items[2];
    texts[2] = std::to_string(range.highest);
  }
  return texts;
}

}  // namespace tabulo::layout::formats
