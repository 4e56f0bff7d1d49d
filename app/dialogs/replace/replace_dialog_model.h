// The rules of the replace dialog (template 2500), apart from its window:
// what it shows when it opens (from stored options or from the field's
// serial settings), which items are enabled after every change, how the
// controls read back into the choices, the entry-options pop-up of the step
// options, and the options it leaves on OK.
#pragma once
#include <cstdint>
#include <string>

#include "field_serial_settings.h"
#include "replace_options.h"

namespace tabulo::replace {

// The items of template 2500.
enum ReplaceItem : int {
  kReplaceFieldText = 100,
  kCurrentContentsRadio = 101,
  kSerialNumbersRadio = 102,
  kCalculatedResultRadio = 103,
  kStartValueEdit = 104,
  kIncrementEdit = 105,
  kIncrementLabel = 106,
  kUpdateEntryOptionsBox = 107,
  kSpecifyCalculationButton = 108,
  kSerialGroupLabel = 109,
  kEntryOptionsPopup = 110,
};

// The pop-up's entries (menu 1500).
enum : int { kUseEntryOptionsEntry = 1, kUseTypedValuesEntry = 2 };
constexpr int32_t kSmallestIncrement = 1, kLargestIncrement = 32767;
constexpr int kShownContentsLength = 23;

// What the dialog is opened on.
struct ReplaceDialogFacts {
  bool stepOptions = false;
  bool scriptRunning = false;
  std::string fieldName;        // empty when the field has none
  bool standardField = false;   // the field's storage is standard
  bool noStorageKind = false;   // the reference names no field (step options)
  int32_t recordCount = 0;
  std::string currentContents;
  FieldSerialSettings serial;
  bool serialEntryOptions = false;  // GetFieldSerialSettings' answer
};

// Texts of the resource library the dialog shows.
struct ReplaceDialogTexts {
  std::string noField;   // string 22 of list 1011
  std::string ellipsis;  // string 23 of list 1011
};

// The controls as the window reads them.
struct ReplaceControls {
  int radio = kCurrentContentsRadio;
  bool updateChecked = false;
  int32_t increment = 1;
  std::string startValue;
  int popupEntry = kUseEntryOptionsEntry;
};

struct ReplaceEnabling {
  bool currentContents = false, serialNumbers = false, calculatedResult = false, specifyButton = false;
  bool serialGroup = false;  // items 104, 105, 106 and 109; the focus goes to 104
  bool updateBox = false;
};

class ReplaceDialogModel {
 public:
  // options: the caller's options, or null for none.
  ReplaceDialogModel(const ReplaceDialogFacts& facts, const ReplaceOptions* options, ReplaceDialogTexts texts);

  // Parameter texts of item 100 (0 and 2) and of item 101 (1).
  std::string FieldText() const;
  std::string CountText() const;
  std::string ContentsText() const;
  // The radio button shown on at opening.
  int OpeningRadio() const;
  bool OpeningUpdateChecked() const;
  int OpeningPopupEntry() const { return options_.useEntryOptions ? kUseEntryOptionsEntry : kUseTypedValuesEntry; }
  // The default button: OK in step options, else Cancel.
  int DefaultButton() const { return facts_.stepOptions ? 1 : 2; }

  // The start value and increment to show.
  std::string ShownStartValue() const { return shownStart_; }
  int32_t ShownIncrement() const { return shownIncrement_; }

  ReplaceEnabling Enable(const ReplaceControls& controls) const;
  void Read(const ReplaceControls& controls);
  // The pop-up changed (after Read): entry 1 saves the typed values and shows
  // the field's entry-option values, entry 2 shows the saved ones again.
  void PopupChanged(int entry);

  bool SerialChosenThisRun() const { return serialChosen_; }
  std::vector<uint8_t>& calculation() { return options_.calculation; }
  // The options OK leaves.
  const ReplaceOptions& options() const { return options_; }

 private:
  ReplaceDialogFacts facts_;
  ReplaceDialogTexts texts_;
  ReplaceOptions options_;
  bool serialChosen_ = false;
  std::string shownStart_, savedStart_;
  int32_t shownIncrement_ = 1, savedIncrement_ = 1;
};

std::string PascalText(const uint8_t* text);
void SetPascalText(uint8_t* text, const std::string& value);

}  // namespace tabulo::replace
