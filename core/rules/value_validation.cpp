// Conversion and validation of entered values, and the check at commit.
#include "rules/value_validation.h"

#include <cstring>

#include "conversion/value_check.h"
#include "core/xcore.h"
#include "editing/container_value_uses.h"
#include "editing/edit_areas.h"
#include "editing/record_editing.h"
#include "fields/field_options.h"
#include "indexes/index_lookups.h"
#include "indexes/index_work_records.h"
#include "rules/field_value_text.h"
#include "storage_facade.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

constexpr uint8_t kBareKeyKind = 1;
constexpr int kRangeLowerOffset = 2;
constexpr int kRangeUpperOffset = 66;

// Hands a non-zero code to the callback; the code as it leaves it.
int16_t Report(const FieldRef* reference, int16_t code, const FieldErrorHandler& onError) {
  if (code && onError.callback) onError.callback(reference, &code, onError.context);
  return code;
}

uint16_t Flags(const FieldRef* reference) { return reference->definition.validationFlags; }

bool SortKeyOf(RecordSet* set, const FieldRef* reference, const uint8_t* text, uint8_t* key) {
  return StoreSortKey(set->document->mainSlot, reference->fieldKey, text, key);
}

// Sort keys are one run of bytes after their length, compared as such.
int CompareSortKeys(const uint8_t* a, const uint8_t* b) { return XCompareBytes(a + 1, b + 1, a[0], b[0]); }

int16_t CheckRange(RecordSet* set, FieldRef* reference, const uint8_t* text) {
  FieldDocument fields = FieldDocumentOf(reference->document);
  uint8_t range[kValidationRangeBytes] = {};
  GetFieldValidationRange(&fields, reference->fieldKey, range);
  const uint8_t* lower = range + kRangeLowerOffset;
  const uint8_t* upper = range + kRangeUpperOffset;
  StoreKey lowerKey, valueKey, upperKey;
  if (!SortKeyOf(set, reference, lower, lowerKey) || !SortKeyOf(set, reference, text, valueKey)) return 0;
  if (CompareSortKeys(valueKey, lowerKey) < 0) return kAlertOutOfRange;
  if (upper[0] && SortKeyOf(set, reference, upper, upperKey) && CompareSortKeys(valueKey, upperKey) > 0)
    return kAlertOutOfRange;
  return 0;
}

int16_t CheckIndexedValue(RecordSet* set, FieldRef* reference, const uint8_t* text) {
  DocRecord* document = reference->document;
  if (Flags(reference) & kUniqueValidation) {
    int16_t answer =
        StoreValueIsUnique(document->mainSlot, text, reference->fieldKey, document->scratchSlot, set->currentKey);
    return answer == kValueIsTaken ? kAlertNotUnique : 0;
  }
  int16_t answer = StoreValueIsUnique(document->mainSlot, text, reference->fieldKey, document->scratchSlot, nullptr);
  return answer == kValueIsTaken ? 0 : kAlertNotExisting;
}

// Whether the field has a value in any repetition.
bool HasAnyValue(RecordSet* set, FieldRef* reference) {
  FieldRef each = *reference;
  uint16_t repetitions = FieldRepetitionCount(reference);
  for (uint16_t repetition = 1; repetition <= repetitions; ++repetition) {
    if (!FieldRefSetRepetition(&each, int16_t(repetition))) break;
    uint8_t text[kShortValueBytes];
    if (ReadFieldText(set, &each, text) == 0 && text[0] > 0) return true;
  }
  return false;
}

void RevertAllRepetitions(RecordSet* set, const FieldRef* reference) {
  FieldRef each = *reference;
  uint16_t repetitions = FieldRepetitionCount(reference);
  for (uint16_t repetition = 1; repetition <= repetitions && FieldRefSetRepetition(&each, int16_t(repetition));
       ++repetition)
    RevertField(set, &each);
}

}  // namespace

