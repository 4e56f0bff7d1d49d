// The installed record cursor cache, reached through null-safe calls.
#include "records/record_cursor_hooks.h"

namespace tabulo::core {
namespace {
const RecordCursorCache* gCache = nullptr;
}  // namespace

void SetRecordCursorCache(const RecordCursorCache* cache) { gCache = cache; }

void StartRecordCursorCache() {
  if (gCache && gCache->start) gCache->start();
}

void StopRecordCursorCache() {
  if (gCache && gCache->stop) gCache->stop();
}

void DropSetRecordCursors(RecordSet* set) {
  if (gCache && gCache->dropSetCursors) gCache->dropSetCursors(set);
}

void DropDocumentRecordCursors(DocRecord* document) {
  if (gCache && gCache->dropDocumentCursors) gCache->dropDocumentCursors(document);
}

}  // namespace tabulo::core
