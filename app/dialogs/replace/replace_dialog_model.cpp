// The replace dialog's rules.
#include "replace_dialog_model.h"

#include <algorithm>
#include <cstring>

namespace tabulo::replace {

std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The buffer must have room for 256 bytes. Longer text is cut to 255, the most the length byte can
// express, and bytes behind the new text keep their old content.
void SetPascalText(uint8_t* text, const std::string& value) {
  const size_t length = std::min<size_t>(value.size(), 255);
  text[0] = uint8_t(length);
  std::memcpy(text + 1, value.data(), length);
}

// Without options the dialog opens on the field's own serial settings. Given options are kept,
// except that start and increment are taken from the field when they ask for its entry options, so
// the numbers kept with them may be out of date.
ReplaceDialogModel::ReplaceDialogModel(const ReplaceDialogFacts& facts, const ReplaceOptions* options,
                                       ReplaceDialogTexts texts)
    : facts_(facts), texts_(std::move(texts)) {
  if (options == nullptr) {
    options_.updateEntryOptions = facts.serialEntryOptions ? 1 : 0;
    options_.useEntryOptions = 1;
    options_.increment = facts.serial.increment;
    std::memcpy(options_.startValue, facts.serial.next, sizeof options_.startValue);
  } else {
    options_ = *options;
    if (options_.useEntryOptions) {
      options_.increment = facts.serial.increment;
      std::memcpy(options_.startValue, facts.serial.next, sizeof options_.startValue);
    }
  }
  // Shown and saved values start out equal, so that PopupChanged has something to restore even
  // before anything was typed.
  shownStart_ = savedStart_ = PascalText(options_.startValue);
  shownIncrement_ = savedIncrement_ = options_.increment;
}

std::string ReplaceDialogModel::FieldText() const {
  return facts_.fieldName.empty() || facts_.stepOptions ? texts_.noField : facts_.fieldName;
}

std::string ReplaceDialogModel::CountText() const {
  return facts_.stepOptions ? std::string() : std::to_string(facts_.recordCount) + " ";
}

// The ellipsis counts toward the length limit. If the limit were 40 and the ellipsis 3 bytes, 37
// bytes of the contents would remain. An ellipsis as long as the limit keeps none, which also
// prevents the unsigned subtraction from wrapping.
std::string ReplaceDialogModel::ContentsText() const {
  if (facts_.stepOptions || facts_.fieldName.empty()) return texts_.noField;
  const std::string& contents = facts_.currentContents;
  if (contents.size() <= size_t(kShownContentsLength)) return contents;
  const size_t kept = texts_.ellipsis.size() < size_t(kShownContentsLength)
                          ? size_t(kShownContentsLength) - texts_.ellipsis.size()
                          : 0;
  return contents.substr(0, kept) + texts_.ellipsis;
}

int ReplaceDialogModel::OpeningRadio() const {
  switch (options_.choice) {
    // Options may ask for serial numbers on a field that cannot take them, and the dialog then
    // opens on the current contents instead of a disabled radio button.
    case kSerialNumbers: return facts_.serial.allowed ? kSerialNumbersRadio : kCurrentContentsRadio;
    case kCalculatedResult: return kCalculatedResultRadio;
    default: return kCurrentContentsRadio;
  }
}

bool ReplaceDialogModel::OpeningUpdateChecked() const {
  // The stored choice counts only for a step, a running script or a field without a storage kind.
  // Otherwise the box opens checked whenever the field has serial entry options.
  if (!facts_.serialEntryOptions) return false;
  if (facts_.stepOptions || facts_.scriptRunning || facts_.noStorageKind) return options_.updateEntryOptions != 0;
  return true;
}

// Depends on `serialChosen_`, which Read sets, so the controls have to be read before this is
// asked after a change of radio button.
ReplaceEnabling ReplaceDialogModel::Enable(const ReplaceControls& controls) const {
  ReplaceEnabling on;
  const bool writable = facts_.standardField || facts_.noStorageKind;
  on.currentContents = on.calculatedResult = on.specifyButton = writable;
  on.serialNumbers = facts_.serial.allowed;
  on.serialGroup = controls.radio == kSerialNumbersRadio && facts_.serial.allowed;
  // The step takes its numbers from the field when it runs, so start and increment are not open to
  // typing.
  if (facts_.stepOptions && controls.popupEntry == kUseEntryOptionsEntry) on.serialGroup = false;
  on.updateBox = facts_.noStorageKind ? on.serialGroup : serialChosen_ && facts_.serialEntryOptions;
  return on;
}

void ReplaceDialogModel::Read(const ReplaceControls& controls) {
  switch (controls.radio) {
    case kSerialNumbersRadio:
      options_.choice = kSerialNumbers;
      // Stays set when another radio button is chosen later, so the update box remains available
      // and its state is still read below.
      serialChosen_ = true;
      break;
    case kCalculatedResultRadio: options_.choice = kCalculatedResult; break;
    default: options_.choice = kCurrentContents; break;
  }
  options_.updateEntryOptions = serialChosen_ && controls.updateChecked ? 1 : 0;
  // The start text and increment are limited here, and the shown values are then taken from the
  // limited ones, so the dialog shows what will be used.
  options_.increment = std::clamp(controls.increment, kSmallestIncrement, kLargestIncrement);
  SetPascalText(options_.startValue, controls.startValue);
  // Only a step has this choice. Elsewhere the option keeps the value it was opened with.
  if (facts_.stepOptions) options_.useEntryOptions = controls.popupEntry == kUseEntryOptionsEntry ? 1 : 0;
  shownStart_ = PascalText(options_.startValue);
  shownIncrement_ = options_.increment;
}

// Switches between typed numbers and those of the field. With 5 typed and a counter of 120,
// choosing the entry options saves 5 and shows 120, and switching back shows 5 again. Typed text
// has to go through Read first to be saved, and a second call with the same entry would save 120
// over the 5.
void ReplaceDialogModel::PopupChanged(int entry) {
  if (entry == kUseEntryOptionsEntry) {
    savedStart_ = shownStart_;
    savedIncrement_ = shownIncrement_;
    shownStart_ = PascalText(facts_.serial.next);
    shownIncrement_ = facts_.serial.increment;
  } else {
    shownStart_ = savedStart_;
    shownIncrement_ = savedIncrement_;
  }
}

}  // namespace tabulo::replace
