// Host services over a document's stored scripts: a script found by its
// name, the names in the stored script order, and the name of a script by
// its key. What reads the catalog of a file hosted elsewhere does it under
// the host's lock of the scripts area, so another user's edit is not seen
// half done. Running a script is the script engine's. plugin_services.cpp
// puts them in their slots.
#pragma once
#include <cstdint>

#include "plugin_call_block.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::hosts {

struct ScriptNameCursor;

// +728: the key (a length byte and up to six bytes) of the script whose name
// equals the length-prefixed name, letter case ignored; false when none has it.
bool QV_SERVICE_CALL FindScriptByName(core::DocRecord* document, const uint8_t* name, uint8_t* key);
// +788: a cursor over the scripts in their stored order; for a guest the
// host's lock is held until it is closed. False (no cursor) without a document.
bool QV_SERVICE_CALL OpenScriptNames(core::DocRecord* document, ScriptNameCursor** cursor);
// +792: the next script's key and name (length-prefixed); false past the last.
bool QV_SERVICE_CALL NextScriptName(ScriptNameCursor* cursor, uint8_t* key, uint8_t* name);
// +796: frees the cursor, giving the host's lock back, and clears the pointer.
void QV_SERVICE_CALL CloseScriptNames(ScriptNameCursor** cursor);
// +800: the name of the script of `key`: the scripts texts' "unknown" name
// for an empty key or a script that is not there, the windows texts' for
// no document.
void QV_SERVICE_CALL GetScriptName(core::DocRecord* document, const uint8_t* key, uint8_t* name);

}  // namespace tabulo::hosts
