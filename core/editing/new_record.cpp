// New stored records and new find requests: the new record becomes the
// set's current record and is being edited.
#include <cstdint>

#include "editing/container_value_uses.h"
#include "editing/edit_areas.h"
#include "editing/host_locks.h"
#include "editing/record_editing.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "records/field_rule_hooks.h"
#include "records/record_modify_check.h"
#include "records/sorted_list.h"
#include "records/store_probe.h"
#include "shell_services.h"
#include "storage_facade.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

constexpr int16_t kWaitCursor = 4;
constexpr uint8_t kCreationLockKey[3] = {2, 1, 61};

// The data of the current record as it stands (the edit copy while it is
// edited), copied into the new record's data; the copy's failure.
int16_t DuplicateRecordData(RecordSet* set, const uint8_t* sourceId, int16_t sourceSlot) {
  StoreKey from, to;
  RecordDataKey(sourceId, from);
  RecordDataKey(set->currentKey, to);
  DocRecord* document = set->document;
  int16_t target = (set->flags & kSetDirect) ? document->mainSlot : document->scratchSlot;
  if (int16_t error = StoreCopyTreeStatus(sourceSlot, from, target, to, false)) return error;
  set->flags |= kSetModified;
  // Every container value of the copy names its object once more.
  NodeCursor copyCursor;
  const int16_t copy = copyCursor.slot();
  if (StoreDescend(target, to, copy)) {
    StoreKey key;
    uint8_t id[kShortValueBytes] = {};
    StoreSeekFirst(copy);
    while (StoreNext(copy, key, id))
      if (id[0] > 0 && IsContainerValueKey(document, key)) AddContainerUse(document, id);
  }
  return 0;
}

// Puts the id under a list node of a slot; the engine's error when the
// node or the entry could not be written.
[[nodiscard]] int16_t PutInList(int16_t slot, const uint8_t* listKey, const uint8_t* recordId) {
  NodeCursor node(slot, listKey, NodeCursor::Missing::kCreate);
  if (!node.open()) return node.error();
  return StorePutKey(node.slot(), recordId);
}

[[nodiscard]] int16_t MakeEmptyNode(int16_t slot, const uint8_t* key) {
  return NodeCursor(slot, key, NodeCursor::Missing::kCreate).error();
}

void StartEditingNew(RecordSet* set, const uint8_t* recordId) {
  DropSetRecordCursors(set);
  RaiseGlobalEditCount();
  set->editCount = 1;
  KeyCopy(set->currentKey, recordId);
}

