// Opening an edit of the current record: the host lock, the edit copy, or
// joining another set's edit of the same record.
#include "editing/edit_areas.h"
#include "editing/host_locks.h"
#include "editing/record_editing.h"
#include "records/record_modify_check.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "values/field_value_read.h"
#include "values/record_cursors.h"

namespace tabulo::core {

int16_t RecordSetLockCurrent(RecordSet* set, bool nested) {
  if (set->editCount > 0) {
    if (nested) ++set->editCount;
    return 0;
  }
  DocRecord* document = set->document;
  if (set->flags & kSetUnstored) {
    set->editCount = 1;
    set->flags |= kSetMayModify;
    RaiseGlobalEditCount();
    return 0;
  }
  // Creating a related record through the relationship belongs to the
  // relationship code; without it the relationship counts as missing.
  if ((set->relationOptions & kRelationAllowCreation) && KeyCompare(set->currentKey, kNoRecordKey))
    return kErrRelationMissing;
  bool modifiable = CanModifyRecord(document, set->currentKey, set->relationOptions);
  set->flags = uint8_t(modifiable ? set->flags | kSetMayModify : set->flags & ~kSetMayModify);
  StoreKey lockKey;
  RecordDataKey(set->currentKey, lockKey);
  bool held = false;
  const bool direct = (set->flags & kSetDirect) != 0;
  if (modifiable) {
    // Editing in place takes no lock of its own, but a file this program
    // shares still keeps its guests out of the record.
    held = direct ? SharedTableLock(document, lockKey) != SharedLockAnswer::kRefused : HostLockObject(document, lockKey);
    if (held) set->flags |= kSetHostLocked;
  }
  if (held && !direct && KindOfSlot(document->mainSlot) == kSlotHosted) {
    // A guest's copy kept from its last edit may be older than the host's
    // record: the edit starts from the host's.
    static_cast<void>(IgnoreMissing(StoreDelete(document->scratchSlot, lockKey)));
  }
  if (held || !modifiable) {
    if (OpenStoredRecordCursor(set, 0, modifiable)) {
      DropRecordCursors(document, set->currentKey);
      set->editCount = 1;
      RaiseGlobalEditCount();
      return 0;
    }
    if (held) {
      if (direct) SharedTableUnlock(document, lockKey);
      else HostUnlockObject(document, lockKey);
    }
    set->flags &= uint8_t(~kSetHostLocked);
    return kErrRecordUnreadable;
  }
  if (RecordSet* editing = FindEditingSet(set)) {
    if (int16_t code = RecordSetLockCurrent(editing, true)) return code;
    set->child = editing;
    set->editCount = 1;
    RaiseGlobalEditCount();
    return 0;
  }
  set->child = nullptr;
  return kErrRecordInUse;
}

}  // namespace tabulo::core
