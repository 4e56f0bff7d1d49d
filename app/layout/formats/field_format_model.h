// What the field format dialog shows and stores of the default formats: the
// display kind (0 standard, 1 to 4 the value-list kinds of menu 58, 5
// standard with a vertical scroll bar), the option bits 0x01, 0x02, 0x04 and
// 0x08, the value list and the repetitions shown (negative: side by side);
// which controls may be used, and the alerts 3800 to 3802 that inform after
// OK (the formats are applied regardless).
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "format_caption.h"
#include "new_objects.h"

namespace tabulo::layout::formats {

enum FieldFormatRadio : int { kStandardField = 100, kValueListField = 101 };
// Menu 58 items: 1 pop-up list, 2 pop-up menu, 3 check boxes, 4 radio buttons.
enum DisplayKindItem : int { kPopupListItem = 1, kPopupMenuItem = 2, kCheckBoxesItem = 3, kRadioButtonsItem = 4 };
// Menu 59 items.
enum OrientationItem : int { kVertical = 1, kHorizontal = 2 };

constexpr int16_t kValueListKindAlert = 3800, kRepetitionsBeyondAlert = 3801, kSummaryRepetitionsAlert = 3802;

struct FieldFormatControls {
  int radio = kStandardField;
  int kindItem = kPopupListItem;  // 102
  bool scrollBar = false;         // 105
  bool box106 = false, box107 = false, box114 = true, box115 = false;
  int repetitions = 1;            // 112
  int orientation = kVertical;    // 113
  uint8_t valueList[6] = {};      // 104's choice
};

// `fieldValueList`: the value list of the one selected field's entry
// options when it validates by one (null otherwise); taken when the
// formats name no value list.
FieldFormatControls LoadFieldFormat(const DefaultFormats& formats, const uint8_t* fieldValueList);

struct FieldFormatEnabling {
  bool repetitions = false;  // 112, 108, 109
  bool orientation = false;  // 113, 110, 111
  bool box115 = false, scrollBar = false, valueList = false, box106 = false, box107 = false;
};
// `listAllows107`: the value list check for the chosen list; when it
// refuses, box 107 is also cleared.
FieldFormatEnabling FieldFormatEnabled(FieldFormatControls* controls, bool anySelected, const RepetitionRange& range,
                                       bool listAllows107);

// Whether the repetitions typed are within 1 to the highest count.
bool RepetitionsAccepted(int repetitions, const RepetitionRange& range);

void SaveFieldFormat(const FieldFormatControls& controls, DefaultFormats* formats);

// What the selection holds, from its summary.
struct FieldSelectionKinds {
  bool containerField = false;  // data type 5
  bool summaryField = false;    // storage kind 3
};
// The alerts after OK, in order.
std::vector<int16_t> FieldFormatAlerts(const DefaultFormats& saved, const RepetitionRange& range,
                                       const FieldSelectionKinds& kinds);

}  // namespace tabulo::layout::formats
