// Record data cursors: storage cursors placed in the data of a set's current
// record (or in the document's globals area), with a cache of three cursors
// that stay placed between reads so that reading all fields of one record
// opens one cursor.
//
// Where record data is read: [5][record id] in the main slot in direct mode;
// in the scratch slot (the edit copy) while the set holds the record's host
// lock; else in the cache slot, into which a record missing there is first
// copied from the main slot (a guest's copy of the host's record). Unstored
// records are [list key][record id] in the list slot; global values [3][8] in
// the state slot.
#pragma once
#include <cstdint>

namespace tabulo::core {

struct DocRecord;
struct RecordSet;

constexpr int kRecordCursorCacheSize = 3;

// Forgets every cached cursor without freeing it (the storage engine has
// just started and its slot table is new).
void ResetRecordCursorCache();
// Frees the cached cursors (before the storage engine stops).
void FreeRecordCursorCache();

// A storage cursor placed in the current record's data (or the globals area);
// false when the record cannot be read.
bool OpenRecordCursor(RecordSet* set, bool global, int16_t* cursor);
void ReleaseRecordCursor(RecordSet* set, int16_t cursor);
// Forgets the cached cursors of the document (all, or those of sets whose
// current record is recordId) that are not in use.
void DropRecordCursors(const DocRecord* document, const uint8_t* recordId);
// Forgets the cached cursors of one set.
void DropSetRecordCursors(const RecordSet* set);
// Whether a cursor placed for the set waits in the cache.
bool RecordCursorCached(const RecordSet* set);

// Places `cursor` (or, with 0, only tests) in the stored data of the set's
// current record; forEdit skips looking at another set's edit copy.
bool OpenStoredRecordCursor(RecordSet* set, int16_t cursor, bool forEdit);
// The key [5][record id].
void RecordDataKey(const uint8_t* recordId, uint8_t* key);

// Record cache limits of a guest, from the free bytes of the file's drive
// (negative: not known). Shared by all documents; recomputed on the first
// fetch into a cache and on every 1,024th after it.
struct RecordCacheLimits {
  uint32_t records;
  uint32_t relatedLists;
};
RecordCacheLimits RecordCacheLimitsFor(int64_t freeBytes);
RecordCacheLimits CurrentRecordCacheLimits();
// Where the free bytes of a document's drive come from (the shell installs
// its probe); without one they are not known.
using DiskFreeBytesProbe = int64_t (*)(const DocRecord* document);
void SetDiskFreeBytesProbe(DiskFreeBytesProbe probe);

// Empties the document's record cache: with a cursor other than `cursorInUse`
// in use or a record of the document being edited, a guest's cached records
// that are no set's current record are deleted one by one (for at most 120
// ticks; only a complete pass resets the count); otherwise the records of the
// scratch slot go as a whole.
void PurgeRecordCache(DocRecord* document, int16_t cursorInUse);

}  // namespace tabulo::core
