// Value-list items of fields, as drawn and focused.
#include "choice_values.h"

#include <utility>

#include "value_list_items.h"
#include "xresource.h"

namespace tabulo::browse {

bool ChoiceFieldValues::ValueListItems(const uint8_t* listKey, std::vector<std::string>* items) {
  items->clear();
  if (listKey[0] == 0 || listKey[0] > 5 || document_ == nullptr) return false;
  return valuelists::ReadValueListValues(document_, listKey, items);
}

std::string ChoiceFieldValues::OtherItemText() {
  // Item 12 of the user texts.
  unsigned char text[256] = {};
  XGetIndString(text, 1011, 12);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

void ChoiceFieldValues::ChoicesDrawn(int16_t objectIndex, int repetition, const PixelRect& frame,
                                     const PixelRect& rect, const ChoiceLayout& layout,
                                     const std::vector<std::string>& items) {
  DrawnChoices drawing{objectIndex, repetition, frame, rect, layout, items};
  for (DrawnChoices& d : drawn_)
    if (d.objectIndex == objectIndex && d.repetition == repetition) {
      d = std::move(drawing);
      return;
    }
  drawn_.push_back(std::move(drawing));
}

int ChoiceFieldValues::ChoiceFocus(int16_t objectIndex, int repetition) {
  return objectIndex == focusObject_ && repetition == focusRepetition_ ? focusItem_ : 0;
}

const DrawnChoices* ChoiceFieldValues::Drawn(int16_t objectIndex, int repetition) const {
  for (const DrawnChoices& d : drawn_)
    if (d.objectIndex == objectIndex && d.repetition == repetition) return &d;
  return nullptr;
}

}  // namespace tabulo::browse
