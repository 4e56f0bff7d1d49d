// The index work records and the calls that run the engine's index
// bookkeeping on a slot's file.
#include "indexes/index_work_records.h"

#include <cstring>
#include <new>

#include "hosted_requests.h"
#include "records/record_set.h"
#include "shell_services.h"
#include "sort/sort_keys.h"
#include "store_cursor.h"
#include "words/index_entries.h"

namespace tabulo::core {
namespace {

struct WorkRecords {
  NetUserBlock index;
  NetUserBlock host;
  NetUserBlock sortKey;
  uint8_t indexBuffer[kIndexValueBufferBytes];
  uint8_t hostBuffer[kIndexValueBufferBytes];
};

WorkRecords* gWork = nullptr;

// The engine cursor of the slot's file, or kNoSlot when there is no local
// file or no work record to index with.
int16_t EngineFileOf(int16_t slot) { return gWork ? LocalEngineCursor(slot) : kNoSlot; }

}  // namespace

bool InitIndexWorkRecords() {
  DisposeIndexWorkRecords();
  gWork = new (std::nothrow) WorkRecords;
  if (gWork) {
    InitNetUserBlock(&gWork->index);
    InitNetUserBlock(&gWork->host);
    InitNetUserBlock(&gWork->sortKey);
    std::memset(gWork->indexBuffer, 0, sizeof gWork->indexBuffer);
    std::memset(gWork->hostBuffer, 0, sizeof gWork->hostBuffer);
    gWork->index.value = gWork->indexBuffer;
    gWork->host.value = gWork->hostBuffer;
  }
  if (gWork && FD_InitDefinitions()) return true;
  delete gWork;
  gWork = nullptr;
  return CheckEngineResult(false, 0);
}

void DisposeIndexWorkRecords() {
  if (!gWork) return;
  FD_DisposeDefinitions();
  delete gWork;
  gWork = nullptr;
}

bool IndexWorkRecordsReady() { return gWork != nullptr; }
NetUserBlock* IndexWorkRecord() { return gWork ? &gWork->index : nullptr; }
NetUserBlock* HostWorkRecord() { return gWork ? &gWork->host : nullptr; }
NetUserBlock* SortKeyWorkRecord() { return gWork ? &gWork->sortKey : nullptr; }

void FlushFieldDefs(const DocRecord* document, const uint8_t* fieldKey) {
  // A guest's changed definition is cached by the host of the file too.
  if (KindOfSlot(document->mainSlot) == kSlotHosted && !DocHasSeparateCache(document))
    HostDropFieldDefinitions(document->mainSlot, fieldKey);
  int16_t main = LocalEngineCursor(document->mainSlot);
  if (main != kNoSlot) FD_FlushDefinitions(main, fieldKey);
  if (DocHasSeparateCache(document)) {
    int16_t cache = LocalEngineCursor(document->cacheSlot);
    if (cache != kNoSlot) FD_FlushDefinitions(cache, fieldKey);
  }
}

namespace {
// An index whose entries the tree refused is not done: false, with the
// engine's error in StoreLastResult for the caller's alert.
bool Indexed(EngineErr error) {
  if (error != kEngineNoErr) StoreLastResult = error;
  return error == kEngineNoErr;
}
}  // namespace

bool StoreInvertRecord(int16_t slot, const uint8_t* recordId, bool) {
  if (KindOfSlot(slot) == kSlotHosted) return HostIndexRecords(slot, kHostIndexInvert, recordId, nullptr) >= 0;
  int16_t file = EngineFileOf(slot);
  if (file == kNoSlot) return false;
  return Indexed(LocalInvert(file, recordId + 1, nullptr, &gWork->index));
}

bool StoreInvertField(int16_t slot, const uint8_t* recordId, const uint8_t* fieldKey) {
  if (KindOfSlot(slot) == kSlotHosted) return HostIndexRecords(slot, kHostIndexInvert, recordId, fieldKey) >= 0;
  int16_t file = EngineFileOf(slot);
  if (file == kNoSlot) return false;
  return Indexed(LocalInvert(file, recordId + 1, fieldKey, &gWork->index));
}

bool StoreUnInvert(int16_t slot, const uint8_t* recordId) {
  if (KindOfSlot(slot) == kSlotHosted) return HostIndexRecords(slot, kHostIndexUnInvert, recordId, nullptr) >= 0;
  int16_t file = EngineFileOf(slot);
  if (file == kNoSlot) return false;
  return Indexed(LocalUnInvert(file, recordId + 1, &gWork->index));
}

bool StoreReInvert(int16_t slot, const uint8_t* recordId, bool) {
  // A hosted file's before-image is on its host already (its caller put it there).
  if (KindOfSlot(slot) == kSlotHosted) return HostIndexRecords(slot, kHostIndexReInvert, recordId, nullptr) >= 0;
  int16_t file = EngineFileOf(slot);
  if (file == kNoSlot) return false;
  return Indexed(LocalReInvert(file, recordId + 1, &gWork->index));
}

bool StoreTextIndexToStr(int16_t slot, const uint8_t* fieldKey, uint8_t* text) {
  int16_t file = EngineFileOf(slot);
  if (file == kNoSlot) return false;
  LocalTextIndexToStr(file, fieldKey, text, &gWork->index);
  return true;
}

namespace {

// Builds the key in the sort-key record; with a null field key the record's
// definition is used as it stands.
bool SortKeyOf(int16_t slot, const uint8_t* fieldKey, const uint8_t* value, uint8_t* sortKey) {
  int16_t file = EngineFileOf(slot);
  if (file == kNoSlot) return false;
  // The sort-key record has no buffer of its own: it reads the caller's value
  // for the length of the call.
  uint8_t copy[256];
  std::memcpy(copy, value, size_t(value[0]) + 1);
  NetUserBlock* block = &gWork->sortKey;
  block->value = copy;
  block->valueLength = copy[0];
  LocalSortKey(file, fieldKey, sortKey, block);
  block->value = nullptr;
  block->valueLength = 0;
  return true;
}

}  // namespace

bool StoreSortKey(int16_t slot, const uint8_t* fieldKey, const uint8_t* value, uint8_t* sortKey) {
  return SortKeyOf(slot, fieldKey, value, sortKey);
}

bool StoreSortKeyInLanguage(int16_t slot, const TFieldDefinition& definition, uint8_t language,
                            const uint8_t* value, uint8_t* sortKey) {
  if (gWork == nullptr) return false;
  gWork->sortKey.definition = definition;
  gWork->sortKey.definition.indexLanguage = language;
  return SortKeyOf(slot, nullptr, value, sortKey);
}

}  // namespace tabulo::core
