// Deleting records: the current record, every record of a list with the
// records that relationships delete along, and all records at once.
//
// A delete runs in three stages. Gathering puts the ids of the list into the
// document's delete list [203] (and, when a relationship of the document
// deletes related records, into a pending list [202][n]). The cascade then
// takes each pending list, puts the related records of its records that are
// not yet marked into the related document's [203] and into a new pending
// list of that document, and goes on from there; a record is marked once, so
// cycles of relationships end. Last, every open document deletes the records
// of its [203]. After a cancel or a refusal nothing more is deleted; the
// delete and pending lists are always removed.
#include <vector>

#include "catalog/container_uses.h"
#include "editing/edit_areas.h"
#include "editing/host_locks.h"
#include "editing/plugin_notices.h"
#include "editing/record_display.h"
#include "editing/record_editing.h"
#include "hosted_requests.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "operations/record_lists.h"
#include "operations/record_operations.h"
#include "records/record_modify_check.h"
#include "records/sorted_list_upkeep.h"
#include "shell_services.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "values/record_cursors.h"
#include "words/index_entries.h"

namespace tabulo::core {

namespace {

const uint8_t kCreationLockKey[3] = {2, 1, 61};

constexpr int16_t kBusyCursorKind = 4;


std::vector<DocRecord*> OpenDocumentsOf(DocRecord* document) {
  if (Relationships* relations = CurrentRelationships()) return relations->OpenDocuments();
  return {document};
}

int RelationCount(DocRecord* document) {
  Relationships* relations = CurrentRelationships();
  return relations ? relations->RelationCount(document) : 0;
}
bool Cascades(DocRecord* document, int relation) {
  return (CurrentRelationships()->RelationOptions(document, relation) & kRelationDeleteRelated) != 0;
}

bool MayDelete(const DocRecord* document) {
  return !document->readOnly && (document->privileges & kMayDeleteRecords) != 0;
}

// One delete operation.
struct DeleteContext {
  ProgressHandle progress = nullptr;
  int32_t deleted = 0;
  int32_t notDeleted = 0;
  int32_t marked = 0;
  int16_t stop = 0;
  std::vector<const DocRecord*> allDeleted;  // documents whose every record is marked

