// The modify check of records and the settable record privileges.
#include "records/record_modify_check.h"

#include "records/store_probe.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core {

// The first byte counts the two that follow; a record id joined behind this prefix gives the
// marker's path.
const uint8_t kCreatedHereKey[3] = {2, 1, 201};

namespace {

bool CreatedHere(const DocRecord* document, const uint8_t* recordId) {
  StoreKey path;
  if (!KeyJoin2(path, kCreatedHereKey, recordId)) return false;
  return PathExists(document->scratchSlot, path);
}

}  // namespace

// A read-only document refuses before privileges or markers count. With privilege bits 0x20 the
// edit test fails (0x20 & 0x02 is 0), so only a marker or the creation case can still grant the
// change.
bool CanModifyRecord(DocRecord* document, const uint8_t* recordId, uint16_t relationOptions) {
  if (document->readOnly) return false;
  const RecordPrivileges privileges{document->privileges};
  if (privileges.Has(kMayEditRecords)) return true;
  if (CreatedHere(document, recordId)) return true;
  return KeyCompare(recordId, kNoRecordKey) && privileges.Has(kMayCreateRecords) &&
         (relationOptions & kRelationAllowCreation) != 0;
}

int16_t NoteRecordCreatedHere(DocRecord* document, const uint8_t* recordId) {
  // No marker is needed while editing is allowed, since CanModifyRecord grants that before it
  // looks for one.
  if (GetRecordPrivileges(document).Has(kMayEditRecords)) return kEngineNoErr;
  StoreKey marker;
  if (!KeyJoin2(marker, kCreatedHereKey, recordId)) return kErrBadParameter;
  return StorePutKey(document->scratchSlot, marker);
}

bool RecordSetCanModify(RecordSet* set, bool ignorePrivileges) {
  if ((set->flags & kSetUnstored) || ignorePrivileges) return true;
  // During an edit the set's flag decides, so privileges changed meanwhile do not alter the answer
  // here.
  if (set->editCount > 0) return (set->flags & kSetMayModify) != 0;
  return CanModifyRecord(set->document, set->currentKey, set->relationOptions);
}

void SetRecordPrivileges(DocRecord* document, RecordPrivileges privileges) { document->privileges = privileges.bits; }
RecordPrivileges GetRecordPrivileges(const DocRecord* document) { return RecordPrivileges{document->privileges}; }

}  // namespace tabulo::core
