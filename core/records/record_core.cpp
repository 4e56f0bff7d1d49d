// Start and stop of the record machinery, and the record state of a
// document while it is open.
#include "records/record_core.h"

#include <cstring>

#include "fields/field_definitions.h"
#include "key_schema.h"
#include "records/record_cursor_hooks.h"
#include "records/store_probe.h"
#include "records/temp_list.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::core {

StoreKey gKey202, gKey203, gKey19;

const uint8_t kGlobalValuesKey[5] = {4, 1, 3, 1, 8};
const uint8_t kChangeNoticesKey[3] = {2, 1, 200};
const uint8_t kBackupAreaKey[5] = {4, 1, 2, 1, 3};

namespace {

bool gRunning = false;
uint16_t gGlobalEditCount = 0;
uint16_t gRecordCacheLimit = kInitialRecordCacheLimit;
uint16_t gRelatedListLimit = kInitialRelatedListLimit;
FieldAreaCursor gFieldArea{kNoSlot, nullptr, false};
const RecordStateHooks* gHooks = nullptr;
uint32_t gLastNoticeTick = 0;
uint32_t gFetchCount = 0;

// A guest with container fields keeps uses of the containers its global values name.
void GlobalContainerUses(DocRecord* document, bool add) {
  if (gHooks && gHooks->globalContainerUses && DocHasSeparateCache(document) &&
      document->recordState.hasContainerFields)
    gHooks->globalContainerUses(document, add);
}

// A cursor for one job, freed at the end of the scope.
class ScopedCursor {
 public:
  ScopedCursor() { StoreNewCursor(&slot_); }
  ~ScopedCursor() {
    if (slot_ != 0) StoreFreeCursor(slot_);
  }
  ScopedCursor(const ScopedCursor&) = delete;
  ScopedCursor& operator=(const ScopedCursor&) = delete;
  int16_t slot() const { return slot_; }
  bool ok() const { return slot_ != 0; }

 private:
  int16_t slot_ = 0;
};

StoreKey gPathBuffer;
const uint8_t* Path2(uint8_t a, uint8_t b) {
  KeyJoin2(gPathBuffer, KeyOfByte(a), KeyOfByte(b));
  return gPathBuffer;
}

void ReadStateFlags(DocRecord* document) {
  DocRecordState& state = document->recordState;
  const int16_t local = document->localSlot;
  state.hasFieldOptions = NodeHasEntries(local, Path2(3, 5));
  state.hasContainerFields = NodeHasEntries(local, Path2(3, 15));
  StoreKey standardContainers;
  KeyJoin3(standardContainers, KeyOfByte(3), KeyOfByte(2), KeyOfByte(5));
  state.hasStandardContainerFields = NodeHasEntries(local, standardContainers);
  state.hasCreationDependents = NodeHasEntries(local, Path2(14, 0));
  state.hasModificationDependents = NodeHasEntries(local, Path2(14, 252));
  StoreKey ff00;
  KeyJoin2(ff00, KeyOfByte(14), kNumberKeyFF00);
  state.hasFF00Dependents = NodeHasEntries(local, ff00);
}

// Copies every entry below `from` to below `to`, sub-nodes included.
void CopyNode(int16_t from, int16_t to) {
  StoreKey key;
  uint8_t bytes[kMaxStoreData];
  uint16_t length = 0;
  StoreSeekFirst(from);
  while (StoreNextData(from, key, bytes, &length)) {
    StorePutData(to, key, bytes, length);
    ScopedCursor child, target;
    if (!child.ok() || !target.ok() || !StoreDescend(from, key, child.slot())) continue;
    StoreDescendOrMake(to, key, target.slot());
    CopyNode(child.slot(), target.slot());
    StoreKeyExists(from, key);
  }
}

void CopyGlobalValues(DocRecord* document) {
  if (document->localSlot == document->stateSlot) return;
  ScopedCursor from, to;
  if (!from.ok() || !to.ok() || !StoreDescend(document->localSlot, kGlobalValuesKey, from.slot())) return;
  ScopedCursor fieldRoot;
  if (fieldRoot.ok() && StoreDescend(document->stateSlot, KeyOfByte(3), fieldRoot.slot()))
    StoreDelete(fieldRoot.slot(), KeyOfByte(8));
  StoreDescendOrMake(document->stateSlot, kGlobalValuesKey, to.slot());
  CopyNode(from.slot(), to.slot());
}

void ReleaseFieldAreaOf(DocRecord* document) {
  if (gFieldArea.owner != document) return;
  gFieldArea.owner = nullptr;
  gFieldArea.inUse = false;
}

int16_t EngineCursorOfSlot(int16_t slot) {
  if (slot <= 0 || slot > kHighestSlot || gStoreSlots[slot].kind != kSlotLocal) return kNoSlot;
  return int16_t(gStoreSlots[slot].cursorId);
}

}  // namespace

