// Conversion and validation of entered values, and the check at commit.
#include "rules/value_validation.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "calc/calc_record_source.h"
#include "catalog/catalog.h"
#include "conversion/value_check.h"
#include "core/xcore.h"
#include "editing/container_value_uses.h"
#include "editing/edit_areas.h"
#include "editing/record_editing.h"
#include "fields/field_options.h"
#include "indexes/index_lookups.h"
#include "find/find_request_text.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "rules/field_value_text.h"
#include "storage_facade.h"
#include "value_text_support.h"
#include "values/field_value.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

// RevertField reads a backup entry with no data and this kind byte as a field that had no value
// before the edit.
constexpr uint8_t kBareKeyKind = 1;
// Both bounds are length-prefixed texts in one buffer: the lower starts at byte 2 and the upper at
// byte 66, which leaves the lower 64 bytes, its length byte included.
constexpr int kRangeLowerOffset = 2;
constexpr int kRangeUpperOffset = 66;

// Hands a non-zero code to the callback; the code as it leaves it.
int16_t Report(const FieldRef* reference, int16_t code, const FieldErrorHandler& onError) {
  // Without a callback the code stands and the value is refused. The callback gets the code's
  // address, so a code it clears lets the caller's next check run.
  if (code && onError.callback) onError.callback(reference, &code, onError.context);
  return code;
}

uint16_t Flags(const FieldRef* reference) { return reference->definition.validationFlags; }

// CheckRange treats a false answer, no key made, as nothing to compare.
bool SortKeyOf(RecordSet* set, const FieldRef* reference, const uint8_t* text, uint8_t* key) {
  return StoreSortKey(set->document->mainSlot, reference->fieldKey, text, key);
}

// Sort keys are one run of bytes after their length, compared as such.
int CompareSortKeys(const uint8_t* a, const uint8_t* b) { return XCompareBytes(a + 1, b + 1, a[0], b[0]); }

// Both bounds belong to the range: a key below the lower or above the upper gives 503, and a value
// equal to either passes. The comparison runs on sort keys made for this field, not on the typed
// characters.
int16_t CheckRange(RecordSet* set, FieldRef* reference, const uint8_t* text) {
  FieldDocument fields = FieldDocumentOf(reference->document);
  uint8_t range[kValidationRangeBytes] = {};
  GetFieldValidationRange(&fields, reference->fieldKey, range);
  const uint8_t* lower = range + kRangeLowerOffset;
  const uint8_t* upper = range + kRangeUpperOffset;
  StoreKey lowerKey, valueKey, upperKey;
  if (!SortKeyOf(set, reference, lower, lowerKey) || !SortKeyOf(set, reference, text, valueKey)) return 0;
  if (CompareSortKeys(valueKey, lowerKey) < 0) return kAlertOutOfRange;
  // A zero length byte means there is no upper bound.
  if (upper[0] && SortKeyOf(set, reference, upper, upperKey) && CompareSortKeys(valueKey, upperKey) > 0)
    return kAlertOutOfRange;
  return 0;
}

// With both flags set the unique test decides alone, because its branch returns first. The two
// tests read the same answer in opposite senses: a taken value is refused with 504 in the first
// and accepted in the second.
int16_t CheckIndexedValue(RecordSet* set, FieldRef* reference, const uint8_t* text) {
  DocRecord* document = reference->document;
  if (Flags(reference) & kUniqueValidation) {
    // The current record's key goes along so that its own stored value is not taken for a
    // duplicate.
    int16_t answer =
        StoreValueIsUnique(document->mainSlot, text, reference->fieldKey, document->scratchSlot, set->currentKey);
    return answer == kValueIsTaken ? kAlertNotUnique : 0;
  }
  int16_t answer = StoreValueIsUnique(document->mainSlot, text, reference->fieldKey, document->scratchSlot, nullptr);
  return answer == kValueIsTaken ? 0 : kAlertNotExisting;
}

constexpr uint8_t kReturn = 13;

