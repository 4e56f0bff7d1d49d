// The queue of record change notices and their application.
#include "sharing/record_notices.h"

#include <cstring>

#include "editing/plugin_notices.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_core.h"
#include "records/record_set.h"
#include "records/sorted_list.h"
#include "shell_services.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "store_key.h"
#include "values/record_cursors.h"

namespace tabulo::core::sharing {
namespace {

bool IsDeletion(uint8_t kind) { return kind == kNoticeKindDeleted || kind == kNoticeKindDeletedOther; }
bool IsChange(uint8_t kind) { return kind == kNoticeKindChanged || kind == kNoticeKindChangedOther; }

bool BeingEdited(const DocRecord* document, const uint8_t* recordId) {
  for (RecordSet* set = document->firstRecordSet; set; set = set->nextInDocument)
    if ((set->editCount || (set->flags & kSetHostLocked)) && KeyCompare(set->currentKey, recordId)) return true;
  return false;
}

void ApplyOne(DocRecord* document, uint8_t kind, const uint8_t* recordId) {
  StoreKey dataKey, listKey;
  KeyJoin2(dataKey, KeyOfByte(5), recordId);
  KeyJoin2(listKey, KeyOfByte(13), recordId);
  if (kind == kNoticeKindAdded) {
    ++document->totalCount;
    // A record the cache could not list is read from the host when walked.
    if (StorePutKey(document->cacheSlot, listKey) != kEngineNoErr)
      ShowStoreFailure(IgnoreMissing(StoreDelete(document->cacheSlot, dataKey)), document->cacheSlot);
    // Another user's record is shown in a sorted window at the end of its
    // order, not where its values would sort it: the order is no longer
    // sorted in full.
    if (JoinSortedOrderAtEnd(document, recordId)) document->sortState = kSortedWithAdditions;
    NotifyPlugIns(kPlugInRecordAdded, document, recordId);
  } else if (IsChange(kind)) {
    // A cached copy that stays would show the record as it was.
    // A cursor left placed in it would read the deleted copy's place.
    if (!BeingEdited(document, recordId)) {
      ShowStoreFailure(IgnoreMissing(StoreDelete(document->cacheSlot, dataKey)), document->cacheSlot);
      DropRecordCursors(document, recordId);
    }
    NotifyPlugIns(kPlugInRecordChanged, document, recordId);
  } else if (IsDeletion(kind)) {
    if (document->totalCount) --document->totalCount;
    int16_t failure = IgnoreMissing(StoreDelete(document->cacheSlot, dataKey));
    failure = FirstFailure(failure, IgnoreMissing(StoreDelete(document->cacheSlot, listKey)));
    ShowStoreFailure(failure, document->cacheSlot);
    DropRecordCursors(document, recordId);
    for (uint8_t* entered : document->lastEnteredIds)
      if (KeyCompare(entered, recordId)) entered[0] = 0;
    NotifyPlugIns(kPlugInRecordDeleted, document, recordId);
  }
}

}  // namespace

void RecordChangeNotice(DocRecord* document, uint8_t kind, const uint8_t* recordId) {
  if (kind == kNoticeKindIgnored || !recordId || recordId[0] == 0) return;
  StoreKey key;
  if (!KeyJoin2(key, kChangeNoticesKey, recordId)) return;
  uint8_t queued[2] = {0, 0};
  if (StoreGet(document->scratchSlot, key, queued) && queued[0] == 1) {
    uint8_t old = queued[1];
    if (old == kNoticeKindAdded && IsDeletion(kind)) {
      ShowStoreFailure(IgnoreMissing(StoreDelete(document->scratchSlot, key)), document->scratchSlot);
      return;
    }
    if (IsChange(kind) || old == kind) return;
  }
  uint8_t value[2] = {1, kind};
  // A notice that could not be queued drops the cached copy at once, so
  // nothing stale is shown.
  if (StorePut(document->scratchSlot, key, value) != kEngineNoErr) {
    ApplyOne(document, kind, recordId);
    return;
  }
  document->pendingNotices = true;
}

int ApplyChangeNotices(DocRecord* document) {
  uint32_t now = Shell().tickCount();
  if (now - LastNoticeTick() < kNoticeSpacingTicks && LastNoticeTick() != 0) return 0;
  LastNoticeTick() = now;
  NodeCursor queue;
  if (!StoreDescend(document->scratchSlot, kChangeNoticesKey, queue.slot())) {
    document->pendingNotices = false;
    return 0;
  }
  int applied = 0;
  StoreKey id;
  uint8_t value[256];
  for (;;) {
    StoreSeekFirst(queue.slot());
    if (!StoreNext(queue.slot(), id, value)) {
      document->pendingNotices = false;
      break;
    }
    // A notice that cannot be taken off would be met again at once.
    if (int16_t error = IgnoreMissing(StoreDelete(queue.slot(), id))) {
      ShowStoreFailure(error, document->scratchSlot);
      break;
    }
    if (value[0] == 1) ApplyOne(document, value[1], id);
    ++applied;
    StorageYield();
    if (Shell().tickCount() - now > kNoticeBudgetTicks) break;
  }
  return applied;
}

}  // namespace tabulo::core::sharing
