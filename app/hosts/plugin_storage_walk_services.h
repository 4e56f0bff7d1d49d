// Host services that walk a document's storage by name, for plug-ins that
// read the file's own entries (no shipped plug-in calls them):
//
// +92 walks the fields' areas ([3][5], one node per field key, its name as
// typed under sub-key [1]) and, on the field whose stored name equals the
// asked one byte for byte (length byte and all), opens a storage cursor at
// its area and copies its key. The plug-in frees the cursor with +100.
//
// +96 answers whether a key exists at a storage slot (the slot +636 gives);
// when it does, is a well-formed key below the highest bound [2][1][255]
// and no reserved key (the empty key, the none marker), it looks among the
// entries right below it for one whose stored value equals the name byte
// for byte (an empty name finds none), large values (kind 4) skipped, and sets the found flag and that
// entry's kind (1, a short value).
#pragma once
#include <cstdint>

#include "plugin_call_block.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::hosts {

// Kinds +96 reports for an entry.
enum StoredEntryKind : int16_t { kStoredShortValue = 1, kStoredLargeValue = 4 };

// +92: true with the field's key (length-prefixed) in `key` and the new
// cursor's slot in `cursor` when found; false (nothing opened) when not.
bool QV_SERVICE_CALL FindStoredEntryByName(core::DocRecord* document, const uint8_t* name, uint8_t* key,
                                           int16_t* cursor);
// +96: whether the key exists; `found` and `kind` as said above (0 when
// nothing is found).
bool QV_SERVICE_CALL FindStoredEntryBelow(int16_t slot, const uint8_t* name, const uint8_t* key, uint8_t* found,
                                          int16_t* kind);

}  // namespace tabulo::hosts
