// The record cursor cache and the placing of cursors in record data.
#include "values/record_cursors.h"

#include <vector>

#include "key_schema.h"
#include "node_cursor.h"
#include "shell_services.h"
#include "records/record_set.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "store_key.h"

namespace tabulo::core {
namespace {

constexpr uint8_t kRecordsRoot = 5;
constexpr uint8_t kGlobalsPath[5] = {4, 1, 3, 1, 8};  // [3][8]

// An entry also remembers what it was placed on, so that a set whose current
// record or edit state changed since never reads through a stale placing.
struct CachedCursor {
  // Null marks the entry as free for any set, even while it still owns a slot. DropRecordCursors
  // follows this pointer, so it must not outlive the set.
  RecordSet* set;
  bool inUse;
  bool global;
  int16_t slot;  // 0 until first used
  const DocRecord* document;
  uint8_t placedKey[kCurrentKeyBytes];
  uint8_t placedFlags;
};
// These flags decide which slot a record is read from, so a change in one of them makes an earlier
// placing useless even when the record is the same.
constexpr uint8_t kPlacingFlags = kSetUnstored | kSetHostLocked | kSetDirect;

bool StillPlaced(const CachedCursor& entry, const RecordSet* set) {
  return entry.document == set->document && (entry.placedFlags == (set->flags & kPlacingFlags)) &&
         KeyCompare(entry.placedKey, set->currentKey);
}

void RememberPlacing(CachedCursor* entry, const RecordSet* set) {
  entry->document = set->document;
  entry->placedFlags = uint8_t(set->flags & kPlacingFlags);
  KeyCopy(entry->placedKey, set->currentKey);
}

CachedCursor gCache[kRecordCursorCacheSize];

constexpr uint32_t kLimitRefreshFetches = 1024;
constexpr uint32_t kPurgeTicks = 120;
DiskFreeBytesProbe gDiskFreeBytes = nullptr;
RecordCacheLimits gLimits = {150, 300};
uint32_t gFetches = 0;

// Brings the shared limits up to date on the first fetch and every 1,024th.
void CountFetch(const DocRecord* document) {
  // The counter is tested before it is incremented, so the very first fetch already computes the
  // limits. Without a probe, -1 stands for unknown free space.
  if (gFetches++ % kLimitRefreshFetches == 0)
    gLimits = RecordCacheLimitsFor(gDiskFreeBytes ? gDiskFreeBytes(document) : -1);
}

// Unstored sets are passed over because their current keys name records in a list slot, not stored
// records.
bool IsCurrentOfOpenSet(const DocRecord* document, const uint8_t* id) {
  for (const RecordSet* set = document->firstRecordSet; set; set = set->nextInDocument)
    if (!(set->flags & kSetUnstored) && KeyCompare(set->currentKey, id)) return true;
  return false;
}

bool AnyRecordEdited(const DocRecord* document) {
  for (const RecordSet* set = document->firstRecordSet; set; set = set->nextInDocument)
    if (set->editCount > 0) return true;
  return false;
}

bool IsNoRecord(const uint8_t* id) { return KeyCompare(id, kNoRecordKey); }

// Another open set of the document edits this record.
bool OtherSetEdits(const RecordSet* set) {
  // The edit must be held under the host lock, as only then is the edited copy in the scratch
  // slot. Both sets must be stored or both unstored, since equal keys of the two kinds mean
  // different records.
  for (RecordSet* other = set->document->firstRecordSet; other; other = other->nextInDocument) {
    if (other != set && other->editCount > 0 && (other->flags & kSetHostLocked) &&
        (other->flags & kSetUnstored) == (set->flags & kSetUnstored) && KeyCompare(other->currentKey, set->currentKey))
      return true;
  }
  return false;
}

bool Place(RecordSet* set, bool global, int16_t cursor) {
  DocRecord* document = set->document;
  // Globals do not depend on the current record, and their path is made when missing, so an empty
  // globals area can still be opened.
  if (global) return StoreDescendOrMake(document->stateSlot, kGlobalsPath, cursor);
  if (set->flags & kSetUnstored) {
    StoreKey key;
    KeyJoin2(key, set->listKey, set->currentKey);
    return StoreDescend(set->listSlot, key, cursor);
  }
  return OpenStoredRecordCursor(set, cursor, false);
}

// Zero marks an entry that has no slot yet and must not match. Null tells ReleaseRecordCursor that
// the slot belongs to the caller.
CachedCursor* CacheEntryOf(int16_t cursor) {
  for (CachedCursor& entry : gCache)
    if (entry.slot == cursor && cursor != 0) return &entry;
  return nullptr;
}

}  // namespace

void RecordDataKey(const uint8_t* recordId, uint8_t* key) { KeyJoin2(key, KeyOfByte(kRecordsRoot), recordId); }

void ResetRecordCursorCache() {
  for (CachedCursor& entry : gCache) entry = CachedCursor{};
}

void FreeRecordCursorCache() {
  // Slots are freed even when marked in use, and before the reset, which would lose their numbers.
  for (CachedCursor& entry : gCache)
    if (entry.slot) StoreFreeCursor(entry.slot);
  ResetRecordCursorCache();
}

// Tries the slot that should hold the record and, on a miss, copies the record there from the main
// slot and tries again. With cursor 0 the same path only tests for existence, but it may still
// make that copy.
bool OpenStoredRecordCursor(RecordSet* set, int16_t cursor, bool forEdit) {
  DocRecord* document = set->document;
  StoreKey key;
  RecordDataKey(set->currentKey, key);
  auto seek = [&](int16_t slot) {
    return cursor ? StoreDescend(slot, key, cursor) : StoreKeyExists(slot, key);
  };
  if (set->flags & kSetDirect) return seek(document->mainSlot);
  int16_t source = (set->flags & kSetHostLocked) ? document->scratchSlot : document->cacheSlot;
  // A reader sees another set's unsaved edit only if the scratch slot really holds the record;
  // otherwise it stays with its own source.
  if (!forEdit && OtherSetEdits(set) && StoreKeyExists(document->scratchSlot, key)) source = document->scratchSlot;
  if (seek(source)) return true;
  // If the source is the main slot itself there is nowhere to copy from, and the key for no record
  // can never be fetched.
  if (source == document->mainSlot || IsNoRecord(set->currentKey)) return false;
  // A host answers a key that holds no value of its own (a record's node) as
  // missing: for a hosted file the copy itself tells whether the record is there.
  if (KindOfSlot(document->mainSlot) != kSlotHosted && !StoreKeyExists(document->mainSlot, key)) return false;
  if (source == document->cacheSlot) {
    CountFetch(document);
    // The purge comes before the copy so that it cannot remove the record being fetched. The
    // cursor is passed along so that the one about to be placed does not count as busy.
    if (document->cachedRecords >= gLimits.records) PurgeRecordCache(document, cursor);
  }
  if (!StoreCopyTree(document->mainSlot, key, source, key, false)) return false;
  bool found = seek(source);
  // Only copies into the cache slot count towards the limit; copies into the scratch slot do not.
  if (found && source == document->cacheSlot) ++document->cachedRecords;
  return found;
}

bool OpenRecordCursor(RecordSet* set, bool global, int16_t* cursor) {
  *cursor = 0;
  CachedCursor* chosen = nullptr;
  for (CachedCursor& entry : gCache) {
    // An idle entry serves again only if set, kind and placing all match, which saves a new
    // descent for each field of the same record.
    if (entry.set == set && !entry.inUse && entry.global == global && entry.slot && StillPlaced(entry, set)) {
      entry.inUse = true;
      *cursor = entry.slot;
      return true;
    }
  }
  // Unassigned entries are taken first, from the end; after that an idle entry of another set is
  // taken over, from the start. Entries in use are never moved, as their callers still read
  // through them.
  for (int i = kRecordCursorCacheSize - 1; i >= 0 && !chosen; --i)
    if (!gCache[i].inUse && !gCache[i].set) chosen = &gCache[i];
  for (int i = 0; i < kRecordCursorCacheSize && !chosen; ++i)
    if (!gCache[i].inUse && gCache[i].set != set) chosen = &gCache[i];
  if (chosen) {
    if (!chosen->slot) chosen->slot = NodeCursor().Keep();  // the cache keeps it
    // The entry gives up its set before Place moves the cursor. If placing fails, it keeps its
    // slot but can no longer match a set.
    chosen->set = nullptr;
    if (!Place(set, global, chosen->slot)) return false;
    chosen->set = set;
    chosen->inUse = true;
    chosen->global = global;
    RememberPlacing(chosen, set);
    *cursor = chosen->slot;
    return true;
  }
  // A slot of its own for the caller, who gives it back with ReleaseRecordCursor.
  NodeCursor own;
  if (!Place(set, global, own.slot())) return false;
  *cursor = own.Keep();
  return true;
}

void ReleaseRecordCursor(RecordSet* set, int16_t cursor) {
  (void)set;
  // A cached cursor only becomes idle and stays where it is, ready for the next matching
  // OpenRecordCursor; a slot outside the cache is freed.
  if (CachedCursor* entry = CacheEntryOf(cursor)) {
    entry->inUse = false;
    return;
  }
  if (cursor) StoreFreeCursor(cursor);
}

void DropRecordCursors(const DocRecord* document, const uint8_t* recordId) {
  for (CachedCursor& entry : gCache) {
    if (entry.inUse || !entry.set || entry.set->document != document) continue;
    if (recordId && !KeyCompare(entry.set->currentKey, recordId)) continue;
    entry.set = nullptr;
  }
}

// Needed before a set goes away, since DropRecordCursors reads the document through the set
// pointer of idle entries.
void DropSetRecordCursors(const RecordSet* set) {
  for (CachedCursor& entry : gCache)
    if (!entry.inUse && entry.set == set) entry.set = nullptr;
}

bool RecordCursorCached(const RecordSet* set) {
  for (const CachedCursor& entry : gCache)
    if (!entry.inUse && entry.set == set) return true;
  return false;
}

void SetDiskFreeBytesProbe(DiskFreeBytesProbe probe) {
  gDiskFreeBytes = probe;
  // Makes the next fetch recompute the limits with the new probe; until then the old limits stay.
  gFetches = 0;
}

RecordCacheLimits CurrentRecordCacheLimits() { return gLimits; }

void PurgeRecordCache(DocRecord* document, int16_t cursorInUse) {
  // Idle cursors may stand in records about to be deleted, so they are forgotten first and will be
  // placed anew.
  DropRecordCursors(document, nullptr);
  bool cursorBusy = false;
  // A busy cursor of any document counts here, not just one of this document.
  for (const CachedCursor& entry : gCache)
    if (entry.inUse && entry.slot != cursorInUse) cursorBusy = true;
  if ((cursorBusy || AnyRecordEdited(document)) && DocHasSeparateCache(document)) {
    NodeCursor recordsCursor;
    const int16_t records = recordsCursor.slot();
    bool complete = false;
    std::vector<std::vector<uint8_t>> dropped;
    if (StoreDescend(document->cacheSlot, KeyOfByte(kRecordsRoot), records)) {
      uint32_t start = Shell().tickCount();
      StoreKey id;
      StoreSeekFirst(records);
      complete = true;
      while (StoreNextKey(records, id)) {
        if (Shell().tickCount() - start > kPurgeTicks) {
          complete = false;
          break;
        }
        // Ids are gathered first and deleted after the walk, so that deleting does not disturb the
        // cursor being stepped. The copy takes the length byte too: an id of length 2 gives 3
        // bytes.
        if (KeyIsSerial(id) && !IsCurrentOfOpenSet(document, id)) dropped.emplace_back(id, id + id[0] + 1);
      }
      int16_t failure = kEngineNoErr;
      // One failed deletion does not stop the others; the first failure is kept for the report.
      // Ids gathered before a timeout are deleted as well.
      for (const std::vector<uint8_t>& id : dropped)
        failure = FirstFailure(failure, IgnoreMissing(StoreDelete(records, id.data())));
      // Records the cache still holds are still counted.
      if (failure != kEngineNoErr) complete = false;
      ShowStoreFailure(failure, document->cacheSlot);
    }
    if (complete) document->cachedRecords = 0;
    return;
  }
  int16_t failure = IgnoreMissing(StoreDelete(document->scratchSlot, KeyOfByte(kRecordsRoot)));
  ShowStoreFailure(failure, document->scratchSlot);
  if (failure == kEngineNoErr) document->cachedRecords = 0;
}

RecordCacheLimits RecordCacheLimitsFor(int64_t freeBytes) {
  if (freeBytes < 0) return {150, 300};
  int64_t megabytes = freeBytes / 1048576;
  if (megabytes >= 512) return {0x80000000u, 500};
  // Whole steps of 25 MB count: 24 MB gives 150 and 300, 100 MB gives 1150 and 308, and 511 MB
  // gives 5150 and 340. From 512 MB on, the record limit is too high to matter in practice.
  return {uint32_t((megabytes / 25) * 250 + 150), uint32_t((megabytes / 25) * 2 + 300)};
}

}  // namespace tabulo::core
