// Reverting an edit: the prior values saved in the backup go back over the
// values of the record's edit copy.
#include "cache/block_cache.h"
#include "editing/container_value_uses.h"
#include "editing/edit_areas.h"
#include "editing/record_display.h"
#include "editing/record_editing.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

constexpr uint8_t kBareKeyKind = 1;

// Puts every saved prior value back into the record data; a key saved
// without value deletes the value. Answers the first write failure.
[[nodiscard]] int16_t RestorePriorValues(RecordSet* set) {
  int16_t failure = kEngineNoErr;
  NodeCursor backupCursor = OpenBackupCursor(set, false);
  if (!backupCursor.open()) return failure;
  const int16_t backup = backupCursor.slot();
  int16_t record = 0;
  if (OpenRecordCursor(set, false, &record)) {
    StoreKey key;
    uint8_t bytes[kMaxStoreData + 4];
    uint16_t length = 0;
    StoreSeekFirst(backup);
    while (StoreNextData(backup, key, bytes, &length)) {
      // The container value being undone gives back its use; the prior
      // value kept its own in the backup.
      uint8_t current[kShortValueBytes] = {};
      if (IsContainerValueKey(set->document, key) && StoreGet(record, key, current))
        ReleaseContainerUse(set->document, current);
      if (length == 0 && bytes[0] == kBareKeyKind)
        failure = FirstFailure(failure, IgnoreMissing(StoreDelete(record, key)));
      else if (!StoreCopyTree(backup, key, record, key, false))
        failure = FirstFailure(failure, tabulo::engine::BlockFailureOr(kErrWriteFailed));
    }
    ReleaseRecordCursor(set, record);
  }
  return failure;
}

}  // namespace

int16_t RecordSetRevertCurrent(RecordSet* set) {
  if (RecordSet* other = FindEditingSet(set)) {
    if (other->flags & kSetModified) {
      other->flags &= uint8_t(~kSetModified);
      set->flags |= kSetModified;
    }
  }
  if (!(set->flags & kSetModified) || (set->flags & kSetNewRecord)) return 0;
  // A value that could not be put back keeps the edit and its backup, so
  // that nothing is told reverted that is not.
  if (int16_t error = RestorePriorValues(set)) return error;
  set->flags &= uint8_t(~kSetModified);
  if (int16_t error = DeleteBackup(set)) return error;
  DropRecordCursors(set->document, set->currentKey);
  if (RecordDisplay* display = CurrentRecordDisplay()) {
    display->InvalDocRect(set->document);
    display->RefreshRelatedDisplays(set->document);
  }
  return 0;
}

}  // namespace tabulo::core
