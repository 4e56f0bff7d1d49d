// Change notices of the catalog: when the host of a shared file replaces or
// deletes a catalog object, the other copies learn the object's key and drop
// what they keep of it. A notice is queued in the document's scratch slot
// under [31][200][n] (n a serial, the value the notified key) and handled
// when the program is idle, a bounded time at a run.
#pragma once
#include <cstdint>

#include "records/record_set.h"

namespace tabulo::core {

// The engine's error when the notice could not be queued, 0 when queued.
[[nodiscard]] int16_t QueueCatalogChangeNotice(DocRecord* document, const uint8_t* key);
bool CatalogNoticesPending(const DocRecord* document);

struct CatalogNoticeRun {
  int handled = 0;
  bool relationshipsChanged = false;  // the caller reloads the relationship table and refreshes displays
  bool queueEmptied = false;
  // A notice that could not be taken off stops the run (it would be met
  // again at once); the engine's error, 0 when none.
  int16_t error = 0;
};

// Takes queued notices off for at most 60 ticks (at least one notice a
// run): each notified key is
// deleted from the scratch slot (the document's copy of it). When
// relationships changed, the dependency lists [14] are copied again from
// the main slot into a separate cache.
CatalogNoticeRun ProcessCatalogChangeNotices(DocRecord* document);

}  // namespace tabulo::core
