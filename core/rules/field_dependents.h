// Dependent field processing: when a field of a record changes, the stored
// calculations that use it are computed and stored again, the lookups that
// match through it run again and the related lists that match on it are
// dropped; when a record is created or a change to it is committed, its
// creation and modification values are filled. The dependency lists
// (dependency_store.h) name what follows which trigger.
#pragma once
#include <cstdint>

#include "records/record_set.h"
#include "values/field_ref.h"

namespace tabulo::core {

// Processes the dependents of a trigger key (a field key, or KeyOfByte of
// kCreationTrigger or kModificationTrigger) for the set's current record:
// repetition 0 processes every repetition; autoEnter lets fields with entry
// options fill themselves (the set's auto-enter flag); force only redraws;
// global drops the related lists of every record. While it runs the set's
// dependent processing is off. Answers the first store error, or 0.
[[nodiscard]] int16_t ProcessDependents(RecordSet* set, const uint8_t* triggerKey, uint16_t repetition, bool autoEnter,
                          bool force, bool global);

// After a field write: the dependents of a standard or global field.
[[nodiscard]] int16_t AfterFieldChange(RecordSet* set, FieldRef* reference, bool force);

}  // namespace tabulo::core
