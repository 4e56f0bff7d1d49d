// Auto-entered values, walked over the document's fields in their order.
#include "rules/auto_enter.h"

#include <cstring>

#include "calc/calc_record_source.h"
#include "calc/calc_serial_text.h"
#include "conversion/clock_values.h"
#include "core/xcore.h"
#include "editing/record_editing.h"
#include "fields/field_options.h"
#include "records/field_rule_hooks.h"
#include "rules/field_value_text.h"
#include "rules/lookups.h"
#include "rules/serial_requests.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "values/field_value.h"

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
    // A serial whose successor could not be stored is not entered: it would
    // be handed out again.
    return TakeNextSerial(fields, fieldKey, text) == kEngineNoErr;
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
        // A date or a time always has a text: only other types are refused.
        static_cast<void>(NowToValueText(date ? kDateType : kTimeType, DocumentFormats(set->document), text));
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

uint8_t gUserName[kShortValueBytes] = {};

// The field's value in the record last entered in the set's document: false
// when there is none or it cannot be read.
bool LastRecordValue(RecordSet* set, FieldRef* reference, uint8_t* text) {
  const uint8_t* lastId = set->document->lastEnteredIds[0];
  if (lastId[0] == 0 || KeyCompare(lastId, set->currentKey)) return false;
  RecordSet* last = nullptr;
  if (!OpenRecordSetAt(set->document, lastId, kAllRecordsListKey, false, &last)) return false;
  bool read = ReadFieldText(last, reference, text) == 0;
  CloseRecordSet(&last);
  return read;
}

// An auto-entered calculation fills the field only while it is empty.
int16_t AutoEnterCalculation(RecordSet* set, FieldRef* reference) {
  uint8_t current[kShortValueBytes];
  if (ReadFieldText(set, reference, current) == 0 && current[0] > 0) return 0;
  CalcByteCode code = GetFieldFormulaCode(reference->document, reference->fieldKey);
  if (!code) return 0;
  uint8_t buffer[kShortValueBytes] = {};
  FieldValue value;
  FieldValueInit(&value, buffer, nullptr, 0);
  uint8_t later = 0;
  EvaluateFormula(set, nullptr, reference, &value, code, &later,
                  (reference->definition.optionFlags & kEvaluationOption) != 0, true, false);
  int16_t result = SetFieldValueFromBuffer(set, reference, &value, false, nullptr);
  FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  XDisposeHandle(code);
  return result;
}

}  // namespace

void SetAutoEnterUserName(const uint8_t* userName) {
  gUserName[0] = 0;
  if (userName) std::memcpy(gUserName, userName, size_t(userName[0]) + 1);
}
const uint8_t* AutoEnterUserName() { return gUserName; }

void NoteRecordEntered(RecordSet* set) {
  uint8_t* last = set->document->lastEnteredIds[0];
  if (set->currentKey[0] < sizeof set->document->lastEnteredIds[0]) KeyCopy(last, set->currentKey);
}

int16_t AutoEnterValue(RecordSet* set, FieldRef* reference, bool trigger, bool allRepetitions) {
  FieldDocument fields = FieldDocumentOf(reference->document);
  uint16_t options = reference->definition.optionFlags;
  uint8_t text[kShortValueBytes];
  if (trigger) {
    if (ChooseValue(set, &fields, reference->fieldKey, reference->definition, true, gUserName, text) ||
        ((options & kAutoEnterLastRecordOption) && LastRecordValue(set, reference, text)))
      return StoreFieldText(set, reference, text);
  }
  if (options & kLookupOption) return RunLookup(set, reference, allRepetitions);
  if (options & kAutoEnterFormulaOption) return AutoEnterCalculation(set, reference);
  return 0;
}

int16_t TakeNextSerial(FieldDocument* fields, const uint8_t* fieldKey, uint8_t* serial) {
  if (KindOfSlot(fields->mainSlot) == kSlotHosted) {
    // Another copy holds the file: it takes the number and counts up in
    // one request, so that no other guest is handed the same one.
    int32_t step = 0;
    serial[0] = 0;
    return SendSerialRequest(fields->mainSlot, kSerialTake, fieldKey, serial, &step);
  }
  FieldEntryOptions entry{};
  if (!GetFieldEntryOptions(fields, fieldKey, &entry)) {
    serial[0] = 0;  // no entry options: no serial and nothing counts up
    return kEngineNoErr;
  }
  GetFieldSerialNext(fields, fieldKey, serial);
  if (serial[0] == 0) {
    serial[0] = 1;
    serial[1] = '1';
  }
  uint8_t next[256];
  std::memcpy(next, serial, size_t(serial[0]) + 1);
  IncrementSerialText(next, int16_t(entry.number16));
  int16_t error = PutFieldSerialNext(fields, fieldKey, next);
  if (error) serial[0] = 0;
  return error;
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

// With the field rules installed the core's own new-record and commit paths
// fill these values through the dependency lists; these two serve callers
// that have not installed them.
int16_t NewRecordWithAutoEnter(RecordSet* set, bool duplicate, bool endEdit, const uint8_t* userName) {
  if (CurrentFieldRuleHooks()) return RecordSetNewRecord(set, duplicate, endEdit);
  int16_t code = RecordSetNewRecord(set, duplicate, false);
  if (code) return code;
  if (!(set->flags & kSetUnstored) && (set->flags & kSetAutoEnter)) code = ApplyAutoEnterValues(set, true, userName);
  if (endEdit) code = FirstFailure(code, RecordSetUnlockCurrent(set));
  return code;
}

int16_t CommitWithAutoEnter(RecordSet* set, const uint8_t* userName) {
  if (CurrentFieldRuleHooks()) return RecordSetUnlockCurrent(set);
  bool lastLevel = set->editCount == 1;
  bool changedStored = (set->flags & kSetModified) && !(set->flags & (kSetNewRecord | kSetUnstored));
  // As for a new record: the commit goes ahead, and the first failure is the answer.
  int16_t code = 0;
  if (lastLevel && changedStored && (set->flags & kSetAutoEnter)) code = ApplyAutoEnterValues(set, false, userName);
  return FirstFailure(code, RecordSetUnlockCurrent(set));
}

}  // namespace tabulo::core
