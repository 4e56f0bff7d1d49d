// The record list operations that keep every record: walks, omitting records
// from the found set, the complement of a list, copies of lists, record marks
// and temporary list keys.
#include "operations/record_lists.h"

#include "editing/record_display.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "operations/record_operations.h"
#include "records/sorted_list.h"
#include "records/sorted_list_upkeep.h"
#include "shell_services.h"
#include "storage_facade.h"
#include "values/record_cursors.h"

namespace tabulo::core {

// A record list is a node whose child keys are record ids, so adding or omitting a record writes
// or deletes one key. The walks open a record set on a list and run a callback on its records,
// with progress and cancelling. OmitRecords also keeps the counts, the sorted order and the
// positions in step with the list. Temporary lists lie in a document's scratch slot under a serial
// key until DeleteSerialKey removes them.
const uint8_t kComplementWorkKey[3] = {2, 1, 254};
const uint8_t kRecordMarkKey[3] = {2, 1, 0};

namespace {

void InvalidateDisplay(DocRecord* document) {
  if (RecordDisplay* display = CurrentRecordDisplay()) display->InvalDocRect(document);
}

// After the set's current record left its plain list: the next record of
// the list becomes current at the same position, the previous one at the
// end (one position less), else none. Answers whether a record is current.
bool MoveOnInList(RecordSet* set, int32_t* position) {
  // The set still stands on the key that was removed, so a move by 1 finds its successor. With the
  // third of 5 records gone, the old fourth is now third and the position stays 3; with the fifth
  // gone, the fourth takes over at position 4.
  if (RecordSetMoveBy(set, 1)) {
    set->position = *position;
  } else if (RecordSetMoveBy(set, -1)) {
    *position = *position > 0 ? *position - 1 : 0;
    set->position = *position;
  } else {
    RecordSetGoToKey(set, kNoRecordKey);
    set->position = *position = 0;
    return false;
  }
  return true;
}

}  // namespace

// The ids are copied out, so callers can change or delete the list while they go through the
// result. Each keeps its length byte, id[0] + 1 bytes in all. A missing list looks the same as an
// empty one.
std::vector<RecordId> ReadRecordList(int16_t slot, const uint8_t* listKey) {
  std::vector<RecordId> ids;
  NodeCursor list(slot, listKey);
  StoreKey id;
  for (bool more = list.open() && list.First(id); more; more = list.Next(id)) ids.emplace_back(id, id + id[0] + 1);
  return ids;
}

int16_t PutInList(int16_t slot, const uint8_t* listKey, const uint8_t* id) {
  StoreKey key;
  if (!KeyJoin2(key, listKey, id)) return kErrBadParameter;
  return StorePutKey(slot, key);
}

bool ListHas(int16_t slot, const uint8_t* listKey, const uint8_t* id) {
  StoreKey key;
  return KeyJoin2(key, listKey, id) && StoreKeyExists(slot, key);
}

// The serial is drawn from the parent node, which keeps the lists under it apart: below [202],
// serial [4] gives [202][4]. The node is made at once, so the list exists before it has any
// records.
bool NewListUnder(int16_t slot, const uint8_t* parentKey, uint8_t* key) {
  KeyClear(key);
  StoreKey serial;
  {
    NodeCursor parent(slot, parentKey, NodeCursor::Missing::kCreate);
    if (!parent.open() || StoreNextSerial(serial, parent.slot()) != kEngineNoErr) return false;
  }
  if (serial[0] == 0 || !KeyJoin2(key, parentKey, serial)) return false;
  NodeCursor made(slot, key, NodeCursor::Missing::kCreate);
  return made.open();
}

// The caller must set code, remaining and problems beforehand, since an empty set returns without
// touching them. A failing callback does not stop the walk: problems counts the failures and code
// keeps the last one. Cancelling, by the user or the callback, ends it at once and sets problems
// back to 0.
void WalkRecords(RecordSet* set, RecordCallback callback, void* context, ProgressHandle progress, WalkNesting nesting,
                 int16_t* code, int32_t* remaining, int32_t* problems) {
  if (!RecordSetGoToIndex(set, 1)) return;
  do {
    if (!Shell().progress.checkUserAbort(progress, *remaining)) {
      *code = kOperationCancelled;
      *problems = 0;
      return;
    }
    int16_t result = callback(set, context);
    if (result == kOperationCancelled) {
      *code = result;
      *problems = 0;
      return;
    }
    if (result != 0) {
      *code = result;
      ++*problems;
    }
    // In a nested walk the caller counts remaining by parent records, so related records must not
    // lower it.
    if (nesting == WalkNesting::kTop) --*remaining;
  } while (RecordSetMoveBy(set, 1));
}

int16_t ForEachRecord(DocRecord* document, const uint8_t* listKey, uint8_t options, RecordCallback callback,
                      void* context, int32_t* problems, int16_t progressDialog) {
  *problems = 0;
  RecordSet* set = nullptr;
  if (!OpenRecordSetAt(document, nullptr, listKey, false, &set)) return kWalkNoSet;
  if ((options & kWalkDirect) || DocIsLocal(document)) set->flags |= kSetDirect;
  set->flags &= uint8_t(~kSetDisplayed);
  int32_t remaining = int32_t(RecordSetCount(set));
  ProgressHandle progress = nullptr;
  Shell().progress.newProgress(&progress, true, progressDialog, 0, remaining);
  int16_t code = 0;
  WalkRecords(set, callback, context, progress, WalkNesting::kTop, &code, &remaining, problems);
  set->flags &= uint8_t(~kSetDirect);
  CloseRecordSet(&set);
  Shell().progress.disposeProgress(&progress);
  return code;
}

// Each parent gets a walk of its own, so a record related to two parents reaches the callback
// twice.
int16_t ForEachRelatedRecord(DocRecord* document, const uint8_t* listKey, int relation, RecordCallback callback,
                             void* context, int32_t* problems, int16_t progressDialog) {
  *problems = 0;
  Relationships* relations = CurrentRelationships();
  DocRecord* related = nullptr;
  if (relations && relation >= 0 && relation < relations->RelationCount(document))
    related = relations->RelatedDocument(document, relation);
  if (!related) return kWalkNoSet;
  std::vector<RecordId> parents = ReadRecordList(GetListSlot(document, listKey), listKey);
  int32_t remaining = int32_t(parents.size());
  ProgressHandle progress = nullptr;
  Shell().progress.newProgress(&progress, true, progressDialog, 0, remaining);
  int16_t code = 0;
  for (const RecordId& parent : parents) {
    StoreKey relatedList;
    RecordSet* set = nullptr;
    if (!relations->MakeRelatedList(document, relation, parent.data(), relatedList)) continue;
    // The related list lives with the parent document; its records are the related document's.
    if (OpenRecordSetAt(related, nullptr, relatedList, false, &set)) {
      set->listSlot = document->scratchSlot;
      if (DocIsLocal(related)) set->flags |= kSetDirect;
      WalkRecords(set, callback, context, progress, WalkNesting::kNested, &code, &remaining, problems);
      CloseRecordSet(&set);
    }
    // The list is deleted before the test for cancelling, so a cancelled walk drops it too. A
    // failed delete replaces the callbacks' code and ends the walk.
    if (int16_t error = IgnoreMissing(StoreDelete(document->scratchSlot, relatedList))) {
      code = error;
      break;
    }
    --remaining;
    if (code == kOperationCancelled) break;
  }
  Shell().progress.disposeProgress(&progress);
  return code;
}

void GoToNextAfterDelete(RecordSet* set) {
  DropSetRecordCursors(set);
  int32_t position = set->position;
  MoveOnInList(set, &position);
}

// Takes up to n records out of the list, from the current one on; their data stays stored. In
// plain order, at position 4 of 5 with n = 3: the fourth goes and the fifth is current at 4, the
// fifth goes and the third is current at 3, the third goes and the second is current at 2.
void OmitRecords(RecordSet* set, int32_t n) {
  DocRecord* document = set->document;
  // The list of all records is not cut down here: it is copied to the found set, and the omit goes
  // on there. If the copy fails, nothing is omitted.
  if (KeyCompare(set->listKey, kAllRecordsListKey)) {
    if (!CopyRecordList(document, document, kAllRecordsListKey, kFoundSetListKey)) return;
    document->foundCount = document->totalCount;
    // The window's set carries the sorted order of all records over to the found set.
    RecordSetSetListKey(set, kFoundSetListKey);
  }
  bool foundSet = KeyCompare(set->listKey, kFoundSetListKey);
  StoreKey sortedKey;
  int16_t sortedSlot = kNoSlot;
  bool sorted = UsesSortedList(ListDocument(set), set, set->listKey, sortedKey, &sortedSlot);
  int32_t position = RecordSetGetPosition(set);
  if (n > 0 && !KeyCompare(set->currentKey, kNoRecordKey)) InvalidateDisplay(document);
  for (int32_t i = 0; i < n && !KeyCompare(set->currentKey, kNoRecordKey); ++i) {
    StoreKey key;
    KeyJoin2(key, set->listKey, set->currentKey);
    StoreDeleteResult omitted = StoreDelete(set->listSlot, key);
    if (omitted.error != kEngineNoErr) {
      // The record stays in the list: the walk stops at it.
      ShowStoreFailure(omitted.error, set->listSlot);
      break;
    }
    // The counts change only when the key was really there, so a record already gone is not
    // subtracted again.
    if (omitted.removed) {
      if (foundSet && document->foundCount > 0) --document->foundCount;
      if (set->count > 0) --set->count;
    }
    DropSetRecordCursors(set);
    if (sorted) {
      // The sorted walk loses the record too; its neighbour there takes over.
      if (SortedListRemoveCurrent(set, sortedKey, sortedSlot)) {
        // The set already stands on the neighbour in sorted order, so the move in plain order
        // below is skipped.
        position = set->position;
        continue;
      }
      // A record the sorted order does not hold: that order no longer
      // matches the list, so it is dropped and the omit ends.
      DropSortedCopy(ListDocument(set), set->listKey, set->listSlot);
      MoveOnInList(set, &position);
      break;
    }
    if (!MoveOnInList(set, &position)) break;
  }
  AdjustListPositions(document, set->listKey, position, 0, false);
}

// Turns the list into the records it does not hold: with 1 to 4 in all and 2 and 3 listed, it
// becomes 1 and 4. The result grows in a work list because every test still reads the old one. For
// an empty list the answer is simply all records.
bool ShowOmittedList(DocRecord* source, DocRecord* destination, const uint8_t* allRecordsKey,
                     const uint8_t* listKey) {
  int16_t allSlot = GetListSlot(source, allRecordsKey);
  int16_t listSlot = GetListSlot(destination, listKey);
  if (ReadRecordList(listSlot, listKey).empty())
    return CopyRecordList(source, destination, allRecordsKey, listKey);
  int16_t work = destination->scratchSlot;
  bool written = IgnoreMissing(StoreDelete(work, kComplementWorkKey)) == kEngineNoErr;
  // The node is made before any id is put in, so a list that held every record still has an empty
  // complement to copy.
  written = written && NodeCursor(work, kComplementWorkKey, NodeCursor::Missing::kCreate).open();
  for (const RecordId& id : ReadRecordList(allSlot, allRecordsKey))
    if (written && !ListHas(listSlot, listKey, id.data()))
      written = PutInList(work, kComplementWorkKey, id.data()) == kEngineNoErr;
  // A complement not written whole is not shown: the list stays as it was.
  bool copied = written && StoreCopyTree(work, kComplementWorkKey, listSlot, listKey, false);
  // The work list is not shown; one left behind is taken away at the next omission.
  ShowStoreFailure(IgnoreMissing(StoreDelete(work, kComplementWorkKey)), work);
  // The complement has no sorted order of its own.
  if (copied) DropSortedCopy(destination, listKey, listSlot);
  return copied;
}

bool CopyRecordList(DocRecord* source, DocRecord* destination, const uint8_t* sourceList,
                    const uint8_t* destinationList) {
  if (!StoreCopyTree(GetListSlot(source, sourceList), sourceList, GetListSlot(destination, destinationList),
                     destinationList, false))
    return false;
  // The sorted order follows only once the list itself is copied. foundCount is not set here;
  // OmitRecords does that itself.
  FollowSortedCopy(source, sourceList, destination, destinationList);
  return true;
}

bool RecordHasMark(RecordSet* set) {
  int16_t cursor = 0;
  if (KeyCompare(set->currentKey, kNoRecordKey) || !OpenRecordCursor(set, false, &cursor)) return false;
  bool marked = StoreKeyExists(cursor, kRecordMarkKey);
  ReleaseRecordCursor(set, cursor);
  return marked;
}

// With toggle, value is ignored and the present state of the mark is reversed. Without a current
// record, or when its cursor cannot be opened, nothing is written and the answer is still
// kEngineNoErr.
int16_t SetRecordMark(RecordSet* set, bool toggle, bool value) {
  int16_t cursor = 0;
  if (KeyCompare(set->currentKey, kNoRecordKey) || !OpenRecordCursor(set, false, &cursor)) return kEngineNoErr;
  bool marked = toggle ? !StoreKeyExists(cursor, kRecordMarkKey) : value;
  int16_t error = kEngineNoErr;
  if (marked) {
    error = StorePutKey(cursor, kRecordMarkKey);
  } else {
    error = IgnoreMissing(StoreDelete(cursor, kRecordMarkKey));
  }
  ReleaseRecordCursor(set, cursor);
  return error;
}

bool NewSerialKey(DocRecord* document, uint8_t* key) { return NewListUnder(document->scratchSlot, kSerialListsKey, key); }

void DeleteSerialKey(DocRecord* document, const uint8_t* key) {
  // A failure here does not keep the sorted copy from being deleted too; the first failure is
  // shown, since nothing is returned.
  int16_t failure = IgnoreMissing(StoreDelete(document->scratchSlot, key));
  StoreKey sorted;
  if (SortedRelatedListKey(key, sorted))
    failure = FirstFailure(failure, IgnoreMissing(StoreDelete(document->scratchSlot, sorted)));
  ShowStoreFailure(failure, document->scratchSlot);
}

}  // namespace tabulo::core
