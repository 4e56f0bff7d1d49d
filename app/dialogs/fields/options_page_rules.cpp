// The option pages' flags, enabling and storing.
#include "options_page_rules.h"

#include <algorithm>

namespace tabulo::fields_dialog {
namespace {

using namespace tabulo::core;

constexpr uint16_t kKeptByAutoEnter = kEvaluationOption | kRepeatingOption;
// Has the same value as kMessageOption without a clash: this bit belongs to the definition's
// optionFlags, the other to its validationFlags.
constexpr uint16_t kProhibitOption = 0x0100;
constexpr uint16_t kSkipValidationCalc = 0x0200;
constexpr uint16_t kMessageOption = 0x0100;
// The position in this table is the index of the check box, for reading and storing alike, so
// reordering it would give the boxes other meanings. The bit 0x0200 has no box, and
// StoreValidation carries it over by itself.
constexpr uint16_t kValidationBits[9] = {0x0040, 0x0008, 0x0010, 0x0020, 0x0002, 0x0080, 0x0001, 0x0004, 0x0100};

}  // namespace

AutoEnterChecks AutoEnterChecksOf(uint16_t flags) {
  AutoEnterChecks checks;
  checks.stamp = flags & kAutoEnterStampOption;
  checks.serial = flags & kAutoEnterSerialOption;
  checks.data = flags & kAutoEnterConstantOption;
  checks.calculation = flags & kAutoEnterFormulaOption;
  checks.lastRecord = flags & kAutoEnterLastRecordOption;
  checks.lookup = flags & kLookupOption;
  checks.prohibit = flags & kProhibitOption;
  return checks;
}

// The edits need both a fitting type and a ticked box, so a container field whose data box is
// still ticked keeps its data edit disabled. Prohibiting changes depends on the boxes alone: one
// of the six ways of entry must be ticked.
AutoEnterEnabling AutoEnterEnablingOf(uint8_t dataType, const AutoEnterChecks& checks) {
  AutoEnterEnabling on;
  bool autoEntry = dataType != kContainerType;
  bool serials = dataType == kTextType || dataType == kNumberType;
  on.stamp = on.data = autoEntry;
  on.serial = serials;
  on.dataEdit = autoEntry && checks.data;
  on.serialEdits = serials && checks.serial;
  on.prohibit = checks.stamp || checks.serial || checks.lastRecord || checks.data || checks.calculation || checks.lookup;
  return on;
}

// Items count from 1, stored stamp kinds from 0. A date field is left with items 1 and 3, a time
// field with 2 and 4.
bool StampItemEnabled(int item, uint8_t dataType) {
  switch (item) {
    case 1: case 3: return dataType != kTimeType;
    case 2: case 4: return dataType != kDateType;
    case 5: case 6: return dataType != kDateType && dataType != kTimeType;
    default: return false;
  }
}

// Keeps a kind that StampItemEnabled allows for the type and otherwise falls back to the first
// allowed one: kind 4 becomes 0 for a date field and 1 for a time field.
uint8_t CorrectedStampKind(uint8_t dataType, uint8_t kind) {
  if (dataType == kDateType && kind != 0 && kind != 2) return 0;
  if (dataType == kTimeType && kind != 1 && kind != 3) return 1;
  return kind;
}

void StoreAutoEnter(FieldOptionsRecord& record, const AutoEnterChecks& checks, int stampItem, const std::string& data,
                    const std::string& nextSerial, int increment) {
  // The flags are rebuilt from the boxes, so only the evaluation and repeating bits, which this
  // page does not set, are carried over from the old value.
  uint16_t flags = record.definition.optionFlags & kKeptByAutoEnter;
  if (checks.stamp) flags |= kAutoEnterStampOption;
  if (checks.serial) flags |= kAutoEnterSerialOption;
  if (checks.lastRecord) flags |= kAutoEnterLastRecordOption;
  if (checks.data) flags |= kAutoEnterConstantOption;
  if (checks.lookup) flags |= kLookupOption;
  if (checks.calculation) flags |= kAutoEnterFormulaOption;
  if (checks.prohibit) flags |= kProhibitOption;
  record.definition.optionFlags = flags;
  // Without the serial option the next value and the increment go back to 1, and what the edits
  // hold is ignored.
  record.nextSerial = "1";
  record.entry.number16 = 1;
  record.entry.stampKind = uint8_t(std::clamp(stampItem - 1, 0, 5));
  record.autoEnterData = data;
  if (checks.serial) {
    record.nextSerial = nextSerial;
    // The increment stays within the positive 16-bit range: 0 becomes 1 and 40000 becomes 32767.
    record.entry.number16 = uint16_t(std::clamp(increment, 1, 32767));
  }
}

// Only the first seven boxes count. The last two, the message box among them, do not make a
// validation by themselves, so a ticked message box alone leaves the message edit disabled.
bool ValidationChecks::any() const { return std::any_of(box, box + 7, [](bool on) { return on; }); }

ValidationChecks ValidationChecksOf(uint16_t flags) {
  ValidationChecks checks;
  for (int i = 0; i < 9; ++i) checks.box[i] = (flags & kValidationBits[i]) != 0;
  return checks;
}

ValidationEnabling ValidationEnablingOf(uint8_t dataType, const ValidationChecks& checks) {
  ValidationEnabling on;
  on.typeOptions = dataType != kContainerType;
  on.rangeEdits = on.typeOptions && checks.box[kRangeBox - kStrictBox];
  on.afterValidation = checks.any();
  on.messageEdit = on.afterValidation && checks.box[kMessageBox - kStrictBox];
  return on;
}

bool StrictItemEnabled(int item, uint8_t dataType) {
  switch (item) {
    case 1: return dataType == kTextType || dataType == kNumberType;
    case 2: return dataType == kTextType || dataType == kNumberType || dataType == kDateType;
    case 3: return dataType == kTextType || dataType == kNumberType || dataType == kTimeType;
    default: return false;
  }
}

// A date or time field can only require its own type. Other fields keep a stored type from number
// to time, and anything outside that range becomes number.
uint8_t CorrectedStrictType(uint8_t dataType, uint8_t strictType) {
  if (dataType == kDateType) return kDateType;
  if (dataType == kTimeType) return kTimeType;
  return strictType >= kNumberType && strictType <= kTimeType ? strictType : uint8_t(kNumberType);
}

void StoreValidation(FieldOptionsRecord& record, const ValidationChecks& checks, int strictItem,
                     const std::string& message, const std::string& rangeFrom, const std::string& rangeTo) {
  uint16_t flags = record.definition.validationFlags & kSkipValidationCalc;
  for (int i = 0; i < 9; ++i)
    if (checks.box[i]) flags |= kValidationBits[i];
  record.definition.validationFlags = flags;
  // Items 1 to 3 are stored as 2 to 4; no selection (0) is stored as 2.
  record.entry.requiredType = uint8_t(std::clamp(strictItem + 1, 2, 4));
  // With the message box clear the record keeps the message it was loaded with. The range texts
  // are stored whatever the boxes say, cut to what the range record holds.
  if (flags & kMessageOption) record.validationMessage = message;
  record.rangeFrom = rangeFrom.substr(0, 63);
  record.rangeTo = rangeTo.substr(0, 63);
}

// True only for a field that has no index and may not get one automatically; a field already
// indexed passes even with automatic indexing off.
bool IndexRefusedWhenNeeded(uint8_t indexFlags) {
  return (indexFlags & (kIndexedFlag | kNoAutoIndexFlag)) == kNoAutoIndexFlag;
}

void StoreStorage(FieldOptionsRecord& record, bool indexed, bool autoIndex, bool repeating, int repetitions) {
  // The automatic choice is stored inverted, as a bit that forbids it. With both choices off only
  // that bit is set, the case IndexRefusedWhenNeeded reports.
  record.definition.indexOptions = uint8_t((indexed ? kIndexedFlag : 0) | (autoIndex ? 0 : kNoAutoIndexFlag));
  if (repeating) {
    record.definition.optionFlags |= kRepeatingOption;
    // A repeating field has at least 2 repetitions, so 1 is raised to 2 and 5000 cut to 1000. The
    // other branch sets 1, which keeps the flag and the count in agreement.
    record.definition.repetitions = uint16_t(std::clamp(repetitions, 2, 1000));
  } else {
    record.definition.optionFlags &= uint16_t(~kRepeatingOption);
    record.definition.repetitions = 1;
  }
}

}  // namespace tabulo::fields_dialog