  bool Poll() {
    if (stop == 0 && !Shell().progress.checkUserAbort(progress, marked)) stop = kOperationCancelled;
    return stop == 0;
  }
  void MarkAllDeleted(const DocRecord* document) {
    if (!IsAllDeleted(document)) allDeleted.push_back(document);
  }
  bool IsAllDeleted(const DocRecord* document) const {
    for (const DocRecord* marked : allDeleted)
      if (marked == document) return true;
    return false;
  }
};

// A fresh, empty pending list [202][n] in the document's scratch slot.
bool NewPendingList(DocRecord* document, uint8_t* key) {
  return NewListUnder(document->scratchSlot, kPendingListsKey, key);
}

// Gathering: the ids of the list go into the pending list (when something
// cascades) and into [203]. True when the document cascades.
bool GatherCascade(DocRecord* document, const uint8_t* listKey, DeleteContext* context, uint8_t* pendingKey) {
  bool cascading = false;
  for (int relation = 0; relation < RelationCount(document); ++relation) {
    if (!Cascades(document, relation)) continue;
    if (!CurrentRelationships()->RelatedDocument(document, relation)) {
      context->stop = kErrRelatedFileMissing;
      return false;
    }
    cascading = true;
  }
  KeyClear(pendingKey);
  if (cascading && !NewPendingList(document, pendingKey)) return false;
  { NodeCursor made(document->scratchSlot, kDeleteListKey, NodeCursor::Missing::kCreate); }
  uint32_t count = 0;
  if (KeyCompare(listKey, kAllRecordsListKey) && DocIsLocal(document) && !cascading) {
    count = document->totalCount;  // every record goes; no need to list them
  } else {
    bool intoDeleteList = !KeyCompare(listKey, kDeleteListKey);
    for (const RecordId& id : ReadRecordList(GetListSlot(document, listKey), listKey)) {
      if (!context->Poll()) break;
      int16_t error = cascading ? PutInList(document->scratchSlot, pendingKey, id.data()) : int16_t(kEngineNoErr);
      if (!error && intoDeleteList) error = PutInList(document->scratchSlot, kDeleteListKey, id.data());
      if (error) {
        context->stop = error;
        break;
      }
      ++count;
      ++context->marked;
    }
  }
  if (count > 0 && count == document->totalCount) context->MarkAllDeleted(document);
  return cascading;
}

// The cascade from a pending list of `document` into the documents its
// relationships delete along.
void CascadeDelete(DocRecord* document, const uint8_t* pendingKey, DeleteContext* context) {
  std::vector<RecordId> pending = ReadRecordList(document->scratchSlot, pendingKey);
  for (int relation = 0; relation < RelationCount(document) && context->stop == 0; ++relation) {
    if (!Cascades(document, relation)) continue;
    DocRecord* related = CurrentRelationships()->RelatedDocument(document, relation);
    if (!related) continue;
    if (!MayDelete(related)) {
      context->stop = kErrNotAllowed;
      return;
    }
    StoreKey nextPending;
    if (!NewPendingList(related, nextPending)) continue;
    bool added = false;
    for (const RecordId& id : pending) {
      StoreKey relatedList;
      if (!context->Poll()) break;
      if (!CurrentRelationships()->MakeRelatedList(document, relation, id.data(), relatedList)) continue;
      for (const RecordId& relatedId : ReadRecordList(document->scratchSlot, relatedList)) {
        if (ListHas(related->scratchSlot, kDeleteListKey, relatedId.data())) continue;
        int16_t error = PutInList(related->scratchSlot, kDeleteListKey, relatedId.data());
        if (!error) error = PutInList(related->scratchSlot, nextPending, relatedId.data());
        if (error) {
          context->stop = error;
          return;
        }
        added = true;
        ++context->marked;
      }
      if (int16_t error = IgnoreMissing(StoreDelete(document->scratchSlot, relatedList))) {
        context->stop = error;
        return;
      }
    }
    if (ReadRecordList(related->scratchSlot, kDeleteListKey).size() == related->totalCount)
      context->MarkAllDeleted(related);
    if (added && context->stop == 0) CascadeDelete(related, nextPending, context);
    context->stop = FirstFailure(context->stop, IgnoreMissing(StoreDelete(related->scratchSlot, nextPending)));
  }
}

// A deleted record leaves no word index entries behind, or finds would still
// answer it: the host of a hosted file takes them out of its index. A local
// removal the tree refused is answered.
[[nodiscard]] int16_t RemoveFromWordIndex(const DocRecord* document, const uint8_t* id) {
  if (KindOfSlot(document->mainSlot) == kSlotHosted) {
    HostIndexRecords(document->mainSlot, kHostIndexUnInvert, id, nullptr);
    return kEngineNoErr;
  }
  int16_t file = LocalEngineCursor(document->mainSlot);
  if (file == kNoSlot) return kEngineNoErr;
  NetUserBlock block;
  InitNetUserBlock(&block);
  return LocalUnInvert(file, id + 1, &block);
}

// Deletes one record of the document: its data, its place in the record
// lists and its container uses. A record held by another user's edit is
// left and counted.
int16_t DeleteOneRecord(DocRecord* document, const uint8_t* id, DeleteContext* context) {
  StoreKey dataKey, listed;
  RecordDataKey(id, dataKey);
  if (!HostLockObject(document, dataKey)) {
    ++context->notDeleted;
    return kErrRecordBusy;
  }
  RecordContainerUses(document, id, false);
  DropRecordCursors(document, id);
  StoreDeleteResult data{RemoveFromWordIndex(document, id), false};
  if (data.error == kEngineNoErr) data = StoreDelete(document->mainSlot, dataKey);
  if (data.error != kEngineNoErr) {
    // The record stays: it is not counted gone and keeps its place in the lists.
    HostUnlockObject(document, dataKey);
    ++context->notDeleted;
    return data.error;
  }
  bool existed = data.removed;
  KeyJoin2(listed, kAllRecordsListKey, id);
  int16_t failure = IgnoreMissing(StoreDelete(document->mainSlot, listed));
  if (DocHasSeparateCache(document)) {
    failure = FirstFailure(failure, IgnoreMissing(StoreDelete(document->cacheSlot, listed)));
    failure = FirstFailure(failure, IgnoreMissing(StoreDelete(document->cacheSlot, dataKey)));
  }
  if (existed) {
    if (document->totalCount > 0) --document->totalCount;
    ++context->deleted;
  }
  KeyJoin2(listed, kFoundSetListKey, id);
  StoreDeleteResult found = StoreDelete(document->stateSlot, listed);
  failure = FirstFailure(failure, found.error);
  if (found.removed && document->foundCount > 0) --document->foundCount;
  HostUnlockObject(document, dataKey);
  if (!(document->privileges & kMayEditRecords)) {
    StoreKey marker;
    if (KeyJoin2(marker, kCreatedHereKey, id))
      failure = FirstFailure(failure, IgnoreMissing(StoreDelete(document->scratchSlot, marker)));
  }
  NotifyPlugIns(kPlugInRecordDeleted, document, id);
  // The record is gone; a list entry left behind is the failure to answer.
  return failure;
}

// Whether another user's edit holds one of the records. Deleting all
// records at once would take such a record from under its edit, so the
// records then go one by one and the held ones stay.
bool AnyHeldByOthers(const DocRecord* document, const std::vector<RecordId>& ids) {
  for (const RecordId& id : ids) {
    StoreKey dataKey;
    RecordDataKey(id.data(), dataKey);
    uint16_t holder = HostLockHolder(document, dataKey);
    if (holder != 0 && holder != document->userTag) return true;
  }
  return false;
}

void DeleteMarkedRecords(DocRecord* document, DeleteContext* context) {
  if (StoreKeyExists(document->scratchSlot, kDeleteListKey)) {
    if (context->stop == 0) {
      std::vector<RecordId> all;
      bool allGo = DocIsLocal(document) && context->IsAllDeleted(document);
      if (allGo) all = ReadRecordList(document->mainSlot, kAllRecordsListKey);
      if (allGo && !AnyHeldByOthers(document, all)) {
        context->deleted += int32_t(document->totalCount);
        context->stop = FirstFailure(context->stop, DeleteAllRecords(document));
      } else {
        int32_t before = context->deleted;
        std::vector<RecordId> marked = ReadRecordList(document->scratchSlot, kDeleteListKey);
        if (marked.empty()) {  // every record was asked for without being listed
          marked = std::move(all);
          for (const RecordId& id : marked) {
            if (int16_t error = PutInList(document->scratchSlot, kDeleteListKey, id.data())) {
              context->stop = error;
              return;
            }
          }
        }
        // No record is made while records go: another user making one
        // leaves this document's records as they are.
        if (HostKeyLock(document, kCreationLockKey)) {
          // A record that stays leaves the delete list, which then names
          // exactly the records that went.
          for (const RecordId& id : marked) {
            StoreKey listed;
            int16_t result = DeleteOneRecord(document, id.data(), context);
            if (result == kErrRecordBusy && KeyJoin2(listed, kDeleteListKey, id.data()))
              result = IgnoreMissing(StoreDelete(document->scratchSlot, listed));
            if (result != kErrRecordBusy) context->stop = FirstFailure(context->stop, result);
          }
          HostKeyUnlock(document, kCreationLockKey);
          AfterRecordsDeleted(document, document->scratchSlot, kDeleteListKey, context->deleted - before);
          if (Relationships* relations = CurrentRelationships()) relations->RelatedRecordsRemoved(document);
        } else {
          context->notDeleted += int32_t(marked.size());
        }
        if (RecordDisplay* display = CurrentRecordDisplay()) display->InvalDocRect(document);
      }
    }
    context->stop = FirstFailure(context->stop, IgnoreMissing(StoreDelete(document->scratchSlot, kDeleteListKey)));
  }
  context->stop = FirstFailure(context->stop, IgnoreMissing(StoreDelete(document->scratchSlot, kPendingListsKey)));
}

}  // namespace


int16_t DeleteListedRecords(DocRecord* document, const uint8_t* listKey, int32_t* notDeleted, bool single) {
  (void)single;
  DeleteContext context;
  Shell().progress.newProgress(&context.progress, true, 0, 0, 0);
  StoreKey pendingKey;
  bool cascading = GatherCascade(document, listKey, &context, pendingKey);
  if (cascading && context.stop == 0) CascadeDelete(document, pendingKey, &context);
  std::vector<DocRecord*> documents = OpenDocumentsOf(document);
  bool seen = false;
  for (DocRecord* open : documents) seen = seen || open == document;
  if (!seen) documents.insert(documents.begin(), document);
  for (DocRecord* open : documents) DeleteMarkedRecords(open, &context);
  Shell().progress.disposeProgress(&context.progress);
  if (notDeleted) *notDeleted = context.notDeleted;
  return context.stop;
}

int16_t DeleteListRecords(DocRecord* document, const uint8_t* listKey, int32_t* notDeleted) {
  if (notDeleted) *notDeleted = 0;
  if (!MayDelete(document)) return kErrNotAllowed;
  if (int16_t error = IgnoreMissing(StoreDelete(document->scratchSlot, kDeleteListKey))) return error;
  return DeleteListedRecords(document, listKey, notDeleted, false);
}

int16_t RecordSetDeleteCurrent(RecordSet* set) {
  DocRecord* document = set->document;
  if (KeyCompare(set->currentKey, kNoRecordKey)) return kErrNoCurrentRecord;
  if (set->flags & kSetUnstored) {
    while (set->editCount > 0)
      if (int16_t error = RecordSetUnlockCurrent(set)) return error;
    StoreKey request;
    KeyJoin2(request, set->listKey, set->currentKey);
    StoreDeleteResult deleted = StoreDelete(set->listSlot, request);
    if (deleted.error != kEngineNoErr) return deleted.error;
    if (deleted.removed && KeyCompare(set->listKey, kFindRequestListKey) && document->findRequestCount > 0)
      --document->findRequestCount;
    int32_t position = set->position;
    GoToNextAfterDelete(set);
    AdjustListPositions(document, set->listKey, position, -1, true);
    return 0;
  }
  if (!MayDelete(document)) return kErrNotAllowed;
  if (set->editCount > 0) {
    // An edit that could not be put back stays open (leaving it would store
    // it); one that could not be left keeps its record. Either way the
    // delete stops with that failure.
    if (int16_t error = RecordSetRevertCurrent(set)) return error;
    while (set->editCount > 0)
      if (int16_t error = RecordSetUnlockCurrent(set)) return error;
  }
  if (int16_t error = IgnoreMissing(StoreDelete(document->scratchSlot, kDeleteListKey))) return error;
  if (int16_t error = PutInList(document->scratchSlot, kDeleteListKey, set->currentKey)) return error;
  int32_t notDeleted = 0;
  int16_t code = DeleteListedRecords(document, kDeleteListKey, &notDeleted, true);
  return code == 0 && notDeleted > 0 ? int16_t(kErrRecordBusy) : code;
}

int16_t DeleteAllRecords(DocRecord* document) {
  const uint8_t kIndexRootsKey[3] = {2, 1, 1};
  Shell().pushCursor(kBusyCursorKind);
  RecountSharedObjectUses(document);
  int16_t failure = IgnoreMissing(StoreDelete(document->mainSlot, kIndexRootsKey));
  for (const uint8_t* key : {kAllRecordsListKey, static_cast<const uint8_t*>(KeyOfByte(5))}) {
    failure = FirstFailure(failure, IgnoreMissing(StoreDelete(document->mainSlot, key)));
    failure = FirstFailure(failure, NodeCursor(document->mainSlot, key, NodeCursor::Missing::kCreate).error());
  }
  failure = FirstFailure(failure, IgnoreMissing(StoreDelete(document->stateSlot, kFoundSetListKey)));
  failure = FirstFailure(failure, IgnoreMissing(StoreDelete(document->scratchSlot, KeyOfByte(5))));
  document->totalCount = 0;
  document->foundCount = 0;
  DropRecordCursors(document, nullptr);
  for (RecordSet* set = document->firstRecordSet; set; set = set->nextInDocument) {
    RecordSetGoToKey(set, kNoRecordKey);
    if (KeyCompare(set->listKey, kFoundSetListKey)) RecordSetSetListKey(set, kAllRecordsListKey);
  }
  AfterAllRecordsDeleted(document);
  AdjustListPositions(document, nullptr, 0, 0, false);
  if (RecordDisplay* display = CurrentRecordDisplay()) display->InvalDocRect(document);
  NotifyPlugIns(kPlugInRecordDeleted, document, kNoRecordKey);
  Shell().popCursor();
  return failure;
}

}  // namespace tabulo::core
