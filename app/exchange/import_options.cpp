// The options dialog's choices.
#include "import_options.h"

namespace tabulo::exchange {

// Takes each change only where the constructor was told the choice is offered, and packs both back
// into option bits. A split not offered is dropped while the entry options bit is kept: 0x03 with
// neither offered stores 0x02.
ImportOptionsChoice::ImportOptionsChoice(uint8_t options, bool repetitionChoice, bool entryOptionsPresent)
    : repetitionChoice_(repetitionChoice),
      entryOptions_(entryOptionsPresent),
      split_(repetitionChoice && (options & kSplitRepetitionsOption) != 0),
      apply_((options & kApplyEntryOptionsOption) != 0) {}

void ImportOptionsChoice::ChooseRepetitions(int choice) {
  if (repetitionChoice_) split_ = choice == 1;
}

void ImportOptionsChoice::SetApplyEntryOptions(bool on) {
  if (entryOptions_) apply_ = on;
}

uint8_t ImportOptionsChoice::OptionsToStore() const {
  return uint8_t((split_ ? kSplitRepetitionsOption : 0) | (apply_ ? kApplyEntryOptionsOption : 0));
}

}  // namespace tabulo::exchange
