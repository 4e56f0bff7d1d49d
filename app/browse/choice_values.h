// Field values with the value lists of check boxes, radio buttons and
// pop-up menus: the items read from the file's catalog, the item geometry
// each drawing of such a field left behind (clicks hit what was drawn), and
// the item with the keyboard focus.
#pragma once
#include <string>
#include <vector>

#include "choice_list.h"
#include "record_state.h"

namespace tabulo::browse {

struct DrawnChoices {
  int16_t objectIndex = -1;
  int repetition = 0;
  PixelRect frame;  // the repetition as drawn (list view: the last row drawn)
  PixelRect rect;
  ChoiceLayout layout;
  std::vector<std::string> items;
};

class ChoiceFieldValues : public CoreFieldValues {
 public:
  ChoiceFieldValues(core::DocRecord* document, core::RecordSet* set)
      : CoreFieldValues(document, set), document_(document) {}
  bool ValueListItems(const uint8_t* listKey, uint8_t dataType, std::vector<std::string>* items) override;
  // The items for the user who opens the field's list or menu: a missing
  // file the list names is reported and may be located.
  bool ValueListItemsAsked(const uint8_t* listKey, uint8_t dataType, std::vector<std::string>* items);
  std::string OtherItemText() override;
  std::string RefusedValueListText() override;
  void ChoicesDrawn(int16_t objectIndex, int repetition, const PixelRect& frame, const PixelRect& rect,
                    const ChoiceLayout& layout, const std::vector<std::string>& items) override;
  int ChoiceFocus(int16_t objectIndex, int repetition) override;

  // The drawing's alerts (a rotated object the device cannot turn) wait
  // here until the drawing has ended; TakeDrawingAlerts gives each code
  // once, in the order they came.
  void DrawingAlert(int16_t code) override;
  std::vector<int16_t> TakeDrawingAlerts();

  // Forgets what was drawn (a new drawing of the window starts).
  void ForgetDrawn() { drawn_.clear(); }
  const DrawnChoices* Drawn(int16_t objectIndex, int repetition) const;
  void SetFocus(int16_t objectIndex, int repetition, int item) {
    focusObject_ = objectIndex;
    focusRepetition_ = repetition;
    focusItem_ = item;
  }
  int focusItem() const { return focusItem_; }
  int16_t focusObject() const { return focusObject_; }
  int focusRepetition() const { return focusRepetition_; }

 private:
  core::DocRecord* document_;
  std::vector<DrawnChoices> drawn_;
  std::vector<int16_t> pendingAlerts_;
  int16_t refused_ = 0;  // the last list asked for was refused with this code
  int16_t focusObject_ = -1;
  int focusRepetition_ = 0;
  int focusItem_ = 0;
};

}  // namespace tabulo::browse
