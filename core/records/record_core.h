// The record machinery's life: started with the storage engine and stopped
// with it (the record set table, the temporary list walkers, the record
// cursor cache, the shared field area cursor, the shared keys and the
// counters), and the record state of each document from its opening to its
// closing.
#pragma once
#include <cstdint>

#include "records/record_set.h"
#include "store_key.h"

namespace tabulo::core {

constexpr uint16_t kInitialRecordCacheLimit = 150;
constexpr uint16_t kInitialRelatedListLimit = 300;
constexpr int kBackupValueBytes = 494;

// The shared keys [202], [203] and [19]: empty until the record core starts.
extern StoreKey gKey202, gKey203, gKey19;

void StartRecordCore();
void StopRecordCore();
bool RecordCoreRunning();

// Records being edited anywhere (every document counts here).
uint16_t GlobalEditCount();
void RaiseGlobalEditCount();
void LowerGlobalEditCount();

uint16_t RecordCacheLimit();
uint16_t RelatedListLimit();
void SetCacheLimits(uint16_t records, uint16_t relatedLists);

// One storage cursor shared by all documents, placed on the field area of
// one document at a time.
struct FieldAreaCursor {
  int16_t cursor;
  DocRecord* owner;
  bool inUse;
};
FieldAreaCursor& SharedFieldAreaCursor();

// What other parts of the core do when a document's record state is set
// up or flushed: the catalog adds or releases the uses of the container
// objects that global values name (a guest keeps its own copies of them),
// and the field value code works out its cache limits again.
struct RecordStateHooks {
  void (*globalContainerUses)(DocRecord* document, bool add);
  void (*updateCacheLimits)();
};
void SetRecordStateHooks(const RecordStateHooks* hooks);  // null: none

// When change notices were last applied (shared by all documents), and the
// count of records fetched from hosts; both start at 0 with the record core.
uint32_t& LastNoticeTick();
uint32_t& FetchCount();

// Opening (opening = true) reads the document's record state and prepares
// its backup area; closing clears its hooks and flushes its field definitions.
void OpenDocRecordState(DocRecord* document, bool opening);
void CloseDocRecordState(DocRecord* document, bool opening = false);
// Once per opening of a writable local document: the backup area [2][3] of
// the state slot starts empty, and every file is flushed.
void PrepareBackupArea(DocRecord* document);

// Global values are copied from the local slot to the state slot at opening.
extern const uint8_t kGlobalValuesKey[5];  // [3][8]
extern const uint8_t kChangeNoticesKey[3];  // [200]
extern const uint8_t kBackupAreaKey[5];     // [2][3]

}  // namespace tabulo::core