// Every line of the value is an item of the field's value list (letter
// case aside); a list that cannot be read accepts nothing.
int16_t CheckValueList(FieldRef* reference, const uint8_t* text) {
  FieldDocument fields = FieldDocumentOf(reference->document);
  FieldEntryOptions entry{};
  GetFieldEntryOptions(&fields, reference->fieldKey, &entry);
  const uint8_t* listId = entry.valueListKey;
  XHandle data = nullptr;
  int32_t length = 0;
  // The list key is length-prefixed, so its length byte must be non-zero and smaller than the
  // buffer before it is used as a key.
  if (listId[0] == 0 || listId[0] >= sizeof entry.valueListKey ||
      !CatalogGetObjectData(reference->document, kCatalogValueLists, listId, FourCharCode("TEXT"), &data, &length))
    return kAlertNotInValueList;
  std::vector<std::string> items;
  std::string all(reinterpret_cast<const char*>(*data), size_t(length));
  XDisposeHandle(data);
  // A list of Red, return, Blue, return gives two items: after the last return start equals the
  // size, and the empty remainder is not added. The next start lies beyond the size and ends the
  // loop.
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find(char(kReturn), start);
    if (end == std::string::npos) end = all.size();
    if (end > start) items.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  const uint8_t* at = text + 1;
  const uint8_t* stop = text + 1 + text[0];
  // A value of Red, return, return, blue passes against the items Red and Blue. One unlisted line
  // refuses the whole value.
  while (at < stop) {
    const uint8_t* end = at;
    while (end < stop && *end != kReturn) ++end;
    bool listed = end == at;  // empty lines do not count
    for (const std::string& item : items)
      listed = listed || EqualIgnoringCase(at, int(end - at), reinterpret_cast<const uint8_t*>(item.data()),
                                       int(item.size()));
    if (!listed) return kAlertNotInValueList;
    at = end + 1;
  }
  return 0;
}

// While a validation calculation runs, reads of the field being validated
// in the record being edited see the value entered, not yet stored.
struct ValidationView {
  RecordSet* set;
  const FieldRef* reference;
  // Borrowed from the caller of CheckCalculation and length-prefixed; it must stay valid until the
  // formula has run.
  const uint8_t* text;
  // The hook installed before the check; reads the view does not answer go to it, and
  // CheckCalculation puts it back.
  FieldHook previous;
};
// Points at a local of CheckCalculation while a formula runs with entered text, so it must be
// reset before that function returns.
ValidationView* gView = nullptr;

// False means the read was answered here, with the value and a zero code filled in. True lets the
// ordinary read go on, as when neither the view nor an earlier hook takes it.
bool ValidationReadHook(RecordSet** set, FieldRef* reference, FieldValue* value, int16_t* code) {
  ValidationView* view = gView;
  // Every part must match: with repetition 2 being entered, a read of repetition 1 is passed on,
  // and so is a read with a relation key or from another record set.
  if (view && *set == view->set && reference->document == view->reference->document &&
      KeyCompare(reference->fieldKey, view->reference->fieldKey) &&
      reference->repetition == view->reference->repetition && reference->relationKey[0] == 0) {
    FieldValueSetBytes(value, view->text + 1, view->text[0]);
    *code = 0;
    return false;
  }
  return !view || !view->previous || view->previous(set, reference, value, code);
}

// The field's validation calculation for the set's current record, with the
// entered text (null: the stored value) in view: 0 when true, else 507.
int16_t CheckCalculation(RecordSet* set, const FieldRef* reference, const uint8_t* text) {
  StoreKey path;
  KeyJoin4(path, KeyOfByte(3), KeyOfByte(5), reference->fieldKey, KeyOfByte(kValidationFormulaCode));
  XHandle code = _XNewHandle(0);
  int32_t length = 0;
  if (!code) return 0;
  // The handle is set to the formula's exact length because EvaluateFormula gets it without a
  // separate length.
  if (StoreBigGet(reference->document->localSlot, path, &code, &length) != 0 || length <= 0 ||
      !_XSetHandleSize(code, length)) {
    XDisposeHandle(code);
    return 0;  // no formula: nothing to check
  }
  DocRecord* document = set->document;
  ValidationView view{set, reference, text, document->readHook};
  ValidationView* outer = gView;
  // With null text no hook is installed and the formula sees the record as stored; the commit
  // check calls it this way.
  if (text) {
    gView = &view;
    document->readHook = ValidationReadHook;
  }
  // The formula is evaluated for a copy of the field typed as a number, so that a text or date
  // field still yields a truth value. The caller's reference keeps its type.
  FieldRef asNumber = *reference;
  asNumber.definition.dataType = kNumberType;
  uint8_t buffer[kShortValueBytes] = {};
  FieldValue value;
  FieldValueInit(&value, buffer, nullptr, 0);
  uint8_t later = 0;
  EvaluateFormula(set, nullptr, &asNumber, &value, code, &later, true, true, false);
  if (text) {
    // Both are put back before returning, since the hook would otherwise work from a view that
    // ends with this call.
    document->readHook = view.previous;
    gView = outer;
  }
  const uint8_t* bytes = FieldValueBytes(&value);
  // The bytes may belong to the value or its handle, so they are copied before both are released.
  std::string result(bytes ? reinterpret_cast<const char*>(bytes) : "", bytes ? size_t(value.length) : 0);
  FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  XDisposeHandle(code);
  // A result of 1 or -0.5 passes; 0 or an empty result gives 507.
  return !result.empty() && std::strtod(result.c_str(), nullptr) != 0 ? 0 : kAlertValidationFalse;
}

