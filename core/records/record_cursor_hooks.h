// The record sets' side of the cache of open record cursors. The field
// value code keeps cursors placed in the data of sets' current records;
// whenever a set's current record or a document's edit mode changes, those
// cursors go stale and are dropped through these calls. The cache installs
// its procedures; until then the calls do nothing.
#pragma once
#include <cstdint>

namespace tabulo::core {

struct RecordSet;
struct DocRecord;

struct RecordCursorCache {
  void (*reset)();  // the record core starts: no cursor cached
  void (*free)();   // the record core stops: the cached cursors are freed
  void (*dropSetCursors)(const RecordSet* set);
  // All of the document's cursors, or those on the record named.
  void (*dropCursors)(const DocRecord* document, const uint8_t* recordId);
};

void SetRecordCursorCache(const RecordCursorCache* cache);  // null: none
void ResetRecordCursorCache();
void FreeRecordCursorCache();
void DropSetRecordCursors(const RecordSet* set);
void DropRecordCursors(const DocRecord* document, const uint8_t* recordId);

}  // namespace tabulo::core
