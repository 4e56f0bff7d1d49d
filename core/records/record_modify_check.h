// May a record be modified? The answer combines the document's read-only
// state, the current password's record privileges, the records created
// through this document while the password could not edit records (marked
// [201][record id] in the scratch slot until the document closes), and for
// a set with no current record whether its relationship allows creation.
#pragma once
#include <cstdint>

#include "records/record_set.h"

namespace tabulo::core {

extern const uint8_t kCreatedHereKey[3];  // [201]

bool CanModifyRecord(DocRecord* document, const uint8_t* recordId, uint16_t relationOptions);
// A record just created through the document: while the password cannot
// edit records, the record is marked so that it stays modifiable here; the
// engine's error when the mark could not be written.
[[nodiscard]] int16_t NoteRecordCreatedHere(DocRecord* document, const uint8_t* recordId);
// True for sets of unstored records or with `ignorePrivileges`; while the
// current record is edited, what was decided when editing began.
bool RecordSetCanModify(RecordSet* set, bool ignorePrivileges);

// The password code's side: the privileges a document grants from now on.
void SetRecordPrivileges(DocRecord* document, RecordPrivileges privileges);
RecordPrivileges GetRecordPrivileges(const DocRecord* document);

}  // namespace tabulo::core
