// Copies of record sets: a new set on the same document, parent, keys,
// list, counts, relationship, joined edit and saved position as the given
// one. The copy's editing state is its own (only the unstored bit comes
// along) unless the caller asks to keep it; its walk stack is empty.
#pragma once

#include "records/record_set.h"

namespace tabulo::core {

enum class EditState { kOwn, kKeep };

// False (out null) when the table is full.
bool OpenRecordSetCopy(const RecordSet* set, RecordSet** out);
bool OpenRecordSetCopyEx(const RecordSet* set, EditState editState, RecordSet** out);

}  // namespace tabulo::core
