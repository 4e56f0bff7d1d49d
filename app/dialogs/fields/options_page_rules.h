// The rules of the three pages of a standard field's options sheet that
// need no window: which boxes the stored flags check, which controls a
// data type and the checked boxes enable, the stamp kinds and strict types
// a data type allows, and what each page stores into the options record
// when it is left.
#pragma once
#include <cstdint>
#include <string>

#include "field_options_record.h"

namespace tabulo::fields_dialog {

// Auto-enter page (template 5001).
enum : int {
  kStampBox = 100, kSerialBox = 101, kLastRecordBox = 102, kDataBox = 103, kAutoCalcBox = 104, kLookupBox = 105,
  kStampPopup = 106, kAutoCalcButton = 107, kLookupButton = 108, kProhibitBox = 109, kSerialNextLabel = 110,
  kIncrementLabel = 111, kSerialNextEdit = 112, kIncrementEdit = 113, kDataEdit = 114,
};
struct AutoEnterChecks {
  bool stamp = false, serial = false, lastRecord = false, data = false, calculation = false, lookup = false,
       prohibit = false;
};
AutoEnterChecks AutoEnterChecksOf(uint16_t optionFlags);
struct AutoEnterEnabling {
  bool stamp = false, data = false, serial = false, dataEdit = false, serialEdits = false, prohibit = false;
};
// When `prohibit` is off the box is also unchecked.
AutoEnterEnabling AutoEnterEnablingOf(uint8_t dataType, const AutoEnterChecks& checks);
// Popup items 1 to 6 (stamp kind + 1) a data type allows.
bool StampItemEnabled(int item, uint8_t dataType);
uint8_t CorrectedStampKind(uint8_t dataType, uint8_t kind);
// Stores the page: flags (0x0020 and 0x0200 kept), stamp kind, data, and
// the serial's next value and increment ("1" and 1 when it is off).
void StoreAutoEnter(FieldOptionsRecord& record, const AutoEnterChecks& checks, int stampItem, const std::string& data,
                    const std::string& nextSerial, int increment);

// Validation page (template 5002).
enum : int {
  kStrictBox = 100, kNotEmptyBox = 101, kUniqueBox = 102, kExistingBox = 103, kMemberBox = 104, kRangeBox = 105,
  kValidCalcBox = 106, kStrictOnlyBox = 107, kMessageBox = 108, kValidCalcButton = 109, kStrictPopup = 110,
  kValueListPopup = 111, kRangeLabel = 112, kRangeFromEdit = 113, kRangeToEdit = 114, kMessageEdit = 115,
};
// Boxes 100 to 108 in that order.
struct ValidationChecks {
  bool box[9] = {};
  bool any() const;  // some validation is on (100 to 106)
};
ValidationChecks ValidationChecksOf(uint16_t validationFlags);
struct ValidationEnabling {
  bool typeOptions = false, rangeEdits = false, afterValidation = false, messageEdit = false;
};
// Without any validation boxes 107 and 108 are also unchecked.
ValidationEnabling ValidationEnablingOf(uint8_t dataType, const ValidationChecks& checks);
// Strict type items 1 (number), 2 (date), 3 (time).
bool StrictItemEnabled(int item, uint8_t dataType);
uint8_t CorrectedStrictType(uint8_t dataType, uint8_t strictType);
// Stores the page: flags (0x0200 kept), strict type, the message when 108
// is checked, the range texts always.
void StoreValidation(FieldOptionsRecord& record, const ValidationChecks& checks, int strictItem,
                     const std::string& message, const std::string& rangeFrom, const std::string& rangeTo);

// Storage page (template 8422).
enum : int {
  kIndexedRadio = 100, kNotIndexedRadio = 101, kAutoIndexBox = 102, kRepeatingBox = 110, kRepetitionsEdit = 111,
};
constexpr uint8_t kIndexedFlag = 0x01, kNoAutoIndexFlag = 0x02;
// Whether the index is off and may not be built when a check needs it.
bool IndexRefusedWhenNeeded(uint8_t indexFlags);
void StoreStorage(FieldOptionsRecord& record, bool indexed, bool autoIndex, bool repeating, int repetitions);

}  // namespace tabulo::fields_dialog