// Whether the field has a value in any repetition.
bool HasAnyValue(RecordSet* set, FieldRef* reference) {
  // The repetition is stepped on a copy, so the caller's reference keeps its own.
  FieldRef each = *reference;
  uint16_t repetitions = FieldRepetitionCount(reference);
  for (uint16_t repetition = 1; repetition <= repetitions; ++repetition) {
    if (!FieldRefSetRepetition(&each, int16_t(repetition))) break;
    uint8_t text[kShortValueBytes];
    // A repetition that cannot be read counts as empty.
    if (ReadFieldText(set, &each, text) == 0 && text[0] > 0) return true;
  }
  return false;
}

void RevertAllRepetitions(RecordSet* set, const FieldRef* reference) {
  // RevertField restores the one repetition its reference names, so a copy is stepped through them
  // all.
  FieldRef each = *reference;
  uint16_t repetitions = FieldRepetitionCount(reference);
  for (uint16_t repetition = 1; repetition <= repetitions && FieldRefSetRepetition(&each, int16_t(repetition));
       ++repetition)
    RevertField(set, &each);
}

}  // namespace

int16_t ConvertInput(RecordSet* set, FieldRef* reference, uint8_t* text, const FieldErrorHandler& onError) {
  if (text[0] == 0) return 0;
  uint8_t type = reference->definition.dataType;
  bool strict = (Flags(reference) & kStrictTypeValidation) != 0;
  if (set->flags & kSetUnstored) {
    // A find request: its criteria must be well formed for the field's type.
    if (reference->definition.storageKind == kGlobalField) return 0;
    const TFileFormatRec* formats = DocumentFormats(reference->document);
    return Report(reference, ValidateFindRequest(type, formats, text, strict), onError);
  }
  if (strict) {
    FieldDocument fields = FieldDocumentOf(reference->document);
    FieldEntryOptions entry{};
    GetFieldEntryOptions(&fields, reference->fieldKey, &entry);
    // A required type in this span replaces the field's own, so a text field asking for a number
    // is checked as a number. Outside it the field's own type is checked.
    if (entry.requiredType >= kNumberType && entry.requiredType <= kTimeType) type = entry.requiredType;
  } else if (type != kDateType && type != kTimeType) {
    return 0;
  }
  const TFileFormatRec* formats = DocumentFormats(reference->document);
  // A date kept as typed is checked all the same, but its text stays.
  uint8_t checked[kShortValueBytes];
  std::memcpy(checked, text, size_t(text[0]) + 1);
  // ValidateValueText rewrites the buffer it is given. For such a date that is the copy, so its
  // code still decides but the normal form is dropped; otherwise the caller's text receives it.
  uint8_t* converted = KeepsDatesAsTyped(reference->definition) && type == kDateType ? checked : text;
  // Without formats there is nothing to check against, and the text passes unchanged.
  int16_t code = formats ? ValidateValueText(type, converted, formats, strict) : 0;
  return Report(reference, code, onError);
}

// The checks run in a fixed order and stop at the first code left standing. If the callback clears
// a 503, the unique or existing check still runs and can report its own code, so one value may
// reach the callback more than once.
int16_t ValidateValue(RecordSet* set, FieldRef* reference, const uint8_t* text, const FieldErrorHandler& onError) {
  if (set->flags & kSetUnstored) return 0;
  if (text[0] == 0) return ValidateByCalculation(set, reference, text, onError);
  uint16_t flags = Flags(reference);
  if (flags & kRangeValidation)
    if (int16_t code = Report(reference, CheckRange(set, reference, text), onError)) return code;
  if (flags & (kUniqueValidation | kExistingValidation))
    if (int16_t code = Report(reference, CheckIndexedValue(set, reference, text), onError)) return code;
  if (flags & kValueListValidation)
    if (int16_t code = Report(reference, CheckValueList(reference, text), onError)) return code;
  return ValidateByCalculation(set, reference, text, onError);
}

