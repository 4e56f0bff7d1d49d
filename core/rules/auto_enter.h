// Values fields enter by themselves: when a record is created, a serial
// number, a creation or modification date, time or user name, or a constant
// text; when a stored record is changed, the modification date, time and
// user name. The values are stored without validation, in the edit of the
// set's current record.
#pragma once
#include <cstdint>

#include "fields/field_area.h"
#include "records/record_set.h"
#include "values/field_ref.h"

namespace tabulo::core {

// Stamp kinds of the entry options.
enum : uint8_t {
  kStampCreationDate = 0,
  kStampCreationTime = 1,
  kStampModificationDate = 2,
  kStampModificationTime = 3,
  kStampCreatorName = 4,
  kStampModifierName = 5,
};

// Fills the auto-entered fields of the set's current record: every kind on
// creation, only the modification stamps otherwise. `userName` is the
// length-prefixed name of the program's user. Answers 0 or the first store
// error.
[[nodiscard]] int16_t ApplyAutoEnterValues(RecordSet* set, bool creation, const uint8_t* userName);

// Takes the field's next serial number ("1" when none is stored) and stores
// it plus the increment of the field's entry options (IncrementSerialText:
// the last run of digits counts up, keeping its width, "A009" -> "A010"; a
// text without digits stays). A field without entry options gives an empty
// serial and stores nothing. When the next serial cannot be stored the
// serial is empty and the engine's error is answered.
[[nodiscard]] int16_t TakeNextSerial(FieldDocument* fields, const uint8_t* fieldKey, uint8_t* serial);

// What one field enters by itself (the dependent processing calls it).
// With the trigger flag (a record was created or changed): a serial
// number, a stamp, the constant, or the field's value in the record last
// entered. Without it, or when none of these applies: a lookup field runs
// its lookup, and an auto-entered calculation fills an empty field. Stored
// without validation; 0, a lookup's code or the store's error.
[[nodiscard]] int16_t AutoEnterValue(RecordSet* set, FieldRef* reference, bool trigger, bool allRepetitions);

// The name creator and modifier stamps enter (length-prefixed): the
// program's user, given once when the rules are installed.
void SetAutoEnterUserName(const uint8_t* userName);
const uint8_t* AutoEnterUserName();

// The record last entered in the document: the one whose edit was stored
// last; empty when none.
void NoteRecordEntered(RecordSet* set);

// A new record of the set with its creation values filled, being edited
// (with endEdit the edit is ended at once).
[[nodiscard]] int16_t NewRecordWithAutoEnter(RecordSet* set, bool duplicate, bool endEdit, const uint8_t* userName);
// Ends one level of the edit; the last level of an edit that changed a
// stored record fills the modification stamps first.
[[nodiscard]] int16_t CommitWithAutoEnter(RecordSet* set, const uint8_t* userName);

}  // namespace tabulo::core
