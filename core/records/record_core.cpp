// Start and stop of the record machinery, and the record state of a
// document while it is open.
#include "records/record_core.h"
#include "core_service_setters.h"

#include "editing/host_locks.h"
#include "fields/field_definitions.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "records/field_rule_hooks.h"
#include "records/store_probe.h"
#include "records/temp_list.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "values/record_cursors.h"

namespace tabulo::core {

const uint8_t kPendingListsKey[3] = {2, 1, 202};
const uint8_t kDeleteListKey[3] = {2, 1, 203};
const uint8_t kSerialListsKey[3] = {2, 1, 19};

const uint8_t kGlobalValuesKey[5] = {4, 1, 3, 1, 8};
const uint8_t kChangeNoticesKey[3] = {2, 1, 200};
const uint8_t kBackupAreaKey[5] = {4, 1, 2, 1, 3};

namespace {

bool gRunning = false;
uint16_t gGlobalEditCount = 0;
FieldAreaCursor gFieldArea{kNoSlot, nullptr, false};
const RecordStateHooks* gHooks = nullptr;
uint32_t gLastNoticeTick = 0;

// A guest with container fields keeps uses of the containers its global values name.
void GlobalContainerUses(DocRecord* document, bool add) {
  if (gHooks && gHooks->globalContainerUses && DocHasSeparateCache(document) &&
      (document->recordStateFlags & kStateHasContainerFields))
    gHooks->globalContainerUses(document, add);
}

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

void ReadStateFlags(DocRecord* document) {
  document->recordStateFlags = 0;
  for (const StateFlagSource& source : kStateFlagSources)
    if (NodeHasEntries(document->localSlot, source.path)) document->recordStateFlags |= source.flag;
}

// The global values of the local slot replace those of the state slot (the
// whole tree, repeated values included); a missing source leaves none. The
// document opens all the same when they could not be copied, so the failure
// is shown.
void CopyGlobalValues(DocRecord* document) {
  if (document->localSlot == document->stateSlot) return;
  ShowStoreFailure(StoreCopyTreeStatus(document->localSlot, kGlobalValuesKey, document->stateSlot, kGlobalValuesKey,
                                       false),
                   document->stateSlot);
}

void ReleaseFieldAreaOf(DocRecord* document) {
  if (gFieldArea.owner != document) return;
  gFieldArea.owner = nullptr;
  gFieldArea.inUse = false;
}

}  // namespace

void StartRecordCore() {
  ResetRecordSetTable();
  ResetTempLists();
  ResetRecordCursorCache();
  gFieldArea = FieldAreaCursor{kNoSlot, nullptr, false};
  gFieldArea.cursor = NodeCursor().Keep();  // kept while the record core runs
  gGlobalEditCount = 0;
  ClearHostLocks();
  gLastNoticeTick = 0;
  gRunning = true;
}

void StopRecordCore() {
  if (!gRunning) return;
  if (gFieldArea.cursor != kNoSlot && gFieldArea.cursor != 0) StoreFreeCursor(gFieldArea.cursor);
  gFieldArea = FieldAreaCursor{kNoSlot, nullptr, false};
  FreeRecordCursorCache();
  ResetTempLists();
  ResetRecordSetTable();
  gGlobalEditCount = 0;
  ClearHostLocks();
  gRunning = false;
}

bool RecordCoreRunning() { return gRunning; }

uint16_t GlobalEditCount() { return gGlobalEditCount; }
void RaiseGlobalEditCount() { ++gGlobalEditCount; }
void LowerGlobalEditCount() {
  if (gGlobalEditCount > 0) --gGlobalEditCount;
}

FieldAreaCursor& SharedFieldAreaCursor() { return gFieldArea; }
void SetRecordStateHooks(const RecordStateHooks* hooks) { gHooks = hooks; }
uint32_t& LastNoticeTick() { return gLastNoticeTick; }

void OpenDocRecordState(DocRecord* document, bool prepareBackupArea) {
  document->readHook = nullptr;
  document->writeHook = nullptr;
  document->firstRecordSet = nullptr;
  document->cachedRecords = 0;
  document->builtListCount = 0;
  ReleaseFieldAreaOf(document);
  ReadStateFlags(document);
  // Notices left from an earlier opening are old news; one that cannot be
  // cleared is shown, as they would be taken for new ones.
  ShowStoreFailure(IgnoreMissing(StoreDelete(document->scratchSlot, kChangeNoticesKey)), document->scratchSlot);
  document->pendingNotices = false;
  CopyGlobalValues(document);
  GlobalContainerUses(document, true);
  document->backupAreaPrepared = false;
  // The room is only taken ahead of the first edits: a disk that refuses it
  // (the engine's alert has told the user) leaves the area unprepared, to be
  // tried again at the next opening, and the document opens all the same.
  if (prepareBackupArea && PrepareBackupArea(document) != kEngineNoErr) document->backupAreaPrepared = false;
  const FieldRuleHooks* rules = CurrentFieldRuleHooks();
  if (rules && rules->documentOpened && !document->readOnly) rules->documentOpened(document);
}

void CloseDocRecordState(DocRecord* document) {
  document->readHook = nullptr;
  document->writeHook = nullptr;
  GlobalContainerUses(document, false);
  ReleaseFieldAreaOf(document);
  DropRecordCursors(document, nullptr);
  int16_t engineCursor = LocalEngineCursor(document->localSlot);
  if (engineCursor != kNoSlot) FD_FlushDefinitions(engineCursor, nullptr);
}

int16_t WriteBackupReserve(int16_t stateSlot) {
  // Fresh zeroed bytes: nothing of an earlier request reaches the file.
  const uint8_t reserve[kBackupReserveBytes] = {};
  StoreKey key;
  KeyJoin2(key, kBackupAreaKey, KeyOfByte(1));
  if (int16_t error = StorePutData(stateSlot, key, reserve, kBackupReserveBytes)) return error;
  KeyJoin2(key, kBackupAreaKey, KeyOfByte(2));
  return StorePutData(stateSlot, key, reserve, kBackupReserveBytes);
}

int16_t PrepareBackupArea(DocRecord* document) {
  if (document->readOnly || !DocIsLocal(document) || document->backupAreaPrepared) return kEngineNoErr;
  // Two values of full chunk size make the engine allocate the area's
  // blocks once; then the area is emptied for this opening's edits.
  if (int16_t error = NodeCursor(document->stateSlot, kBackupAreaKey, NodeCursor::Missing::kCreate).error())
    return error;
  if (int16_t error = WriteBackupReserve(document->stateSlot)) return error;
  if (int16_t error = IgnoreMissing(StoreDelete(document->stateSlot, kBackupAreaKey))) return error;
  if (int16_t error = NodeCursor(document->stateSlot, kBackupAreaKey, NodeCursor::Missing::kCreate).error())
    return error;
  if (int16_t error = StoreFlushAll()) return error;
  document->backupAreaPrepared = true;
  return kEngineNoErr;
}

}  // namespace tabulo::core
