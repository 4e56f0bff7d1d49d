// Installing the field rules into the core's record paths: entered values
// are converted and validated before they are stored, fields follow the
// fields they depend on, new records get their creation values and changed
// ones their modification values; and committing a record with the checks
// made when a record is left.
#pragma once
#include <cstdint>

#include "records/record_set.h"
#include "rules/value_validation.h"

namespace tabulo::core {

// userName: the program's user (length-prefixed), entered by name stamps.
void InstallFieldRules(const uint8_t* userName);
void RemoveFieldRules();

// Checks the fields that must be filled or true when the record is left
// (509, 507, or the callback's code: the record stays in its edit), then
// ends one level of the edit (the last one stores the record).
[[nodiscard]] int16_t CommitCurrentRecord(RecordSet* set, const FieldErrorHandler& onError);

}  // namespace tabulo::core
