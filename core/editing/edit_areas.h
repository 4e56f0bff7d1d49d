// Where an edit keeps its state in storage: the edit copy [5][record id]
// (the record data key, values/record_cursors.h) in the scratch slot; the
// backup of prior values [2][3][record id] in the scratch slot for unstored
// records, else in the state slot; the modification count [252] inside
// record data (5 bytes: three zero bytes, then a big-endian 16-bit count).
// The created-here marker and the modify check belong to the record sets
// (records/record_modify_check.h).
#pragma once
#include <cstdint>

#include "node_cursor.h"

namespace tabulo::core {

struct DocRecord;
struct RecordSet;

void BackupKey(const uint8_t* recordId, uint8_t* key);
int16_t BackupSlot(const RecordSet* set);

// A storage cursor on the current record's backup node (made when asked);
// not open when there is none.
NodeCursor OpenBackupCursor(const RecordSet* set, bool make);
[[nodiscard]] int16_t DeleteBackup(const RecordSet* set);

// Raises the modification count inside the record data the cursor stands in.
[[nodiscard]] int16_t RaiseModCount(int16_t recordCursor);
int32_t ReadModCount(int16_t recordCursor);

// Another open set of the document with the same record kind whose current
// record is this set's and which is being edited; null when none.
RecordSet* FindEditingSet(const RecordSet* set);

}  // namespace tabulo::core
