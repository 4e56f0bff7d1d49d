/*
 * Translates a stored date record into dialog controls and back. Loading splits the kind byte into
 * a radio button and a pop-up item; saving joins them again inside the caller's existing record,
 * so bytes it does not write keep their values. Both kind lookups share one table, and both
 * element lookups share the map passed in.
 */
#include "date_format_model.h"

#include "format_record_bytes.h"

namespace tabulo::layout::formats {
namespace {

// Indexed by item - 1 and searched in reverse for the way back, so its order decides what each
// item stores.
constexpr uint8_t kKindOfItem[] = {2, 7, 3, 4, 5, 6};

}  // namespace

int DateKindOfItem(int item) { return item >= 1 && item <= 6 ? kKindOfItem[item - 1] : kKindOfItem[0]; }

int DateItemOfKind(uint8_t kind) {
  for (int item = 1; item <= 6; ++item)
    if (kKindOfItem[item - 1] == kind) return item;
  return 0;
}

DateControls LoadDateFormat(const uint8_t format[kDateFormatSize], bool preferSecondForm) {
  DateControls c;
  const uint8_t kind = format[0];
  c.radio = kind == 0 ? kDateAsEntered : kind == 1 ? kDateCustom : kDateStandard;
  const int item = DateItemOfKind(kind);
  // Kinds without an item, such as 0, 1 or 9, still need a pop-up choice and fall back to item 2
  // or 1.
  c.formItem = item != 0 ? item : preferSecondForm ? 2 : 1;
  c.separator = CharacterText(ReadWord(format + 4));
  // Text 5 starts at 10 + 8 * 4 = 42 and its place ends at byte 49, the record's last.
  for (int n = 0; n < 5; ++n) c.texts[n] = ReadPlaceText(format + 10 + 8 * n, kDateTextLimit);
  for (int n = 0; n < 4; ++n) c.elements[n] = format[6 + n];
  c.formItem119 = NumberFormItem(format[2]);
  c.formItem117 = NumberFormItem(format[3]);
  return c;
}

void SaveDateFormat(const DateControls& c, uint8_t format[kDateFormatSize]) {
  if (c.radio == kDateAsEntered) {
    format[0] = 0;
  } else if (c.radio == kDateStandard) {
    format[0] = static_cast<uint8_t>(DateKindOfItem(c.formItem));
  } else {
    format[0] = 1;
    // Reached only for a custom date, so changing to a standard form leaves the stored texts and
    // elements in place.
    for (int n = 0; n < 5; ++n) WritePlaceText(format + 10 + 8 * n, kDateTextLimit, c.texts[n]);
    for (int n = 0; n < 4; ++n) format[6 + n] = c.elements[n];
  }
  WriteWord(format + 4, FirstCharacterOf(c.separator));
  format[2] = NumberFormOfItem(c.formItem119);
  format[3] = NumberFormOfItem(c.formItem117);
}

DateEnabling DateFormatEnabled(const DateControls& c) {
  DateEnabling e;
  e.formPopup = c.radio == kDateStandard;
  e.separator = e.formPopup && (c.formItem == 1 || c.formItem == 2);
  e.custom = c.radio == kDateCustom;
  e.numberForms = c.radio == kDateStandard || c.radio == kDateCustom;
  return e;
}

std::string CustomTextOfChoice(int item, const std::string& itemText) {
  if (item <= 1) return std::string();
  if (itemText == "- ") return "-";
  return itemText;
}

int ElementItemOfCode(const std::vector<uint8_t>& map, uint8_t code) {
  for (size_t n = 0; n < map.size(); ++n)
    if (map[n] == code) return int(n) + 1;
  // One past the end, which ElementCodeOfItem turns into 0: with four entries, an unknown code
  // shows item 5 and reads back as 0.
  return int(map.size()) + 1;
}

uint8_t ElementCodeOfItem(const std::vector<uint8_t>& map, int item) {
  return item >= 1 && size_t(item) <= map.size() ? map[size_t(item - 1)] : 0;
}

}  // namespace tabulo::layout::formats
