// Auto-entered values, walked over the document's fields in their order.
#include "rules/auto_enter.h"

#include <cstring>

#include "calc/calc_serial_text.h"
#include "conversion/clock_values.h"
#include "editing/record_editing.h"
#include "fields/field_options.h"
#include "rules/field_value_text.h"

namespace tabulo::core {
namespace {

bool IsModificationStamp(uint8_t kind) {
  return kind == kStampModificationDate || kind == kStampModificationTime || kind == kStampModifierName;
}

// The value a field enters by itself, or false when it enters none now.
bool ChooseValue(RecordSet* set, FieldDocument* fields, const uint8_t* fieldKey, const TFieldDefinition& definition,
                 bool creation, const uint8_t* userName, uint8_t* text) {
  text[0] = 0;
  uint16_t options = definition.optionFlags;
  if (creation && (options & kAutoEnterSerialOption)) {
    TakeNextSerial(fields, fieldKey, text);
    return true;
  }
  if (options & kAutoEnterStampOption) {
    FieldEntryOptions entry{};
    GetFieldEntryOptions(fields, fieldKey, &entry);
    uint8_t kind = entry.stampKind;
    if (kind <= kStampModifierName) {
      if (!creation && !IsModificationStamp(kind)) return false;
      if (kind == kStampCreatorName || kind == kStampModifierName) {
        std::memcpy(text, userName, size_t(userName[0]) + 1);
      } else {
        bool date = kind == kStampCreationDate || kind == kStampModificationDate;
        NowToValueText(date ? kDateType : kTimeType, DocumentFormats(set->document), text);
      }
      return true;
    }
  }
  if (creation && (options & kAutoEnterConstantOption)) {
    GetFieldOptionText(fields, fieldKey, kAutoEnterConstantKey, text);
    return true;
  }
  return false;
}

}  // namespace

void TakeNextSerial(FieldDocument* fields, const uint8_t* fieldKey, uint8_t* serial) {
  FieldEntryOptions entry{};
  if (!GetFieldEntryOptions(fields, fieldKey, &entry)) {
    serial[0] = 0;  // no entry options: no serial and nothing counts up
    return;
  }
  GetFieldSerialNext(fields, fieldKey, serial);
  if (serial[0] == 0) {
    serial[0] = 1;
    serial[1] = '1';
  }
  uint8_t next[256];
  std::memcpy(next, serial, size_t(serial[0]) + 1);
  IncrementSerialText(next, int16_t(entry.number16));
  PutFieldSerialNext(fields, fieldKey, next);
}

int16_t ApplyAutoEnterValues(RecordSet* set, bool creation, const uint8_t* userName) {
  FieldDocument fields = FieldDocumentOf(set->document);
  int16_t result = 0;
  ForEachFieldInOrder(set->document, [&](const uint8_t* fieldKey) {
    TFieldDefinition definition{};
    GetFieldDef(&fields, fieldKey, &definition);
    uint8_t text[256];
    FieldRef reference;
    if (definition.storageKind == kStandardField &&
        ChooseValue(set, &fields, fieldKey, definition, creation, userName, text) &&
        FieldRefMake(set->document, nullptr, fieldKey, &reference))
      result = StoreFieldText(set, &reference, text);
    return result == 0;
  });
  return result;
}

int16_t NewRecordWithAutoEnter(RecordSet* set, bool duplicate, bool endEdit, const uint8_t* userName) {
  int16_t code = RecordSetNewRecord(set, duplicate, false);
  if (code) return code;
  if (!(set->flags & kSetUnstored) && (set->flags & kSetAutoEnter)) code = ApplyAutoEnterValues(set, true, userName);
  if (endEdit) RecordSetUnlockCurrent(set);
  return code;
}

int16_t CommitWithAutoEnter(RecordSet* set, const uint8_t* userName) {
  bool lastLevel = set->editCount == 1;
  bool changedStored = (set->flags & kSetModified) && !(set->flags & (kSetNewRecord | kSetUnstored));
  if (lastLevel && changedStored && (set->flags & kSetAutoEnter)) ApplyAutoEnterValues(set, false, userName);
  return RecordSetUnlockCurrent(set);
}

}  // namespace tabulo::core
