// The record sets' side of the cache of open record cursors. The field
// value code keeps cursors on the records of sets; whenever a set's current
// record or a document's edit mode changes, those cursors go stale and are
// dropped through these hooks. The cache installs its procedures when the
// record core starts; until then dropping does nothing.
#pragma once

namespace tabulo::core {

struct RecordSet;
struct DocRecord;

struct RecordCursorCache {
  void (*start)();  // the cache's storage cursors are made
  void (*stop)();   // and freed
  void (*dropSetCursors)(RecordSet* set);
  void (*dropDocumentCursors)(DocRecord* document);
};

void SetRecordCursorCache(const RecordCursorCache* cache);  // null: none
void StartRecordCursorCache();
void StopRecordCursorCache();
void DropSetRecordCursors(RecordSet* set);
void DropDocumentRecordCursors(DocRecord* document);

}  // namespace tabulo::core
