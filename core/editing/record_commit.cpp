// Ending an edit: the last level stores the edit copy into the file (when
// anything changed), re-indexes the record, drops the backup and the edit
// copy, releases the host lock and tells plug-ins.
#include "cache/block_cache.h"
#include "editing/container_value_uses.h"
#include "editing/edit_areas.h"
#include "editing/host_locks.h"
#include "editing/plugin_notices.h"
#include "editing/record_display.h"
#include "editing/record_editing.h"
#include "hosted_requests.h"
#include "node_cursor.h"
#include "records/field_rule_hooks.h"
#include "records/record_set.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "values/record_cursors.h"
#include "words/index_entries.h"

namespace tabulo::core {
namespace {

bool IsModified(const RecordSet* set) {
  return (set->flags & kSetModified) || (set->child && (set->child->flags & kSetModified));
}

// The word index of the file follows the stored record: a new record is
// indexed whole, a changed one against the prior values in the backup. The
// host of a hosted file does it with its own index, given the backup first.
// A local file's entries answer the first write the tree refused; a
// hosted file's host keeps its own index.
int16_t IndexStoredRecord(const RecordSet* set, bool isNew) {
  const int16_t main = set->document->mainSlot;
  if (KindOfSlot(main) == kSlotHosted) {
    if (isNew) {
      HostIndexRecords(main, kHostIndexInvert, set->currentKey, nullptr);
      return kEngineNoErr;
    }
    StoreKey backup;
    BackupKey(set->currentKey, backup);
    const int16_t backupSlot = BackupSlot(set);
    if (backupSlot == main || StoreCopyTree(backupSlot, backup, main, backup, false))
      HostIndexRecords(main, kHostIndexReInvert, set->currentKey, nullptr);
    return kEngineNoErr;
  }
  int16_t file = LocalEngineCursor(main);
  if (file == kNoSlot) return kEngineNoErr;
  NetUserBlock block;
  InitNetUserBlock(&block);
  return isNew ? LocalInvert(file, set->currentKey + 1, nullptr, &block)
               : LocalReInvert(file, set->currentKey + 1, &block);
}

// The prior values in the backup kept their uses while the edit could be
// reverted; once the edit is stored, the container values among them name
// their objects no more.
void ReleaseSavedContainers(RecordSet* set) {
  NodeCursor backupCursor = OpenBackupCursor(set, false);
  if (!backupCursor.open()) return;
  const int16_t backup = backupCursor.slot();
  StoreKey key;
  uint8_t id[kShortValueBytes] = {};
  StoreSeekFirst(backup);
  while (StoreNext(backup, key, id))
    if (id[0] > 0 && IsContainerValueKey(set->document, key)) ReleaseContainerUse(set->document, id);
}

// Answers the first write failure; the rest of the ending still runs, so that
// the set leaves its edit (callers end edits in loops) and the caller shows
// the failure.
int16_t StoreEditedRecord(RecordSet* set) {
  int16_t failure = kEngineNoErr;
  DocRecord* document = set->document;
  bool direct = (set->flags & kSetDirect) != 0;
  // A document that makes its edit copies in its own file (a local file open
  // for writing) edits the stored record itself, whatever set edits it: there
  // is nothing to copy, and deleting "the edit copy" would delete the record.
  bool inPlace = direct || document->scratchSlot == document->mainSlot;
  bool isNew = (set->flags & kSetNewRecord) != 0;
  StoreKey dataKey;
  RecordDataKey(set->currentKey, dataKey);
  if (set->flags & kSetHostLocked) {
    // A new record is stored even when no field was written, so that the
    // record the file lists always has its data.
    if ((set->flags & kSetModified) || isNew) {
      if (!isNew && (set->flags & kSetModified)) ReleaseSavedContainers(set);
      if (!isNew && (set->flags2 & kSet2DataChanged)) {
        NodeCursor dataCursor;
        const int16_t data = dataCursor.slot();
        int16_t source = inPlace ? document->mainSlot : document->scratchSlot;
        if (StoreDescend(source, dataKey, data)) failure = RaiseModCount(data);
      }
      if (!inPlace && !StoreCopyTree(document->scratchSlot, dataKey, document->mainSlot, dataKey, false) &&
          failure == kEngineNoErr)
        failure = tabulo::engine::BlockFailureOr(kErrDiskFull);
      failure = FirstFailure(failure, IndexStoredRecord(set, isNew));
    }
    failure = FirstFailure(failure, DeleteBackup(set));
    if (!direct) {
      if (DocIsLocal(document) && !inPlace)
        failure = FirstFailure(failure, IgnoreMissing(StoreDelete(document->scratchSlot, dataKey)));
      HostUnlockObject(document, dataKey);
    } else {
      SharedTableUnlock(document, dataKey);
    }
  } else {
    if (!set->child) {
      if ((set->flags & kSetModified) && !isNew) ReleaseSavedContainers(set);
      failure = FirstFailure(failure, DeleteBackup(set));
    } else if (set->flags & kSetModified) set->child->flags |= kSetModified;
  }
  DropRecordCursors(document, set->currentKey);
  return failure;
}

}  // namespace

int16_t RecordSetUnlockCurrent(RecordSet* set) {
  if (set->editCount == 0) return 0;
  if (set->editCount > 1) {
    --set->editCount;
    return 0;
  }
  bool unstored = (set->flags & kSetUnstored) != 0;
  const FieldRuleHooks* rules = CurrentFieldRuleHooks();
  // A modification value that could not be stored is the commit's answer;
  // the record is stored all the same (the set leaves its edit, as on any
  // failure), so the user is told and nothing else is lost.
  const int16_t committing = rules && rules->recordCommitting && !unstored ? rules->recordCommitting(set) : 0;
  bool modified = IsModified(set);
  bool isNew = (set->flags & kSetNewRecord) || (set->child && (set->child->flags & kSetNewRecord));
  int16_t failure = FirstFailure(committing, StoreEditedRecord(set));
  LowerGlobalEditCount();
  if (set->child) {
    int16_t childFailure = RecordSetUnlockCurrent(set->child);
    if (failure == kEngineNoErr) failure = childFailure;
    set->child = nullptr;
  }
  uint8_t event = (!modified || unstored) ? kPlugInEditUnchanged : isNew ? kPlugInRecordAdded : kPlugInRecordChanged;
  set->editCount = 0;
  set->flags2 &= uint8_t(~kSet2DataChanged);
  set->flags &= uint8_t(~(kSetHostLocked | kSetModified | kSetNewRecord | kSetMayModify));
  RecordDisplay* display = CurrentRecordDisplay();
  if ((set->flags & kSetDisplayed) && display) {
    if (set->flags2 & kSet2RefreshRelated) display->RefreshRelatedDisplays(set->document);
    display->RedrawFieldDependents(set->document);
  }
  set->flags2 &= uint8_t(~kSet2RefreshRelated);
  NotifyPlugIns(event, set->document, set->currentKey);
  return failure;
}

}  // namespace tabulo::core
