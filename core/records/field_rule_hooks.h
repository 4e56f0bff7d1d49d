// What the core's own record paths ask of the field rules, which live above
// the core (core/rules): a field write hands an entered value to conversion
// and validation before it is stored and tells the rules after every store,
// so that the fields depending on it follow; a new stored record and the
// commit of a changed one run their creation and modification values; the
// rules check the record before the edit that made it is stored; and a
// document being opened finishes a change of its field definitions that an
// earlier run left unfinished. Without installed rules the core stores
// values as given and nothing follows.
#pragma once
#include <cstdint>

#include "records/record_set.h"

namespace tabulo::core {

struct FieldRef;
struct FieldValue;

struct FieldRuleHooks {
  // A value entered with validation, before it is stored: 0 stores it (the
  // rules may have rewritten it), any other code refuses it.
  int16_t (*convertAndValidate)(RecordSet* set, FieldRef* reference, FieldValue* value);
  // After a value was stored: the dependents of the field; the code of the
  // last store they made, or 0.
  int16_t (*afterFieldChange)(RecordSet* set, FieldRef* reference);
  // A stored record was made and is being edited: its creation values.
  int16_t (*recordCreated)(RecordSet* set);
  // The last level of an edit is about to be stored: the modification
  // values of a changed stored record; the first store error they met, or 0.
  // The commit goes ahead and answers that error.
  int16_t (*recordCommitting)(RecordSet* set);
  // A writable document was opened: the journal of field definition
  // changes a run left behind is applied to every record and dropped.
  int16_t (*documentOpened)(DocRecord* document);
};
// The rules in force; null: none.
void SetFieldRuleHooks(const FieldRuleHooks* hooks);
const FieldRuleHooks* CurrentFieldRuleHooks();

}  // namespace tabulo::core
