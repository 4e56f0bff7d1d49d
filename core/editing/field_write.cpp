// Field writes inside an edit: each write takes one nested edit level, saves
// the field's prior value in the backup the first time it changes, stores the
// new value into the edit copy (or the globals area) and ends its level.
#include "editing/container_value_uses.h"
#include "editing/edit_areas.h"
#include "editing/record_editing.h"
#include "fields/field_area.h"
#include "fields/field_options.h"
#include "node_cursor.h"
#include "records/field_rule_hooks.h"
#include "storage_facade.h"
#include "values/field_value_read.h"
#include "values/record_cursors.h"
#include "values/stored_values.h"
#include "values/value_translation.h"

namespace tabulo::core {
namespace {

constexpr int32_t kLongestContainerId = 5;

bool IsGlobal(const FieldRef* reference) { return reference->definition.storageKind == kGlobalField; }

// Copies the value's current state into the backup unless an entry for the
// value key is there already (*saved: whether it was). A backup the disk
// refused is the write's failure: without it the edit could not be reverted.
int16_t SavePriorValue(RecordSet* set, const FieldRef* reference, int16_t record, const uint8_t* valueKey,
                       bool* saved) {
  *saved = false;
  if ((set->flags & kSetNewRecord) && reference->definition.dataType != kContainerType) return 0;
  NodeCursor backupCursor = OpenBackupCursor(set, true);
  if (!backupCursor.open()) return FirstFailure(backupCursor.error(), kErrRecordUnreadable);
  const int16_t backup = backupCursor.slot();
  *saved = StoreKeyExists(backup, valueKey);
  return *saved ? int16_t(0) : StoreCopyTreeStatus(record, valueKey, backup, valueKey, true);
}

int16_t BeginFieldWrite(RecordSet* set, const FieldRef* reference, const uint8_t* valueKey, int16_t* cursor,
                        bool* alreadySaved) {
  *cursor = 0;
  uint8_t access = reference->definition.access;
  if (IsGlobal(reference)) {
    if (access != kFullAccess) return kErrFieldNotWritable;
    if (!OpenRecordCursor(set, true, cursor)) return kErrRecordUnreadable;
    *alreadySaved = true;
    return 0;
  }
  if (!(access == kFullAccess || (access == kReadOnlyAccess && (set->flags & kSetUnstored))))
    return kErrFieldNotWritable;
  if (int16_t code = RecordSetLockCurrent(set, true)) return code;
  // Leaving the edit may store a new record; a store that failed there is
  // what the caller must hear about, before the refusal of the write.
  if (!(set->flags & kSetMayModify)) return FirstFailure(RecordSetUnlockCurrent(set), kErrMayNotModify);
  if (!OpenRecordCursor(set, false, cursor)) return FirstFailure(RecordSetUnlockCurrent(set), kErrRecordUnreadable);
  if (int16_t error = SavePriorValue(set, reference, *cursor, valueKey, alreadySaved)) {
    ReleaseRecordCursor(set, *cursor);
    *cursor = 0;
    return FirstFailure(error, RecordSetUnlockCurrent(set));
  }
  set->flags |= kSetModified;
  if (reference->definition.storageKind != kStoredCalculation) set->flags2 |= kSet2DataChanged;
  return 0;
}

// The write's own failure, else the commit's when this ended the edit.
int16_t EndFieldWrite(RecordSet* set, const FieldRef* reference, int16_t cursor, int16_t failure) {
  ReleaseRecordCursor(set, cursor);
  int16_t commit = IsGlobal(reference) ? int16_t(0) : RecordSetUnlockCurrent(set);
  return failure ? failure : commit;
}

int16_t StoreFieldValue(RecordSet* set, FieldRef* reference, const FieldValue* value) {
  StoreKey valueKey;
  if (!GetValueKey(set, reference, valueKey)) return kErrFieldNotWritable;
  int16_t cursor = 0;
  bool alreadySaved = false;
  if (int16_t code = BeginFieldWrite(set, reference, valueKey, &cursor, &alreadySaved)) return code;
  int16_t failure = WriteValueToKey(reference->document, cursor, valueKey, value);
  return EndFieldWrite(set, reference, cursor, failure);
}

// An id from the field's own document names an object there: the value
// holds a use of it. An id from another document names an object there: a
// copy is stored in the field's document and its id written.
int16_t StoreContainerId(RecordSet* set, FieldRef* reference, DocRecord* source, const uint8_t* id) {
  if (!source || source == reference->document || id[0] == 0)
    return SetFieldValue(set, reference, id, source != nullptr);
  uint8_t copied[kShortValueBytes] = {};
  if (!CopyContainerObject(source, id, reference->document, copied)) return kErrContainerUnloadable;
  int16_t code = SetFieldValue(set, reference, copied, false);
  if (code) ReleaseContainerUse(reference->document, copied);
  return code;
}

// A date for a field that keeps dates as typed stays as typed while it
// stays in its own file; from another file it still takes this file's form,
// or it would be read by the wrong date order.
bool KeptAsTyped(const RecordSet* set, const FieldRef* reference, const FieldValue* value) {
  return KeepsDatesAsTyped(reference->definition) && !(set->flags & kSetUnstored) &&
         value->document == reference->document;
}

bool CallWriteHook(RecordSet* set, FieldRef* reference, FieldValue* value, int16_t* code) {
  FieldHook hook = set->document->writeHook;
  RecordSet* hooked = set;
  return !hook || hook(&hooked, reference, value, code);
}

}  // namespace

int16_t SetFieldValueFromBuffer(RecordSet* set, FieldRef* reference, FieldValue* value, bool validate,
                                EditErrorCallback onError) {
  int16_t code = 0;
  if (!CallWriteHook(set, reference, value, &code)) return code;
  if (!reference->document) return kErrFieldNotWritable;
  const FieldRuleHooks* rules = CurrentFieldRuleHooks();
  if (validate && rules && rules->convertAndValidate) {
    code = rules->convertAndValidate(set, reference, value);
    if (code) {
      if (onError) onError(code, reference);
      return code;
    }
  }
  if (KeptAsTyped(set, reference, value))
    value->document = reference->document;
  else
    TranslateFieldValue(reference->document, reference->definition.dataType, (set->flags & kSetUnstored) != 0, value);
  if (reference->definition.dataType == kContainerType) {
    // A container value is the id (1 to 5 bytes) of the catalog object that
    // holds its items; anything longer cannot name one.
    const uint8_t* bytes = FieldValueBytes(value);
    if (value->length > kLongestContainerId || (value->length > 0 && !bytes)) {
      code = kErrContainerUnloadable;
    } else {
      uint8_t id[kShortValueBytes] = {};
      id[0] = uint8_t(value->length);
      for (int i = 0; i < id[0]; ++i) id[i + 1] = bytes[i];
      code = StoreContainerId(set, reference, value->document, id);
    }
  } else {
    code = StoreFieldValue(set, reference, value);
  }
  // The fields that follow this one (calculations, lookups) follow now;
  // while they are stored the set's dependent processing is off.
  if (code == 0 && rules && rules->afterFieldChange && (set->flags2 & kSet2ProcessDependents))
    code = rules->afterFieldChange(set, reference);
  if (code && onError) onError(code, reference);
  return code;
}

int16_t SetFieldValue(RecordSet* set, FieldRef* reference, const uint8_t* shortValue, bool addUse) {
  if ((set->flags & kSetUnstored) && !IsGlobal(reference)) return kErrFieldNotWritable;
  StoreKey valueKey;
  if (!GetValueKey(set, reference, valueKey)) return kErrFieldNotWritable;
  int16_t cursor = 0;
  bool alreadySaved = false;
  if (int16_t code = BeginFieldWrite(set, reference, valueKey, &cursor, &alreadySaved)) return code;
  // The value this write replaces gives back its use, unless the backup
  // keeps it as the prior value (released when the edit is committed). A new
  // record has no prior values to go back to (a duplicate's copied ones
  // included).
  uint8_t old[kShortValueBytes] = {};
  bool counted = reference->definition.dataType == kContainerType;
  bool replaced = alreadySaved || (set->flags & kSetNewRecord);
  if (!counted || !replaced || !StoreGet(cursor, valueKey, old)) old[0] = 0;
  if (shortValue && shortValue[0] > 0) {
    uint8_t stored[kShortValueBytes] = {};
    for (int i = 0; i <= shortValue[0]; ++i) stored[i] = shortValue[i];
    if (int16_t error = StorePut(cursor, valueKey, stored)) {
      // The value on the disk is the one before: its use stays counted.
      return EndFieldWrite(set, reference, cursor, error);
    }
    if (KeyCompare(stored, old)) old[0] = 0;
    else if (addUse && counted) AddContainerUse(reference->document, stored);
  } else if (int16_t error = IgnoreMissing(StoreDelete(cursor, valueKey))) {
    // The value is still there: its use stays counted.
    return EndFieldWrite(set, reference, cursor, error);
  }
  ReleaseContainerUse(reference->document, old);
  return EndFieldWrite(set, reference, cursor, 0);
}

void RecordSetMarkModified(RecordSet* set) {
  set->flags |= kSetModified;
  OpenBackupCursor(set, true);  // makes the backup node
}

int16_t RecordSetNoteChangedField(RecordSet* set, const uint8_t* valueKey) {
  set->flags |= kSetModified;
  NodeCursor backup = OpenBackupCursor(set, true);
  // Without its backup the edit could not be reverted: the change is refused.
  if (!backup.open()) return FirstFailure(backup.error(), kErrRecordUnreadable);
  // A field changed earlier in this edit keeps the prior value saved then.
  if (!backup.SeekTo(valueKey)) return StorePutKey(backup.slot(), valueKey);
  return kEngineNoErr;
}

int32_t RecordSetGetModCount(RecordSet* set) {
  int16_t cursor = 0;
  if (!OpenRecordCursor(set, false, &cursor)) return -1;
  int32_t count = ReadModCount(cursor);
  ReleaseRecordCursor(set, cursor);
  return count;
}

}  // namespace tabulo::core
