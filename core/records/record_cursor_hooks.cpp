// The installed record cursor cache, reached through null-safe calls.
#include "records/record_cursor_hooks.h"

namespace tabulo::core {
namespace {
// Only the pointer is kept, so an installed table must stay alive until another one, or null,
// replaces it.
const RecordCursorCache* gCache = nullptr;
}  // namespace

void SetRecordCursorCache(const RecordCursorCache* cache) { gCache = cache; }

void ResetRecordCursorCache() {
  // The entry is tested as well as the table, so a cache may leave procedures null.
  if (gCache && gCache->reset) gCache->reset();
}

void FreeRecordCursorCache() {
  if (gCache && gCache->free) gCache->free();
}

void DropSetRecordCursors(const RecordSet* set) {
  if (gCache && gCache->dropSetCursors) gCache->dropSetCursors(set);
}

void DropRecordCursors(const DocRecord* document, const uint8_t* recordId) {
  if (gCache && gCache->dropCursors) gCache->dropCursors(document, recordId);
}

}  // namespace tabulo::core
