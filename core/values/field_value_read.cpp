// GetFieldValue and its short form.
#include "values/field_value_read.h"
#include "core_service_setters.h"

#include "fields/field_options.h"
#include "key_schema.h"
#include "storage_facade.h"
#include "records/record_set.h"
#include "records/related_record_set.h"
#include "values/record_cursors.h"
#include "values/stored_values.h"

namespace tabulo::core {
namespace {

UnstoredCalculation gUnstoredCalculation = nullptr;
SummaryValueReader gSummaryReader = nullptr;
StackSpaceProbe gStackSpace = nullptr;

// A stored or global value of the set's current record.
int16_t ReadStoredField(RecordSet* set, FieldRef* reference, FieldValue* value) {
  DocRecord* document = set->document;
  if (document->readHook) {
    int16_t code = 0;
    RecordSet* hooked = set;
    if (!document->readHook(&hooked, reference, value, &code)) return code;
  }
  int16_t cursor = 0;
  if (!OpenRecordCursor(set, reference->definition.storageKind == kGlobalField, &cursor)) return kErrRecordUnreadable;
  StoreKey valueKey;
  if (GetValueKey(set, reference, valueKey)) ReadValueFromKey(reference->document, cursor, valueKey, value);
  ReleaseRecordCursor(set, cursor);
  return 0;
}

// Calculations listed under [14][254][field key] in the local slot give one
// value only: their repetitions above 1 read empty.
bool IsSingleRepetitionCalculation(const FieldRef* reference) {
  StoreKey key;
  KeyJoin3(key, KeyOfByte(14), KeyOfByte(254), reference->fieldKey);
  return StoreKeyExists(reference->document->localSlot, key);
}

bool HasRelationship(const FieldRef* reference) { return reference->relationKey[0] > 1; }

// The set a reference is read through: the given one, a set of the field's
// document on [13] for a find request's global, or the set related to the
// given one through the reference's relationship (opened on its first
// record). A set other than the given one is the caller's to close.
int16_t ResolveTargetSet(RecordSet* set, const FieldRef* reference, bool reuse, RecordSet** target) {
  *target = set;
  bool global = reference->definition.storageKind == kGlobalField;
  if (set->flags & kSetUnstored) {
    if (!global || !reference->document || reference->document == set->document) return 0;
    return OpenRecordSetAt(reference->document, nullptr, kAllRecordsListKey, false, target) ? 0 : kErrLowOnStack;
  }
  // A set opened through the reference's relationship is read itself; keys of
  // relationships are per file, so the set must come from the file the
  // reference was made in (one related file may use the same key for another).
  bool sameRelationship = KeyCompare(reference->relationKey, set->relationKey) &&
                          (!set->parent || !reference->baseDocument || set->parent->document == reference->baseDocument);
  if (!HasRelationship(reference) || reuse || sameRelationship) return 0;
  RecordSet* related = nullptr;
  int16_t code = OpenRelatedRecordSet(set, reference->relationKey, kFirstRelated, &related);
  // Global values need no record: an empty related list still reads them.
  if (code == 0 || (code == kErrRecordUnreadable && global && related)) {
    *target = related;
    return 0;
  }
  if (related) CloseRecordSet(&related);
  *target = nullptr;
  return code;
}

int16_t ReadFromTarget(RecordSet* target, FieldRef* reference, FieldValue* value) {
  const TFieldDefinition& definition = reference->definition;
  if (definition.storageKind == kUnstoredCalculation && !(target->flags & kSetUnstored)) {
    if (gStackSpace && gStackSpace() < kCalculationStackBytes) return kErrLowOnStack;
    if (reference->repetition > 1 && IsSingleRepetitionCalculation(reference)) return 0;
    if (!gUnstoredCalculation) return kErrNoFormula;
    return gUnstoredCalculation(target, reference, value, (definition.optionFlags & kEvaluationOption) != 0);
  }
  return ReadStoredField(target, reference, value);
}

}  // namespace

void SetUnstoredCalculation(UnstoredCalculation evaluate) { gUnstoredCalculation = evaluate; }
void SetSummaryValueReader(SummaryValueReader reader) { gSummaryReader = reader; }
void SetStackSpaceProbe(StackSpaceProbe probe) { gStackSpace = probe; }

int16_t GetFieldValue(RecordSet* set, FieldRef* reference, FieldValue* value, bool reuse) {
  value->length = 0;
  if (value->data) value->data[0] = 0;
  value->codeSet = reference->definition.codeSet;
  const TFieldDefinition& definition = reference->definition;
  if (definition.access == kNoAccess) return kErrNoAccess;
  // Summaries are computed by the summary values; without them a summary reads empty.
  if (definition.storageKind == kSummaryField && !gSummaryReader) return 0;
  RecordSet* target = nullptr;
  if (int16_t code = ResolveTargetSet(set, reference, reuse, &target)) return code;
  int16_t code = definition.storageKind == kSummaryField ? gSummaryReader(target, reference, value)
                                                          : ReadFromTarget(target, reference, value);
  if (target != set && target != set->parent) CloseRecordSet(&target);
  return code;
}

int16_t GetFieldValueShort(RecordSet* set, FieldRef* reference, DocRecord** document, uint8_t* buffer) {
  FieldValue value;
  FieldValueInit(&value, buffer, nullptr, 0);
  int16_t code = GetFieldValue(set, reference, &value, false);
  FieldValueDispose(&value);
  *document = value.document;
  if (code) return code;
  if (value.length < 1 || value.length > 5 || !value.document) return kErrUnsuitableShortValue;
  return 0;
}

void SetFieldHook(RecordSet* set, int which, FieldHook hook) {
  if (which == 1) set->document->readHook = hook;
  else set->document->writeHook = hook;
}

}  // namespace tabulo::core