int16_t NewStoredRecord(RecordSet* set, bool duplicate) {
  DocRecord* document = set->document;
  if (!GetRecordPrivileges(document).Has(kMayCreateRecords) || document->readOnly) return kErrMayNotModify;
  StoreKey sourceId, newId;
  KeyCopy(sourceId, set->currentKey);
  int16_t sourceSlot = (set->flags & kSetHostLocked) ? document->scratchSlot : document->cacheSlot;
  if (duplicate && !OpenStoredRecordCursor(set, 0, false)) return kErrDuplicateFailed;
  bool direct = (set->flags & kSetDirect) != 0;
  if (direct) sourceSlot = document->mainSlot;
  if (!direct && !HostKeyLock(document, kCreationLockKey)) return kErrRecordInUse;
  Shell().pushCursor(kWaitCursor);
  bool made = HostNewRecordId(document, newId);
  Shell().popCursor();
  if (!made) {
    if (!direct) HostKeyUnlock(document, kCreationLockKey);
    return kErrMayNotModify;
  }
  ++document->totalCount;
  // A set walking a sorted list finds the new record beside its current one
  // there (or at the list's end), and takes its position from that list.
  StoreKey sortedKey;
  int16_t sortedSlot = kNoSlot;
  bool sorted = UsesSortedList(document, set, set->listKey, sortedKey, &sortedSlot) &&
                SortedListPutNew(set, sortedKey, sortedSlot, newId);
  if (sorted && KeyCompare(set->listKey, kAllRecordsListKey)) document->sortState = kSortedWithAdditions;
  // A sorted document showing all its records keeps them all in its sorted
  // order: a record made through a relationship joins it at the end.
  if (set->parent) JoinSortedOrderAtEnd(document, newId);
  StartEditingNew(set, newId);
  set->flags |= kSetHostLocked | kSetNewRecord | kSetMayModify;
  StoreKey dataKey;
  RecordDataKey(newId, dataKey);
  int16_t error = MakeEmptyNode(direct ? document->mainSlot : document->scratchSlot, dataKey);
  if (!error && DocHasSeparateCache(document)) error = PutInList(document->cacheSlot, kAllRecordsListKey, newId);
  // Ids grow, so in a list in id order the new record lands at the end:
  // only sets standing past that point (none) move; sets on other lists
  // stay. In a sorted list the sets past its place move.
  int32_t landed = 0;
  if (KeyCompare(set->listKey, kAllRecordsListKey)) {
    landed = int32_t(document->totalCount);
  } else if (!error) {
    error = PutInList(set->listSlot, set->listKey, newId);
    if (!error && KeyCompare(set->listKey, kFoundSetListKey)) landed = int32_t(++document->foundCount);
  }
  if (error) {
    // The record was not made whole: it is given up, as the next flush's
    // rollback gives up what was written of it.
    if (!direct) HostKeyUnlock(document, kCreationLockKey);
    if (direct) HostUnlockObject(document, dataKey);
    return error;
  }
  if (sorted) landed = SortedListPosition(set, sortedKey, sortedSlot);
  if (landed > 0) AdjustListPositions(document, set->listKey, landed - 1, 1, false);
  set->position = landed;
  if (landed == 0) set->count = 0;
  if (!direct) HostKeyUnlock(document, kCreationLockKey);
  const int16_t copied = duplicate ? DuplicateRecordData(set, sourceId, sourceSlot) : int16_t(0);
  if (direct) HostUnlockObject(document, dataKey);
  return FirstFailure(copied, NoteRecordCreatedHere(document, newId));
}

int16_t NewFindRequest(RecordSet* set, bool duplicate) {
  DocRecord* document = set->document;
  StoreKey sourceId, newId;
  KeyCopy(sourceId, set->currentKey);
  int32_t position = 0;
  if (KeyCompare(set->listKey, kFindRequestListKey)) {
    NodeCursor nodeCursor;
    const int16_t node = nodeCursor.slot();
    if (!StoreDescendOrMake(document->stateSlot, KeyOfByte(6), node)) return kErrMayNotModify;
    if (int16_t error = StoreNextSerial(newId, node)) return error;
    if (!KeyIsSerial(newId)) return kErrMayNotModify;
    position = int32_t(++document->findRequestCount);
  } else {
    NodeCursor listCursor;
    const int16_t list = listCursor.slot();
    KeyClear(newId);
    if (StoreDescend(set->listSlot, set->listKey, list)) {
      StoreKeyExists(list, kHighestBoundKey);
      if (!StorePrevKey(list, newId)) KeyClear(newId);
    }
    if (!KeyIncSerial(newId)) return kErrMayNotModify;
  }
  if (newId[0] >= kCurrentKeyBytes) return kErrMayNotModify;
  StartEditingNew(set, newId);
  set->flags |= kSetMayModify;
  set->position = position;
  StoreKey dataKey, fromKey;
  KeyJoin2(dataKey, set->listKey, newId);
  if (int16_t error = MakeEmptyNode(set->listSlot, dataKey)) return error;
  if (duplicate) {
    KeyJoin2(fromKey, set->listKey, sourceId);
    if (int16_t error = StoreCopyTreeStatus(set->listSlot, fromKey, set->listSlot, dataKey, false)) return error;
    set->flags |= kSetModified;
  }
  return 0;
}

}  // namespace

int16_t RecordSetNewRecord(RecordSet* set, bool duplicate, bool endEdit) {
  int16_t code = (set->flags & kSetUnstored) ? NewFindRequest(set, duplicate) : NewStoredRecord(set, duplicate);
  const FieldRuleHooks* rules = CurrentFieldRuleHooks();
  if (code == 0 && !(set->flags & kSetUnstored) && (set->flags & kSetAutoEnter) && rules && rules->recordCreated)
    code = rules->recordCreated(set);
  if (code == 0 && endEdit) code = RecordSetUnlockCurrent(set);
  return code;
}

}  // namespace tabulo::core