int16_t ConvertInput(RecordSet* set, FieldRef* reference, uint8_t* text, const FieldErrorHandler& onError) {
  if (text[0] == 0 || (set->flags & kSetUnstored)) return 0;
  uint8_t type = reference->definition.dataType;
  bool strict = (Flags(reference) & kStrictTypeValidation) != 0;
  if (strict) {
    FieldDocument fields = FieldDocumentOf(reference->document);
    FieldEntryOptions entry{};
    GetFieldEntryOptions(&fields, reference->fieldKey, &entry);
    if (entry.requiredType >= kNumberType && entry.requiredType <= kTimeType) type = entry.requiredType;
  } else if (type != kDateType && type != kTimeType) {
    return 0;
  }
  const TFileFormatRec* formats = DocumentFormats(reference->document);
  int16_t code = formats ? ValidateValueText(type, text, formats, strict) : 0;
  return Report(reference, code, onError);
}

int16_t ValidateValue(RecordSet* set, FieldRef* reference, const uint8_t* text, const FieldErrorHandler& onError) {
  if ((set->flags & kSetUnstored) || text[0] == 0) return 0;
  uint16_t flags = Flags(reference);
  if (flags & kRangeValidation)
    if (int16_t code = Report(reference, CheckRange(set, reference, text), onError)) return code;
  if (flags & (kUniqueValidation | kExistingValidation))
    if (int16_t code = Report(reference, CheckIndexedValue(set, reference, text), onError)) return code;
  return 0;
}

int16_t ConvertAndValidate(RecordSet* set, FieldRef* reference, uint8_t* text, const FieldErrorHandler& onError) {
  int16_t code = ConvertInput(set, reference, text, onError);
  if (code == 0) code = ValidateValue(set, reference, text, onError);
  if (code == kRevertField) RevertField(set, reference);
  return code;
}

int16_t EnterFieldText(RecordSet* set, FieldRef* reference, const uint8_t* text, const FieldErrorHandler& onError) {
  uint8_t converted[kShortValueBytes];
  std::memcpy(converted, text, size_t(text[0]) + 1);
  if (int16_t code = ConvertAndValidate(set, reference, converted, onError)) return code;
  return StoreFieldText(set, reference, converted);
}

int16_t ValidateRecordAtCommit(RecordSet* set, const FieldErrorHandler& onError) {
  if ((set->flags & kSetUnstored) || !(set->flags & (kSetModified | kSetNewRecord))) return 0;
  int16_t result = 0;
  ForEachFieldInOrder(set->document, [&](const uint8_t* fieldKey) {
    FieldRef reference;
    if (!FieldRefMake(set->document, nullptr, fieldKey, &reference)) return true;
    const TFieldDefinition& definition = reference.definition;
    if (definition.storageKind != kStandardField || definition.access != kFullAccess) return true;
    if (!(definition.validationFlags & kNotEmptyValidation) || HasAnyValue(set, &reference)) return true;
    int16_t code = Report(&reference, kAlertValueRequired, onError);
    if (code == kRevertField) RevertAllRepetitions(set, &reference);
    else result = code;
    return result == 0;
  });
  return result;
}

void RevertField(RecordSet* set, FieldRef* reference) {
  StoreKey valueKey;
  if (!GetValueKey(set, reference, valueKey)) return;
  NodeCursor backupCursor = OpenBackupCursor(set, false);
  if (!backupCursor.open()) return;
  const int16_t backup = backupCursor.slot();
  bool global = reference->definition.storageKind == kGlobalField;
  int16_t record = 0;
  if (OpenRecordCursor(set, global, &record)) {
    uint8_t bytes[kMaxStoreData + 4];
    uint16_t length = 0;
    if (StoreGetData(backup, valueKey, bytes, &length)) {
      uint8_t current[kShortValueBytes] = {};
      if (IsContainerValueKey(set->document, valueKey) && StoreGet(record, valueKey, current))
        ReleaseContainerUse(set->document, current);
      if (length == 0 && bytes[0] == kBareKeyKind) StoreDelete(record, valueKey);
      else StoreCopyTree(backup, valueKey, record, valueKey, false);
      StoreDelete(backup, valueKey);
    }
    ReleaseRecordCursor(set, record);
  }
}

}  // namespace tabulo::core
