// The parameter texts ^0 to ^3 that a format dialog puts into its title and
// items to say what it formats: the defaults, one named field, or several
// objects. The texts of string list 1021 (items 1 to 4) are handed in.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace tabulo::layout::formats {

using CaptionTexts = std::array<std::string, 4>;  // ^0 to ^3
using CaptionItems = std::array<std::string, 4>;  // items 1 to 4 of string list 1021

struct CaptionFacts {
  int selectedObjects = 0;
  int selectedFields = 0;  // the selection summary's field count
  std::string fieldName;   // the one field's display name
  bool layoutMode = true;
  bool textEdited = false;
};

// Every format dialog's caption.
CaptionTexts FormatDialogCaption(const CaptionFacts& facts, const CaptionItems& items);

// The highest and lowest repetition count defined for the fields a field
// format concerns: none selected, 1000 both; otherwise over the fields'
// counts (1 for a field whose definition cannot be reached).
struct RepetitionRange {
  int highest = 1000, lowest = 1000;
};
RepetitionRange RepetitionRangeOf(const std::vector<int>& fieldRepetitions);

// The field format dialog's caption: one field, item 2, its count and its
// name; none, item 1 and "?"; several, item 3 and the highest count.
CaptionTexts FieldFormatCaption(const std::vector<int>& fieldRepetitions, const std::string& fieldName,
                                const CaptionItems& items);

}  // namespace tabulo::layout::formats
