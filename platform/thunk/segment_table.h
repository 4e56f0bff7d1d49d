// The selectors the stand-in hands out for 16:16 addresses: each mapping
// takes one selector whose base is the flat address (offset 0), until it is
// unmapped. Null maps to the null 16:16 address. Safe from any thread.
#pragma once

#include <windows.h>

namespace thunk_services {

// A 16:16 address for `flat` (0 for null, and 0 when every selector is taken).
DWORD MapFlat(const void* flat);
// Frees the selector of a mapped address; false when it was not mapped.
bool Unmap(DWORD segmented);
// The flat address behind a mapped 16:16 address, or null.
const void* FlatAddress(DWORD segmented);
DWORD MappingCount();

}  // namespace thunk_services
