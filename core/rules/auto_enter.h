// Values fields enter by themselves: when a record is created, a serial
// number, a creation or modification date, time or user name, or a constant
// text; when a stored record is changed, the modification date, time and
// user name. The values are stored without validation, in the edit of the
// set's current record.
#pragma once
#include <cstdint>

#include "fields/field_area.h"
#include "records/record_set.h"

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
int16_t ApplyAutoEnterValues(RecordSet* set, bool creation, const uint8_t* userName);

// Takes the field's next serial number ("1" when none is stored) and stores
// it plus the increment of the field's entry options (IncrementSerialText:
// the last run of digits counts up, keeping its width, "A009" -> "A010"; a
// text without digits stays). A field without entry options gives an empty
// serial and stores nothing.
void TakeNextSerial(FieldDocument* fields, const uint8_t* fieldKey, uint8_t* serial);

// A new record of the set with its creation values filled, being edited
// (with endEdit the edit is ended at once).
int16_t NewRecordWithAutoEnter(RecordSet* set, bool duplicate, bool endEdit, const uint8_t* userName);
// Ends one level of the edit; the last level of an edit that changed a
// stored record fills the modification stamps first.
int16_t CommitWithAutoEnter(RecordSet* set, const uint8_t* userName);

}  // namespace tabulo::core
