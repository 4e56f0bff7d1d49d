// Value-list items of fields, as drawn and focused.
#include "choice_values.h"

#include <algorithm>
#include <utility>

#include "value_list_items.h"
#include "value_list_texts.h"
#include "xresource.h"

namespace tabulo::browse {

namespace {

// The iterator's failure code when the list was read and refused, else 0.
bool ReadItems(core::DocRecord* document, const uint8_t* listKey, uint8_t dataType, std::vector<std::string>* items,
               bool quietly, int16_t* refused) {
  items->clear();
  *refused = 0;
  // The key's first byte must be 1 to 5. A key outside that range or a null document returns false
  // with the code still 0, so a caller can tell "no list" from a list that was read and refused.
  if (listKey[0] == 0 || listKey[0] > 5 || document == nullptr) return false;
  const valuelists::ValueFormats formats{document, dataType};
  if (valuelists::ReadValueListValues(document, listKey, items, quietly, &formats)) return true;
  *refused = valuelists::LastValueListError();
  return false;
}

}  // namespace

// Drawing never stops for an alert: a repaint asks again and again.
bool ChoiceFieldValues::ValueListItems(const uint8_t* listKey, uint8_t dataType, std::vector<std::string>* items) {
  return ReadItems(document_, listKey, dataType, items, true, &refused_);
}

bool ChoiceFieldValues::ValueListItemsAsked(const uint8_t* listKey, uint8_t dataType,
                                            std::vector<std::string>* items) {
  return ReadItems(document_, listKey, dataType, items, false, &refused_);
}

void ChoiceFieldValues::DrawingAlert(int16_t code) {
  // Each repaint may raise the same alert again, so a code already waiting is not queued twice: 5,
  // 7, 5 leaves 5, 7.
  if (std::find(pendingAlerts_.begin(), pendingAlerts_.end(), code) == pendingAlerts_.end())
    pendingAlerts_.push_back(code);
}

std::vector<int16_t> ChoiceFieldValues::TakeDrawingAlerts() {
  std::vector<int16_t> alerts;
  // The swap empties the queue in the same step, so a code raised while the caller shows these
  // alerts waits for the next call.
  alerts.swap(pendingAlerts_);
  return alerts;
}

// Speaks of the latest call to ValueListItems or ValueListItemsAsked only. Each of them resets the
// code first, so ask for the text before reading another list.
std::string ChoiceFieldValues::RefusedValueListText() { return valuelists::ValueListErrorText(refused_); }

std::string ChoiceFieldValues::OtherItemText() {
  // Item 12 of the user texts.
  unsigned char text[256] = {};
  // The text comes back with its length in the first byte, at most 255, which the buffer holds.
  // The zero fill makes the result empty if nothing is written.
  XGetIndString(text, 1011, 12);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

void ChoiceFieldValues::ChoicesDrawn(int16_t objectIndex, int repetition, const PixelRect& frame,
                                     const PixelRect& rect, const ChoiceLayout& layout,
                                     const std::vector<std::string>& items) {
  DrawnChoices drawing{objectIndex, repetition, frame, rect, layout, items};
  // One entry is kept per object and repetition, so a second drawing replaces the first and a
  // click is tested against the latest geometry.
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

// The pointer leads into drawn_. It holds only until ForgetDrawn or until ChoicesDrawn adds an
// entry, which may move the vector's storage.
const DrawnChoices* ChoiceFieldValues::Drawn(int16_t objectIndex, int repetition) const {
  for (const DrawnChoices& d : drawn_)
    if (d.objectIndex == objectIndex && d.repetition == repetition) return &d;
  return nullptr;
}

}  // namespace tabulo::browse