void StartRecordCore() {
  KeyFromByte(gKey202, 202);
  KeyFromByte(gKey203, 203);
  KeyFromByte(gKey19, 19);
  ResetRecordSetTable();
  ResetTempLists();
  StartRecordCursorCache();
  gFieldArea = FieldAreaCursor{kNoSlot, nullptr, false};
  StoreNewCursor(&gFieldArea.cursor);
  gGlobalEditCount = 0;
  gLastNoticeTick = 0;
  gFetchCount = 0;
  gRecordCacheLimit = kInitialRecordCacheLimit;
  gRelatedListLimit = kInitialRelatedListLimit;
  gRunning = true;
}

void StopRecordCore() {
  if (!gRunning) return;
  if (gFieldArea.cursor != kNoSlot && gFieldArea.cursor != 0) StoreFreeCursor(gFieldArea.cursor);
  gFieldArea = FieldAreaCursor{kNoSlot, nullptr, false};
  StopRecordCursorCache();
  ResetTempLists();
  ResetRecordSetTable();
  gRunning = false;
}

bool RecordCoreRunning() { return gRunning; }

uint16_t GlobalEditCount() { return gGlobalEditCount; }
void RaiseGlobalEditCount() { ++gGlobalEditCount; }
void LowerGlobalEditCount() {
  if (gGlobalEditCount > 0) --gGlobalEditCount;
}

uint16_t RecordCacheLimit() { return gRecordCacheLimit; }
uint16_t RelatedListLimit() { return gRelatedListLimit; }
void SetCacheLimits(uint16_t records, uint16_t relatedLists) {
  gRecordCacheLimit = records;
  gRelatedListLimit = relatedLists;
}

FieldAreaCursor& SharedFieldAreaCursor() { return gFieldArea; }
void SetRecordStateHooks(const RecordStateHooks* hooks) { gHooks = hooks; }
uint32_t& LastNoticeTick() { return gLastNoticeTick; }
uint32_t& FetchCount() { return gFetchCount; }

void OpenDocRecordState(DocRecord* document, bool opening) {
  if (!opening) {
    CloseDocRecordState(document);
    return;
  }
  DocRecordState& state = document->recordState;
  state = DocRecordState{};
  if (gHooks && gHooks->updateCacheLimits) gHooks->updateCacheLimits();
  document->firstRecordSet = nullptr;
  ReleaseFieldAreaOf(document);
  ReadStateFlags(document);
  StoreDelete(document->scratchSlot, kChangeNoticesKey);
  state.pendingNotices = false;
  CopyGlobalValues(document);
  GlobalContainerUses(document, true);
  PrepareBackupArea(document);
}

void CloseDocRecordState(DocRecord* document, bool opening) {
  if (opening) {
    OpenDocRecordState(document, true);
    return;
  }
  document->recordState.readHook = nullptr;
  document->recordState.writeHook = nullptr;
  GlobalContainerUses(document, false);
  ReleaseFieldAreaOf(document);
  int16_t engineCursor = EngineCursorOfSlot(document->localSlot);
  if (engineCursor != kNoSlot) FD_FlushDefinitions(engineCursor, nullptr);
}

void PrepareBackupArea(DocRecord* document) {
  if (document->readOnly || !DocIsLocal(document) || document->recordState.backupAreaPrepared) return;
  document->recordState.backupAreaPrepared = true;
  ScopedCursor area;
  if (!area.ok()) return;
  StoreDescendOrMake(document->stateSlot, kBackupAreaKey, area.slot());
  // Two values of full chunk size make the engine allocate the area's
  // blocks once; zeros, so that nothing of an earlier request reaches the file.
  uint8_t zeros[kBackupValueBytes] = {};
  StorePutData(area.slot(), KeyOfByte(1), zeros, kBackupValueBytes);
  StorePutData(area.slot(), KeyOfByte(2), zeros, kBackupValueBytes);
  ScopedCursor settings;
  if (settings.ok() && StoreDescend(document->stateSlot, KeyOfByte(2), settings.slot())) {
    StoreDelete(settings.slot(), KeyOfByte(3));
    StoreDescendOrMake(document->stateSlot, kBackupAreaKey, area.slot());
  }
  StoreFlushAll();
}

}  // namespace tabulo::core
