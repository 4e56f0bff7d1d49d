// Nested locking of a whole document: the key lock of [61] on the
// document's main slot, taken by the outermost lock and released when the
// nesting comes back to where it was taken. Kind 0 is shared, the exclusive
// lock kind 2.
#pragma once
#include <cstdint>

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::core::sharing {

bool DocLock(DocRecord* document);
bool DocLockExclusive(DocRecord* document);
void DocUnlock(DocRecord* document);
// How deep the document's locks are nested now (0 when it holds none).
int DocLockDepth(const DocRecord* document);

}  // namespace tabulo::core::sharing
