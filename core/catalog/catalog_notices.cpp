// The catalog's queue of change notices.
#include "catalog/catalog_notices.h"

#include "catalog/catalog.h"
#include "editing/host_locks.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "shell_services.h"
#include "storage_facade.h"

namespace tabulo::core {

namespace {

// The first byte counts the bytes that follow, and each segment is a length and its bytes, so 4,
// 1, 31, 1, 200 reads as [31][200].
const uint8_t kNoticeQueueKey[5] = {4, 1, 31, 1, 200};  // [31][200]
const uint8_t kDependencyListsKey[3] = {2, 1, 14};     // [14]
constexpr uint32_t kNoticeRunTicks = 60;

// The first queued notice: its queue key and the notified key.
bool FirstNotice(int16_t scratch, uint8_t* queueKey, uint8_t* notified) {
  NodeCursor queue(scratch, kNoticeQueueKey);
  StoreKey serial;
  if (!queue.open()) return false;
  StoreSeekFirst(queue.slot());
  if (!StoreNext(queue.slot(), serial, notified)) return false;
  // Joined with the queue's own key, the serial becomes a path from the scratch slot, so the
  // caller can delete the notice after this cursor is gone.
  return KeyJoin2(queueKey, kNoticeQueueKey, serial);
}

}  // namespace

int16_t QueueCatalogChangeNotice(DocRecord* document, const uint8_t* key) {
  // The queue node is made on demand, because an emptied queue is deleted as a whole.
  NodeCursor queue(document->scratchSlot, kNoticeQueueKey, NodeCursor::Missing::kCreate);
  StoreKey serial;
  if (!queue.open()) return queue.error();
  if (int16_t error = StoreNextSerial(serial, queue.slot())) return error;
  if (serial[0] == 0) return kErrBadParameter;  // the queue's serials are used up
  return StorePut(queue.slot(), serial, key);
}

bool CatalogNoticesPending(const DocRecord* document) {
  StoreKey queueKey;
  uint8_t notified[256];
  return FirstNotice(document->scratchSlot, queueKey, notified);
}

CatalogNoticeRun ProcessCatalogChangeNotices(DocRecord* document) {
  CatalogNoticeRun run;
  // The unsigned difference from this start stays right when the tick counter wraps: from
  // 0xFFFFFFF0 to 0x10 is 32 ticks.
  uint32_t start = Shell().tickCount();
  StoreKey queueKey;
  uint8_t notified[256];
  const uint8_t* relationships = CatalogKindPrefix(kCatalogRelationships);
  // At least one notice goes at every run, however slow the clock says it was.
  for (bool first = true; first || Shell().tickCount() - start <= kNoticeRunTicks; first = false) {
    // Each turn asks for the first notice afresh, since the one before it has been deleted.
    if (!FirstNotice(document->scratchSlot, queueKey, notified)) {
      run.queueEmptied = true;
      break;
    }
    // The notice must leave the queue, or the next turn would find it again. One that is already
    // missing counts as done.
    run.error = IgnoreMissing(StoreDelete(document->scratchSlot, queueKey));
    if (run.error == kEngineNoErr && notified[0] > 0)
      run.error = IgnoreMissing(StoreDelete(document->scratchSlot, notified));
    if (run.error != kEngineNoErr) break;
    // The length test comes first so that bytes 1 and 2 are compared only when the notified key
    // has them.
    if (notified[0] >= relationships[0] && notified[1] == relationships[1] && notified[2] == relationships[2])
      run.relationshipsChanged = true;
    ++run.handled;
  }
  // Only an error-free run gets here with the queue emptied, so this assignment hides no earlier
  // error.
  if (run.queueEmptied) run.error = IgnoreMissing(StoreDelete(document->scratchSlot, kNoticeQueueKey));
  // When the cache slot is the main slot there is no second copy to refresh. The copy is made only
  // while the host key lock is held.
  if (run.relationshipsChanged && document->cacheSlot != document->mainSlot &&
      HostKeyLock(document, kDependencyListsKey)) {
    run.error = FirstFailure(run.error, StoreCopyTreeStatus(document->mainSlot, kDependencyListsKey,
                                                            document->cacheSlot, kDependencyListsKey, false));
    HostKeyUnlock(document, kDependencyListsKey);
  }
  return run;
}

}  // namespace tabulo::core
