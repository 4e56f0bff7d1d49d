// Editing the current record of a record set. An edit is a bracket:
// RecordSetLockCurrent opens it (the record's host lock and an edit copy of
// its data in the scratch slot), field writes go into the edit copy while the
// prior value of every changed field is saved in the backup area, and the
// last RecordSetUnlockCurrent closes it: it stores the edit copy into the file
// (commit), or, after RecordSetRevertCurrent has put the prior values back,
// stores nothing. Plug-ins are told at the end of every edit.
//
// Results are the core's codes: 0; 101 the record cannot be read; 200 the
// record or document may not be modified, or records may not be created; 201
// the field may not be written; 301 the record is being edited by another
// user; 407 a relationship or its match field is missing; -1 a duplicate
// could not be started; 2 a container value that names no catalog object.
#pragma once
#include <cstdint>

#include "records/record_core.h"
#include "records/record_set.h"
#include "values/field_ref.h"
#include "values/field_value.h"

namespace tabulo::core {

enum : int16_t {
  kErrDuplicateFailed = -1,
  kErrContainerUnloadable = 2,
  kErrMayNotModify = 200,
  kErrFieldNotWritable = 201,
  kErrRecordInUse = 301,
  kErrRelationMissing = 407,
};

[[nodiscard]] int16_t RecordSetLockCurrent(RecordSet* set, bool nested);
// Ends one level of the edit; the last level commits and tells plug-ins.
[[nodiscard]] int16_t RecordSetUnlockCurrent(RecordSet* set);
[[nodiscard]] int16_t RecordSetRevertCurrent(RecordSet* set);
// After an edit step failed: puts the prior values back. The failure is the
// caller's answer; a revert that fails too leaves the record as the failure did.
inline void RevertAfterFailure(RecordSet* set) { static_cast<void>(RecordSetRevertCurrent(set)); }
// Makes a new record (or find request) current and being edited; with
// endEdit the edit is ended at once.
[[nodiscard]] int16_t RecordSetNewRecord(RecordSet* set, bool duplicate, bool endEdit);

using EditErrorCallback = void (*)(int16_t code, const FieldRef* reference);
// Stores a value of any type into the field of the set's current record.
[[nodiscard]] int16_t SetFieldValueFromBuffer(RecordSet* set, FieldRef* reference, FieldValue* value, bool validate,
                                EditErrorCallback onError);
// Stores a short length-prefixed value; empty or null deletes the value.
[[nodiscard]] int16_t SetFieldValue(RecordSet* set, FieldRef* reference, const uint8_t* shortValue, bool addUse);

void RecordSetMarkModified(RecordSet* set);
// Marks the set modified and records the value key in the backup as a key
// without value, so that a revert deletes that value (a field whose prior
// value was saved earlier in the edit keeps it).
[[nodiscard]] int16_t RecordSetNoteChangedField(RecordSet* set, const uint8_t* valueKey);

// The current record's modification count ([252] of its data: the last two
// of five value bytes), read where field values are read (the edit copy
// while the set holds the record's lock); 0 before the first counted
// commit, -1 when the record cannot be read.
int32_t RecordSetGetModCount(RecordSet* set);

}  // namespace tabulo::core
