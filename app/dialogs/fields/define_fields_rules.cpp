// The Define Fields dialog's button, radio, count and view rules.
#include "define_fields_rules.h"

#include <cctype>

#include "fields/field_area.h"

namespace tabulo::fields_dialog {
namespace {

using namespace tabulo::core;

// Decides what the field dialog shows and allows from plain values, keeping no state between
// calls. A stored kind and type become a radio value through TypeRadioValue, and a chosen radio
// becomes a kind and type again through KindAndTypeOfRadio and its table. ComputeButtons compares
// the shown radio and name with the row's, using NormalizedFieldName to tell a respelling from a
// new name. The view functions translate between drop list items and sort columns.
struct RadioRow {
  uint8_t kind, type;
};
constexpr RadioRow kStandardRadios[] = {{kStandardField, kTextType},   {kStandardField, kNumberType},
                                        {kStandardField, kDateType},   {kStandardField, kTimeType},
                                        {kStandardField, kContainerType}};

}  // namespace

int TypeRadioValue(uint8_t storageKind, uint8_t dataType) {
  if (dataType < kTextType || dataType > kContainerType) return -1;
  switch (storageKind) {
    case kStandardField: return dataType - 1;
    case kStoredCalculation:
    case kUnstoredCalculation: return 5;
    case kSummaryField: return 6;
    case kGlobalField: return 7;
    default: return -1;
  }
}

// A calculation comes back as kStoredCalculation even if the row held an unstored one, since both
// kinds share radio 5.
void KindAndTypeOfRadio(int radio, uint8_t lastDataType, uint8_t* storageKind, uint8_t* dataType) {
  if (radio >= 0 && radio <= 4) {
    *storageKind = kStandardRadios[radio].kind;
    *dataType = kStandardRadios[radio].type;
    return;
  }
  *dataType = lastDataType >= kTextType && lastDataType <= kContainerType ? lastDataType : uint8_t(kNumberType);
  *storageKind = radio == 5 ? kStoredCalculation : radio == 6 ? kSummaryField : kGlobalField;
}

std::string NormalizedFieldName(const std::string& name) {
  std::string out;
  // The cut comes before blanks are merged, so dropped blanks count toward the limit. "  First \t
  // Name " gives "first name".
  for (char c : name.substr(0, kMaxFieldNameLength)) {
    bool blank = c == ' ' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    // The cast matters because tolower is undefined for a negative char.
    out += blank ? ' ' : char(std::tolower(static_cast<unsigned char>(c)));
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

ButtonState ComputeButtons(int current, int rowRadio, const std::string& rowName, int radio,
                           const std::string& editedName, const std::function<bool(const std::string&)>& nameFree) {
  ButtonState state;
  if (current == kNoRow) return state;
  if (current == kSeveralRows) {
    state.remove = state.duplicate = true;
    return state;
  }
  bool typeChanged = radio != rowRadio;
  bool sameName = editedName == rowName;
  // For a row "Price", "PRICE" is equivalent: Save is enabled and the default, and nameFree is not
  // asked. A free "Cost" enables Save too but makes Create the default.
  bool equivalent = !sameName && NormalizedFieldName(editedName) == NormalizedFieldName(rowName);
  bool nameIsFree = !sameName && !equivalent && nameFree && nameFree(editedName);
  state.options = sameName && !typeChanged;
  state.save = sameName ? typeChanged : (equivalent || nameIsFree);
  state.remove = true;
  state.duplicate = !typeChanged;
  state.defaultButton = state.options ? kOptionsButton : (sameName || equivalent) ? kSaveButton : kCreateButton;
  return state;
}

bool EditsPending(int current, bool ctrlHeld, int rowRadio, const std::string& rowName, int radio,
                  const std::string& editedName) {
  if (current < 0 || ctrlHeld) return false;
  // An emptied name alone is not pending, but a changed radio is, whatever the name.
  return radio != rowRadio || !(editedName.empty() || editedName == rowName);
}

std::string CountText(const std::string& text, int rows) {
  size_t start = text.find_first_of("0123456789");
  if (start == std::string::npos) return text;
  size_t end = text.find_first_not_of("0123456789", start);
  if (end == std::string::npos) end = text.size();
  // With 7 rows, "12 of 12" becomes "7 of 12".
  return text.substr(0, start) + std::to_string(rows) + text.substr(end);
}

int ViewItemColumn(int item, bool* forcesAscending) {
  *forcesAscending = item == 0 || item == 3;
  switch (item) {
    case 0: return 3;
    case 1: return 0;
    case 2: return 1;
    default: return -1;
  }
}

int ColumnViewItem(int column) {
  switch (column) {
    case 3: return 0;
    case 0: return 1;
    case 1: return 2;
    default: return 3;
  }
}

}  // namespace tabulo::fields_dialog