int16_t ValidateByCalculation(RecordSet* set, FieldRef* reference, const uint8_t* text,
                              const FieldErrorHandler& onError) {
  uint16_t flags = Flags(reference);
  // Flags 0x0001 run the formula here, while 0x0201 leave it to ValidateRecordAtCommit. 0x0200
  // alone runs it in neither place, since both ask for the calculation flag too.
  if ((set->flags & kSetUnstored) || !(flags & kValidationCalculation) || (flags & kCalculationAtCommitOnly))
    return 0;
  return Report(reference, CheckCalculation(set, reference, text), onError);
}

// Conversion comes first because the later checks must see the text in the form that will be
// stored. A conversion code the callback cleared counts as 0, so validation goes on.
int16_t ConvertAndValidate(RecordSet* set, FieldRef* reference, uint8_t* text, const FieldErrorHandler& onError) {
  int16_t code = ConvertInput(set, reference, text, onError);
  if (code == 0) code = ValidateValue(set, reference, text, onError);
  // Either step can leave this code, so the revert is done here for both.
  if (code == kRevertField) RevertField(set, reference);
  return code;
}

int16_t EnterFieldText(RecordSet* set, FieldRef* reference, const uint8_t* text, const FieldErrorHandler& onError) {
  // Conversion rewrites its buffer, so it works on a copy and the caller's text stays as it was.
  uint8_t converted[kShortValueBytes];
  std::memcpy(converted, text, size_t(text[0]) + 1);
  if (int16_t code = ConvertAndValidate(set, reference, converted, onError)) return code;
  return StoreFieldText(set, reference, converted);
}

int16_t ValidateRecordAtCommit(RecordSet* set, const FieldErrorHandler& onError) {
  if ((set->flags & kSetUnstored) || !(set->flags & (kSetModified | kSetNewRecord))) return 0;
  int16_t result = 0;
  // The callback answers true to move to the next field and false to stop. The walk ends at the
  // first code left standing, and later fields are not checked.
  ForEachFieldInOrder(set->document, [&](const uint8_t* fieldKey) {
    FieldRef reference;
    if (!FieldRefMake(set->document, nullptr, fieldKey, &reference)) return true;
    const TFieldDefinition& definition = reference.definition;
    if (definition.storageKind != kStandardField || definition.access != kFullAccess) return true;
    uint16_t flags = definition.validationFlags;
    int16_t found = 0;
    if ((flags & kValidationCalculation) && (flags & kCalculationAtCommitOnly))
      found = CheckCalculation(set, &reference, nullptr);
    // A field reports one code at most: with flags 0x0209 a false calculation gives 507 and the
    // test for an empty field is skipped.
    if (!found && (flags & kNotEmptyValidation) && !HasAnyValue(set, &reference)) found = kAlertValueRequired;
    if (!found) return true;
    int16_t code = Report(&reference, found, onError);
    // A reverted field leaves result at 0, and its restored values are not checked again.
    if (code == kRevertField) RevertAllRepetitions(set, &reference);
    else result = code;
    return result == 0;
  });
  return result;
}

// Without a value key, an open backup or an entry for the value in that backup, the field keeps
// its current value.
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
      // The container value must be read and its use released while it is still in the record,
      // because the next step deletes or overwrites it.
      if (IsContainerValueKey(set->document, valueKey) && StoreGet(record, valueKey, current))
        ReleaseContainerUse(set->document, current);
      // A value that could not be put back keeps its prior value in the backup.
      int16_t failure = kEngineNoErr;
      // With nothing to copy back, the field is emptied by deleting its key, and a key already
      // gone is no failure.
      if (length == 0 && bytes[0] == kBareKeyKind) failure = IgnoreMissing(StoreDelete(record, valueKey));
      else if (!StoreCopyTree(backup, valueKey, record, valueKey, false)) failure = kErrWriteFailed;
      // The backup entry goes last; after that a second revert finds none and changes nothing.
      if (failure == kEngineNoErr) failure = IgnoreMissing(StoreDelete(backup, valueKey));
      ShowStoreFailure(failure, record);
    }
    ReleaseRecordCursor(set, record);
  }
}

}  // namespace tabulo::core
