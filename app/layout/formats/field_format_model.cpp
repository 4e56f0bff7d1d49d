/*
 * Loads the field format controls from the default formats, works out which may be used, and saves
 * them back. Enabling also changes the controls: it can clear box 107, so it has to run before a
 * save for that refusal to be stored. The range that limits the typed repetitions also decides,
 * after the save, whether an alert is due.
 */
#include "field_format_model.h"

#include <cstdlib>

namespace tabulo::layout::formats {
namespace {

enum : uint16_t { kOption01 = 0x01, kOption02 = 0x02, kOption04 = 0x04, kOption08 = 0x08 };
constexpr uint8_t kScrollBarKind = 5;

bool EmptyKey(const uint8_t key[6]) {
  for (int n = 0; n < 6; ++n)
    if (key[n] != 0) return false;
  return true;
}

}  // namespace

FieldFormatControls LoadFieldFormat(const DefaultFormats& formats, const uint8_t* fieldValueList) {
  FieldFormatControls c;
  const uint8_t kind = formats.displayKind;
  c.radio = kind >= 1 && kind <= 4 ? kValueListField : kStandardField;
  // Kinds 0 and 5 have no menu item, so the pop-up rests on item 1 while the standard radio button
  // is chosen.
  c.kindItem = kind >= 1 && kind <= 4 ? DisplayKindItem(kind) : kPopupListItem;
  c.scrollBar = kind == kScrollBarKind;
  c.box106 = (formats.fieldOptions & kOption01) != 0;
  c.box107 = (formats.fieldOptions & kOption08) != 0;
  c.box115 = (formats.fieldOptions & kOption02) != 0;
  // This bit is stored inverted: box 114 is checked when 0x04 is clear, and saving sets the bit
  // for an unchecked box.
  c.box114 = (formats.fieldOptions & kOption04) == 0;
  c.orientation = formats.repetitions <= 0 ? kHorizontal : kVertical;
  c.repetitions = std::abs(int(formats.repetitions));
  std::memcpy(c.valueList, formats.valueList, 6);
  // Six zero bytes mean that the formats name no list; only then does the field's own list step
  // in, and a list already named wins.
  if (EmptyKey(c.valueList) && fieldValueList != nullptr) std::memcpy(c.valueList, fieldValueList, 6);
  return c;
}

FieldFormatEnabling FieldFormatEnabled(FieldFormatControls* c, bool anySelected, const RepetitionRange& range,
                                       bool listAllows107) {
  FieldFormatEnabling e;
  e.repetitions = anySelected && range.highest > 1;
  e.orientation = c->repetitions > 1;
  e.box115 = c->box114;
  e.scrollBar = c->radio == kStandardField;
  e.valueList = c->radio == kValueListField;
  // Box 106 goes with items 2 to 4 and box 107 with items 1 and 2, so only the pop-up menu can
  // offer both. SaveFieldFormat tests the same item limits.
  e.box106 = e.valueList && c->kindItem >= kPopupMenuItem;
  e.box107 = e.valueList && c->kindItem < kCheckBoxesItem && listAllows107;
  if (!listAllows107) c->box107 = false;
  return e;
}

bool RepetitionsAccepted(int repetitions, const RepetitionRange& range) {
  return repetitions >= 1 && repetitions <= range.highest;
}

void SaveFieldFormat(const FieldFormatControls& c, DefaultFormats* formats) {
  // Starting from zero means that a box which is unchecked, or does not apply to the chosen kind,
  // ends with its bit clear.
  uint16_t options = 0;
  if (c.radio == kValueListField) {
    formats->displayKind = static_cast<uint8_t>(c.kindItem);
    // A standard field skips this copy, so the formats keep their earlier value list.
    std::memcpy(formats->valueList, c.valueList, 6);
    if (c.kindItem != kPopupListItem && c.box106) options |= kOption01;
    if (c.kindItem < kCheckBoxesItem && c.box107) options |= kOption08;
  } else {
    formats->displayKind = c.scrollBar ? kScrollBarKind : 0;
  }
  // Box 115 counts only together with box 114: loaded options 0x06 are saved as 0x04.
  if (c.box114 && c.box115) options |= kOption02;
  if (!c.box114) options |= kOption04;
  formats->fieldOptions = options;
  // The sign holds the orientation: 3 side by side is stored as -3, 3 downwards as 3.
  formats->repetitions = static_cast<int16_t>(c.orientation == kVertical ? c.repetitions : -c.repetitions);
}

std::vector<int16_t> FieldFormatAlerts(const DefaultFormats& saved, const RepetitionRange& range,
                                       const FieldSelectionKinds& kinds) {
  std::vector<int16_t> alerts;
  const int chosen = std::abs(int(saved.repetitions));
  if (saved.displayKind != 0 && (kinds.containerField || kinds.summaryField)) alerts.push_back(kValueListKindAlert);
  // Fields with equal counts raise no alert here. With counts of 2 and 5, choosing 3 passes the
  // limit of 5 but exceeds the lowest, so the alert is added.
  if (range.lowest != range.highest && range.lowest < chosen) alerts.push_back(kRepetitionsBeyondAlert);
  if (chosen > 1 && kinds.summaryField) alerts.push_back(kSummaryRepetitionsAlert);
  return alerts;
}

}  // namespace tabulo::layout::formats
