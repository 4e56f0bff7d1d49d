// Settings a script keeps below its entry that a step running in a
// document puts first, replacing the document's own: the find requests
// kept under [17][5][id][6] become the document's [6] in its state store.
#pragma once
#include "stored_steps.h"

namespace tabulo::scripts {

// False when the disk refused the copy (the document's requests are then
// gone: a find must not run on half of them).
[[nodiscard]] bool RestoreKeptFindRequests(core::DocRecord* scriptDocument, const ScriptId& id,
                                           core::DocRecord* target);

}  // namespace tabulo::scripts
