// The record core's start and stop, and a document's record state at
// opening and closing.
#include "editing/record_state.h"

#include "editing/edit_areas.h"
#include "editing/host_locks.h"
#include "editing/record_editing.h"
#include "fields/field_definitions.h"
#include "key_schema.h"
#include "records/record_set.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

// In a path the first byte counts the bytes after it, and each segment then has its own length
// byte: 4, then 1 3, then 1 8 reads as [3][8].
constexpr uint8_t kGlobalsPath[5] = {4, 1, 3, 1, 8};        // [3][8]
constexpr uint8_t kBackupRoot[5] = {4, 1, 2, 1, 3};         // [2][3]
constexpr uint8_t kNoticeQueue[3] = {2, 1, 200};            // [200]

// The longest path in the table, [3][2][5], takes seven bytes, so eight are enough; a longer one
// needs a larger array. A segment may have two bytes, as in 2, 0xFF, 0x00.
struct StateFlagSource {
  uint8_t flag;
  uint8_t path[8];
};
const StateFlagSource kStateFlagSources[] = {
    {kStateHasFieldOptions, {4, 1, 3, 1, 5}},
    {kStateHasContainerFields, {4, 1, 3, 1, 15}},
    {kStateHasStandardContainers, {6, 1, 3, 1, 2, 1, 5}},
    {kStateHasCreationDependents, {4, 1, 14, 1, 0}},
    {kStateHasModificationDependents, {4, 1, 14, 1, 252}},
    {kStateHasPseudoTriggerDependents, {5, 1, 14, 2, 0xFF, 0x00}},
};

// Whether the node at the path below the slot has at least one entry.
bool HasEntries(int16_t slot, const uint8_t* path) {
  int16_t node = 0;
  StoreNewCursor(&node);
  // Without a cursor the answer is the same as for an empty node, so the flag that depends on it
  // stays clear.
  if (!node) return false;
  bool any = false;
  if (StoreDescend(slot, path, node)) {
    StoreKey key;
    StoreSeekFirst(node);
    any = StoreNextKey(node, key);
  }
  StoreFreeCursor(node);
  return any;
}

// The range test has to come first: it keeps zero, negative and too large slots from being used as
// an index into gStoreSlots.
bool IsLocalSlot(int16_t slot) { return slot > 0 && slot <= kHighestSlot && gStoreSlots[slot].kind == kSlotLocal; }

}  // namespace

void StartRecordCore() {
  ResetRecordSetTable();
  ResetRecordCursorCache();
  ResetGlobalEditCount();
  ClearHostLocks();
}

void StopRecordCore() {
  FreeRecordCursorCache();
  ResetRecordSetTable();
  ResetGlobalEditCount();
  ClearHostLocks();
}

void WriteBackupReserve(int16_t stateSlot) {
  // Fresh zeroed bytes: nothing of an earlier request reaches the file.
  const uint8_t reserve[kBackupReserveBytes] = {};
  StoreKey key;
  KeyJoin2(key, kBackupRoot, KeyOfByte(1));
  StorePutData(stateSlot, key, reserve, kBackupReserveBytes);
  KeyJoin2(key, kBackupRoot, KeyOfByte(2));
  StorePutData(stateSlot, key, reserve, kBackupReserveBytes);
}

void PrepareBackupArea(DocRecord* document) {
  // Only a writable document whose main and local slots are the same gets past here, and only
  // until the flag at the end is set.
  if (document->backupAreaPrepared || document->readOnly || document->mainSlot != document->localSlot) return;
  int16_t node = 0;
  StoreNewCursor(&node);
  if (!node) return;
  StoreDescendOrMake(document->stateSlot, kBackupRoot, node);
  WriteBackupReserve(document->stateSlot);
  // Deleting the root takes both reserve values with it. The node is then made again, so the area
  // exists but is empty when the flush below runs.
  StoreDelete(document->stateSlot, kBackupRoot);
  StoreDescendOrMake(document->stateSlot, kBackupRoot, node);
  StoreFreeCursor(node);
  StoreFlushAll();
  document->backupAreaPrepared = true;
}

void OpenDocRecordState(DocRecord* document) {
  document->readHook = nullptr;
  document->writeHook = nullptr;
  document->firstRecordSet = nullptr;
  document->cachedRecords = 0;
  // The loop below only adds bits, so the flags must start at zero.
  document->recordStateFlags = 0;
  for (const StateFlagSource& source : kStateFlagSources)
    if (HasEntries(document->localSlot, source.path)) document->recordStateFlags |= source.flag;
  StoreDelete(document->scratchSlot, kNoticeQueue);
  // The global values are copied only between two different local slots; when both are the same
  // slot the values are already in place.
  if (document->stateSlot != document->localSlot && IsLocalSlot(document->localSlot) &&
      IsLocalSlot(document->stateSlot))
    StoreCopyTree(document->localSlot, kGlobalsPath, document->stateSlot, kGlobalsPath, false);
  // PrepareBackupArea returns at once while this flag is set, so it is cleared before the call to
  // let each opening prepare the area anew.
  document->backupAreaPrepared = false;
  PrepareBackupArea(document);
}

void CloseDocRecordState(DocRecord* document) {
  document->readHook = nullptr;
  document->writeHook = nullptr;
  DropRecordCursors(document, nullptr);
  // The slot is tested first because its number indexes gStoreSlots to find the cursor whose
  // definitions are flushed.
  if (IsLocalSlot(document->localSlot))
    FD_FlushDefinitions(int16_t(gStoreSlots[document->localSlot].cursorId), nullptr);
}

}  // namespace tabulo::core
